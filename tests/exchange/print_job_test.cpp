// The print job on test printers: page counts, tiling order and origins, centring,
// copies, cancelling from the status box and failing pages, the status box, a repaint
// during the job, the faults of the job's arithmetic, and the geometry put back on
// every path.
#include "tests/exchange/print_job_kit.h"

#include "core/messages.h"
#include "core/page_count.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/gdi_test.h"
#include "render/invalidate.h"
#include "tests/kit/boxes.h"
#include "tests/kit/ui_driver.h"

#include <cmath>
#include <cstring>

namespace {

using printkit::GeometryOf;
using printkit::PrintPages;
using printkit::UsePrinter;

TEST(PageCount, PagesOfLinesAndLinesPerPage) {
    // Lines count from 0, so a last line of 20 means 21 lines and 3 pages of 10, while 19 fills
    // exactly 2. An empty chart (-1) still has one page. Zero or negative lines per page must
    // still give a usable count, here 3. The last case is 8000 / 7, rounded up to 1143.
    struct Case {
        int lastLine, perPage, pages;
    } cases[] = {{-1, 7, 1}, {6, 7, 1}, {19, 10, 2}, {20, 10, 3}, {20, 0, 3}, {20, -4, 3}, {0, 1, 1}, {7999, 7, 1143}};
    for (const Case& c : cases)
        EXPECT_EQ(c.pages, PageCount(c.lastLine, c.perPage)) << c.lastLine << ", " << c.perPage;
}

TEST(PrintScaleText, FormattedWithTwoDecimalsInFivePlaces) {
    // Five places is a minimum: shorter texts are padded on the right, and 123.456 keeps all six
    // characters. 0.125 is exact in binary, so the tie goes to the even digit and gives 0.12.
    struct Case {
        double v;
        const char* text;
    } cases[] = {{1.0, "1.00 "}, {0.5, "0.50 "}, {10.0, "10.00"}, {0.125, "0.12 "}, {123.456, "123.46"}};
    for (const Case& c : cases) {
        char buf[32];
        FormatScaleFactor(c.v, buf, sizeof buf);
        EXPECT_STREQ(c.text, buf) << c.v;
    }
}

class PrintJob : public printkit::PrintTest {};

TEST_F(PrintJob, ALargeChartTilesColumnByColumnAndTheGeometryComesBack) {
    UsePrinter(printkit::TilingPrinter());
    SCHED& s = S();
    s.dChartWidth = 17;
    s.dChartHeight = 22;
    // Page 2 is current while page 1 prints, so a job that did not put nCurPage back would fail
    // the comparison at the end.
    s.nCurPage = 2;
    const printkit::Geometry before = GeometryOf(s);
    PrintPages(1, 1);
    // Half of what the printable area leaves of the paper: (8.5 - 203 / 25.4) / 2 = 0.254 and (11
    // - 266 / 25.4) / 2 = 0.264. The printer's corner offset of 0.25 plays no part in these.
    EXPECT_NEAR(0.254, fPaperMarginX, 0.001);
    EXPECT_NEAR(0.264, fPaperMarginY, 0.001);
    // The printable area at 300 dots to the inch: 7.992 in gives 2398 and 10.472 in gives 3142.
    EXPECT_EQ(2398, nDevHorzRes);
    EXPECT_EQ(3142, nDevVertRes);
    const PrinterJobRecord& r = TestPrinterJobs("Tiling Letter");
    // 17 / 7.992 = 2.13 and 22 / 10.472 = 2.10, so the chart needs three columns of three sheets.
    // ASSERT, because the loop below indexes all nine.
    ASSERT_EQ(9u, r.sheets.size());
    size_t k = 0;
    // y runs fastest: sheets 0 to 2 go down the first column and sheet 3 starts the next at x =
    // 2398. The window origin moves by one printable area per tile, while the viewport origin
    // stays at -75, the 0.25 in corner offset at 300 dots to the inch.
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y, ++k) {
            EXPECT_EQ(x * 2398, r.sheets[k].windowOrg.x) << "sheet " << k;
            EXPECT_EQ(y * 3142, r.sheets[k].windowOrg.y) << "sheet " << k;
            EXPECT_EQ(-75, r.sheets[k].viewportOrg.x);
            EXPECT_EQ(-75, r.sheets[k].viewportOrg.y);
        }
    EXPECT_EQ(1, r.startDoc);
    EXPECT_EQ(0, r.abortDoc);
    EXPECT_FALSE(bPrintCancelled);
    EXPECT_TRUE(before == GeometryOf(S()));
}

