// The CSV exports: the three layouts byte for byte on a small chart, read back through the
// text import, the driver's cancel and failure paths, and the shared helpers.
#include "exchange/csv_export.h"

#include "core/task_lines.h"
#include "platform/mem.h"
#include "tests/exchange/import_kit.h"
#include "tests/kit/boxes.h"
#include "tests/shell/box_spec.h"
#include "tests/kit/builder.h"
#include "tests/kit/file_dialogs.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps CR LF as written, which the byte comparisons need. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lines joined with CR LF, each ended by one.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

// Fixture for the export tests: BuildFixture fills the chart, Export runs the driver into path_
// and returns the bytes written. A test may change the date settings or the chart between the two.
class CsvExport : public importkit::ImportTest {
  protected:
    void SetUp() override {
        importkit::ImportTest::SetUp();
        // The expected dates are spelt with slashes. The count of 2 leaves room for one character
        // and the terminator.
        lstrcpyn(szIntlDateSep, "/", 2);
        // The environment variable must be set, since a std::string cannot be made from a null
        // pointer. Tests that plant an old file use the same name, OUT.CSV.
        path_ = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/OUT.CSV";
    }

    // The chart of the golden files.
    void BuildFixture() {
        SCHED& s = S();
        lstrcpyn(s.szTitle1, "Plan", 100);
        s.szTitle2[0] = '\0';
        lstrcpyn(s.szTitle3, "Q1 review", 100);
        s.nLinesPerPage = 7;
        kit::ChartBuilder b;
        b.Lines(6);
        b.Cell(0, 0, 0, "Design\r\nPhase 2").Cell(0, 0, 1, "Smith, J.");
        kit::SymbolSpec a;
        a.month = 1, a.day = 5, a.year = 2024, a.shape = 0, a.hour = 9, a.minute = 30, a.text = "A\r\nB";
        b.Symbol(0, a);
        kit::SymbolSpec bs;
        bs.month = 1, bs.day = 19, bs.year = 2024, bs.shape = 1, bs.hour = 12;
        b.Symbol(0, bs);
        b.Cell(2, 0, 0, "Test");
        // The rest of the spec carries over from the symbol before: shape 1, hour 12, year 2024.
        bs.month = 2, bs.day = 1;
        b.Symbol(2, bs);
        b.Connector(0, 0, 1, 0).Link(0, 0, 2, 0, 0);
        LockChartBlocks();
        // These two symbols lead nowhere, so their styles are set by hand. The expanded layouts
        // write such numbers one higher: style -1 comes out as 0 and link style 0 as 1, hence
        // "2,0,0,1,0,0" after the shape 1 symbols' dates.
        for (int32_t sym : {S().lpSymMap[0].aSymbolNo[1], S().lpSymMap[2].aSymbolNo[0]}) {
            S().lpSym2[sym].nNextStyle = -1;
            S().lpSym2[sym].nLink1Style = 0;
        }
        UnlockChartBlocks();
    }

    // Runs the driver with the kind, the save dialog answered with the sandbox file.
    std::string Export(int16_t kind, int expect = 1) {
        nExportKind = kind;
        // The answer has to be queued before the driver runs; the count of pending dialogs
        // afterwards shows that it was really asked for.
        kit::ExpectSaveDialog("Export Data File", path_);
        EXPECT_EQ(expect, ExportDataFile(HINSTANCE{}, HWND{}));
        EXPECT_EQ(0u, kit::PendingFileDialogs());
        EXPECT_EQ(nullptr, lpExportText) << "the work buffers are freed";
        return ReadAll(path_);
    }

    std::string path_;
};

