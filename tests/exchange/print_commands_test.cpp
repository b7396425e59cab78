// Printing to the PDF printer read back with pdfinfo and pdftotext; the Print dialog, its
// Print Options and Setup by script; Print, Print All, print-all-and-close and Printer
// Setup.
#include "tests/exchange/print_job_kit.h"

#include "core/chart_blocks.h"
#include "exchange/print_commands.h"
#include "platform/cdlg.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/mdi.h"
#include "render/invalidate.h"
#include "shell/button_bar.h"
#include "shell/button_bar_state.h"
#include "shell/file_state.h"
#include "shell/print_options.h"
#include "tests/kit/boxes.h"
#include "tests/kit/ui_driver.h"

#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

// The button bar over a window, for the commands that show their button pressed.
struct ScopedButtonBar {
    HWND bar;
    explicit ScopedButtonBar(HWND parent) : bar(CreateDialog(HINSTANCE{}, "MODELESSBOX", parent, ModelessBoxDlgProc)) {
        // Faces drawn while the bar is created are dropped, so the first entry a test finds in the
        // log comes from the command it runs.
        ClearBarFaceLog();
    }
    ~ScopedButtonBar() {
        // The bar may have failed to open, or may already be gone together with its parent window.
        if (bar && IsWindow(bar)) DestroyWindow(bar);
    }
};

using printkit::PdfFiles;
using printkit::PdfPages;
using printkit::PdfPageSize;
using printkit::PdfPageText;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The fixture chart of the PDF checks: 21 lines at 10 a page, a title, the column
// heading "Task", the page caption and a fixed as-of date.
void buildPdfChart(SCHED& s) {
    // The plain values come first; the settings below are laid over them.
    kit::SetUpPlainChart(s);
    std::strcpy(s.szTitle1, "Korbo print check");
    std::strcpy(s.aLeftCols[0].szColHead1, "Task");
    s.bShowPageNumber = 1;
    std::strcpy(s.szPageWord, "Page");
    std::strcpy(s.szOfWord, "of");
    s.bShowAsOfDate = 1;
    s.bAsOfSet = 1;
    s.dtAsOf = DATEREC{3, 15, 2024, 0};
    s.nLinesPerPage = 10;
    kit::ChartBuilder().Lines(20);
}

// Lines 0..last with a cell text each (used lines, which the line count keeps).
void usedLines(int last) {
    kit::ChartBuilder b;
    b.Lines(last);
    for (int n = 0; n <= last; ++n) b.Cell(n, 0, 0, "Job " + std::to_string(n + 1));
}

// Must match dtAsOf in buildPdfChart, whose fields are month, day, year and hour.
constexpr const char* kAsOf = "3/15/2024";

// Each test starts with the PDF printer in use and the three-page chart in S(). A test that needs
// another printer, size or line count changes it after SetUp.
class PrintPdf : public printkit::PrintTest {
  protected:
    void SetUp() override {
        printkit::PrintTest::SetUp();
        folder = PrintFolder();
        printkit::UsePdfPrinter();
        buildPdfChart(S());
    }
    // The only PDF file of the print folder.
    std::string onlyFile() {
        // A wrong number of files is recorded as a failure but does not stop the test. With no
        // file the name is empty, so the checks that follow fail too instead of reading past the
        // end of the list.
        std::vector<std::string> files = PdfFiles(folder);
        EXPECT_EQ(1u, files.size());
        return files.empty() ? std::string() : files[0];
    }
    std::string folder;
};

TEST_F(PrintPdf, EveryPageWithItsCaptionTitleHeadingAndDate) {
    printkit::PrintPages(1, 3);
    const std::string file = onlyFile();
    EXPECT_EQ(folder + "/Korbo-0001.pdf", file);
    EXPECT_EQ(3, PdfPages(file));
    // PDF sizes are in points, 72 to the inch: 11 x 72 = 792 and 8.5 x 72 = 612, a letter sheet
    // lying on its side.
    EXPECT_EQ("792 x 612 pts (letter)", PdfPageSize(file));
    for (int k = 1; k <= 3; ++k) {
        const std::string text = PdfPageText(file, k);
        EXPECT_TRUE(contains(text, "Page " + std::to_string(k) + " of 3")) << k << ":\n" << text;
        EXPECT_TRUE(contains(text, "Korbo print check")) << k;
        EXPECT_TRUE(contains(text, "Task")) << k;
        EXPECT_TRUE(contains(text, kAsOf)) << k;
    }
}