TEST_F(PrintJob, ScaleToFitPrintsOneSheetAtHalfSize) {
    UsePrinter(printkit::TilingPrinter());
    SCHED& s = S();
    s.dChartWidth = 17;
    s.dChartHeight = 22;
    const printkit::Geometry before = GeometryOf(s);
    // 17 x 22 in on 8.5 x 11 in paper gives 0.5 both ways. Each page then takes one sheet, so
    // pages 1 and 2 make two, where tiling would need nine for each page.
    nPrintScaling = PRSCALE_FIT;
    PrintPages(1, 2);
    EXPECT_EQ(2u, TestPrinterJobs("Tiling Letter").sheets.size());
    EXPECT_FLOAT_EQ(0.5f, fPrintScaleX);
    EXPECT_FLOAT_EQ(0.5f, fPrintScaleY);
    EXPECT_TRUE(before == GeometryOf(S()));
}

TEST_F(PrintJob, CustomScalingNeverTiles) {
    UsePrinter(printkit::TilingPrinter());
    S().dChartWidth = 17;
    S().dChartHeight = 22;
    // The same chart takes nine sheets under PRSCALE_SPECIFIED. Here even a scale of 2, which
    // makes it larger still, must leave it on one.
    nPrintScaling = PRSCALE_CUSTOM;
    fPrintScaleX = fPrintScaleY = 2.0f;
    PrintPages(1, 1);
    EXPECT_EQ(1u, TestPrinterJobs("Tiling Letter").sheets.size());
    EXPECT_DOUBLE_EQ(17, S().dChartWidth);
}

TEST_F(PrintJob, ASmallChartIsCentredAndTheDefaultChartFillsThePaper) {
    S().dChartWidth = 8;
    S().dChartHeight = 6;
    PrintPages(1, 1);
    const PrinterJobRecord& r = TestPrinterJobs("Plain Letter");
    ASSERT_EQ(1u, r.sheets.size());
    // Half the space left over on 11 x 8.5 in paper, at 300 dots to the inch: (11 - 8) / 2 = 1.5
    // in is 450 and (8.5 - 6) / 2 = 1.25 in is 375.
    EXPECT_EQ(450, r.sheets[0].viewportOrg.x);
    EXPECT_EQ(375, r.sheets[0].viewportOrg.y);
    // Dropping the first job's record lets the sheet count below cover the second job alone.
    ClearTestPrinterJobs();
    S().dChartWidth = 11;
    S().dChartHeight = 8.5;
    PrintPages(1, 1);
    ASSERT_EQ(1u, TestPrinterJobs("Plain Letter").sheets.size());
    EXPECT_EQ(0, TestPrinterJobs("Plain Letter").sheets[0].viewportOrg.x);
    EXPECT_EQ(0, TestPrinterJobs("Plain Letter").sheets[0].viewportOrg.y);
}