// The basic layouts differ in their text fields before the dates: two, four or six, as each cell
// is split at its line break into two fields. The expanded ones write a row of cells, a symbol
// count, then one row for each symbol.
TEST_F(CsvExport, TheThreeLayoutsWriteTheGoldenFiles) {
    BuildFixture();
    const std::string header0 = Lines({"Plan ", "\"   \" ", "Q1 review ", "\"1/2/2024\" ", "\"12/31/2024\" "});
    EXPECT_EQ(header0 + Lines({"Design, Phase 2,\"1/5/2024\",\"1/19/2024\"", ", ,", "Test,,\"2/1/2024\""}),
              Export(EXP_BASIC));
    EXPECT_EQ(header0 + Lines({"Design, Phase 2,\"Smith, J.\",,\"1/5/2024\",\"1/19/2024\"", ", , , ,",
                               "Test,, , ,\"2/1/2024\""}),
              Export(EXP_BASIC_OPT1));
    EXPECT_EQ(header0 + Lines({"Design, Phase 2,\"Smith, J.\",, , ,\"1/5/2024\",\"1/19/2024\"", ", , , , , ,",
                               "Test,, , , , ,\"2/1/2024\""}),
              Export(EXP_BASIC_OPT12));
    // Here the titles and dates are padded with blanks and not quoted, and an empty title is three
    // bare blanks.
    const std::string header3 = Lines({"Plan   ", "   ", "Q1 review   ", "1/2/2024  ", "12/31/2024 "});
    EXPECT_EQ(header3 + Lines({"Design, Phase 2,\"Smith, J.\",, , , ", "2  ", "1/5/2024,\"A\r,B\",1,1,2,1,3,1,9, ",
                               "1/19/2024,,2,0,0,1,0,0,12, ", " , , , , , , ", "0  ", "Test,, , , , , ", "1  ",
                               "2/1/2024,,2,0,0,1,0,0,12, "}),
              Export(EXP_EXPANDED));
    // This layout has ten cell columns, turns the line break into two blanks instead of splitting
    // the cell, and adds the minute after the hour.
    EXPECT_EQ(header3 + Lines({"Design  Phase 2,\"Smith, J.\", , , , , , , , , ", "2  ",
                               "1/5/2024,\"A\r,B\",1,1,2,1,3,1,9,30, ", "1/19/2024,,2,0,0,1,0,0,12,0, ",
                               " , , , , , , , , , , ", "0  ", "Test, , , , , , , , , , ", "1  ",
                               "2/1/2024,,2,0,0,1,0,0,12,0, "}),
              Export(EXP_EXPANDED10));
}

TEST_F(CsvExport, DatesFollowTheUsersOrderAndSeparator) {
    BuildFixture();
    nIntlDate = 1;
    lstrcpyn(szIntlDateSep, ".", 2);
    std::string bytes = Export(EXP_BASIC);
    // The chart's start, 1/2/2024, turns into 2.1.2024 with the day first.
    EXPECT_NE(std::string::npos, bytes.find("\"2.1.2024\" \r\n")) << bytes;
    EXPECT_NE(std::string::npos, bytes.find("\"5.1.2024\",\"19.1.2024\"\r\n")) << bytes;
    nIntlDate = 2;
    bytes = Export(EXP_EXPANDED);
    EXPECT_NE(std::string::npos, bytes.find("2024.12.31 \r\n")) << bytes;
    nIntlDate = 7; // any other value is month, day, year
    lstrcpyn(szIntlDateSep, "-", 2);
    EXPECT_NE(std::string::npos, Export(EXP_EXPANDED).find("\r\n1-5-2024,")) ;
}

