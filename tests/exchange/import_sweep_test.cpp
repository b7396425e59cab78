// Damaged and hostile import files of every layout, each read into a fresh chart through
// the load dispatcher: every prefix, seeded mutations and over-long fields. After every
// case: no crash, within the watchdog, only boxes 45 and 101, the chart's invariants, no
// file left open, no block left locked, bImporting and the list separator as before, and
// (for a sample) a second open chart unchanged.
#include "exchange/import_options.h"
#include "exchange/import_pipeline.h"
#include "tests/kit/reader_sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHeader = "Sweep Chart\r\n\"Quoted, title\"\r\n\r\n1/2/2024\r\n12/31/2024\r\n";

struct Layout {
    const char* label;
    int16_t kind;
    bool options; // the basic options all on
    std::string bytes;
};

const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all = {
        {"basic", IMP_BASIC, false,
         kHeader + "Design,Phase 2,1/5/2024,1/19/2024,3/1/2024\r\n\"A, quoted\",,11/15/2023,2/2/2025\r\nC,c\r\n"},
        {"basic-options", IMP_BASIC2, true,
         kHeader + "A,a,B,b,C,c,1/5/2024,1/19/2024\r\nD,,E,,F,,3/1/2024\r\n"},
        {"expanded", IMP_EXPANDED, false,
         kHeader + "Design,Phase 1,Owner,Ann,Notes,x\r\n2\r\n1/5/2024,Kick-off,1,1,2,1,2,1,9,30\r\n"
                   "1/9/2024,Second,0,0,0,0,0,0,0,0\r\nBuild,,,,,\r\n1\r\n1/10/2024,Start,2,3,0,2,1,1,8,0\r\n"
                   "@PRINT\r\n" +
             kHeader + "Next,,,,,\r\n0\r\n"},
        {"expanded10", IMP_EXPANDED10, false,
         kHeader + "L0,L1,L2,L3,L4,R0,R1,R2,R3,R4\r\n2\r\n1/5/2024,s,1,1,2,1,2,1,0,0\r\n1/6/2024,t,1,1,0,0,0,0,0,0\r\n"
                   "M0,,,,,,,,,\r\n1\r\n2/5/2024,u,1,1,0,0,0,0,0,0\r\n"},
        {"projectcsv", IMP_PROJECTCSV, false,
         "1,Task,Owner,4,5,6,7,8,9,10,11,1/5/2024,2/9/2024,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,"
         "33,34,Right\r\n2,Other,X,4,5,6,7,8,9,10,11,3/5/2024,3/9/2025\r\n"},
        {"timelinecsv", IMP_TIMELINECSV, false,
         "1,Both,2024,3,4,9,a,b,c,d,e,f,2024,3,8,17\r\n2,Alone,2024,3,4,9\r\n"},
        {"timelinecsvwin", IMP_TIMELINECSVWIN, false,
         "One,Zero,Two,x,1/5/2024,1/9/2024\r\nA,B,C,x,2/5/2024,2/9/2024\r\n"},
    };
    return all;
}

class ImportSweep : public ::testing::TestWithParam<Layout> {
  protected:
    void SetUp() override {
        const Layout& l = GetParam();
        bAutoConnect = bAltSym1212 = bAltSym1222 = l.options ? 1 : 0;
    }
    kit::SweepOptions Options() const { return kit::ImportSweepOptions(GetParam().label, GetParam().kind); }
};

TEST_P(ImportSweep, EveryPrefix) { EXPECT_GT(kit::SweepPrefixes(GetParam().bytes, Options()), 0); }

TEST_P(ImportSweep, SeededMutations) { EXPECT_GT(kit::SweepMutations(GetParam().bytes, Options()), 0); }

// Fields of the lengths around every limit of the tokenizer and the line reader, in each
// field place of the layout's first task line.
TEST_P(ImportSweep, OverLongFields) {
    const Layout& l = GetParam();
    std::vector<std::string> values;
    for (size_t n : {398u, 399u, 400u, 401u, 899u, 900u, 901u, 10000u, 100000u}) values.push_back(std::string(n, 'w'));
    for (size_t n : {29u, 30u, 1000u}) values.push_back("1/5/2024" + std::string(n - 8, ' '));
    for (size_t n : {9u, 10u, 40u}) values.push_back(std::string(n, '7'));
    values.push_back("\"unterminated");
    const bool header = l.kind == IMP_BASIC || l.kind == IMP_BASIC2 || l.kind == IMP_EXPANDED || l.kind == IMP_EXPANDED10;
    const std::string head = header ? kHeader : "";
    const std::string task = l.bytes.substr(head.size(), l.bytes.find("\r\n", head.size()) - head.size());
    std::vector<size_t> starts = {0};
    for (size_t i = 0; i < task.size(); ++i)
        if (task[i] == ',') starts.push_back(i + 1);
    const auto options = Options();
    int k = 0;
    for (size_t f = 0; f < starts.size(); ++f) {
        const size_t end = f + 1 < starts.size() ? starts[f + 1] - 1 : task.size();
        for (const std::string& v : values) {
            std::string bytes = l.bytes;
            bytes.replace(head.size() + starts[f], end - starts[f], v);
            if (!kit::CheckReaderCase(bytes, options, "field-" + std::to_string(f) + "-" + std::to_string(k++)))
                return;
        }
    }
    // A 1 MB line without a line end, and a file of separators only.
    EXPECT_TRUE(kit::CheckReaderCase(head + std::string(1 << 20, 'm'), options, "megabyte-line", true));
    EXPECT_TRUE(kit::CheckReaderCase(head + std::string(5000, ','), options, "separators", true));
    EXPECT_TRUE(kit::CheckReaderCase(std::string(3000, ','), options, "only-separators"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImportSweep, ::testing::ValuesIn(layouts()),
                         [](const ::testing::TestParamInfo<Layout>& i) {
                             std::string n = i.param.label;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

} // namespace