TEST_F(PrintJob, CopiesArePassedToTheDriverAndMadeByTheProgramWhenItRefuses) {
    // The driver is told the requested number even when it refuses copies. The program then
    // repeats the pages itself: 3 copies of 2 pages make 6 sheets. A refused 150 is not repeated,
    // and 0 copies still prints each page once.
    struct Case {
        int copies;
        bool driver;
        int passed;
        int printsOfEachPage;
    } cases[] = {{3, true, 3, 1},  {3, false, 3, 3},    {1, true, 1, 1},    {1, false, 1, 1},
                 {0, false, 0, 1}, {150, false, 150, 1}, {150, true, 150, 1}};
    for (const Case& c : cases) {
        TestPrinter p = printkit::PlainPrinter();
        p.copySupport = c.driver;
        UsePrinter(p);
        ClearTestPrinterJobs();
        pdPrinter.nCopies = static_cast<WORD>(c.copies);
        PrintPages(1, 2);
        const PrinterJobRecord& r = TestPrinterJobs("Plain Letter");
        EXPECT_EQ(c.passed, r.copyCount) << c.copies << (c.driver ? " with" : " without") << " driver copies";
        EXPECT_EQ(size_t(2 * c.printsOfEachPage), r.sheets.size())
            << c.copies << (c.driver ? " with" : " without") << " driver copies";
    }
}

TEST_F(PrintJob, CancelInTheStatusBoxAtPageTwoAbortsTheJobOnce) {
    TestPrinter p = printkit::PlainPrinter();
    // The click is posted, not sent, so it takes effect when the job next dispatches messages,
    // after page 2 has ended and before page 3 starts.
    p.onEndPage = [](int sheet) {
        if (sheet == 2) printkit::PostClick(GetDlgItem(hwndPrintStatus, kPrintStatusCancel));
    };
    UsePrinter(p);
    SCHED& s = S();
    s.nCurPage = 2;
    fPrintScaleX = fPrintScaleY = 0.5f;
    nPrintScaling = PRSCALE_CUSTOM;
    const printkit::Geometry before = GeometryOf(s);
    PrintPages(1, 3);
    const PrinterJobRecord& r = TestPrinterJobs("Plain Letter");
    EXPECT_EQ(2, r.startPage) << "page 3 is never started";
    ASSERT_EQ(2u, r.sheets.size());
    // Page 2 had already ended when the click was handled, so it has a sheet record, but the abort
    // discards it.
    EXPECT_TRUE(r.sheets[1].discarded);
    EXPECT_EQ(1, r.abortDoc);
    EXPECT_TRUE(bPrintCancelled);
    // A cancelled job sets the scale factors to 1 instead of returning them to the 0.5 set above;
    // the chart geometry does return to its earlier values.
    EXPECT_FLOAT_EQ(1.0f, fPrintScaleX);
    EXPECT_FLOAT_EQ(1.0f, fPrintScaleY);
    EXPECT_TRUE(before == GeometryOf(S()));
    EXPECT_TRUE(IsWindowEnabled(S().hwndChart));
    EXPECT_TRUE(IsWindowEnabled(hwndFrame));
}

TEST_F(PrintJob, AFailingSheetEndsTheCopyAndTheJob) {
    TestPrinter p = printkit::TilingPrinter();
    // Sheets 1 to 3 start and 4 to 9 fail, which gives nine tries, six failures and three records.
    // Going on to the second copy would raise the tries to 18.
    p.failStartPageFrom = 4;
    UsePrinter(p);
    SCHED& s = S();
    s.dChartWidth = 17;
    s.dChartHeight = 22;
    // Cell editing is on when the job starts and must be off afterwards, even though the job
    // fails.
    s.bCellEdit = 1;
    pdPrinter.nCopies = 2;
    const printkit::Geometry before = GeometryOf(s);
    PrintPages(1, 1);
    const PrinterJobRecord& r = TestPrinterJobs("Tiling Letter");
    EXPECT_EQ(9, r.startPage) << "sheets 5 to 9 of the copy are tried; the second copy is not";
    EXPECT_EQ(6, r.startPageFailed);
    EXPECT_EQ(3u, r.sheets.size());
    EXPECT_EQ(1, r.abortDoc);
    EXPECT_TRUE(bPrintCancelled);
    EXPECT_EQ(0, S().bCellEdit);
    EXPECT_TRUE(before == GeometryOf(S()));
}