TEST_F(PrintPdf, TheProgramMakesTheCopiesAndFilesAreNeverReplaced) {
    // Two copies of three pages give six PDF pages in one file. They are not collated: the order
    // is 1, 1, 2, 2, 3, 3, which the captions of the first three pages show.
    pdPrinter.nCopies = 2;
    printkit::PrintPages(1, 3);
    // The copy count is kept in a global record, so it has to be put back before the second job,
    // which must give a single page.
    pdPrinter.nCopies = 1;
    printkit::PrintPages(1, 1);
    const std::vector<std::string> files = PdfFiles(folder);
    ASSERT_EQ(2u, files.size());
    // The second job takes the next free number and leaves the first file alone.
    EXPECT_EQ(folder + "/Korbo-0002.pdf", files[1]);
    EXPECT_EQ(6, PdfPages(files[0]));
    EXPECT_TRUE(contains(PdfPageText(files[0], 1), "Page 1 of 3"));
    EXPECT_TRUE(contains(PdfPageText(files[0], 2), "Page 1 of 3"));
    EXPECT_TRUE(contains(PdfPageText(files[0], 3), "Page 2 of 3"));
    EXPECT_EQ(1, PdfPages(files[1]));
}

TEST_F(PrintPdf, ACancelledJobLeavesNoFile) {
    printkit::DuringJob during;
    // PrintPages returns only when the job is over, so the click has to be arranged beforehand.
    // The status box is looked up inside the lambda, when the job is running.
    during.Post([] { printkit::PostClick(GetDlgItem(hwndPrintStatus, kPrintStatusCancel)); });
    printkit::PrintPages(1, 3);
    EXPECT_TRUE(bPrintCancelled);
    EXPECT_TRUE(PdfFiles(folder).empty());
    std::error_code ec;
    // Looks at every entry and not just at PDF files, so a partly written file under another name
    // is caught as well. The error code keeps a missing folder from throwing.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        ADD_FAILURE() << "left in the print folder: " << e.path();
}

TEST_F(PrintPdf, APrintFolderThatCannotBeMadeIsReportedOnce) {
    // An ordinary file stands where the path needs a folder, so making blocker + "/print" fails
    // with "Not a directory" whatever rights the user has.
    const std::string blocker = folder + "-file";
    std::ofstream(blocker) << "x";
    kit::ScopedEnv env("KORBO_PRINT_DIR", (blocker + "/print").c_str());
    kit::ExpectBox({std::nullopt, std::string("Korbo"), MB_ICONSTOP, hwndFrame, IDOK});
    printkit::PrintPages(1, 3);
    EXPECT_TRUE(bPrintCancelled) << "the job ends at its first page";
    // Three pages were asked for but one box is allowed: the failure at the first page must end
    // the job and not be met again on pages 2 and 3.
    EXPECT_EQ(1u, MessageBoxLog().size());
    if (!MessageBoxLog().empty()) {
        EXPECT_TRUE(contains(MessageBoxLog().back().text, blocker + "/print"));
        EXPECT_TRUE(contains(MessageBoxLog().back().text, "Not a directory"));
    }
}

TEST_F(PrintPdf, SmallChartsAreCentredOnThePdfPrinter) {
    S().dChartWidth = 8;
    S().dChartHeight = 6;
    printkit::PrintPages(1, 1);
    // The margin left over on each side, at 300 units to the inch: (11 - 8) / 2 = 1.5 inches gives
    // 450, and (8.5 - 6) / 2 = 1.25 inches gives 375.
    EXPECT_EQ(450, nPrintCentreX);
    EXPECT_EQ(375, nPrintCentreY);
    EXPECT_EQ(1, PdfPages(onlyFile()));
}

