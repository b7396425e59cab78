// The CSV import layouts read through the load dispatcher into one chart: the header and
// the task-line loop, the basic, expanded, ten-column, project and timeline layouts.
#include "tests/exchange/import_kit.h"

#include "core/task_lines.h"
#include "tests/kit/builder.h"

#include <string>

namespace {

using importkit::Header;
using importkit::ProgressValues;

// Imports small files whose fields are spelled out in the test and checks the cells, symbols,
// chart dates and progress values that come of them. Most tests go through Import() of the
// fixture; two call the importer's own functions, one to see a failing result and one to pass a
// line longer than a file line can be. The options are globals that SetUp clears, so a test sets
// them before its import. Shapes() and ExpectDates() shorten the commonest comparisons, and
// CheckChartInvariants() follows where links or symbol numbers could be left wrong.
class ImportLayouts : public importkit::ImportTest {
  protected:
    // LastSym() is -1 for a line without symbols, so the loop does not run and the result is an
    // empty list.
    std::vector<int> Shapes(int line) {
        std::vector<int> out;
        for (int p = 0; p <= LastSym(line); ++p) out.push_back(SymAt(line, p).a.nSymShape);
        return out;
    }
    // Month, day and year are compared, not the fourth member of DATEREC, so callers can pass 0
    // there although SetUp gives dtStart a 1.
    void ExpectDates(DATEREC start, DATEREC end) {
        EXPECT_EQ(start.nMonth, S().dtStart.nMonth);
        EXPECT_EQ(start.nDay, S().dtStart.nDay);
        EXPECT_EQ(start.nYear, S().dtStart.nYear);
        EXPECT_EQ(end.nMonth, S().dtEnd.nMonth);
        EXPECT_EQ(end.nDay, S().dtEnd.nDay);
        EXPECT_EQ(end.nYear, S().dtEnd.nYear);
    }
};

// ---- Header and loop ----

TEST_F(ImportLayouts, AShortHeaderKeepsTheTitlesReadAndImportsNoLines) {
    Import(IMP_BASIC, "First\r\n\"Second\"\r\nThird\r\n");
    EXPECT_STREQ("First", S().szTitle1);
    EXPECT_STREQ("Second", S().szTitle2);
    EXPECT_STREQ("Third", S().szTitle3);
    // The fourth report belongs to the start date line: it is made although the file ends after
    // three lines. In the second import four lines give five reports in the same way.
    EXPECT_EQ((std::vector<long>{1, 2, 3, 4}), ProgressValues()) << "no Import Complete";
    ExpectDates({1, 2, 2024, 0}, {12, 31, 2024, 0});

    Import(IMP_BASIC, "A\r\nB\r\nC\r\n3/4/2024\r\n");
    EXPECT_STREQ("A", S().szTitle1);
    // A start date is stored as soon as it is read, so it stays although the end date is missing.
    ExpectDates({3, 4, 2024, 0}, {12, 31, 2024, 0});
    EXPECT_EQ((std::vector<long>{1, 2, 3, 4, 5}), ProgressValues());
    EXPECT_EQ(-1, LastSym(0));
}

TEST_F(ImportLayouts, ABadStartDateFailsTheImportWithTheTitlesKept) {
    const std::string path = importkit::SandboxFile("BAD.CSV", "T1\r\nT2\r\nT3\r\nnot a date\r\n12/31/2024\r\nA,B\r\n");
    OFSTRUCT of;
    const HFILE h = OpenFile(path.c_str(), &of, OF_READ);
    ASSERT_NE(HFILE_ERROR, h);
    nImportKind = IMP_BASIC;
    // ImportTextFile is called directly so that its result 0 can be seen. The caller opened the
    // handle and closes it after the call.
    EXPECT_EQ(0, ImportTextFile(Chart().window, h));
    _lclose(h);
    EXPECT_STREQ("T3", S().szTitle3);
    EXPECT_EQ("", Cell(0, 0, 0));
    EXPECT_EQ(0, bImporting) << "put back";
    EXPECT_FALSE(ImportBuffersAllocated());
}

TEST_F(ImportLayouts, BasicProgressCountsTheHeaderAndEachLine) {
    Import(IMP_BASIC, Header() + "A,a\r\nB,b\r\nC,c\r\n");
    // 1 to 5 are the header lines and 6 is not used. 7, 8 and 9 are the three task lines, 10 is
    // the attempt that meets the end of the file, and -1 is the completion.
    EXPECT_EQ((std::vector<long>{1, 2, 3, 4, 5, 7, 8, 9, 10, -1}), ProgressValues());
    EXPECT_EQ("C\rc", Cell(2, 0, 0));
    EXPECT_STREQ("Title One", S().szTitle1);
}

TEST_F(ImportLayouts, LineSevenThousandNineHundredNinetyNineIsTheLastOneImported) {
    std::string bytes = Header();
    // 9000 lines are offered and 8000 fit, numbered 0 to 7999. They end in a bare line feed, which
    // the reader must accept as well as CR LF.
    for (int i = 0; i < 9000; ++i) bytes += "L" + std::to_string(i) + ",x\n";
    Import(IMP_BASIC, bytes);
    EXPECT_EQ(7999, S().nLastLine);
    EXPECT_EQ("L7999\rx", Cell(7999, 0, 0));
    EXPECT_EQ(5 + 8000, static_cast<int>(ProgressValues().size()) - 1) << "the rest is not read";
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, AnImportLeavesNoLineOfTheChartBefore) {
    kit::ChartBuilder b;
    b.Lines(19);
    for (int n = 0; n < 20; ++n) {
        b.Cell(n, 0, 0, "old " + std::to_string(n));
        b.Symbols(n, 3);
    }
    b.Link(15, 0, 19, 2);
    Import(IMP_BASIC, Header() + "A,,1/5/2024\r\nB,,1/6/2024,1/7/2024\r\nC,,1/8/2024\r\n");
    for (int n = 3; n <= 19; ++n) {
        EXPECT_EQ("", Cell(n, 0, 0)) << "line " << n;
        EXPECT_EQ(-1, LastSym(n)) << "line " << n;
    }
    EXPECT_EQ(3, S().nLastSymbol);
    EXPECT_EQ(0, SymAt(0, 0).number);
    EXPECT_EQ(3, SymAt(2, 0).number);
    kit::CheckChartInvariants();
}

// ---- Basic layout ----

TEST_F(ImportLayouts, BasicCellsJoinTwoFields) {
    // The first two fields make the cell and the rest are dates. An empty second field adds no
    // carriage return, giving "A", but an empty first field keeps it, giving "\rOnly B".
    Import(IMP_BASIC, Header() + "Design,Phase 2,1/5/2024,1/19/2024,3/1/2024\r\nA,,1/5/2024\r\n,Only B\r\n");
    EXPECT_EQ("Design\rPhase 2", Cell(0, 0, 0));
    EXPECT_EQ("A", Cell(1, 0, 0));
    EXPECT_EQ("\rOnly B", Cell(2, 0, 0));
    EXPECT_EQ(2, LastSym(0));
    EXPECT_EQ(0, LastSym(1));
    EXPECT_EQ(1, SymAt(0, 1).a.nSymMonth);
    EXPECT_EQ(19, SymAt(0, 1).a.nSymDay);
    EXPECT_EQ(0, SymAt(0, 1).a.nSymHour);
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, BasicSymbolTypesFollowTheOptions) {
    struct Case {
        int16_t alt1212, alt1222;
        std::vector<int> shapes;
    };
    // Three dates are needed to tell the options apart: with two, both would give 0, 1. The third
    // symbol is 0 under bAltSym1212 and 1 under bAltSym1222, and the last case shows that
    // bAltSym1222 wins when both are set.
    const Case cases[] = {{0, 0, {1, 1, 1}}, {1, 0, {0, 1, 0}}, {0, 1, {0, 1, 1}}, {1, 1, {0, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alt1212) + std::to_string(c.alt1222));
        bAltSym1212 = c.alt1212;
        bAltSym1222 = c.alt1222;
        Import(IMP_BASIC, Header() + "Design,Phase 2,1/5/2024,1/19/2024,3/1/2024\r\n");
        EXPECT_EQ(c.shapes, Shapes(0));
    }
}

TEST_F(ImportLayouts, AutoconnectBarsReachTheNextSymbolOfTheLine) {
    bAutoConnect = 1;
    Import(IMP_BASIC, Header() + "Design,Phase 2,1/5/2024,1/19/2024,3/1/2024\r\nNext,,1/5/2024\r\n");
    for (int p = 0; p < 2; ++p) {
        // nNextSym is a position within the line, not a chart-wide symbol number, so position 0
        // points to 1 and position 1 to 2.
        EXPECT_EQ(p + 1, SymAt(0, p).b.nNextSym);
        EXPECT_EQ(0, SymAt(0, p).b.nNextStyle);
    }
    EXPECT_EQ(-1, SymAt(0, 2).b.nNextSym) << "the last of its line";
    EXPECT_EQ(-1, SymAt(1, 0).b.nNextSym);
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, ABasicLineHoldsAtMost128Dates) {
    // Longer than a file line can be: the parser is handed the line itself.
    std::string line = "Many,";
    // The second cell field is left empty, so the 130 dates start at the third field. The
    // remainder by 28 keeps the days between 1 and 28.
    for (int i = 0; i < 130; ++i) line += ",1/" + std::to_string(i % 28 + 1) + "/2024";
    // A direct call of the parser needs what the pipeline otherwise prepares: the import buffers,
    // a chart begun for import and locked blocks, in this order.
    ASSERT_TRUE(AllocImportBuffers());
    BeginImportIntoChart();
    LockChartBlocks();
    EXPECT_EQ(1, ParseBasicLine(line.data(), 0));
    UnlockChartBlocks();
    FreeImportBuffers();
    // The repeated call covers freeing when the buffers are already gone.
    FreeImportBuffers();
    // Positions 0 to 127 are filled. The last two dates are dropped and the line still counts as
    // parsed, with result 1.
    EXPECT_EQ(127, LastSym(0));
    EXPECT_EQ(127, S().nLastSymbol);
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, TheOptionalColumnsOfKindsOneAndTwo) {
    const std::string bytes = Header() + "A,a,B,b,C,c,1/5/2024\r\n";
    // This kind takes four cell fields, so C is the first field tried as a date. It is none, and
    // that ends the dates of the line: the valid 1/5/2024 further on gives no symbol. The next
    // kind takes six cell fields and reaches the date.
    Import(IMP_BASIC1, bytes);
    EXPECT_EQ("B\rb", Cell(0, 0, 1));
    EXPECT_EQ("", Cell(0, 1, 0));
    EXPECT_EQ(-1, LastSym(0)) << "C is no date";
    Import(IMP_BASIC2, bytes);
    EXPECT_EQ("C\rc", Cell(0, 1, 0));
    EXPECT_EQ(0, LastSym(0));
}

TEST_F(ImportLayouts, DatesOutsideTheHeaderWidenTheChartOnlyWhileImporting) {
    Import(IMP_BASIC, Header("1/2/2024", "6/30/2024") + "A,,11/15/2023,8/10/2024\r\n");
    ExpectDates({1, 2, 2024, 0}, {6, 30, 2024, 0});
    EXPECT_EQ(11, SymAt(0, 0).a.nSymMonth);
    EXPECT_EQ(2023, SymAt(0, 0).a.nSymYear);
    EXPECT_EQ(8, SymAt(0, 1).a.nSymMonth);

    // While the line is read: the start moves to the first of the month, the end to the
    // last day of a later month.
    Import(IMP_BASIC, Header("1/2/2024", "6/30/2024") + "A,,11/15/2023\r\n");
    EXPECT_EQ(-1, ProgressValues().back());
}

TEST_F(ImportLayouts, AnEmptyTaskLineEndsTheImportWithTheDatesRestored) {
    Import(IMP_BASIC, Header() + "A,,3/5/2025\r\n\r\nB,,1/5/2024\r\n");
    EXPECT_EQ("A", Cell(0, 0, 0));
    EXPECT_EQ("", Cell(2, 0, 0));
    ExpectDates({1, 2, 2024, 0}, {12, 31, 2024, 0});
    EXPECT_EQ(-1, ProgressValues().back());
}

TEST_F(ImportLayouts, ADateFieldTooLongIsOneSymbolAndTheNextDateIsRead) {
    // The field is longer than a date can be. Its beginning still gives January 5, and its tail
    // must not be taken for another field, or the second symbol would not be the 19th.
    Import(IMP_BASIC, Header() + "A,B,1/5/2024 moved after the design review,1/19/2024\r\n");
    ASSERT_EQ(1, LastSym(0));
    EXPECT_EQ(5, SymAt(0, 0).a.nSymDay);
    EXPECT_EQ(19, SymAt(0, 1).a.nSymDay);
}

TEST_F(ImportLayouts, ASemicolonListSeparatorSplitsTheFields) {
    lstrcpyn(szListSep, ";", 2);
    // With a semicolon as separator the comma is plain text. The separator is a program global, so
    // the import must also leave it as it found it.
    Import(IMP_BASIC, Header() + "Design;Phase, two;1/5/2024\r\n");
    EXPECT_EQ("Design\rPhase, two", Cell(0, 0, 0));
    EXPECT_EQ(0, LastSym(0));
    EXPECT_STREQ(";", szListSep);
}

// ---- Expanded layouts ----

const std::string kTwoTasks = Header() +
                              "Design,Phase 1,Owner,Ann,Notes,x\r\n"
                              "2\r\n"
                              "1/5/2024,Kick-off,1,1,2,1,2,1,9,30\r\n"
                              "1/9/2024,Second,0,0,0,0,0,0,0,0\r\n"
                              "Build,,,,,\r\n"
                              "1\r\n"
                              "1/10/2024,Start,2,3,0,0,0,0,0,0\r\n";

TEST_F(ImportLayouts, ExpandedTasksWithCellsAndFullyDescribedSymbols) {
    // A symbol line holds date, text, shape, next style, next position, link style, link line,
    // link position, hour and minute. The file counts shapes, styles, lines and positions from 1
    // and the chart from 0, so 1 becomes 0 and 0 becomes -1 for none. Hour and minute are taken as
    // they stand.
    Import(IMP_EXPANDED, kTwoTasks);
    EXPECT_EQ("Design\rPhase 1", Cell(0, 0, 0));
    EXPECT_EQ("Owner\rAnn", Cell(0, 0, 1));
    EXPECT_EQ("Notes\rx", Cell(0, 1, 0));
    EXPECT_EQ("Build", Cell(1, 0, 0)) << "the six-field line with its last field empty";
    const auto kick = SymAt(0, 0);
    EXPECT_EQ("Kick-off", kick.text);
    EXPECT_EQ(0, kick.a.nSymShape);
    EXPECT_EQ(0, kick.b.nNextStyle);
    EXPECT_EQ(1, kick.b.nNextSym);
    EXPECT_EQ(1, kick.b.nLink1Line);
    EXPECT_EQ(0, kick.b.nLink1Sym);
    EXPECT_EQ(0, kick.b.nLink1Style);
    EXPECT_EQ(9, kick.a.nSymHour);
    EXPECT_EQ(30, kick.c.lSymMinute);
    const auto second = SymAt(0, 1);
    EXPECT_EQ(-1, second.a.nSymShape);
    EXPECT_EQ(-1, second.b.nNextStyle);
    EXPECT_EQ(-1, second.b.nNextSym);
    EXPECT_EQ(-1, second.b.nLink1Line);
    EXPECT_EQ(-1, second.b.nLink1Style);
    EXPECT_EQ(1, SymAt(1, 0).a.nSymShape);
    EXPECT_EQ(2, SymAt(1, 0).b.nNextStyle);
    EXPECT_EQ(-1, ProgressValues().back());
    // The seven record lines report 7 to 13, and 14 is the attempt that finds the end of the file.
    EXPECT_EQ(14, ProgressValues()[ProgressValues().size() - 2]) << "one per task, count and symbol line";
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, ExpandedCountZeroAndOutOfRangeValues) {
    Import(IMP_EXPANDED, Header() +
                             "A,,,,,\r\n0\r\n"
                             "B,,,,,\r\n2\r\n"
                             "1/5/2024,Late,1,0,0,0,0,0,25,75\r\n"
                             "garbage date,Fallback,20,11,127,5,0,0,3,4\r\n");
    EXPECT_EQ("A", Cell(0, 0, 0));
    EXPECT_EQ(-1, LastSym(0));
    EXPECT_EQ("B", Cell(1, 0, 0));
    // Hour 25 and minute 75 are each replaced by 0, and the symbol is kept.
    EXPECT_EQ(0, SymAt(1, 0).a.nSymHour);
    EXPECT_EQ(0, SymAt(1, 0).c.lSymMinute);
    const auto fallback = SymAt(1, 1);
    // A date that cannot be read does not fail the record: the symbol gets 1/1/2080. Its shape 20
    // and next style 11 become -1, and next position 127 is dropped because the line has two
    // symbols.
    EXPECT_EQ(1, fallback.a.nSymMonth);
    EXPECT_EQ(1, fallback.a.nSymDay);
    EXPECT_EQ(2080, fallback.a.nSymYear);
    EXPECT_EQ(-1, fallback.a.nSymShape);
    EXPECT_EQ(-1, fallback.b.nNextStyle);
    EXPECT_EQ(-1, fallback.b.nNextSym);
    EXPECT_EQ(-1, fallback.b.nLink1Style);
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, AFailingRecordEndsThePassWithWhatWasRead) {
    // Three ways to fail: a count above the 128 symbols of a line, a symbol line that stops after
    // its date, and a negative number. Each time the cells of B stay, its symbols do not, and C is
    // not read.
    const std::string bad[] = {"129\r\n", "1\r\n1/5/2024\r\n", "1\r\n1/5/2024,T,1,1,-3,0,0,0,0,0\r\n"};
    for (const std::string& tail : bad) {
        SCOPED_TRACE(tail);
        // The date of A lies after the header's end of 6/30, so the dates have been widened when
        // the bad record ends the pass and must still be put back.
        Import(IMP_EXPANDED, Header("1/2/2024", "6/30/2024") + "A,,,,,\r\n1\r\n8/5/2024,Wide,1,0,0,0,0,0,0,0\r\n" +
                                 "B,,,,,\r\n" + tail + "C,,,,,\r\n0\r\n");
        EXPECT_EQ("A", Cell(0, 0, 0));
        EXPECT_EQ("B", Cell(1, 0, 0));
        EXPECT_EQ("", Cell(2, 0, 0));
        EXPECT_EQ(-1, LastSym(1));
        ExpectDates({1, 2, 2024, 0}, {6, 30, 2024, 0});
        kit::CheckChartInvariants();
    }
}

TEST_F(ImportLayouts, ALongSymbolTextKeepsItsFirst59AndTheNumbersAfterIt) {
    const std::string text(70, 't');
    Import(IMP_EXPANDED, Header() + "A,,,,,\r\n2\r\n1/5/2024," + text + ",3,2,2,2,1,2,8,15\r\n1/6/2024,x,1,1,0,0,0,0,0,0\r\n");
    const auto s = SymAt(0, 0);
    EXPECT_EQ(std::string(59, 't'), s.text);
    EXPECT_EQ(2, s.a.nSymShape);
    EXPECT_EQ(1, s.b.nNextStyle);
    EXPECT_EQ(1, s.b.nNextSym);
    EXPECT_EQ(0, s.b.nLink1Line);
    EXPECT_EQ(1, s.b.nLink1Sym);
    EXPECT_EQ(1, s.b.nLink1Style);
    EXPECT_EQ(8, s.a.nSymHour);
    EXPECT_EQ(15, s.c.lSymMinute);
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, LinksToPlacesThatCannotExistAreDropped) {
    Import(IMP_EXPANDED, Header() +
                             "A,,,,,\r\n3\r\n"
                             "1/5/2024,far line,1,1,0,1,9000,1,0,0\r\n"
                             "1/6/2024,far pos,1,1,0,2,2,200,0,0\r\n"
                             "1/7/2024,no such,1,1,9,1,2,5,0,0\r\n"
                             "B,,,,,\r\n1\r\n1/8/2024,b,1,1,0,0,0,0,0,0\r\n");
    EXPECT_EQ(-1, SymAt(0, 0).b.nLink1Line);
    EXPECT_EQ(0, SymAt(0, 0).b.nLink1Style) << "the style is kept";
    EXPECT_EQ(-1, SymAt(0, 1).b.nLink1Line);
    EXPECT_EQ(-1, SymAt(0, 2).b.nLink1Line) << "line 1 has no position 4";
    EXPECT_EQ(-1, SymAt(0, 2).b.nNextSym) << "no position 8 in its own line";
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, ALineCutBeforeItsSixthFieldReadsItsCountLineAsATask) {
    // Had 12 been taken as a count, the line of D would have been read as a symbol and not as a
    // task.
    Import(IMP_EXPANDED, Header() + "A,,B,,C\r\n12\r\nD,,,,,\r\n0\r\n");
    EXPECT_EQ("A", Cell(0, 0, 0));
    EXPECT_EQ("B", Cell(0, 0, 1));
    EXPECT_EQ("", Cell(0, 1, 0)) << "its last cell is missing a field";
    // The count line was read as task line 1: one field, no cell is complete.
    EXPECT_EQ("", Cell(1, 0, 0));
    EXPECT_EQ("D", Cell(2, 0, 0));
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, TheTenColumnLayoutFillsEveryColumn) {
    // Here one field fills one cell, five on the left and then five on the right, where the
    // six-field layout joins two fields in each cell.
    Import(IMP_EXPANDED10, Header() + "L0,L1,L2,L3,L4,R0,R1,R2,R3,R4\r\n1\r\n1/5/2024,s,1,1,0,0,0,0,0,0\r\n");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ("L" + std::to_string(i), Cell(0, 0, i));
        EXPECT_EQ("R" + std::to_string(i), Cell(0, 1, i));
    }
    EXPECT_EQ(0, LastSym(0));
    kit::CheckChartInvariants();
}