TEST_F(CsvExport, ALongerOldFileKeepsNoTailAndAChartWithoutUsedLinesWritesAllItsLines) {
    // The old file is longer than the new export, so any leftover tail would break the exact
    // comparison below.
    importkit::SandboxFile("OUT.CSV", std::string(5000, 'x'));
    SCHED& s = S();
    lstrcpyn(s.szTitle1, "T", 100);
    s.szTitle2[0] = s.szTitle3[0] = '\0';
    kit::ChartBuilder().Lines(3);
    EXPECT_EQ(Lines({"T ", "\"   \" ", "\"   \" ", "\"1/2/2024\" ", "\"12/31/2024\" ", ", ,", ", ,", ", ,", ", ,"}),
              Export(EXP_BASIC));
    kit::ChartBuilder().Cell(0, 1, 4, "only line 0");
    const size_t lines = static_cast<size_t>(S().nLastLine) + 1;
    ASSERT_GT(lines, 1u);
    const std::string bytes = Export(EXP_EXPANDED10);
    EXPECT_NE(std::string::npos, bytes.find(" , , , , , , , , ,only line 0, \r\n0  \r\n")) << bytes;
    size_t countLines = 0;
    // No line has a symbol, so each writes the count row "0  " once, and counting those rows
    // counts the exported lines.
    for (size_t at = bytes.find("\r\n0  \r\n"); at != std::string::npos; at = bytes.find("\r\n0  \r\n", at + 1))
        ++countLines;
    EXPECT_EQ(lines, countLines) << "lines 0..nLastLine";
}

TEST_F(CsvExport, EachLayoutReadsBackThroughTheImport) {
    BuildFixture();
    LockChartBlocks();
    // The minute is carried by EXP_EXPANDED10 alone, so 45 is checked only for that case.
    S().lpSym3[S().lpSymMap[0].aSymbolNo[1]].lSymMinute = 45;
    UnlockChartBlocks();
    const struct {
        int16_t exportKind;
        int16_t importKind;
        const char* twoLineCell; // left column 0 of line 0 as read back
        bool symbolDetails;
    } cases[] = {{EXP_BASIC_OPT12, IMP_BASIC2, "Design\rPhase 2", false},
                 {EXP_EXPANDED, IMP_EXPANDED, "Design\rPhase 2", true},
                 {EXP_EXPANDED10, IMP_EXPANDED10, "Design  Phase 2", true}};
    std::vector<std::string> files;
    // All files are written first, because the loop below empties the chart and fills it from the
    // imports.
    for (const auto& c : cases) files.push_back(Export(c.exportKind));
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.exportKind);
        // Cleared lines make sure that what is checked came from the file and not from the chart
        // before.
        for (int line = 0; line <= S().nLastLine; ++line) {
            LockChartBlocks();
            ResetTaskLine(line);
            UnlockChartBlocks();
        }
        S().szTitle1[0] = '\0';
        bReadOptLeft = bReadOptRight = 1;
        Import(c.importKind, files[i]);
        // The header pads titles with blanks, so only the beginning is compared.
        EXPECT_EQ(0u, std::string(S().szTitle1).find("Plan"));
        EXPECT_EQ(0u, std::string(S().szTitle3).find("Q1 review"));
        EXPECT_EQ(c.twoLineCell, Cell(0, 0, 0));
        EXPECT_EQ("Smith, J.", Cell(0, 0, 1));
        EXPECT_EQ("Test", Cell(2, 0, 0));
        EXPECT_EQ("", Cell(1, 0, 0));
        // LastSym gives the index of the last symbol: 1 for two symbols, -1 for none. These are
        // asserted because SymAt reads those symbols next.
        ASSERT_EQ(1, LastSym(0));
        ASSERT_EQ(0, LastSym(2));
        EXPECT_EQ(-1, LastSym(1));
        const auto a = SymAt(0, 0), bsym = SymAt(0, 1), t = SymAt(2, 0);
        EXPECT_EQ((std::vector<int>{1, 5, 2024}), (std::vector<int>{a.a.nSymMonth, a.a.nSymDay, a.a.nSymYear}));
        EXPECT_EQ((std::vector<int>{1, 19, 2024}), (std::vector<int>{bsym.a.nSymMonth, bsym.a.nSymDay, bsym.a.nSymYear}));
        EXPECT_EQ((std::vector<int>{2, 1, 2024}), (std::vector<int>{t.a.nSymMonth, t.a.nSymDay, t.a.nSymYear}));
        // The basic layout carries dates only, so shapes, texts and links are not compared.
        if (!c.symbolDetails) continue;
        EXPECT_EQ(1, bsym.a.nSymShape);
        EXPECT_EQ(9, a.a.nSymHour);
        EXPECT_EQ("A,B", a.text) << "the export writes the line feed as a comma";
        EXPECT_EQ(1, a.b.nNextSym);
        EXPECT_EQ(2, a.b.nLink1Line);
        EXPECT_EQ(0, a.b.nLink1Sym);
        EXPECT_EQ(-1, bsym.b.nLink1Line);
        if (c.exportKind == EXP_EXPANDED10) {
            EXPECT_EQ(30, a.c.lSymMinute);
            EXPECT_EQ(45, bsym.c.lSymMinute);
        }
    }
}