TEST_F(PrintPdf, PortraitInPrinterSetupTilesEachPageOnTwoSheets) {
    const ScopedButtonBar bar(S().hwndChart);
    // The handler answers in place of the dialog. It runs while the command is waiting, which is
    // the only time the pressed face can be seen as the latest one drawn.
    SetPrintDialogHandler([](const PRINTDLG& pd) -> std::optional<PrintDialogAnswer> {
        EXPECT_TRUE(pd.Flags & PD_PRINTSETUP);
        const std::vector<BarFaceDrawn>& log = BarFaceLog();
        EXPECT_TRUE(!log.empty() && log.back().id == CMD_PRINTERSETUP && log.back().face == "tbprsetd")
            << "the Printer Setup button is down while the dialog runs";
        PrintDialogAnswer a;
        a.orientation = DMORIENT_PORTRAIT;
        return a;
    });
    PrinterSetupCommand();
    ASSERT_FALSE(BarFaceLog().empty());
    EXPECT_EQ("tbprset", BarFaceLog().back().face);
    EXPECT_EQ(0, S().bLandscape);
    printkit::PrintPages(1, 3);
    const std::string file = onlyFile();
    // Each of the three chart pages is split over two upright sheets, 3 x 2 = 6. PDF pages 1 and 2
    // are the left and right halves of chart page 1.
    EXPECT_EQ(6, PdfPages(file));
    EXPECT_EQ("612 x 792 pts (letter)", PdfPageSize(file));
    EXPECT_TRUE(contains(PdfPageText(file, 1), "Page 1 of 3"));
    EXPECT_TRUE(contains(PdfPageText(file, 2), kAsOf));
    EXPECT_FALSE(contains(PdfPageText(file, 1), kAsOf)) << "the date is on the right-hand sheet";
}

// ---- the Print dialog and command 155 ----

TEST_F(PrintPdf, ThePrintDialogsPageRangeAndHiddenCollateBox) {
    // The script is queued first because PrintCommand does not return until the dialog has closed.
    // 1152 and 1153 hold the first and last page; 1058, the page range button, is expected to be
    // checked although the script has only typed numbers.
    kit::ExpectDialog("PRINT1", kit::DialogScript()
                                    .ExpectVisible(kPrintCollate, false)
                                    .ExpectText(1093, "PDF Printer on FILE:")
                                    .ExpectText(1152, "1")
                                    .ExpectText(1153, "3")
                                    .ExpectEnabled(1057, false)
                                    .SetText(1152, "2")
                                    .SetText(1153, "3")
                                    .ExpectChecked(1058, BST_CHECKED)
                                    .Ok());
    PrintCommand();
    EXPECT_EQ(2, nPrintFirstPage);
    EXPECT_EQ(3, nPrintLastPage);
    const std::string file = onlyFile();
    EXPECT_EQ(2, PdfPages(file));
    // Printing starts at page 2, but the caption still counts all three pages of the chart.
    EXPECT_TRUE(contains(PdfPageText(file, 1), "Page 2 of 3"));
    ASSERT_FALSE(PrintDialogLog().empty());
    const PRINTDLG& asked = PrintDialogLog().back();
    EXPECT_EQ(PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE, asked.Flags);
    EXPECT_EQ(3, asked.nMaxPage);
    EXPECT_EQ(0u, pdPrinter.Flags) << "the record's flags are put back";
}

TEST_F(PrintPdf, ARangeOutsideThePagesKeepsTheDialogOpen) {
    // One box for each refused OK: first 3 to 2, which runs backwards, then 1 to 9, which goes
    // past page 3. The last step changes only the end page, leaving 1 to 1, a single page.
    kit::ExpectBox({std::nullopt, std::string("Print"), std::nullopt, std::nullopt, IDOK});
    kit::ExpectBox({std::nullopt, std::string("Print"), std::nullopt, std::nullopt, IDOK});
    kit::ExpectDialog("PRINT1", kit::DialogScript()
                                    .Check(1058)
                                    .SetText(1152, "3")
                                    .SetText(1153, "2")
                                    .Ok()
                                    .SetText(1152, "1")
                                    .SetText(1153, "9")
                                    .Ok()
                                    .SetText(1153, "1")
                                    .Ok());
    PrintCommand();
    EXPECT_EQ(1, PdfPages(onlyFile()));
}