// ---- Project CSV and timeline layouts ----

std::string projectLine(int fields, const std::string& start, const std::string& finish) {
    // The first three fields are fixed, so counting starts at 4. Fields 12 and 13 are the dates
    // and 35 the right-hand cell; the others get fillers such as "i4". With 34 fields the
    // right-hand cell is not there at all.
    std::string line = "1,Task,Owner";
    for (int f = 4; f <= fields; ++f) {
        line += ",";
        if (f == 12) line += start;
        else if (f == 13) line += finish;
        else if (f == 35) line += "Right";
        else line += "i" + std::to_string(f);
    }
    return line + "\r\n";
}

TEST_F(ImportLayouts, ProjectCsvLines) {
    bAutoConnect = 1;
    // The third line has a finish but no start and so gets no symbols, though its cells are
    // filled. This layout has no header, so progress starts at 1 with the first task line.
    Import(IMP_PROJECTCSV, projectLine(35, "1/5/2024", "2/9/2024") + projectLine(34, "1/5/2024", "2/9/2024") +
                               projectLine(35, "", "2/9/2024"));
    EXPECT_EQ("Task", Cell(0, 0, 0));
    EXPECT_EQ("Owner", Cell(0, 0, 1));
    EXPECT_EQ((std::vector<int>{0, 1}), Shapes(0));
    EXPECT_EQ(1, SymAt(0, 0).b.nNextSym);
    EXPECT_EQ("Right", Cell(0, 1, 0));
    EXPECT_EQ("", Cell(1, 1, 0));
    EXPECT_EQ(1, LastSym(1));
    EXPECT_EQ("Owner", Cell(2, 0, 1));
    EXPECT_EQ(-1, LastSym(2));
    EXPECT_EQ((std::vector<long>{1, 2, 3, 4, -1}), ProgressValues());
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, AProjectFinishAfterTheEndMovesTheEndForGood) {
    // The end moves to the last day of the finish's month, 3/31/2025, and stays there, unlike the
    // basic layout, which restores the header's dates.
    Import(IMP_PROJECTCSV, projectLine(35, "1/5/2024", "3/10/2025"));
    EXPECT_EQ(3, S().dtEnd.nMonth);
    EXPECT_EQ(31, S().dtEnd.nDay);
    EXPECT_EQ(2025, S().dtEnd.nYear);
}