TEST_F(PrintJob, TheStatusBoxNamesTheJobSwallowsKeysAndTheWindowsWaitMeanwhile) {
    printkit::DuringJob during;
    std::strcpy(S().szFileName, "/charts/plan.kq4");
    nPrintScaling = PRSCALE_CUSTOM;
    fPrintScaleX = fPrintScaleY = 0.5f;
    bool ran = false;
    // Runs inside PrintPages, while the box exists and the windows are disabled. A failed ASSERT
    // leaves only this function, so the checks after the job still run.
    during.Post([&] {
        ran = true;
        HWND box = hwndPrintStatus;
        ASSERT_TRUE(IsWindow(box));
        EXPECT_EQ("/charts/plan.kq4", kit::TextOf(GetDlgItem(box, kPrintStatusDocument)));
        EXPECT_EQ("Plain Letter on LPT1:", kit::TextOf(GetDlgItem(box, kPrintStatusDevice)));
        EXPECT_EQ("Custom Scaling", kit::TextOf(GetDlgItem(box, kPrintStatusMode)));
        EXPECT_EQ("0.50 ", kit::TextOf(GetDlgItem(box, kPrintStatusScaleX)));
        EXPECT_EQ("0.50 ", kit::TextOf(GetDlgItem(box, kPrintStatusScaleY)));
        EXPECT_EQ("Korbo", kit::TextOf(box));
        EXPECT_FALSE(IsWindowEnabled(S().hwndChart));
        EXPECT_FALSE(IsWindowEnabled(hwndFrame));
        // Posted from inside the job, so the keys reach the box through the job's own message
        // dispatch. Escape matters most, since it normally cancels a dialog.
        for (UINT vk : {UINT(VK_ESCAPE), UINT('A'), UINT(VK_TAB)}) {
            PostMessage(box, WM_KEYDOWN, vk, 0);
            PostMessage(box, WM_KEYUP, vk, 0);
        }
    });
    PrintPages(1, 2);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(bPrintCancelled) << "keys do not cancel";
    EXPECT_EQ(2u, TestPrinterJobs("Plain Letter").sheets.size());
    EXPECT_TRUE(IsWindowEnabled(S().hwndChart));
    EXPECT_TRUE(IsWindowEnabled(hwndFrame));
}

TEST_F(PrintJob, AnUntitledChartShowsItsWindowTitle) {
    printkit::DuringJob during;
    // With no file name the box must fall back on the title of the chart window.
    S().szFileName[0] = 0;
    SetWindowText(S().hwndChart, "Schedule7");
    std::string shown;
    // The text is copied out during the job, because the box is gone by the time PrintPages
    // returns.
    during.Post([&] { shown = kit::TextOf(GetDlgItem(hwndPrintStatus, kPrintStatusDocument)); });
    PrintPages(1, 1);
    EXPECT_EQ("Schedule7", shown);
}