TEST_F(PrintPdf, CustomFactorsFromPrintOptionsHoldForThatJobOnly) {
    // The status box is read by the printer at the job's first page.
    TestPrinter p = printkit::PlainPrinter();
    std::string shownX, shownMode;
    // The box texts are copied during the job, since they can't be read once PrintCommand has
    // returned. Only the first sheet is looked at.
    p.onEndPage = [&](int sheet) {
        if (sheet != 1) return;
        shownX = kit::TextOf(GetDlgItem(hwndPrintStatus, kPrintStatusScaleX));
        shownMode = kit::TextOf(GetDlgItem(hwndPrintStatus, kPrintStatusMode));
    };
    printkit::UsePrinter(p);
    // Two scripts for nested dialogs: the click on the options button opens PRINTOPTS while PRINT1
    // is still up, and PRINT1 gets its OK after that one closes.
    kit::ExpectDialog("PRINT1", kit::DialogScript().Click(kPrintOptionsButton).Ok());
    kit::ExpectDialog("PRINTOPTS", kit::DialogScript()
                                       .ExpectChecked(kPrintOptsSpecified, BST_CHECKED)
                                       .ExpectText(kPrintOptsScaleX, "1.00")
                                       .Check(kPrintOptsCustom)
                                       .SetText(kPrintOptsScaleX, "0.5")
                                       .SetText(kPrintOptsScaleY, "0.5")
                                       .Ok());
    PrintCommand();
    EXPECT_EQ("0.50 ", shownX);
    EXPECT_EQ("Custom Scaling", shownMode);
    // The custom mode outlives the job, but both factors are back at 1, so 0.5 does not carry over
    // to the next print.
    EXPECT_EQ(PRSCALE_CUSTOM, nPrintScaling);
    EXPECT_FLOAT_EQ(1.0f, fPrintScaleX);
    EXPECT_FLOAT_EQ(1.0f, fPrintScaleY);
    EXPECT_EQ(3u, TestPrinterJobs("Plain Letter").sheets.size());
}

TEST_F(PrintPdf, TheStatusBoxNamesThePdfPrinterAndItsMode) {
    std::strcpy(S().szFileName, "/charts/plan.kq4");
    // The mode is set before the box is created, because its texts are read straight after
    // creation. No job runs here, so the test also has to destroy the box itself.
    nPrintScaling = PRSCALE_FIT;
    HWND box = CreateDialog(HINSTANCE{}, "PrintDlgBox", S().hwndChart, PrintDlgBoxDlgProc);
    ASSERT_TRUE(box);
    EXPECT_EQ("Sending", kit::TextOf(GetDlgItem(box, 102)));
    EXPECT_EQ("/charts/plan.kq4", kit::TextOf(GetDlgItem(box, kPrintStatusDocument)));
    EXPECT_EQ("PDF Printer on FILE:", kit::TextOf(GetDlgItem(box, kPrintStatusDevice)));
    EXPECT_EQ("Scale to Fit", kit::TextOf(GetDlgItem(box, kPrintStatusMode)));
    EXPECT_EQ("1.00 ", kit::TextOf(GetDlgItem(box, kPrintStatusScaleY)));
    DestroyWindow(box);
}

