// Reading KV400 chart files and streams: the full chart, the reading rules and damaged
// or hostile files.
#include "core/chart_blocks.h"
#include "core/text_store.h"
#include "files/chart_v400.h"
#include "files/load_dispatcher.h"
#include "platform/fs.h"
#include "platform/storage.h"
#include "tests/files/chart_files_support.h"
#include "tests/kit/boxes.h"
#include "tests/kit/embedded_chart.h"
#include "tests/kit/invariants.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/sweep.h"
#include "platform/msgbox.h"
#include "platform/res.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace charttest;

// These ids index the string resources, so the memory sweep below can turn them into text with
// ResString and compare it with what a box showed.
constexpr UINT kMsgReadProblem = 47;
constexpr UINT kMsgNoMemory = 45;
constexpr UINT kMsgLinesDropped = 74;

// A load returns true even when the chart was only partly read, so these tests tell a good read
// from a bad one by the message box and by what the chart holds afterwards. A box has to be
// announced before the load that shows it. The helpers copy values out of the chart, so a test can
// compare them without holding a lock.
class ChartReadTest : public ChartFileTest {
  protected:
    void ExpectReadProblem() { kit::ExpectMessage(kMsgReadProblem, kit::Icon::Plain, Chart().window); }
    // The order here is line, column, side, while GetCellText takes column first; both are plain
    // integers, so a swap would compile unnoticed. Side 0 is the left half of the line and side 1
    // the right. The zeroed buffer makes a failed lookup return an empty string after the
    // expectation has been recorded.
    std::string Cell(int line, int column, int side) {
        char text[kCellTextBuffer] = {};
        EXPECT_TRUE(GetCellText(column, line, text, side));
        return text;
    }
    std::string SymbolText(int32_t sym) {
        char text[kSymbolTextBuffer] = {};
        EXPECT_TRUE(GetSymbolText(sym, text));
        return text;
    }
    // The whole record is copied while the blocks are locked, so the caller's copy does not depend
    // on where the blocks lie later.
    TASKLINE Line(int n) {
        LockChartBlocks();
        TASKLINE t = S().lpTaskLines[n];
        UnlockChartBlocks();
        return t;
    }
    // Whether a chart with no lines, symbols or texts was left.
    void ExpectNoLines() {
        SCHED& s = S();
        EXPECT_EQ(-1, s.nLastSymbol);
        for (int n = 0; n <= s.nLastLine; ++n) {
            EXPECT_EQ(-1, Line(n).nLastSym) << "line " << n;
            // One counter walks both sides: c = 7 gives column 2 of side 1.
            for (int c = 0; c < 10; ++c) EXPECT_EQ("", Cell(n, c % 5, c / 5)) << "line " << n;
        }
    }
};

TEST_F(ChartReadTest, TheFullChartReadsBackAsWritten) {
    ASSERT_TRUE(LoadBytes(ChartFixture("full")));
    SCHED& s = S();
    ExpectChart(FullChartSpec());
    EXPECT_EQ(40, s.nFileVersion);
    EXPECT_EQ(75, s.nZoom) << "the settings block was read";
    EXPECT_EQ(3, s.nLastSymbol) << "symbols numbered afresh in file order";
    // The file's last line index is 3, and four lines round up to one page of 25, which makes the
    // last index 24.
    EXPECT_EQ(24, s.nLastLine) << "the line count ends a whole page of 25 lines";
    EXPECT_EQ(1, s.nFreeTextLast);
    EXPECT_EQ(0, s.nPictureLast);
    kit::CheckChartInvariants({true});
    EXPECT_GT(s.hChartFile, 0) << "the chart holds its file";
}

TEST_F(ChartReadTest, TheEmbeddedLoadGivesTheSameChart) {
    const std::string bytes = ChartFixture("full");
    MemoryStream stream(std::vector<BYTE>(bytes.begin(), bytes.end()));
    // Counted before the load, so that the comparison afterwards shows whether the stream load
    // opened a file and left it open.
    const int files = FsOpenFileCount();
    ASSERT_TRUE(kit::LoadEmbeddedChart(&stream, Chart().window));
    ExpectChart(FullChartSpec());
    EXPECT_EQ(0, S().hChartFile);
    EXPECT_EQ(files, FsOpenFileCount());
    EXPECT_EQ(bytes.size(), stream.Position()) << "the whole stream was read";
}