TEST_F(PrintJob, APaneRepaintDuringTheJobPaintsNothingAndLeavesTheNextPageAlone) {
    // Prints the same two pages with or without a pane invalidated after page one, and returns the
    // drawing calls of page two as text. Equal lists then show that the pending repaint drew
    // nothing into the page and left no changed state behind.
    auto pageTwoCalls = [&](bool repaint) {
        TestPrinter p = printkit::PlainPrinter();
        p.logSheets = true;
        p.onEndPage = [&](int sheet) {
            // This only marks the pane as needing paint. The danger is the WM_PAINT that a message
            // loop running between the pages could deliver.
            if (sheet == 1 && repaint) InvalidateRect(pane, nullptr, TRUE);
        };
        UsePrinter(p);
        ClearTestPrinterJobs();
        GdiClearCallLog();
        const int paintsBefore = kit::nPanePaints;
        PrintPages(1, 2);
        EXPECT_EQ(paintsBefore, kit::nPanePaints) << "the pane did not paint during the job";
        const PrinterJobRecord& r = TestPrinterJobs("Plain Letter");
        EXPECT_EQ(2u, r.sheets.size());
        std::vector<std::string> calls;
        if (r.sheets.size() == 2)
            for (const GdiCall& c : r.sheets[1].calls) {
                // Object handles are never reused: only the calls and their geometry count.
                std::string line = c.name;
                if (c.name != "SelectObject" && c.name != "DeleteObject")
                    for (int a : c.args) line += " " + std::to_string(a);
                calls.push_back(line + " " + c.text);
            }
        GdiLogAll(false);
        return calls;
    };
    const std::vector<std::string> quiet = pageTwoCalls(false);
    const std::vector<std::string> repainted = pageTwoCalls(true);
    // Two empty lists would also be equal and prove nothing.
    EXPECT_FALSE(quiet.empty());
    EXPECT_EQ(quiet, repainted);
    // The repaint is put off, not lost: it must arrive once messages are pumped after the job.
    const int paints = kit::nPanePaints;
    kit::PumpUntilIdle();
    EXPECT_GT(kit::nPanePaints, paints) << "the pane paints after the job";
    hdcOut = HDC{};
}

TEST_F(PrintJob, NoPrinterRestoresTheChartQuietly) {
    // The switch outlasts the job and PrintTest::TearDown does not reset it, so the test turns it
    // off at its end. The checks between are EXPECTs, so a failed one does not skip that step.
    ForceNoPrinters(true);
    SCHED& s = S();
    const printkit::Geometry before = GeometryOf(s);
    const int invalidations = nChartInvalidations;
    PrintPages(1, 1);
    EXPECT_TRUE(before == GeometryOf(S()));
    // Even without a printer the chart must be invalidated, so that it is drawn again with its
    // restored geometry.
    EXPECT_GT(nChartInvalidations, invalidations);
    EXPECT_TRUE(IsWindowEnabled(S().hwndChart));
    ForceNoPrinters(false);
}

TEST_F(PrintJob, AChartOfNoSizeIsScaledToFitAsElevenByEight) {
    SCHED& s = S();
    s.dChartWidth = 0;
    s.dChartHeight = 0;
    nPrintScaling = PRSCALE_FIT;
    PrintPages(1, 1);
    // The job takes 11 x 8 in for a chart without a size. On 11 x 8.5 in paper that gives 11 / 11
    // = 1 across and 8.5 / 8 = 1.0625 down, each direction scaled on its own.
    EXPECT_FLOAT_EQ(float(11.0 / 11.0), fPrintScaleX);
    EXPECT_FLOAT_EQ(float(8.5 / 8.0), fPrintScaleY);
    EXPECT_EQ(0.0, S().dChartWidth) << "the chart's own size comes back";
    EXPECT_EQ(1u, TestPrinterJobs("Plain Letter").sheets.size());
}

TEST_F(PrintJob, APrinterWithoutPaperSizeTakesItsPrintableAreaForThePaper) {
    TestPrinter p = printkit::TilingPrinter();
    p.physPageEscape = false;
    UsePrinter(p);
    // -1 marks a paper size the printer did not report.
    EXPECT_EQ(-1, dPhysPageWidth);
    // 7 x 10 in fits the printable 7.99 x 10.47 in, so one sheet is enough. With that area
    // standing for the whole paper, nothing is left over for margins.
    S().dChartWidth = 7;
    S().dChartHeight = 10;
    PrintPages(1, 1);
    EXPECT_EQ(1u, TestPrinterJobs("Tiling Letter").sheets.size());
    EXPECT_FLOAT_EQ(0, fPaperMarginX);
    EXPECT_FLOAT_EQ(0, fPaperMarginY);
}