TEST(PrintOptionsFactors, OutOfRangeAndEmptyFactorsAreOne) {
    // The limits themselves are accepted: 0.3 and 10 are stored as typed, while 0.2 and 12 fall
    // outside and become 1. Empty text and letters also give 1.
    struct Case {
        const char* text;
        float stored;
    } cases[] = {{"0.2", 1.0f}, {"12", 1.0f}, {"0.3", 0.3f}, {"10", 10.0f}, {"", 1.0f}, {"abc", 1.0f}, {"2.5", 2.5f}};
    for (const Case& c : cases) {
        fPrintScaleX = fPrintScaleY = 1.0f;
        kit::ExpectDialog("PRINTOPTS",
                          kit::DialogScript().SetText(kPrintOptsScaleX, c.text).SetText(kPrintOptsScaleY, c.text).Ok());
        DialogBox(HINSTANCE{}, "PRINTOPTS", HWND{}, PrintOptsDlgProc);
        EXPECT_FLOAT_EQ(c.stored, fPrintScaleX) << c.text;
        EXPECT_FLOAT_EQ(c.stored, fPrintScaleY) << c.text;
    }
    // The factors are globals, and this test has no fixture to reset them.
    fPrintScaleX = fPrintScaleY = 1.0f;
}

TEST(PrintOptionsFactors, CancelPutsTheGreyBoxAndTheModeBack) {
    bPrintGrey = 0;
    nPrintScaling = PRSCALE_FIT;
    // Changes the grey box, the mode and a factor before Cancel, so that each of the three has
    // something to undo.
    kit::ExpectDialog("PRINTOPTS", kit::DialogScript()
                                       .ExpectChecked(kPrintOptsFit, BST_CHECKED)
                                       .Check(201)
                                       .Check(kPrintOptsCustom)
                                       .SetText(kPrintOptsScaleX, "3")
                                       .Cancel());
    DialogBox(HINSTANCE{}, "PRINTOPTS", HWND{}, PrintOptsDlgProc);
    EXPECT_EQ(0, bPrintGrey);
    EXPECT_EQ(PRSCALE_FIT, nPrintScaling);
    EXPECT_FLOAT_EQ(1.0f, fPrintScaleX);
    nPrintScaling = PRSCALE_SPECIFIED;
}

TEST_F(PrintPdf, SetupInThePrintDialogSwitchesThePrinter) {
    TestPrinter p = printkit::PlainPrinter();
    // Registering only makes the printer available. The PDF printer stays in use until the handler
    // below names the other one in Setup, which the dialog then shows in 1093.
    RegisterTestPrinter(p);
    SetPrintDialogHandler([](const PRINTDLG& pd) -> std::optional<PrintDialogAnswer> {
        EXPECT_TRUE(pd.Flags & PD_PRINTSETUP);
        PrintDialogAnswer a;
        a.printer = "Plain Letter";
        return a;
    });
    kit::ExpectDialog("PRINT1", kit::DialogScript().Click(1024).ExpectText(1093, "Plain Letter on LPT1:").Ok());
    PrintCommand();
    EXPECT_EQ("Plain Letter", szPrinterDevice);
    EXPECT_EQ(3u, TestPrinterJobs("Plain Letter").sheets.size());
    EXPECT_TRUE(PdfFiles(folder).empty());
}

TEST_F(PrintPdf, PrinterSetupOnTheWindowLayerChoosesPrinterOrientationAndPaper) {
    RegisterTestPrinter(printkit::PlainPrinter());
    SetPrintDialogHandler(nullptr); // nobody answers: the dialog of the window layer
    // Selection 1 in the printer list is the PDF printer in use. The script then picks paper 2,
    // which is A4, and 1056 for portrait; the landscape button 1057 was checked on entry.
    kit::ExpectDialog("PRNSETUP", kit::DialogScript()
                                      .ExpectItems(1136, {"Plain Letter", "PDF Printer"})
                                      .ExpectSelection(1136, 1)
                                      .ExpectChecked(1057, BST_CHECKED)
                                      .ExpectItems(1137, {"Letter 8 1/2 x 11 in", "Legal 8 1/2 x 14 in",
                                                          "A4 210 x 297 mm", "A3 297 x 420 mm"})
                                      .Select(1137, 2)
                                      .Check(1056)
                                      .Ok());
    PrinterSetupCommand();
    EXPECT_EQ("PDF Printer", szPrinterDevice);
    EXPECT_EQ(0, S().bLandscape);
    printkit::PrintPages(1, 1);
    // A4 in points: 210 mm / 25.4 x 72 is about 595, and 297 mm about 842. Width before height
    // shows that the new orientation arrived too.
    EXPECT_EQ("595 x 842 pts (A4)", PdfPageSize(onlyFile()));
    kit::ExpectDialog("PRNSETUP", kit::DialogScript().Select(1136, 0).Ok());
    PrinterSetupCommand();
    EXPECT_EQ("Plain Letter", szPrinterDevice);
    hdcOut = HDC{}; // the test pane's last paint
}