TEST_F(ImportLayouts, TimelinePlainTextLines) {
    // Year, month, day and hour of the start are fields 3 to 6, and those of the finish are fields
    // 13 to 16, after six that are passed over.
    Import(IMP_TIMELINECSV, "1,Alone,2024,3,4,9\r\n");
    EXPECT_EQ("Alone", Cell(0, 0, 0));
    EXPECT_EQ((std::vector<int>{1}), Shapes(0));
    EXPECT_EQ(-1, SymAt(0, 0).b.nNextSym);
    EXPECT_EQ(9, SymAt(0, 0).a.nSymHour);
    EXPECT_EQ((std::vector<long>{1, 2}), ProgressValues()) << "no Import Complete";

    // Shape 1 marks the start and 0 the finish, the reverse of the project layout. The bar between
    // them comes without bAutoConnect, which SetUp cleared. February 30 is no date, so the second
    // line gets cells only; hour 30 on a valid date just becomes 0.
    Import(IMP_TIMELINECSV, "1,Both,2024,3,4,9,a,b,c,d,e,f,2024,3,8,17\r\n"
                            "1,Bad start,2024,2,30,9\r\n"
                            "1,Bad hour,2024,3,4,30,a,b,c,d,e,f,99999,0,40,3\r\n");
    EXPECT_EQ((std::vector<int>{1, 0}), Shapes(0));
    EXPECT_EQ(1, SymAt(0, 0).b.nNextSym) << "the start's bar reaches the finish";
    EXPECT_EQ(17, SymAt(0, 1).a.nSymHour);
    EXPECT_EQ("Bad start", Cell(1, 0, 0));
    EXPECT_EQ(-1, LastSym(1)) << "cells only";
    EXPECT_EQ(0, SymAt(2, 0).a.nSymHour);
    EXPECT_EQ(0, LastSym(2)) << "a finish that is no date gives no symbol";
    kit::CheckChartInvariants();
}

TEST_F(ImportLayouts, TimelineForWindowsLines) {
    // The first field goes to column 1, the second to column 0 and the third to column 2. A start
    // that is no date costs the second line its finish symbol too.
    Import(IMP_TIMELINECSVWIN, "One,Zero,Two,x,1/5/2024,1/9/2024\r\nA,B,C,x,not a date,1/9/2024\r\n");
    EXPECT_EQ("One", Cell(0, 0, 1));
    EXPECT_EQ("Zero", Cell(0, 0, 0));
    EXPECT_EQ("Two", Cell(0, 0, 2));
    EXPECT_EQ((std::vector<int>{1, 0}), Shapes(0));
    EXPECT_EQ(0, SymAt(0, 0).a.nSymHour);
    EXPECT_EQ(0, SymAt(0, 1).a.nSymHour);
    EXPECT_EQ("B", Cell(1, 0, 0));
    EXPECT_EQ(-1, LastSym(1));
    kit::CheckChartInvariants();
}

} // namespace