TEST_F(ChartReadTest, TheTagIsComparedWithoutRegardToCase) {
    ASSERT_TRUE(LoadBytes(ChartFixture("tag-lower")));
    EXPECT_EQ(40, S().nFileVersion);
    ExpectChart(FullChartSpec());
}

TEST_F(ChartReadTest, AnUnknownTagReadsNothingAndTheFileIsStillHeld) {
    // An unknown tag brings up the box, yet the load returns true and the chart keeps the file
    // open. Version 0 is what marks that nothing was recognised.
    ExpectReadProblem();
    const std::string bytes = ChartFixture("tag-unknown");
    const auto path = SandboxFile("unknown.kq4");
    fieldio::WriteFileBytes(path, bytes);
    ASSERT_TRUE(LoadPath(path));
    EXPECT_EQ(0, S().nFileVersion);
    ExpectNoLines();
    // This has to be an ASSERT: the sharing checks below prove nothing unless the chart really
    // holds the file.
    ASSERT_GT(S().hChartFile, 0);

    // Nobody may write the file while the chart holds it: not this program...
    EXPECT_EQ(HFILE_ERROR, _lopen(path.c_str(), OF_WRITE));
    EXPECT_EQ(DOSERR_SHARING_VIOLATION, GetLastDosError());
    // ...and not another.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A failed expectation in the child would not reach the parent's test result, so the child
        // answers through its exit status, 0 when the open was refused for sharing. _exit also
        // keeps the child from running the exit handlers and flushing the output buffers it
        // inherited from the parent.
        const HFILE h = _lopen(path.c_str(), OF_WRITE);
        _exit(h == HFILE_ERROR && GetLastDosError() == DOSERR_SHARING_VIOLATION ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second program could open the file for writing";
}

TEST_F(ChartReadTest, AMissingAsOfDateIsTodayFromTheClock) {
    // The clock must be set before the load, because the missing date is filled in while the file
    // is read.
    SetTestClock(LOCALDATE{2025, 3, 15, 10, 0, 0});
    ASSERT_TRUE(LoadBytes(ChartFixture("asof-zero")));
    SCHED& s = S();
    EXPECT_EQ(1995, s.dtStart.nYear);
    // The date is filled in but the flag stays 0, so a date taken from the clock can still be told
    // from one that was set.
    EXPECT_EQ(0, s.bAsOfSet);
    EXPECT_EQ(3, s.dtAsOf.nMonth);
    EXPECT_EQ(15, s.dtAsOf.nDay);
    // Joining the clock's 25 to the century of the 1995 start would give 1925.
    EXPECT_EQ(2025, s.dtAsOf.nYear) << "today's year, whatever century the chart starts in";
}

TEST_F(ChartReadTest, ALastLineIndexOfMinusOneReadsNothingMore) {
    ASSERT_TRUE(LoadBytes(ChartFixture("lines-none")));
    ExpectNoLines();
    EXPECT_EQ(-1, S().nPictureLast);
    // Even with no lines in the file the chart gets one full page, so the last index is the page
    // size less one and not -1.
    EXPECT_EQ(S().nLinesPerPage - 1, S().nLastLine);
}

TEST_F(ChartReadTest, AlignmentsOutsideMinusOneToTwoReadAsMinusOne) {
    ASSERT_TRUE(LoadBytes(ChartFixture("align-5")));
    const TASKLINE t = Line(0);
    // File order: left 0, right 0, left 1, ...: 5, -1, 2, 3, -2, 0, 1, 2, -1, 7.
    EXPECT_EQ((std::array<int16_t, 5>{-1, 2, -1, 1, -1}), t.nLeftAlign);
    // The right-hand values are -1, 3, 0, 2 and 7. Only 3 and 7 are out of range and become -1;
    // the first -1 is a valid value that stays.
    EXPECT_EQ((std::array<int16_t, 5>{-1, -1, 0, 2, -1}), t.nRightAlign);
}

// A line of many symbols, then line 1 and a picture: the symbols kept are the first 128.
class ManySymbols : public ChartReadTest, public ::testing::WithParamInterface<const char*> {};

// Both fixtures must pass the same checks, so a line with too many symbols has to end up exactly
// like one that just fits. The last index is 127 because positions count from 0.
TEST_P(ManySymbols, ALineKeepsItsFirst128Symbols) {
    ASSERT_TRUE(LoadBytes(ChartFixture(GetParam())));
    SCHED& s = S();
    ASSERT_EQ(127, Line(0).nLastSym);
    LockChartBlocks();
    for (int j = 0; j <= 127; ++j) {
        const int32_t sym = s.lpSymMap[0].aSymbolNo[j];
        ASSERT_EQ(j, sym);
        EXPECT_EQ(j + 1, s.lpSym1[sym].lSymDayNo);
        EXPECT_EQ(j % 16, s.lpSym1[sym].nSymShape);
        const SYM3& c = s.lpSym3[sym];
        EXPECT_EQ(j ? 0 : -1, c.nLink3Line) << "position " << j;
        EXPECT_EQ(j ? j - 1 : -1, c.nLink3Sym) << "position " << j;
        EXPECT_EQ(j % 4, c.nLink3Style) << "position " << j;
    }
    UnlockChartBlocks();
    EXPECT_EQ("S127", SymbolText(127));
    // The next line and the blocks after the lines are read in step.
    ASSERT_EQ(0, Line(1).nLastSym);
    EXPECT_EQ("After", Cell(1, 0, 1));
    LockChartBlocks();
    const int32_t next = s.lpSymMap[1].aSymbolNo[0];
    EXPECT_EQ(128, next);
    EXPECT_EQ(46, s.lpSym1[next].lSymDayNo);
    // The link into the long line still finds its target, since symbol 5 is among those kept.
    EXPECT_EQ(0, s.lpSym3[next].nLink4Line);
    EXPECT_EQ(5, s.lpSym3[next].nLink4Sym);
    UnlockChartBlocks();
    EXPECT_EQ("Next line", SymbolText(next));
    EXPECT_EQ(128, s.nLastSymbol);
    ASSERT_EQ(0, s.nPictureLast);
    LockPictures();
    EXPECT_STREQ("c:\\korbo\\after.wmf", s.lpPictures[0].szPicPath);
    UnlockPictures();
    kit::CheckChartInvariants();
}

INSTANTIATE_TEST_SUITE_P(Counts, ManySymbols, ::testing::Values("symbols-128", "symbols-200"));

TEST_F(ChartReadTest, ASettingsBlockThatEndsEarlyFailsTheRead) {
    ExpectReadProblem();
    ASSERT_TRUE(LoadBytes(ChartFixture("settings-early")));
    SCHED& s = S();
    // The read does not roll back: settings that came before the cut remain in the chart, while
    // the lines, which come later in the file, never arrive.
    EXPECT_EQ(75, s.nZoom) << "what was read stays";
    EXPECT_EQ(3, s.nLegendCols);
    ExpectNoLines();
}

TEST_F(ChartReadTest, AFileCutInsideALinesCellsKeepsTheLinesBefore) {
    ExpectReadProblem();
    const std::string bytes = ChartFixture("full");
    // FieldOffset gives the start of a named field in the fixture. Numbers take eight characters,
    // so cutting four bytes further on leaves a number half there instead of ending the file
    // neatly between two fields.
    ASSERT_TRUE(LoadBytes(bytes.substr(0, FieldOffset("full", "line 2 left cell 3") + 4)));
    EXPECT_EQ("Design phase", Cell(0, 0, 0));
    EXPECT_EQ("Build", Cell(1, 0, 0));
    EXPECT_EQ(2, Line(1).nLastSym);
    kit::CheckChartInvariants();
}

TEST_F(ChartReadTest, AFileCutAnywhereFailsTheRead) {
    const std::string bytes = ChartFixture("full");
    // The cuts fall in different kinds of data, such as counts, dates, texts, symbols and drawing
    // objects. How much survives differs with each cut, so only the message and the chart's
    // invariants are checked.
    for (const char* field : {"nFreeTextLast", "dtEnd day", "szTitle2", "line 1 symbol 1 fSymSize",
                              "line 1 symbol 1 symbol text", "picture 0 szPicPath", "last box object index",
                              "free text 1 bFTTransparent", "line 3 symbol 0 nLink5Style"}) {
        SCOPED_TRACE(field);
        ExpectReadProblem();
        ASSERT_TRUE(LoadBytes(bytes.substr(0, FieldOffset("full", field) + 4)));
        // The chart holds its file after a failed read too, so it is let go before the next round
        // loads another.
        CloseChartFile();
        // No box may be left waiting here, or a message missing in one round could be hidden by
        // the one announced in the next.
        EXPECT_EQ(0u, kit::PendingBoxes());
        kit::CheckChartInvariants();
    }
}

// Charts of 8000 lines: blocks grow in place where they can (moving every growth of so
// large a chart copies gigabytes).
class LargeChartReadTest : public ChartReadTest {
  protected:
    kit::ChartOptions Options() const override {
        kit::ChartOptions o;
        o.moveOnRealloc = false;
        return o;
    }
};

TEST_F(LargeChartReadTest, LinesPast7999AreReadAndDropped) {
    const std::string head = ChartFixture("lines-head.bin");
    const std::string record = ChartFixture("lines-record.bin");
    const std::string tail = ChartFixture("lines-tail.bin");
    std::string bytes = head + "9000    ";
    for (int n = 0; n <= 9000; ++n) bytes += record;
    bytes += tail;
    // This box is expected on the frame, whereas the read problem is expected on the chart window.
    kit::ExpectMessage(kMsgLinesDropped, kit::Icon::Plain, Chart().frame);
    ASSERT_TRUE(LoadBytes(bytes));
    SCHED& s = S();
    // Lines 0..7999 were read (they are empty, so the line count then shrinks to a page).
    EXPECT_EQ(7999, s.nLineCapacity);
    // The blocks after the lines are read in step.
    ASSERT_EQ(0, s.nPictureLast);
    LockPictures();
    EXPECT_STREQ("c:\\korbo\\tail.wmf", s.lpPictures[0].szPicPath);
    EXPECT_EQ(2, s.lpPictures[0].nPicPage);
    UnlockPictures();
    ASSERT_EQ(0, s.nLineObjLast);
    LockLineObjects();
    EXPECT_EQ(8, s.lpLineObjs[0][7]);
    UnlockLineObjects();
    kit::CheckChartInvariants({true});
}

TEST_F(ChartReadTest, AStreamReadsOnlyTheCurrentVersion) {
    // The first stream swaps only the five-byte tag and keeps the rest of a good chart, so the tag
    // alone must stop the read. The second ends inside the tag.
    for (const std::string& bytes : {std::string("KV30 ") + ChartFixture("full").substr(5), std::string("KV4")}) {
        ExpectReadProblem();
        MemoryStream stream(std::vector<BYTE>(bytes.begin(), bytes.end()));
        const int files = FsOpenFileCount();
        ASSERT_TRUE(kit::LoadEmbeddedChart(&stream, Chart().window));
        EXPECT_EQ(files, FsOpenFileCount());
        EXPECT_EQ(0, S().hChartFile);
        EXPECT_LE(stream.Position(), 5u) << "nothing but the tag was read";
        ExpectNoLines();
    }
}

TEST_F(ChartReadTest, HostileCountsAreBounded) {
    // A cell count of 30,000: the first 199 bytes are kept, the rest skipped.
    ASSERT_TRUE(LoadBytes(ChartFixture("cell-30000")));
    EXPECT_EQ(std::string(199, 'c'), Cell(0, 0, 0));
    // The last cell of the line comes out right only if the reader skipped the whole oversized
    // text and not just the part it kept.
    EXPECT_EQ("Right four", Cell(0, 4, 1));
    EXPECT_EQ(10, Line(0).nTextSize);
    ASSERT_EQ(0, S().nPictureLast);
    // The same chart is used for every fixture here, so its file is closed before each new load.
    CloseChartFile();

    // A free-text length of 30,000: the text keeps 999 characters.
    SCHED& s = S();
    ASSERT_TRUE(LoadBytes(ChartFixture("freetext-30000")));
    ASSERT_EQ(0, s.nFreeTextLast);
    LockFreeTexts();
    LockFreeTextHeap();
    const FREETEXTOBJ& t = s.lpFreeTexts[0];
    EXPECT_EQ(999, t.nFTTextLen);
    // The text lies in the shared heap at the object's offset, so the length is passed explicitly
    // and no terminator is relied on.
    EXPECT_EQ(std::string(999, 'f'), std::string(s.lpFreeTextHeap + t.nFTTextOff, 999));
    EXPECT_EQ(0, t.nFTLastTextLine);
    EXPECT_EQ(80, t.aFTLineLen[0]);
    EXPECT_EQ(2, t.nFTAlign) << "block 11 read in step";
    UnlockFreeTextHeap();
    UnlockFreeTexts();
    CloseChartFile();

    // 60 line lengths: the first 40 are kept.
    ASSERT_TRUE(LoadBytes(ChartFixture("textlines-60")));
    LockFreeTexts();
    const FREETEXTOBJ& u = s.lpFreeTexts[0];
    // Index 39 is the fortieth line length; the twenty that follow in the file are read past.
    EXPECT_EQ(39, u.nFTLastTextLine);
    for (int k = 0; k < 40; ++k) EXPECT_EQ(k + 1, u.aFTLineLen[k]);
    EXPECT_EQ(1, u.bFTTransparent) << "block 11 read in step";
    UnlockFreeTexts();
    CloseChartFile();

    // 40 legend entries: the settings keep 15 and the chart reads on.
    ASSERT_TRUE(LoadBytes(ChartFixture("legend-40")));
    EXPECT_EQ(14, s.nLegendLast);
    // Entries count from 0, so finding entry 14 in the last slot shows that the first 15 were kept
    // and not the last 15.
    EXPECT_STREQ("Entry 14", s.aLegendText1[14]);
    EXPECT_EQ(s.nLinesPerPage - 1, s.nLastLine) << "the lines after the settings block were read";
    kit::CheckChartInvariants();
}

TEST_F(ChartReadTest, NoMemoryAtAnyPointIsReportedAndLeavesAConsistentChart) {
    const std::string bytes = ChartFixture("full");
    const auto path = SandboxFile("memory.kq4");
    fieldio::WriteFileBytes(path, bytes);
    const std::string noMemory = ResString(kMsgNoMemory).value_or("");
    const std::string readProblem = ResString(kMsgReadProblem).value_or("");
    // Rounding the lines up to whole pages reports its own failure.
    const std::string noLineMemory = ResString(59).value_or("");
    // Each run loads the same file into a new chart with a failure armed at another point n. Which
    // message appears depends on n, so boxes are accepted freely and their texts checked
    // afterwards.
    const int points = kit::SweepFailures([&](int n) {
        kit::AcceptAllBoxes();
        // Cleared so that each run is judged only by its own boxes.
        ClearMessageBoxLog();
        kit::ScopedChart chart; // a fresh chart for each run
        SCHED& s = chart.MakeCurrent();
        lstrcpyn(s.szFileName, path.c_str(), sizeof s.szFileName);
        OFSTRUCT of;
        char name[256] = {};
        // Armed last, after the chart exists and has its file name, so that the failure strikes
        // the load and not the setup.
        kit::ArmFailure(n);
        EXPECT_TRUE(LoadFileIntoChart(chart.window, &of, name));
        for (const MessageBoxRecord& box : MessageBoxLog())
            EXPECT_TRUE(box.text == noMemory || box.text == readProblem || box.text == noLineMemory) << box.text;
        kit::CheckChartInvariants();
        // The chart may still hold the file after the load, so it is closed by hand; otherwise
        // every run would leave a handle open. Zero then marks that no file is held.
        if (s.hChartFile > 0) _lclose(s.hChartFile);
        s.hChartFile = 0;
    });
    // Guards against a sweep that passes only because it hardly reached the loader.
    EXPECT_GT(points, 10);
}

} // namespace