TEST_F(PrintPdf, CancelInThePrintDialogPrintsNothing) {
    const ScopedButtonBar bar(S().hwndChart);
    SCHED& s = S();
    // Taken before the command so that the comparison at the end shows a cancelled print leaving
    // the chart's geometry as it was.
    const printkit::Geometry before = printkit::GeometryOf(s);
    const int invalidations = nChartInvalidations;
    kit::ExpectDialog("PRINT1", kit::DialogScript().Cancel());
    PrintCommand();
    // Zero is how the common dialogs tell a cancel from a failure.
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_TRUE(PdfFiles(folder).empty());
    EXPECT_TRUE(MessageBoxLog().empty());
    EXPECT_TRUE(before == printkit::GeometryOf(S()));
    EXPECT_GT(nChartInvalidations, invalidations);
    // A modal dialog disables windows while it is up; the chart and the frame must both take input
    // again.
    EXPECT_TRUE(IsWindowEnabled(S().hwndChart));
    EXPECT_TRUE(IsWindowEnabled(hwndFrame));
    ASSERT_GE(BarFaceLog().size(), 2u);
    EXPECT_EQ(CMD_PRINT, BarFaceLog().front().id);
    EXPECT_EQ("tbprintdn", BarFaceLog().front().face);
    EXPECT_EQ("tbprint", BarFaceLog().back().face);
}

// ---- Print All and print-all-and-close ----

LRESULT ChartChildProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefMDIChildProc(h, m, w, l); }

// Chart windows as children of an MDI client of the frame.
class PrintAll : public PrintPdf {
  protected:
    void SetUp() override {
        PrintPdf::SetUp();
        WNDCLASS existing;
        // A window class can be registered once per process, and SetUp runs for each test, so
        // later tests find the class already there.
        if (!GetClassInfo(HINSTANCE{}, "PrintTestChart", &existing)) {
            WNDCLASS wc;
            wc.lpfnWndProc = ChartChildProc;
            wc.cbWndExtra = 16; // the chart record's handle
            wc.lpszClassName = "PrintTestChart";
            RegisterClass(&wc);
        }
        CLIENTCREATESTRUCT ccs;
        ccs.idFirstChild = 9000;
        client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, hwndFrame, HMENU{}, HINSTANCE{},
                              &ccs);
        ASSERT_TRUE(client);
        hwndMDIClient = client;
    }
    void TearDown() override {
        // The free functions work on the current, locked chart, so each window is made current and
        // locked in turn. The old chart is unlocked before the handle changes.
        for (HWND w : charts) {
            if (bChartLocked) UnlockCurrentChart();
            hwndCurrentChart = w;
            LockCurrentChart();
            if (bChartLocked) {
                FreeChartBlocks();
                FreeChartRecord();
            }
        }
        charts.clear();
        hwndMDIClient = HWND{};
        DestroyWindow(client);
        S();
        PrintPdf::TearDown();
    }
    // Makes an MDI child with its own chart record. `lines` is the index of the last line, so 5
    // means six lines. The record is unlocked again on return, and a test must call makeCurrent
    // before it uses lpSched.
    HWND addChart(const char* title, int lines) {
        MDICREATESTRUCT mcs;
        mcs.szClass = "PrintTestChart";
        mcs.szTitle = title;
        HWND w = HWND(static_cast<uint32_t>(SendMessage(client, WM_MDICREATE, 0, LPARAM(&mcs))));
        if (bChartLocked) UnlockCurrentChart();
        hwndCurrentChart = w;
        EXPECT_TRUE(CreateChartRecord());
        lpSched->hwndChart = w;
        lpSched->hwndMainPane = pane;
        kit::ApplyNewChartValues();
        buildPdfChart(*lpSched);
        // Cuts or extends the 21 lines of the PDF chart to the wanted number; the cell texts make
        // them count as used.
        usedLines(lines);
        UnlockCurrentChart();
        charts.push_back(w);
        return w;
    }
    void makeCurrent(HWND w) {
        // The unlock has to come before hwndCurrentChart changes, while the handle still belongs
        // to the chart that is locked.
        if (bChartLocked) UnlockCurrentChart();
        hwndCurrentChart = w;
        LockCurrentChart();
    }
    HWND client;
    std::vector<HWND> charts;
};