TEST_F(CsvExport, ACancelledDialogWritesNothingAndAFullDiskShowsMessage29) {
    BuildFixture();
    nExportKind = EXP_EXPANDED;
    kit::ExpectSaveDialogCancel("Export Data File");
    // Cancelling returns 1 just as a finished export does; 0 is kept for failures.
    EXPECT_EQ(1, ExportDataFile(HINSTANCE{}, HWND{}));
    EXPECT_EQ(nullptr, lpExportText);

    const std::string full = Export(EXP_EXPANDED);
    // The limits run from failing at the first byte to failing at the very last one.
    for (long limit : {0L, 10L, 100L, static_cast<long>(full.size()) - 1}) {
        SCOPED_TRACE(limit);
        FsFailWritesAfter(limit);
        kit::ExpectBox(kit::Box().text("File Problem.  Possibly insufficient disk space").owner(S().hwndChart));
        const std::string bytes = Export(EXP_EXPANDED, 0);
        // The limit is lifted before the next round, which sets its own.
        FsFailWritesAfter(-1);
        EXPECT_EQ(full.substr(0, bytes.size()), bytes) << "the file as far as written";
        EXPECT_LE(bytes.size(), static_cast<size_t>(limit));
        EXPECT_EQ(0, FsOpenFileCount());
    }
}

TEST_F(CsvExport, NoWorkBufferShowsMessage101) {
    BuildFixture();
    // The second allocation fails, so the driver already holds one block and has to give it back;
    // both pointers are checked for null below.
    MemFailNth(2);
    kit::ExpectBox(kit::Box().text("Not enough memory available").owner(S().hwndChart));
    nExportKind = EXP_BASIC;
    EXPECT_EQ(0, ExportDataFile(HINSTANCE{}, HWND{}));
    MemFailNth(0);
    EXPECT_EQ(nullptr, lpExportText);
    EXPECT_EQ(nullptr, lpExportPart1);
}

TEST_F(CsvExport, SplitCommaAndBlankingHelpers) {
    ASSERT_EQ(1, AllocExportBuffers());
    // The split falls at the first break. In "A\r\nB" the CR ends part one and the LF becomes the
    // blank of " B", while a lone LF leaves no blank. Later CR LF pairs shrink to one blank, as in
    // " B C".
    const struct {
        const char* text;
        const char* part1;
        const char* part2;
        int hasPart2;
    } cases[] = {{"A\r\nB", "A", " B", 1}, {"A\nB", "A", "B", 1}, {"plain", "plain", "", 0},
                 {"\r\nB\r\nC", "", " B C", 1}, {"", "", "", 0}};
    for (const auto& c : cases) {
        std::strcpy(lpExportText, c.text);
        SplitCellText();
        EXPECT_STREQ(c.part1, lpExportPart1) << c.text;
        EXPECT_STREQ(c.part2, lpExportPart2) << c.text;
        EXPECT_EQ(c.hasPart2, bExportHasPart2) << c.text;
    }
    FreeExportBuffers();
    EXPECT_TRUE(ContainsComma("Smith, J."));
    EXPECT_FALSE(ContainsComma("Smith"));
    char text[] = "a\r\nb\nc";
    // Each break character becomes one blank in place, so the length stays 6 and CR LF gives two
    // blanks, unlike the split above.
    EXPECT_EQ(6, BlankOutLineBreaks(text));
    EXPECT_STREQ("a  b c", text);
}

} // namespace