TEST_F(PrintJob, PagesPastTheEndPrintTheLastPageAndEnd) {
    S().nLinesPerPage = 20;
    S().bShowPageNumber = 1;
    kit::ChartBuilder().Lines(19);
    TestPrinter p = printkit::PlainPrinter();
    std::vector<int> pages;
    // Notes the current page as each sheet ends. The chart fills just one page, so asking for
    // pages 1 to 3 gives three sheets, all of page 1.
    p.onEndPage = [&](int) { pages.push_back(lpSched->nCurPage); };
    UsePrinter(p);
    PrintPages(1, 3);
    EXPECT_EQ((std::vector<int>{1, 1, 1}), pages);
}

// Hostile values a chart file can carry, in every mode: the job ends, the geometry comes
// back, the sanitizers stay silent.
TEST_F(PrintJob, HostileChartsPrintWithoutHarm) {
    struct Hostile {
        const char* what;
        std::function<void(SCHED&)> set;
    } values[] = {
        {"size 0", [](SCHED& s) { s.dChartWidth = s.dChartHeight = 0; }},
        {"size -1", [](SCHED& s) { s.dChartWidth = s.dChartHeight = -1; }},
        {"size NaN", [](SCHED& s) { s.dChartWidth = std::nan(""); }},
        {"size 5000", [](SCHED& s) { s.dChartWidth = s.dChartHeight = 5000; }},
        {"size 1e-9", [](SCHED& s) { s.dChartWidth = s.dChartHeight = 1e-9; }},
        {"lines per page 0", [](SCHED& s) { s.nLinesPerPage = 0; }},
        {"current page 0", [](SCHED& s) { s.nCurPage = 0; }},
        {"margins past the paper", [](SCHED& s) { s.fMarginLeft = s.fMarginTop = 40; }},
        {"legend past the page", [](SCHED& s) { s.dLegendHeight = 90; }},
    };
    // An ordinary single page, then zero copies, a first page after the last with a large copy
    // count, and page numbers below 1. With two printers, nine charts and three modes this makes
    // 216 jobs.
    struct Range {
        int first, last, copies;
    } ranges[] = {{1, 1, 1}, {1, 3, 0}, {3, 2, 150}, {-2, 0, 2}};
    for (const TestPrinter& printer : {printkit::PlainPrinter(), printkit::TilingPrinter()})
        for (const Hostile& h : values)
            for (int mode : {PRSCALE_SPECIFIED, PRSCALE_FIT, PRSCALE_CUSTOM})
                for (const Range& r : ranges) {
                    UsePrinter(printer);
                    // The plain chart is rebuilt for each job, so that one bad value does not
                    // carry over into the next case.
                    kit::SetUpPlainChart(S());
                    h.set(S());
                    printkit::Geometry before = GeometryOf(S());
                    nPrintScaling = int16_t(mode);
                    fPrintScaleX = fPrintScaleY = mode == PRSCALE_CUSTOM ? 3.0f : 1.0f;
                    pdPrinter.nCopies = WORD(r.copies);
                    PrintPages(r.first, r.last);
                    printkit::Geometry after = GeometryOf(S());
                    // A current page of 0 is the one value the job does not put back: it leaves 1.
                    // The field is evened out here so the other fields can still be compared, and
                    // the 1 is checked on its own below.
                    if (before.curPage <= 0) after.curPage = before.curPage;
                    // NaN never equals itself: compare the rest.
                    if (std::isnan(before.chartWidth)) after.chartWidth = before.chartWidth = 0;
                    EXPECT_TRUE(before == after) << h.what << ", mode " << mode << ", pages " << r.first << ".."
                                                 << r.last;
                    // Checked after each job, because TearDown would see only the state the last
                    // one left.
                    EXPECT_EQ(OUT_SCREEN, nOutputKind);
                    EXPECT_FALSE(hdcOutput);
                    if (before.curPage <= 0) {
                        EXPECT_EQ(1, S().nCurPage);
                    }
                }
}

} // namespace