TEST_F(PrintAll, EveryVisibleChartPrintsOnceAndTheCurrentOneComesBack) {
    HWND a = addChart("A", 5);
    HWND b = addChart("B", 25);
    HWND c = addChart("C", 12);
    // A minimized window still counts as visible, so B must print; the hidden snapshot below must
    // not.
    ShowWindow(b, SW_MINIMIZE);
    HWND snap = addChart("Invisible Read/Only Schedule", 3);
    ShowWindow(snap, SW_HIDE);
    makeCurrent(snap);
    lpSched->bReadOnlySnapshot = 1;
    makeCurrent(b);
    PrintAllCommand();
    const std::vector<std::string> files = PdfFiles(folder);
    ASSERT_EQ(3u, files.size());
    // The walk goes through the client's children in window order.
    std::vector<int> pages;
    for (const std::string& f : files) pages.push_back(PdfPages(f));
    std::sort(pages.begin(), pages.end());
    // At ten lines a page, A with 6 lines gives 1 page, C with 13 gives 2 and B with 26 gives 3.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), pages);
    EXPECT_EQ(b, hwndCurrentChart);
    EXPECT_TRUE(bChartLocked);
    EXPECT_EQ(0, bPrintNoDialog);
    (void)a;
    (void)c;
}

TEST_F(PrintAll, NoLinesPerPageCountsSevenLinesAPage) {
    HWND a = addChart("A", 13);
    makeCurrent(a);
    lpSched->nLinesPerPage = 0;
    lpSched->bShowPageNumber = 1;
    PrintAllCommand();
    const std::string file = onlyFile();
    EXPECT_EQ(2, PdfPages(file));
    EXPECT_TRUE(contains(PdfPageText(file, 2), "Page 2 of 2"));
}

TEST_F(PrintAll, ACancelInTheSecondChartStopsTheWalk) {
    TestPrinter p = printkit::PlainPrinter();
    p.onEndPage = [](int) {
        // The callback runs at the end of each sheet, but the click is sent only once a second job
        // has started, so the first chart prints undisturbed.
        if (TestPrinterJobs("Plain Letter").startDoc == 2)
            printkit::PostClick(GetDlgItem(hwndPrintStatus, kPrintStatusCancel));
    };
    printkit::UsePrinter(p);
    addChart("A", 5);
    HWND b = addChart("B", 5);
    addChart("C", 5);
    makeCurrent(b);
    PrintAllCommand();
    const PrinterJobRecord& r = TestPrinterJobs("Plain Letter");
    // Two jobs started and one aborted: the third chart was never begun.
    EXPECT_EQ(2, r.startDoc);
    EXPECT_EQ(1, r.abortDoc);
    EXPECT_TRUE(bPrintCancelled);
    EXPECT_EQ(b, hwndCurrentChart);
}

TEST_F(PrintAll, PrintAllAndCloseWritesOneFileAndClosesTheFrame) {
    HWND a = addChart("A", 20);
    makeCurrent(a);
    PrintAllAndCloseCommand();
    const std::string file = onlyFile();
    EXPECT_EQ(3, PdfPages(file));
    MSG msg;
    // The close request is waiting in the frame's queue. Removing it here keeps the frame from
    // closing under the tests that follow.
    EXPECT_TRUE(PeekMessage(&msg, hwndFrame, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(OUT_SCREEN, nOutputKind);
}

} // namespace
