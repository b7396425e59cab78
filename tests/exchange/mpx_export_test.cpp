// The MPX export through the Export Data driver: the file byte for byte on a small chart,
// the field list, links forward and backward, damaged bars and links, long and quoted
// cells, every early exit and failed write, and a round trip through the MPX import.
// Every file written is checked by an independent MPX reader (tests/tools/mpxread.py),
// whose summary of the tasks is compared with the chart.
#include "exchange/csv_export.h"
#include "exchange/mpx_export.h"

#include "core/task_lines.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/profile.h"
#include "tests/exchange/import_kit.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/file_dialogs.h"
#include "tests/shell/box_spec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so CR LF pairs reach the byte comparisons unchanged. A file that cannot be
// opened gives an empty string, which the caller's comparison then reports.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each string becomes one record closed by CR LF, the last one included. Blanks at the end of a
// string are kept and take part in the comparison.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

struct ReaderResult {
    // Stays -1 when the reader could not be started, so a run that never happened cannot pass for
    // exit status 0.
    int status = -1;
    std::string output; // the JSON summary, or the reasons
};

// Runs the independent reader on a file.
ReaderResult RunReader(const std::string& path, int dateOrder = 0) {
    // The path stands between single quotes for the shell, so blanks in it are fine but it must
    // not contain a single quote itself. Standard error is joined to the output so that a failed
    // check can print the reader's reasons.
    const std::string command = std::string(KORBO_PYTHON3) + " " + KORBO_MPXREAD + " '" + path +
                                "' --date-order " + std::to_string(dateOrder) + " 2>&1";
    ReaderResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    // pclose gives a wait status, not an exit code. A reader ended by a signal has no exit code
    // and counts as -1.
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Each test gets an empty set of MPX preferences, an output path in the sandbox and a private
// directory for temporary files. TearDown counts what is left in that directory, so every test
// also checks that the export cleans up after itself.
class MpxExport : public importkit::ImportTest {
  public:
    // The preferences are cleared before the chart fixture counts its memory blocks: a
    // write to Korbo.Ini may make the program reread what it keeps there.
    void SetUp() override {
        // A null key removes the whole section, so no field list from an earlier test is picked
        // up.
        WritePrivateProfileString("MPX Preferences", nullptr, nullptr, "Korbo.Ini");
        importkit::ImportTest::SetUp();
        // The length of 2 counts the terminating null: one character is copied. The expected
        // dates, such as 1/6/2025, depend on this separator.
        lstrcpyn(szIntlDateSep, "/", 2);
        // KORBO_TEST_SANDBOX must be set, because a std::string cannot be built from the null
        // pointer getenv returns otherwise.
        const std::string sandbox = std::getenv("KORBO_TEST_SANDBOX");
        path_ = sandbox + "/OUT.MPX";
        tempDir_ = sandbox + "/mpxtemp";
        fs::create_directories(tempDir_);
        const char* before = std::getenv("TMPDIR");
        tmpBefore_ = before ? before : "";
        // Kept apart from the text so that TearDown can tell an unset TMPDIR from an empty one.
        hadTmp_ = before != nullptr;
        setenv("TMPDIR", tempDir_.c_str(), 1);
    }
    void TearDown() override {
        // Counted before anything is restored. A test that makes a temporary file survive on
        // purpose has to remove it before it ends.
        EXPECT_EQ(0, TempFiles()) << "no temporary file is left";
        if (hadTmp_)
            setenv("TMPDIR", tmpBefore_.c_str(), 1);
        else
            unsetenv("TMPDIR");
        // A failed ASSERT leaves a test early, possibly with a fault still switched on. All three
        // are switched off here so that the base fixture's cleanup and the next test run normally.
        FsFailWritesAfter(-1);
        FsFailDeletes(false);
        MemFailNth(0);
        importkit::ImportTest::TearDown();
        WritePrivateProfileString("MPX Preferences", nullptr, nullptr, "Korbo.Ini");
    }
    int TempFiles() const {
        int n = 0;
        // rfind with position 0 matches at the start of the name only, which makes it a prefix
        // test.
        for (const auto& e : fs::directory_iterator(tempDir_))
            if (e.path().filename().string().rfind("~mpx", 0) == 0) ++n;
        return n;
    }

    // The chart of the golden file: weekends off, start Monday 1/6/2025.
    void BuildFixture() {
        SCHED& s = S();
        // With weekends off, the bar from Monday 1/6 to Friday 1/10 lasts 5 days, and from 1/6 to
        // Monday 1/13 it is also 5 working days. These are the "5d" and the "+5" of the golden
        // file.
        s.bWorkSaturdays = s.bWorkSundays = 0;
        s.dtStart = DATEREC{1, 6, 2025, 0};
        s.dtEnd = DATEREC{12, 31, 2025, 0};
        // Set after the dates and weekend flags change and before Add asks for day numbers.
        bCalendarDirty = 1;
        lstrcpyn(s.szTitle1, "Site works", 100);
        s.szTitle2[0] = s.szTitle3[0] = '\0';
        kit::ChartBuilder b;
        b.Lines(1);
        b.Cell(0, 0, 0, "Fence").Cell(1, 0, 0, "Gate");
        Add(0, 1, 6);
        Add(0, 1, 10);
        Add(1, 1, 13);
        b.Connector(0, 0, 1).Link(0, 0, 1, 0);
    }
    int Add(int line, int month, int day, int year = 2025) {
        kit::SymbolSpec spec;
        spec.month = month, spec.day = day, spec.year = year;
        const DATEREC d{static_cast<int16_t>(month), static_cast<int16_t>(day), static_cast<int16_t>(year), 0};
        // The day number is derived from the same date, so the two cannot disagree in a symbol
        // added here.
        spec.dayNo = DayNumberFromDate(&d);
        return kit::ChartBuilder().Symbol(line, spec);
    }
    // Goes from line and position through the symbol map to the symbol's second record. The
    // reference points into blocks this call locks and leaves locked, so the tests call
    // UnlockChartBlocks before they export.
    SYM2& Sym2(int line, int pos) {
        LockChartBlocks();
        return S().lpSym2[S().lpSymMap[line].aSymbolNo[pos]];
    }

    // Runs the driver into path_ and returns the file.
    std::string Export(int expect = 1) {
        nExportKind = EXP_MPX;
        // The dialog's answer has to be queued before the driver runs. The check for pending
        // dialogs afterwards proves that the driver really asked for a file name.
        kit::ExpectSaveDialog("Export MPX File", path_);
        EXPECT_EQ(expect, ExportDataFile(HINSTANCE{}, HWND{}));
        EXPECT_EQ(0u, kit::PendingFileDialogs());
        // The file is read whatever the driver returned, so tests of early exits can look at what
        // was written.
        return ReadAll(path_);
    }
    // Exports, checks the file with the reader and returns it.
    std::string ExportChecked() {
        const std::string bytes = Export();
        const ReaderResult r = RunReader(path_);
        EXPECT_EQ(0, r.status) << r.output;
        // Kept for tests that look up single values in the reader's JSON.
        summary_ = r.output;
        return bytes;
    }

    std::string path_, tempDir_, tmpBefore_, summary_;
    bool hadTmp_ = false;
};

const std::string kHead = Lines({"MPX,\"Korbo\",\"4.0\"   ", "30,\"Site works\",,,,1/6/2025,,0   "});
// Built from kHead, which must stay defined above it: constants in one file are initialized in
// order. The bar gives one record with "no" and its length, the lone symbol one with "yes" and 1d.
// The last field names the successor by record id, so "2SS+5" on Fence points to record 2.
const std::string kGolden = kHead + Lines({"61,90,1,81,68,91,40,71   ",
                                           "70,1,\"Fence\",no,1/6/2025,Must Start On,5d,\"2SS+5\"",
                                           "70,2,\"Gate\",yes,1/13/2025,Must Start On,1d,"});

TEST_F(MpxExport, TheGoldenFile) {
    BuildFixture();
    // The old file is longer than the export. If it were not cut off, the remaining x characters
    // would make the comparison fail.
    importkit::SandboxFile("OUT.MPX", std::string(5000, 'x'));
    EXPECT_EQ(kGolden, ExportChecked());
    EXPECT_NE(std::string::npos, summary_.find("\"name\": \"Fence\"")) << summary_;
    EXPECT_NE(std::string::npos, summary_.find("\"successors\": [\"2SS+5\"]")) << summary_;
    EXPECT_NE(std::string::npos, summary_.find("\"start\": \"2025-01-13\"")) << summary_;
}

TEST_F(MpxExport, Variants) {
    struct Case {
        const char* label;
        std::function<void(MpxExport&)> change;
        std::vector<std::string> records; // from record 61 on
    };
    // Two cases are less obvious. When nNextSym is 9 on a line of two symbols, the bar falls apart
    // into two single records; Gate then becomes record 3 and the link reads "3SS+5". When a link
    // aims at position 5 of a line with one symbol, only the successor is dropped and the record
    // stays.
    const std::vector<Case> cases = {
        {"field list 0 1 2",
         [](MpxExport& t) {
             // The numbers go with the text columns in order. The 0 leaves out column 0, so
             // "Fence" does not appear; column 1 is written as field 1 and column 2 as field 2.
             WritePrivateProfileString("MPX Preferences", "MPX Types", "0 1 2", "Korbo.Ini");
             kit::ChartBuilder().Cell(0, 0, 1, "Left one").Cell(0, 0, 2, "W, 1");
             (void)t;
         },
         {"61,90,1,2,81,68,91,40,71   ", "70,1,\"Left one\",\"W, 1\",no,1/6/2025,Must Start On,5d,\"2SS+5\"",
          "70,2,No task Name found,,yes,1/13/2025,Must Start On,1d,"}},
        {"backward link",
         [](MpxExport& t) {
             // Takes away the fixture's own link, so the only successor in the file is the one
             // added next, from Gate back to Fence.
             t.Sym2(0, 0).nLink1Line = -1;
             t.Sym2(0, 0).nLink1Sym = -1;
             kit::ChartBuilder().Link(1, 0, 0, 0);
         },
         {"61,90,1,81,68,91,40,71   ", "70,1,\"Fence\",no,1/6/2025,Must Start On,5d,",
          "70,2,\"Gate\",yes,1/13/2025,Must Start On,1d,\"1SS-5\""}},
        {"link to the end of a bar",
         [](MpxExport& t) {
             t.Sym2(0, 0).nLink1Line = -1;
             t.Sym2(0, 0).nLink1Sym = -1;
             // Position 1 is the bar's end on Friday 1/10. From Monday 1/13 back to it is one
             // working day, hence "1SF-1" where a link to the bar's start gives "1SS-5".
             kit::ChartBuilder().Link(1, 0, 0, 1);
         },
         {"61,90,1,81,68,91,40,71   ", "70,1,\"Fence\",no,1/6/2025,Must Start On,5d,",
          "70,2,\"Gate\",yes,1/13/2025,Must Start On,1d,\"1SF-1\""}},
        {"a line without a name",
         [](MpxExport&) { kit::ChartBuilder().Cell(1, 0, 0, ""); },
         {"61,90,1,81,68,91,40,71   ", "70,1,\"Fence\",no,1/6/2025,Must Start On,5d,\"2SS+5\"",
          "70,2,No task Name found,yes,1/13/2025,Must Start On,1d,"}},
        {"a bar past the line's end",
         [](MpxExport& t) { t.Sym2(0, 0).nNextSym = 9; },
         {"61,90,1,81,68,91,40,71   ", "70,1,\"Fence\",yes,1/6/2025,Must Start On,1d,\"3SS+5\"",
          "70,2,\"Fence\",yes,1/10/2025,Must Start On,1d,", "70,3,\"Gate\",yes,1/13/2025,Must Start On,1d,"}},
        {"a link to a position past the target's end",
         [](MpxExport& t) { t.Sym2(0, 0).nLink1Sym = 5; },
         {"61,90,1,81,68,91,40,71   ", "70,1,\"Fence\",no,1/6/2025,Must Start On,5d,",
          "70,2,\"Gate\",yes,1/13/2025,Must Start On,1d,"}},
        {"quotes and two-line names",
         [](MpxExport&) { kit::ChartBuilder().Cell(0, 0, 0, "Say \"hi\"\r\nnow, then"); },
         {"61,90,1,81,68,91,40,71   ",
          "70,1,\"Say \"\"hi\"\",  now, then\",no,1/6/2025,Must Start On,5d,\"2SS+5\"",
          "70,2,\"Gate\",yes,1/13/2025,Must Start On,1d,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the chart fixture is renewed for each case; the sandbox path and TMPDIR set up by
        // this class stay as they are.
        kit::ChartTest::TearDown();
        kit::ChartTest::SetUp();
        // The first case sets a field list, which would otherwise carry over to the cases after
        // it.
        WritePrivateProfileString("MPX Preferences", nullptr, nullptr, "Korbo.Ini");
        BuildFixture();
        c.change(*this);
        UnlockChartBlocks();
        std::string expect = kHead;
        for (const std::string& r : c.records) expect += r + "\r\n";
        EXPECT_EQ(expect, ExportChecked());
    }
}

TEST_F(MpxExport, MoreThan400Links) {
    SCHED& s = S();
    s.dtStart = DATEREC{1, 1, 2025, 0};
    s.dtEnd = DATEREC{12, 31, 2026, 0};
    bCalendarDirty = 1;
    kit::ChartBuilder b;
    // The argument is the last line's index, so there are 451 lines, 0 to 450.
    b.Lines(450);
    for (int n = 0; n <= 450; ++n) {
        b.Cell(n, 0, 0, "T" + std::to_string(n));
        // The day never goes past 28, so it exists in every month. One symbol per line makes line
        // n record n + 1.
        Add(n, 1 + n % 12, 1 + n % 28);
    }
    // Makes 450 links, each from a line to the next, 50 more than the limit.
    for (int n = 0; n < 450; ++n) b.Link(n, 0, n + 1, 0);
    UnlockChartBlocks();
    kit::ExpectBox("Too many vertical links to export (limit is 400).", "MPX Export Warning");
    const std::string bytes = ExportChecked();
    // Links 1..399 stay; entry 400 holds the last link (line 449 to line 450).
    EXPECT_NE(std::string::npos, bytes.find("\r\n70,399,\"T398\",yes,")) << "";
    // Captures the ids of the source and of the successor. The closing line break is only looked
    // ahead at, because the next match needs it as its own beginning; consuming it would skip
    // every second record.
    const std::regex succ("\r\n70,(\\d+),[^\r]*,\"(\\d+)SS[+-]\\d+\"(?=\r\n)");
    std::vector<int> sources;
    for (std::sregex_iterator i(bytes.begin(), bytes.end(), succ), end; i != end; ++i)
        sources.push_back(std::stoi((*i)[1]));
    ASSERT_EQ(400u, sources.size());
    EXPECT_EQ(399, sources[398]);
    EXPECT_EQ(450, sources[399]);
    EXPECT_NE(std::string::npos, bytes.find("\r\n70,450,\"T449\",yes,")) << "";
}

TEST_F(MpxExport, LongCellsAndManySymbols) {
    BuildFixture();
    // Ten types, one for each of the ten text columns: five on each side.
    WritePrivateProfileString("MPX Preferences", "MPX Types", "1 2 3 4 5 6 7 8 9 72", "Korbo.Ini");
    std::string big;
    for (int i = 0; big.size() < 399; ++i) big += i % 7 ? "a," : "q\"";
    // The loop adds two characters at a time and ends at 400, so the text is cut to 399. Each cell
    // then holds 200 + 2 + 197 = 399 characters, counting the line break.
    big.resize(399);
    kit::ChartBuilder b;
    for (int side = 0; side < 2; ++side)
        for (int col = 0; col < 5; ++col) b.Cell(0, side, col, big.substr(0, 200) + "\r\n" + big.substr(200, 197));
    for (int i = 0; i < 126; ++i) Add(0, 2 + i / 28, 1 + i % 28);
    UnlockChartBlocks();
    const std::string bytes = ExportChecked();
    // The expected cell is built by hand: quotes around it, each inner quote doubled, and the line
    // break turned into a comma and two blanks.
    std::string quoted = "\"";
    // The second line keeps the line break as a blank.
    for (char ch : big.substr(0, 200) + ",  " + big.substr(200, 197)) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    quoted += "\"";
    EXPECT_NE(std::string::npos, bytes.find("70,1," + quoted + "," + quoted + ",")) << "";
    size_t records = 0;
    for (size_t at = bytes.find("\r\n70,"); at != std::string::npos; at = bytes.find("\r\n70,", at + 1)) ++records;
    EXPECT_EQ(128u, records) << "one record per symbol but the bar's end, and one for line 1";
    EXPECT_GT(bytes.size(), 128u * 4000u);
}

// Record ids past 32,767 still find their successors.
TEST_F(MpxExport, IdsPast32767) {
    SCHED& s = S();
    s.dtStart = DATEREC{1, 1, 2025, 0};
    s.dtEnd = DATEREC{12, 31, 2025, 0};
    bCalendarDirty = 1;
    kit::ChartBuilder b;
    b.Lines(2100);
    for (int n = 0; n <= 2100; ++n)
        for (int p = 0; p < 16; ++p) Add(n, 1 + p % 12, 1 + n % 28);
    // The link goes from the last line to the one before, so both its source and its target have
    // ids above 32,767.
    b.Link(2100, 0, 2099, 0);
    UnlockChartBlocks();
    const std::string bytes = ExportChecked();
    EXPECT_NE(std::string::npos, bytes.find("\r\n70,33585,No task Name found,yes,")) << "line 2099's first";
    const size_t at = bytes.find("\r\n70,33601,");
    ASSERT_NE(std::string::npos, at);
    EXPECT_NE(std::string::npos, bytes.find(",\"33585SS+", at)) << bytes.substr(at, 120);
}

TEST_F(MpxExport, EarlyExitsAndFailedWrites) {
    BuildFixture();
    UnlockChartBlocks();
    // What the file holds when the export stops before the tasks: the two header records and the
    // field list.
    const std::string three = kHead + Lines({"61,90,1,81,68,91,40,71   "});
    // The temporary file cannot be created, over a longer old file.
    importkit::SandboxFile("OUT.MPX", std::string(5000, 'x'));
    // Points to a directory that does not exist, so creating the temporary file fails.
    setenv("TMPDIR", (tempDir_ + "/none").c_str(), 1);
    kit::ExpectBox(kit::Box().text("Unable to Create Temporary File, No Export").caption("MPX Export Error").icon(MB_ICONSTOP));
    // The driver still returns 1 here, and the old file's 5,000 bytes are gone.
    EXPECT_EQ(three, Export());
    setenv("TMPDIR", tempDir_.c_str(), 1);

    // Work memory: the driver's three buffers, the line and date buffers and the name
    // buffer come first; the link table is the seventh allocation.
    MemFailNth(7);
    // The count of 7 depends on the order of allocations. A new one ahead of the link table would
    // move the failure to another buffer and change the expected result.
    kit::ExpectBox(kit::Box().text("Not enough memory available").owner(S().hwndChart));
    EXPECT_EQ(three, Export());
    MemFailNth(0);

    // The disk fills up in the header, in the records and in the successor pass.
    for (long k : {10L, 100L, 120L, 160L, 200L}) {
        SCOPED_TRACE(k);
        FsFailWritesAfter(k);
        kit::ExpectBox(kit::Box().text("File Problem.  Possibly insufficient disk space").owner(S().hwndChart));
        // Unlike the two exits above, a failed write makes the driver return 0. The file's content
        // is not compared, as it depends on where writing stopped.
        Export(0);
        FsFailWritesAfter(-1);
        // The temporary file has to be gone even when the export breaks off halfway.
        EXPECT_EQ(0, TempFiles());
    }

    // The temporary file cannot be deleted: the export is complete all the same.
    FsFailDeletes(true);
    kit::ExpectBox(kit::Box().caption("MPX Export Information"));
    EXPECT_EQ(kGolden, Export());
    FsFailDeletes(false);
    // Shows that the deletion really failed; the file is then removed by hand, or TearDown's count
    // would report it.
    ASSERT_EQ(1, TempFiles());
    for (const auto& e : fs::directory_iterator(tempDir_)) fs::remove(e.path());
}

TEST_F(MpxExport, ADamagedChartWritesAReadableFile) {
    BuildFixture();
    Add(0, 0, 0, 0);
    LockChartBlocks();
    SCHED& s = S();
    s.lpSym2[s.lpSymMap[1].aSymbolNo[0]].nLink1Line = 9000;
    s.lpSym2[s.lpSymMap[1].aSymbolNo[0]].nLink1Sym = 500;
    s.lpSym2[s.lpSymMap[0].aSymbolNo[1]].nNextSym = 500;
    s.lpSymMap[0].aSymbolNo[2] = s.nLastSymbol + 40;
    UnlockChartBlocks();
    // No exact bytes are expected here, only that the driver reports success and the reader
    // accepts the file.
    ExportChecked();
    for (int16_t bad : {999, -7}) {
        LockChartBlocks();
        // Comes on top of the damage already done: first a last position far too high, then a
        // negative one.
        S().lpTaskLines[0].nLastSym = bad;
        UnlockChartBlocks();
        ExportChecked();
    }
}

// Each export read back with the ID, constraint date, duration and WBS as columns.
TEST_F(MpxExport, RoundTripThroughTheImport) {
    BuildFixture();
    WritePrivateProfileString("MPX Preferences", "MPX Types", "1 2", "Korbo.Ini");
    kit::ChartBuilder().Cell(0, 0, 1, "1.1").Cell(1, 0, 1, "1.2");
    UnlockChartBlocks();
    const std::string bytes = ExportChecked();
    // The import puts the fields into columns in this order, which differs from the export's. The
    // value "1.1" leaves from column 1 as field 2 and comes back in the fifth column, index 4.
    WritePrivateProfileString("MPX Preferences", "MPX Import Types", "1 90 68 40 2 0 0 0 0 0", "Korbo.Ini");
    Import(IMP_PROJECTMPX, bytes, "BACK.MPX");
    struct Row {
        const char *name, *id, *date, *duration, *wbs;
    };
    const Row rows[] = {{"Fence", "1", "1/6/2025", "5d", "1.1"}, {"Gate", "2", "1/13/2025", "1d", "1.2"}};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(rows[n].name, Cell(n, 0, 0));
        EXPECT_EQ(rows[n].id, Cell(n, 0, 1));
        EXPECT_EQ(rows[n].date, Cell(n, 0, 2));
        EXPECT_EQ(rows[n].duration, Cell(n, 0, 3));
        EXPECT_EQ(rows[n].wbs, Cell(n, 0, 4));
    }
}

TEST(MpxTempLines, LinesOfAnyLength) {
    // Covers a short line, a very long one, an empty one and a rest without a line end.
    const std::string path = importkit::SandboxFile("LINES.TMP", "a\r\n" + std::string(5000, 'b') + "\r\n\r\ntail");
    OFSTRUCT of;
    const HFILE h = OpenFile(path.c_str(), &of, OF_READ);
    ASSERT_NE(HFILE_ERROR, h);
    MpxTempReader reader(h);
    std::string line;
    EXPECT_EQ(1, ReadTempFileLine(reader, line));
    EXPECT_EQ("a", line);
    EXPECT_EQ(1, ReadTempFileLine(reader, line));
    EXPECT_EQ(std::string(5000, 'b'), line);
    EXPECT_EQ(1, ReadTempFileLine(reader, line));
    // An empty line returns 1 with empty text, so callers must go by the return value, not the
    // text, to find the end.
    EXPECT_EQ("", line);
    // Text without a closing line break is not delivered as a line, and asking again gives 0 once
    // more.
    EXPECT_EQ(0, ReadTempFileLine(reader, line)) << "a last line without its end";
    EXPECT_EQ(0, ReadTempFileLine(reader, line));
    _lclose(h);
}

} // namespace
