// "Chart to Merge...": a second chart file added to the open one.
#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/text_store.h"
#include "files/merge.h"
#include "platform/fs.h"
#include "render/invalidate.h"
#include "shell/file_state.h"
#include "tests/files/chart_files_support.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/file_dialogs.h"
#include "tests/kit/invariants.h"
#include "tests/kit/message_expect.h"
#include "tests/kit/snapshot.h"

#include <gtest/gtest.h>

namespace {

using namespace charttest;

// Merges fixture files into a prepared chart through MergeChartFile, which asks for the file in
// the "Merge Schedule" dialog. BuildNineLines supplies the chart's own symbols, link and text, and
// HoldOwnFile opens a file for it, so that tests can check that its handle and path come back. The
// file's lines go after the last used line, and its links have to move by the same distance while
// the chart's own links stay. Where nothing may be merged, snapshots from before and after are
// compared.
class MergeTest : public ChartFileTest {
  protected:
    void SetUp() override {
        ChartFileTest::SetUp();
        // A made-up handle, no real window: it only has to be recognised as the owner of the box
        // about a file already open.
        hwndMDIClient = HWND(99u);
    }
    void TearDown() override {
        hwndMDIClient = HWND{};
        ChartFileTest::TearDown();
    }
    // The chart's own file, held as after opening it.
    void HoldOwnFile() {
        ownPath = SandboxFile("charts/MINE.KQ4");
        fieldio::WriteFileBytes(ownPath, ChartFixture("empty"));
        SCHED& s = S();
        s.hChartFile = _lopen(ownPath.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
        ASSERT_GT(s.hChartFile, 0);
        // The handle was opened by the sandbox path, while the record gets the DOS path of the
        // same file.
        lstrcpyn(s.szFileName, "c:\\charts\\MINE.KQ4", 256);
    }
    // A file to merge, in the charts folder, with its DOS path.
    std::string MergeFile(const std::string& fixture) {
        fieldio::WriteFileBytes(SandboxFile("charts/" + fixture + ".KQ4"), ChartFixture(fixture));
        return "c:\\charts\\" + fixture + ".KQ4";
    }
    // Lines 0..9 used (symbols on lines 0 and 9, a cell text on line 5), 25 lines a page.
    void BuildNineLines() {
        SCHED& s = S();
        s.nLinesPerPage = 25;
        kit::ChartBuilder b;
        b.Lines(24);
        b.Symbols(0, 2);
        b.Symbols(9, 1);
        b.Link(9, 0, 0, 1, 2);
        char text[] = "own five";
        ASSERT_TRUE(SetCellText(1, 5, text, 0));
        s.nLastLine = 24;
    }
    std::string Cell(int line, int column = 0, int side = 0) {
        char t[kCellTextBuffer] = {};
        GetCellText(column, line, t, side);
        return t;
    }
    int Merge() { return MergeChartFile(Chart().window); }

    std::filesystem::path ownPath;
};

TEST_F(MergeTest, TheFilesLinesFollowTheChartsLastUsedLine) {
    BuildNineLines();
    HoldOwnFile();
    SCHED& s = S();
    const HFILE own = s.hChartFile;
    const int files = FsOpenFileCount();
    const int invalidations = nChartInvalidations;
    const double width = s.dChartWidth, height = s.dChartHeight;
    // Turned off first, so that the 1 expected below can only have come from the merged file.
    s.bLegendFrame = 0;
    s.bModified = 0;
    kit::ExpectOpenDialog("Merge Schedule", MergeFile("merge-3"));
    EXPECT_EQ(1, Merge());

    EXPECT_EQ("Merged 0", Cell(10));
    EXPECT_EQ("Merged 1", Cell(11));
    EXPECT_EQ("Merged 2", Cell(12));
    EXPECT_EQ("own five", Cell(5, 1));
    EXPECT_EQ(24, s.nLastLine) << "rounded up to the page of 25 lines again";
    // The chart's three symbols have the numbers 0 to 2, so the file's two become 3 and 4.
    EXPECT_EQ(4, s.nLastSymbol);
    // The block pointers are used only between the lock and the unlock. The symbol numbers are
    // copied out, so first can still be used for GetSymbolText afterwards.
    LockChartBlocks();
    const int32_t first = s.lpSymMap[10].aSymbolNo[0];
    const int32_t second = s.lpSymMap[11].aSymbolNo[0];
    EXPECT_EQ(3, first) << "numbered after the chart's own symbols";
    EXPECT_EQ(4, second);
    EXPECT_EQ(11, s.lpSym2[first].nLink1Line) << "the link to the file's line 1";
    EXPECT_EQ(0, s.lpSym2[first].nLink1Sym);
    EXPECT_EQ(2, s.lpSym2[first].nLink1Style);
    // -1 marks an unused link and must not be moved: -1 + 10 would give 9, a real line of the
    // chart.
    EXPECT_EQ(-1, s.lpSym2[first].nLink2Line) << "an empty link stays empty";
    EXPECT_EQ(10, s.lpSym3[second].nLink3Line);
    EXPECT_EQ(0, s.lpSym2[s.lpSymMap[9].aSymbolNo[0]].nLink1Line) << "the chart's own link";
    UnlockChartBlocks();
    char text[kSymbolTextBuffer] = {};
    GetSymbolText(first, text);
    EXPECT_STREQ("M0", text);

    // The chart keeps its dates, titles and settings, but for the few the file brings.
    EXPECT_EQ(2024, s.dtStart.nYear);
    EXPECT_STREQ("", s.szTitle1);
    EXPECT_EQ(25, s.nLinesPerPage);
    EXPECT_EQ(75, s.nZoom);
    EXPECT_EQ(478, s.aSymFontSize[1]);
    EXPECT_EQ(503, s.aHorzGrid.lineType());
    EXPECT_EQ(1, s.bLegendFrame);
    EXPECT_DOUBLE_EQ(width, s.dChartWidth);
    // The paper size is the chart size less 0.7 in each direction. The comparison allows a tiny
    // difference because the subtraction is done in floating point.
    EXPECT_NEAR(width - 0.7, s.dPaperWidth, 1e-9);
    EXPECT_NEAR(height - 0.7, s.dPaperHeight, 1e-9);
    EXPECT_EQ(40, s.nFileVersion);

    // Free texts, pictures and objects come after the chart's own (it had none).
    ASSERT_EQ(0, s.nFreeTextLast);
    // The "Last" fields are indexes, so 0 means one item. This has to hold before lpPictures[0] is
    // read, hence the assertion that stops the test.
    ASSERT_EQ(0, s.nPictureLast);
    LockPictures();
    EXPECT_STREQ("c:\\korbo\\merged.wmf", s.lpPictures[0].szPicPath);
    UnlockPictures();
    EXPECT_EQ(0, s.nLineObjLast);
    EXPECT_EQ(0, s.nBoxObjLast);
    EXPECT_EQ(0, s.nCircleObjLast);

    // The chart's own file and path are back; the merged file is closed.
    EXPECT_EQ(own, s.hChartFile);
    EXPECT_STREQ("c:\\charts\\MINE.KQ4", s.szFileName);
    EXPECT_EQ(files, FsOpenFileCount());
    EXPECT_EQ(1, s.bModified);
    EXPECT_EQ(invalidations + 1, nChartInvalidations);
    EXPECT_EQ(0, bMergeChart);
    kit::CheckChartInvariants({true});
}

TEST_F(MergeTest, ANegativeLineCountAddsNoLines) {
    BuildNineLines();
    const kit::Snapshot before = kit::CaptureChart();
    kit::ExpectOpenDialog("Merge Schedule", MergeFile("merge-negative"));
    Merge();
    SCHED& s = S();
    EXPECT_EQ(24, s.nLastLine);
    // The chart's own three symbols, 0 to 2, are all that remain: the file added none.
    EXPECT_EQ(2, s.nLastSymbol);
    EXPECT_EQ("own five", Cell(5, 1));
    EXPECT_EQ(0, s.nPictureLast) << "the blocks after the lines are read";
    (void)before;
    kit::CheckChartInvariants({true});
}

// A chart of 8000 lines: blocks grow in place where they can (moving every growth of so
// large a chart copies gigabytes).
class LargeMergeTest : public MergeTest {
  protected:
    kit::ChartOptions Options() const override {
        kit::ChartOptions o;
        o.moveOnRealloc = false;
        return o;
    }
};

TEST_F(LargeMergeTest, LinesPast7999AreDroppedWithTheirLinks) {
    SCHED& s = S();
    kit::ChartBuilder b;
    b.Lines(7990);
    b.Symbols(7990, 1);
    s.nLastLine = 7990;
    kit::ExpectMessage(74, kit::Icon::Plain, Chart().frame);
    kit::ExpectOpenDialog("Merge Schedule", MergeFile("merge-20"));
    Merge();
    EXPECT_EQ(7999, s.nLastLine);
    EXPECT_EQ("Line 0", Cell(7991));
    EXPECT_EQ("Line 8", Cell(7999));
    LockChartBlocks();
    const int32_t first = s.lpSymMap[7991].aSymbolNo[0];
    EXPECT_EQ(-1, s.lpSym2[first].nLink1Line) << "its target, the file's line 19, was dropped";
    EXPECT_EQ(-1, s.lpSym2[first].nLink1Sym);
    EXPECT_EQ(1, s.lpSym2[first].nLink1Style) << "the style stays";
    const int32_t eighth = s.lpSymMap[7999].aSymbolNo[0];
    EXPECT_EQ(7991, s.lpSym2[eighth].nLink1Line);
    UnlockChartBlocks();
    EXPECT_EQ(0, s.nPictureLast) << "the file's pictures are read";
    kit::CheckChartInvariants();
}

TEST_F(MergeTest, CancelLeavesTheChartButMarksItModified) {
    BuildNineLines();
    HoldOwnFile();
    SCHED& s = S();
    const HFILE own = s.hChartFile;
    s.bModified = 0;
    const kit::Snapshot before = kit::CaptureChart();
    kit::ExpectOpenDialogCancel("Merge Schedule");
    Merge();
    // The snapshots have to match although bModified goes from 0 to 1, so the flag is checked
    // separately below.
    EXPECT_SAME_CHART(before, kit::CaptureChart());
    EXPECT_EQ(own, s.hChartFile);
    EXPECT_STREQ("c:\\charts\\MINE.KQ4", s.szFileName);
    EXPECT_EQ(1, s.bModified);
}

TEST_F(MergeTest, TheChartsOwnFileIsReportedAsHeld) {
    BuildNineLines();
    HoldOwnFile();
    const kit::Snapshot before = kit::CaptureChart();
    kit::ExpectOpenDialog("Merge Schedule", "c:\\charts\\MINE.KQ4");
    // The box must be queued before the merge and is owned by the MDI client window, not by the
    // chart's window.
    kit::ExpectBox({"Could not open. File already open \nby this or another application:\n\nc:\\charts\\MINE.KQ4",
                    "Korbo: Open File Error", 0u, hwndMDIClient});
    Merge();
    EXPECT_SAME_CHART(before, kit::CaptureChart());
}

TEST_F(MergeTest, AFrozenChartGetsTheMergedObjectsInAreaCoordinates) {
    SCHED& s = S();
    s.bFrozen = 1;
    // With 0 here the objects of the frozen chart are stored relative to the area origin, at 1000
    // across and 500 down. The merged ones have to be converted to match.
    s.bObjectsOnPage = 0;
    s.nAreaOriginX = 1000;
    s.nAreaOriginY = 500;
    // Room for the object is made first, then the block is locked to get a pointer to write
    // through.
    ASSERT_TRUE(GrowLineObjects());
    s.nLineObjLast = 0;
    LockLineObjects();
    s.lpLineObjs[0] = DRAWOBJ{};
    s.lpLineObjs[0][1] = 7; // the chart's own, relative to the areas
    UnlockLineObjects();
    kit::ExpectOpenDialog("Merge Schedule", MergeFile("merge-3"));
    Merge();
    EXPECT_EQ(0, s.bObjectsOnPage);
    ASSERT_EQ(1, s.nLineObjLast);
    LockLineObjects();
    // The chart's own object was relative already and must not be converted again, which would
    // give 7 - 1000 = -993.
    EXPECT_EQ(7, s.lpLineObjs[0][1]);
    // The file's line object 10, 20, 30, 40 on the page.
    EXPECT_EQ(10 - 1000, s.lpLineObjs[1][1]);
    // Elements 1 and 3 lose the origin's 1000 and elements 2 and 4 its 500, so 10, 20, 30, 40
    // become -990, -480, -970, -460.
    EXPECT_EQ(20 - 500, s.lpLineObjs[1][2]);
    EXPECT_EQ(30 - 1000, s.lpLineObjs[1][3]);
    EXPECT_EQ(40 - 500, s.lpLineObjs[1][4]);
    UnlockLineObjects();
}

} // namespace
