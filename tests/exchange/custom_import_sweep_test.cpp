// Damaged and hostile files through the custom import, IMPCUST continued by script with a
// filter that maps targets 1 to 22 to fields 1 to 22: every prefix, seeded mutations,
// fields around the 499-character limit, wide, empty and long files; and hostile filter
// values. The sweep's checks hold for each case; only the custom import's own boxes show.
#include "exchange/import_pipeline.h"
#include "platform/profile.h"
#include "tests/kit/reader_sweep.h"
#include "tests/kit/ui_driver.h"
#include "platform/dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kFilter = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22";
const std::string kFile = "Design,Phase 2,Ann,\"A, quoted\",e,f,g,h,i,j,1/5/2024,1/19/2024,2/1/2024,,3/1/2024,"
                          "3/9/2024,,4/4/2024,5/5/2024,,6/6/2024,x\r\nBuild,,,,,,,,,,2/2/2024,2/9/2024\r\n\r\nLast\r\n";

kit::SweepOptions options(const char* label) {
    kit::SweepOptions o = kit::ImportSweepOptions(label, IMP_CUSTOM);
    o.prepareChart = [] {
        kit::DropPendingDialogs();
        kit::ExpectDialog("IMPCUST", kit::DialogScript().Do([](HWND dlg) {
            SendMessage(dlg, WM_COMMAND, 512, 0);
            // A filter of zeros keeps the dialog open: cancel it then.
            if (!IsDialogEnded(dlg)) SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        }));
    };
    o.allowedBoxes = {"Import Memory Error\tUnable to Read Input File for Import",
                      "Custom Import\tNo settings for current filter: sweep"};
    return o;
}

class CustomSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        WritePrivateProfileString("Custom Import Filters", "sweep", kFilter.c_str(), "Korbo.Ini");
        WritePrivateProfileString("Custom Import Options", "Last Filter Active", "sweep", "Korbo.Ini");
    }
    void TearDown() override {
        kit::DropPendingDialogs();
        WritePrivateProfileString("Custom Import Filters", nullptr, nullptr, "Korbo.Ini");
        WritePrivateProfileString("Custom Import Options", nullptr, nullptr, "Korbo.Ini");
    }
};

TEST_F(CustomSweep, PrefixesAndMutations) {
    EXPECT_GT(kit::SweepPrefixes(kFile, options("custom")), 0);
    EXPECT_GT(kit::SweepMutations(kFile, options("custom")), 0);
}

TEST_F(CustomSweep, HostileShapes) {
    const auto o = options("custom-hostile");
    std::vector<std::pair<std::string, std::string>> cases;
    for (size_t n : {498u, 499u, 500u, 501u})
        cases.push_back({"field-" + std::to_string(n), std::string(n, 'w') + "," + std::string(n, 'v') + "\r\n"});
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "1/" + std::to_string(i % 28 + 1) + "/24,";
    cases.push_back({"hundred-fields", hundred + "\r\n" + hundred + "\r\n"});
    cases.push_back({"empty-lines", "\r\n\r\n\r\n"});
    std::string many;
    for (int i = 0; i < 9000; ++i) many += "L" + std::to_string(i) + ",1/5/2024,1/9/2024\r\n";
    for (const auto& [name, bytes] : cases)
        if (!kit::CheckReaderCase(bytes, o, name, true)) return;
    // 9000 lines: the hang guard is given the time a long file takes under the sanitizers.
    auto slow = o;
    slow.watchdogSeconds = 120;
    EXPECT_TRUE(kit::CheckReaderCase(many, slow, "9000-lines"));
}

TEST_F(CustomSweep, HostileFilters) {
    const auto o = options("custom-filters");
    std::string hundred, big;
    for (int i = 0; i < 100; ++i) hundred += std::to_string(i % 40 + 1) + " ";
    for (int i = 0; i < 30; ++i) big += "99999 ";
    const std::vector<std::string> values = {hundred, big, "-1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -11 -12 -13",
                                             "x y z", "22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22"};
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        WritePrivateProfileString("Custom Import Filters", "sweep", v.c_str(), "Korbo.Ini");
        if (!kit::CheckReaderCase(kFile, o, "filter")) return;
    }
    // 500 filter keys and long names in the section.
    for (int i = 0; i < 500; ++i)
        WritePrivateProfileString("Custom Import Filters", ("name" + std::string(26, 'n') + std::to_string(i)).c_str(),
                                  kFilter.c_str(), "Korbo.Ini");
    WritePrivateProfileString("Custom Import Filters", "sweep", kFilter.c_str(), "Korbo.Ini");
    EXPECT_TRUE(kit::CheckReaderCase(kFile, o, "500-keys"));
}

} // namespace
