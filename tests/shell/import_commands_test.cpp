// The import commands through the running program: the save question, the Basic Import
// Options dialog, the options each command sets, and the chart an import leaves.
#include "tests/shell/program_fixture.h"

#include "core/chart_blocks.h"
#include "core/text_store.h"
#include "exchange/import_entry.h"
#include "exchange/import_options.h"
#include "exchange/import_options_dialog.h"
#include "exchange/import_pipeline.h"
#include "exchange/print_job.h"
#include "platform/controls.h"
#include "shell/commands.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/invariants.h"
#include "exchange/reimport_state.h"

#include <fstream>
#include <string>

namespace {

using kit::ProgramTest;

// Runs imports by menu command and by command line, and checks the chart and the option flags they
// leave. A test writes a small CSV file, queues the answers to the message box, options dialog or
// file dialog in the order they will appear, and then issues the command or starts the program
// with the file as an argument. Afterwards it fetches the active chart again and reads cells,
// symbols and flags. Symbol data is read between LockChartBlocks and UnlockChartBlocks.
class ImportCommands : public ProgramTest {
  protected:
    // These options are globals that outlive a single test, so they are cleared to show what each
    // command sets by itself.
    void SetUp() override {
        ProgramTest::SetUp();
        bAutoConnect = bAltSym1212 = bAltSym1222 = bReadOptLeft = bReadOptRight = 0;
    }
    // Binary mode keeps the \r\n line ends exactly as given. The stream is a temporary, so the
    // file is written and closed before the path is returned.
    std::string Csv(const std::string& name, const std::string& bytes) {
        const std::string path = (DriveC() / name).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // GetCellText takes no chart argument, so the active chart is fetched first. The zeroed buffer
    // makes a cell that receives no text read as an empty string.
    std::string Cell(int line, int side, int column) {
        Chart(ActiveChart());
        char buffer[400] = {};
        GetCellText(column, line, buffer, side);
        UnlockChartBlocks();
        return buffer;
    }
    // Five heading lines come first: title, two blanks, start and end date. The Design row has two
    // dates and yields two symbols, while Build has a single date.
    static std::string Basic() {
        return "Plan\r\n\r\n\r\n1/2/2024\r\n12/31/2024\r\nDesign,Phase 2,1/5/2024,1/19/2024\r\nBuild,,2/5/2024\r\n";
    }
};

TEST_F(ImportCommands, CancelAtTheSaveQuestionImportsNothing) {
    ASSERT_TRUE(Start());
    SCHED& s = Chart(ActiveChart());
    // An unsaved change is what brings up the save question.
    s.bModified = 1;
    lstrcpyn(s.szTitle1, "Kept", 100);
    kit::ExpectBox(kit::Box().answer(IDCANCEL));
    Command(CMD_IMPORTEXPANDED);
    EXPECT_EQ(0u, kit::PendingFileDialogs());
    // Cancel ends the command before the file dialog, and the title and modified flag checked next
    // are as they were.
    EXPECT_TRUE(kit::FileDialogsAsked().empty()) << "no file was asked for";
    EXPECT_STREQ("Kept", Chart(ActiveChart()).szTitle1);
    EXPECT_EQ(1, Chart(ActiveChart()).bModified);
}

TEST_F(ImportCommands, YesSavesFirstThenImports) {
    const std::string chart = WriteChart("plan.kq4");
    const std::string csv = Csv("tasks.csv", Basic());
    // The chart is opened from a file, so Yes can save under that name and the one file dialog
    // queued is the import's.
    ASSERT_TRUE(Start({chart}));
    SCHED& s = Chart(ActiveChart());
    s.bModified = 1;
    lstrcpyn(s.szTitle1, "Saved title", 100);
    kit::ExpectBox(kit::Box().answer(IDYES));
    kit::ExpectOpenDialog("Import Data File", csv);
    Command(CMD_IMPORTTIMELINEWIN);
    EXPECT_EQ(0, Chart(ActiveChart()).bModified);
    // The chart file holds the title it had before the import.
    std::ifstream in(chart, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The title was set in memory alone, so finding it in the file proves that the save took
    // place.
    EXPECT_NE(std::string::npos, bytes.find("Saved title"));
}

TEST_F(ImportCommands, AnImportLeavesTheChartUnmodifiedAtItsOriginWithoutSelection) {
    // A text row is followed by its number of symbols, here 1, and then by one row for each
    // symbol.
    const std::string csv = Csv("tasks.csv",
                                "Plan\r\n\r\n\r\n1/2/2024\r\n12/31/2024\r\nDesign,Phase 1,Owner,,Notes,\r\n1\r\n"
                                "1/5/2024,Kick-off,1,1,0,0,0,0,9,30\r\n");
    ASSERT_TRUE(Start());
    SCHED& s = Chart(ActiveChart());
    s.nScrollX = 3;
    s.nScrollY = 2;
    s.nSelKind = 1;
    s.Select_LineNo = 0;
    s.nSelSymbol = 0;
    kit::ExpectOpenDialog("Import Data File", csv);
    Command(CMD_IMPORTEXPANDED);
    SCHED& after = Chart(ActiveChart());
    EXPECT_EQ(0, after.bModified);
    EXPECT_EQ(0, after.nScrollX);
    EXPECT_EQ(0, after.nScrollY);
    EXPECT_EQ(-1, after.nSelKind);
    EXPECT_EQ(-1, after.Select_LineNo);
    EXPECT_EQ(-1, after.nSelSymbol);
    // The two texts of the left side are joined in one cell by a carriage return.
    EXPECT_EQ("Design\rPhase 1", Cell(0, 0, 0));
    EXPECT_EQ(IMP_EXPANDED, nImportKind);
    EXPECT_EQ(1, bAutoConnect);
    EXPECT_EQ(1, bAltSym1212);
    EXPECT_EQ(0, bPrintNoDialog);
    EXPECT_EQ(0, bTemplateMode);
    Chart(ActiveChart());
    kit::CheckChartInvariants(kit::InvariantOptions{true});
}

TEST_F(ImportCommands, TheTenColumnCommandSetsItsOptions) {
    const std::string csv = Csv("ten.csv", "P\r\n\r\n\r\n1/2/2024\r\n12/31/2024\r\nA,B,C,D,E,F,G,H,I,J\r\n0\r\n");
    ASSERT_TRUE(Start());
    kit::ExpectOpenDialog("Import Data File", csv);
    Command(CMD_IMPORTEXPANDED10);
    EXPECT_EQ(1, bAutoConnect);
    EXPECT_EQ(1, bAltSym1212);
    // The ten texts are split five to a side, so J, the tenth, is column 4 of side 1.
    EXPECT_EQ("J", Cell(0, 1, 4));
}

TEST_F(ImportCommands, BasicOptionsDialogTogglesItsFlagsAtOnce) {
    const std::string csv = Csv("basic.csv", Basic());
    ASSERT_TRUE(Start());
    // Cancel: the boxes clicked keep their effect, and nothing is imported.
    kit::ExpectDialog("IMPBASIC", kit::DialogScript()
                                      .ExpectChecked(kImpBasicAutoconnect, BST_UNCHECKED)
                                      .Check(kImpBasicAlt1212)
                                      .Check(kImpBasicAlt1222)
                                      .ExpectChecked(kImpBasicAlt1212, BST_UNCHECKED)
                                      .Check(kImpBasicLeftColumn)
                                      .Cancel());
    Command(CMD_IMPORTBASIC);
    // The two alternation boxes exclude each other: checking the second cleared the first.
    EXPECT_EQ(0, bAltSym1212);
    EXPECT_EQ(1, bAltSym1222);
    // The flags set before Cancel stay set, and the next script relies on this when it expects
    // both boxes to open checked.
    EXPECT_EQ(1, bReadOptLeft);
    EXPECT_TRUE(kit::FileDialogsAsked().empty());

    // OK: the import runs with the options shown.
    kit::ExpectDialog("IMPBASIC", kit::DialogScript()
                                      .ExpectChecked(kImpBasicAlt1222, BST_CHECKED)
                                      .ExpectChecked(kImpBasicLeftColumn, BST_CHECKED)
                                      .Check(kImpBasicLeftColumn, BST_UNCHECKED)
                                      .Check(kImpBasicAutoconnect)
                                      .Ok());
    kit::ExpectOpenDialog("Import Data File", csv);
    Command(CMD_IMPORTBASIC);
    EXPECT_EQ(1, bAutoConnect);
    EXPECT_EQ(0, bAltSym1212) << "the basic command leaves the alternation alone";
    EXPECT_EQ("Design\rPhase 2", Cell(0, 0, 0));
    SCHED& s = Chart(ActiveChart());
    LockChartBlocks();
    // This is the index of the last symbol, so 1 means two symbols, one for each date of the
    // Design row.
    EXPECT_EQ(1, s.lpTaskLines[0].nLastSym);
    EXPECT_EQ(0, s.lpSym1[s.lpSymMap[0].aSymbolNo[0]].nSymShape) << "type 1 first";
    // The first symbol's link names symbol 1, the second on the line.
    EXPECT_EQ(1, s.lpSym2[s.lpSymMap[0].aSymbolNo[0]].nNextSym) << "autoconnected";
    UnlockChartBlocks();
}

// ---- The command line ----

TEST_F(ImportCommands, TheCommandLineImportsTenColumnsIntoAnUntitledChart) {
    const std::string csv = Csv("plan.csv", "Plan\r\n\r\n\r\n1/2/2024\r\n12/31/2024\r\n"
                                            "A,B,C,D,E,F,G,H,I,J\r\n2\r\n"
                                            "1/5/2024,one,1,1,2,0,0,0,0,0\r\n1/9/2024,two,2,1,0,0,0,0,0,0\r\n");
    // The switch selects the ten-column layout; the file alone does not tell the program to use
    // it.
    ASSERT_TRUE(Start({csv, "/expanded10"}));
    ASSERT_EQ(1u, Charts().size());
    SCHED& s = Chart(ActiveChart());
    // The chart does not take the CSV's name, so a later save cannot write over the imported file
    // by default.
    EXPECT_STREQ("", s.szFileName);
    EXPECT_EQ(0, s.bHasFileName);
    // Letters A to E are expected on side 0 and F to J on side 1, each in its own column.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(std::string(1, char('A' + i)), Cell(0, 0, i));
        EXPECT_EQ(std::string(1, char('F' + i)), Cell(0, 1, i));
    }
    Chart(ActiveChart());
    LockChartBlocks();
    EXPECT_EQ(1, s.lpTaskLines[0].nLastSym);
    UnlockChartBlocks();
    kit::CheckChartInvariants(kit::InvariantOptions{true});
    EXPECT_EQ(0, bImporting);
}

TEST_F(ImportCommands, TheCommandLineImportKeepsForwardLinks) {
    std::string bytes = "Plan\r\n\r\n\r\n1/2/2024\r\n12/31/2024\r\n"
                        "T0,,,,,\r\n1\r\n1/5/2024,from,1,1,0,1,6,1,0,0\r\n";
    // Adds T1 to T5 with one symbol each, dated 1/6 to 1/10, which makes T5 the sixth line.
    for (int n = 1; n <= 5; ++n)
        bytes += "T" + std::to_string(n) + ",,,,,\r\n1\r\n1/" + std::to_string(n + 5) + "/2024,s,1,1,0,0,0,0,0,0\r\n";
    const std::string csv = Csv("plan.csv", bytes);
    ASSERT_TRUE(Start({csv}));
    SCHED& s = Chart(ActiveChart());
    LockChartBlocks();
    // The reference points into a locked block and must not be used after the unlock below.
    const SYM2& from = s.lpSym2[s.lpSymMap[0].aSymbolNo[0]];
    EXPECT_EQ(5, from.nLink1Line) << "the link to line 5 survives the symbols added after it";
    EXPECT_EQ(0, from.nLink1Sym);
    UnlockChartBlocks();
    EXPECT_EQ("T5", Cell(5, 0, 0));
    Chart(ActiveChart());
    kit::CheckChartInvariants();
}

} // namespace
