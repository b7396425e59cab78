// The kept printer: the default printer at start-up (and the program's end without
// one), the chart's orientation in a device mode, the geometry measured from the printer,
// the plotter rule, Printer Setup and the Page Layout's orientation, with the frame told
// of each change.
#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/printer_setup.h"
#include "platform/gdi_test.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "platform/win.h"
#include "render/output.h"
#include "shell/frame_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/ui_driver.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <optional>

namespace {

// Counts the WM_DEVMODECHANGE messages that reach the fixture's frame window. Tests set it back to
// zero just before the step they measure.
int devModeChanges = 0;

// The answers of the Print and Printer Setup dialogs, in order; a dialog nobody expected
// fails the test and is cancelled.
std::deque<std::optional<PrintDialogAnswer>>& printScript() {
    // An entry of nullopt stands for a cancelled dialog. The queue is shared by the handler and
    // the tests, and the fixture empties it before and after each test.
    static std::deque<std::optional<PrintDialogAnswer>> q;
    return q;
}

// Must be called before the code that opens the dialog, once for each dialog, in the order in
// which they open.
void expectPrintDialog(std::optional<PrintDialogAnswer> a) { printScript().push_back(std::move(a)); }

// Installed by SetUp as the print dialog handler. It takes the oldest queued answer, whatever the
// dialog asked for; a test that cares about the request looks at PrintDialogLog afterwards.
std::optional<PrintDialogAnswer> answerPrint(const PRINTDLG&) {
    if (printScript().empty()) {
        ADD_FAILURE() << "unexpected Print dialog";
        return std::nullopt;
    }
    std::optional<PrintDialogAnswer> a = printScript().front();
    printScript().pop_front();
    return a;
}

// Counts the message and still passes it on, so the window otherwise behaves as a default one.
LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DEVMODECHANGE) ++devModeChanges;
    return DefWindowProc(h, m, w, l);
}

// Replaces the global frame window with one that counts device mode changes, and starts each test
// with the PDF printer named but no device mode held. The printer state lives in globals, so
// TearDown has to free and clear whatever a test left there, or the next test would start from it.
class PrinterSetup : public kit::ChartTest {
protected:
    void SetUp() override {
        kit::ChartTest::SetUp();
        ClearTestPrinters();
        UseSystemPrinters(false);
        WNDCLASS wc;
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "DevModeFrame";
        RegisterClass(&wc);
        frame_ = CreateWindow("DevModeFrame", "", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        // The real frame handle is put aside, since the code under test reports to whatever window
        // hwndFrame names.
        keptFrame_ = hwndFrame;
        hwndFrame = frame_;
        devModeChanges = 0;
        usePrinter("PDF", "PDF Printer", "FILE:");
        printScript().clear();
        SetPrintDialogHandler(answerPrint);
        ClearPrintDialogLog();
    }
    void TearDown() override {
        // An answer left over means that a dialog the test counted on never opened.
        EXPECT_TRUE(printScript().empty()) << "Print dialog answers never used";
        printScript().clear();
        SetPrintDialogHandler(nullptr);
        if (hPrinterDevMode) GlobalFree(hPrinterDevMode);
        // The two handles may name the same block, which must then be freed only once. Both are
        // cleared afterwards so that no freed handle stays in a global.
        if (hPrinterDevNames && hPrinterDevNames != hPrinterDevMode) GlobalFree(hPrinterDevNames);
        hPrinterDevMode = hPrinterDevNames = HGLOBAL{};
        pdPrinter = PRINTDLG{};
        if (hdcMeasure) DeleteDC(hdcMeasure);
        hdcMeasure = HDC{};
        szPrinterDriver = szPrinterDevice = szPrinterPort = "";
        // The old handle goes back before the test window is destroyed, so hwndFrame never names a
        // dead window.
        hwndFrame = keptFrame_;
        DestroyWindow(frame_);
        ClearTestPrinters();
        kit::ChartTest::TearDown();
    }
    // Sets only the three names. The device mode, the measuring DC and the page sizes stay as they
    // were until ApplyChartOrientation or a similar call works them out again.
    static void usePrinter(const char* driver, const char* device, const char* port) {
        szPrinterDriver = driver;
        szPrinterDevice = device;
        szPrinterPort = port;
    }
    // Returns a copy, so the caller has nothing to unlock or free. If the block cannot be read,
    // the test fails and the caller gets whatever the zeroed structure then holds.
    static DEVMODE keptMode() {
        DEVMODE dm{};
        EXPECT_TRUE(ReadDevModeBlock(hPrinterDevMode, &dm));
        return dm;
    }
    HWND frame_;
    HWND keptFrame_;
};

TEST_F(PrinterSetup, TheDefaultPrinterIsTakenByName) {
    // Taken before the call, so that the comparison at the end covers just the blocks this call
    // allocates.
    int blocks = MemLiveBlocks();
    szPrinterDriver = szPrinterDevice = szPrinterPort = "";
    GetDefaultPrinter(frame_);
    EXPECT_EQ("PDF", szPrinterDriver);
    EXPECT_EQ("PDF Printer", szPrinterDevice);
    EXPECT_EQ("FILE:", szPrinterPort);
    EXPECT_FALSE(hPrinterDevMode);
    EXPECT_FALSE(hPrinterDevNames);
    EXPECT_EQ(blocks, MemLiveBlocks()); // the returned blocks were freed
}

TEST_F(PrinterSetup, WithoutAnyPrinterTheProgramEnds) {
    ForceNoPrinters(true);
    // Two boxes are expected: one from the common dialogs about the missing printer, then the
    // program's own, owned by the frame and answered with OK.
    kit::ExpectBox("No default printer was found", "Korbo Common Dialogs");
    kit::ExpectBox({"Korbo requires a Default Printer.\n\nPlease define one via Control Panel (or Print Manager if "
                    "running Windows NT).\n\nExiting Korbo.",
                    "Korbo", MB_ICONSTOP, frame_, IDOK});
    GetDefaultPrinter(frame_);
    MSG msg;
    // The program ends through a WM_CLOSE posted to the frame. The filter lets no other message
    // match, and PM_REMOVE takes it off the queue so that it cannot close the window later.
    EXPECT_TRUE(PeekMessage(&msg, frame_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    // The switch is global and has to be reset, or later tests would find no printers either.
    ForceNoPrinters(false);
}

TEST_F(PrinterSetup, TheChartsOrientationGivesTheDeviceModeAndTheGeometry) {
    S().bLandscape = 1;
    // The count of live DCs before the first call; the last check of this test compares with it.
    int dcs = GdiObjectCounters(GdiCount::DC).live;
    ApplyChartOrientation();
    DEVMODE dm = keptMode();
    EXPECT_EQ(DMORIENT_LANDSCAPE, dm.dmOrientation);
    EXPECT_TRUE(dm.dmFields & DM_ORIENTATION);
    auto* names = static_cast<const uint8_t*>(GlobalLock(hPrinterDevNames));
    // A DEVNAMES block starts with four WORDs, the first three being the offsets of the driver,
    // device and port names. The header takes 8 bytes, so "PDF" starts at 8. With its terminator
    // it ends at 12, where "PDF Printer" starts, and that name's 11 characters and terminator put
    // the port at 24.
    WORD w[4];
    std::memcpy(w, names, sizeof w);
    EXPECT_EQ(8, w[0]);
    EXPECT_EQ(9 + 3, w[1]);
    EXPECT_EQ(10 + 3 + 11, w[2]);
    EXPECT_STREQ("PDF Printer", reinterpret_cast<const char*>(names + w[1]));
    GlobalUnlock(hPrinterDevNames);
    EXPECT_DOUBLE_EQ(11.0, dPhysPageWidth);
    EXPECT_DOUBLE_EQ(8.5, dPhysPageHeight);
    // The printable size comes from whole millimetres, so it differs a little from the paper: 279
    // / 25.4 is about 10.98 inches, against a paper width of 11.
    EXPECT_DOUBLE_EQ(279 / 25.4, dPrintableWidth);
    EXPECT_DOUBLE_EQ(216 / 25.4, dPrintableHeight);
    EXPECT_EQ(0.0f, fPrintOffsetX);
    EXPECT_DOUBLE_EQ(300.0, dPrinterPixPerInchX);
    EXPECT_DOUBLE_EQ(300.0, dPrinterLogPixelsY);
    ASSERT_TRUE(hdcMeasure);
    EXPECT_EQ(300, GetDeviceCaps(hdcMeasure, LOGPIXELSX));
    // Again, portrait: the measuring DC is replaced, none is left behind.
    S().bLandscape = 0;
    ApplyChartOrientation();
    EXPECT_EQ(DMORIENT_PORTRAIT, keptMode().dmOrientation);
    EXPECT_DOUBLE_EQ(8.5, dPhysPageWidth);
    // Two calls have run, yet just one DC more than at the start is alive: the one now in
    // hdcMeasure.
    EXPECT_EQ(dcs + 1, GdiObjectCounters(GdiCount::DC).live);
}

// Covers what ApplyChartOrientation falls back to when a printer cannot answer. Without the page
// size escape the paper width is -1, and without the offset escape the offset is 0 even though the
// printer has one of 0.5 inch.
TEST_F(PrinterSetup, GeometryFromTestPrinters) {
    struct Case {
        const char* what;
        TestPrinter printer;
        double paperWidth;
        float offset;
    };
    TestPrinter offset;
    offset.device = "Offset";
    offset.offsetX = offset.offsetY = 0.25;
    TestPrinter noEscape;
    noEscape.device = "No Escape";
    noEscape.physPageEscape = false;
    noEscape.offsetEscape = false;
    noEscape.offsetX = 0.5;
    TestPrinter noPixels;
    noPixels.device = "No Pixels";
    // With no pixels per inch, device pixels cannot be turned into inches, so the offset of 0.5 is
    // reported as 0.
    noPixels.dpiX = noPixels.dpiY = 0;
    noPixels.offsetX = 0.5;
    const Case cases[] = {
        {"0.25-inch offset", offset, 8.5, 0.25f},
        {"no escapes", noEscape, -1, 0.0f},
        {"no pixels per inch", noPixels, 11.0, 0.0f},
    };
    for (const Case& c : cases) {
        RegisterTestPrinter(c.printer);
        usePrinter("TESTPRN", c.printer.device.c_str(), "LPT1:");
        S().bLandscape = 0;
        // This is the width that the printer without pixels per inch falls back to. It differs
        // from the 8.5 inches of a portrait sheet, so the two sources cannot be confused.
        S().dChartWidth = 11.0;
        ApplyChartOrientation();
        EXPECT_DOUBLE_EQ(c.paperWidth, dPhysPageWidth) << c.what;
        EXPECT_FLOAT_EQ(c.offset, fPrintOffsetX) << c.what;
    }
}

// A queue name longer than the device mode's field is kept whole and finds its printer;
// only the device mode's own copy of it is cut.
TEST_F(PrinterSetup, ALongQueueNameIsKeptWhole) {
    TestPrinter t;
    t.device = "Office-Colour-Laser-Second-Floor-East-Wing-Duplex";
    // The other printer here, the PDF one, has 300 pixels per inch, so 600 shows which of them was
    // measured.
    t.dpiX = t.dpiY = 600;
    RegisterTestPrinter(t);
    usePrinter("TESTPRN", t.device.c_str(), "LPT1:");
    S().bLandscape = 1;
    ApplyChartOrientation();
    EXPECT_EQ(t.device, szPrinterDevice);
    std::string driver, device, port;
    ASSERT_TRUE(ReadDevNamesBlock(hPrinterDevNames, &driver, &device, &port));
    EXPECT_EQ(t.device, device);
    DEVMODE dm = keptMode();
    // dmDeviceName has room for 32 characters with the terminator, so 31 of the 49 characters
    // remain.
    EXPECT_EQ(t.device.substr(0, 31), std::string(dm.dmDeviceName));
    EXPECT_EQ(DMORIENT_LANDSCAPE, dm.dmOrientation);
    // The geometry came from that printer, not from another one by the cut name.
    EXPECT_DOUBLE_EQ(600.0, dPrinterPixPerInchX);
    // A DC created afresh must find the printer by its whole name as well, not just the
    // measurement made before.
    HDC dc = CreatePrinterDCNoDialog();
    ASSERT_TRUE(dc);
    EXPECT_EQ(600, GetDeviceCaps(dc, LOGPIXELSX));
    DeleteDC(dc);
}

// The first argument of BuildOrientationDevMode is TRUE for portrait. A null result means that no
// device mode is to be used, either by the plotter rule or because the driver is unknown.
TEST_F(PrinterSetup, OrientationDeviceModesThroughTheDriver) {
    TestPrinter plotter;
    plotter.driver = "PENPLOT";
    plotter.device = "Pen Plotter";
    RegisterTestPrinter(plotter);
    // Same driver, different device name: the rule needs both to match, in upper or lower case, so
    // this printer does get a device mode.
    TestPrinter other = plotter;
    other.device = "Other";
    RegisterTestPrinter(other);
    EXPECT_FALSE(BuildOrientationDevMode(TRUE, "Pen Plotter", "PENPLOT", "COM1:"));
    EXPECT_FALSE(BuildOrientationDevMode(TRUE, "pen plotter", "penplot", "COM1:"));
    HGLOBAL h = BuildOrientationDevMode(TRUE, "Other", "PENPLOT", "COM1:");
    ASSERT_TRUE(h);
    DEVMODE dm;
    ASSERT_TRUE(ReadDevModeBlock(h, &dm));
    EXPECT_EQ(DMORIENT_PORTRAIT, dm.dmOrientation);
    EXPECT_STREQ("Other", dm.dmDeviceName);
    // The returned block belongs to the caller.
    GlobalFree(h);
    EXPECT_FALSE(BuildOrientationDevMode(FALSE, "PDF Printer", "NOSUCH", "FILE:"));
    // An unknown driver leaves no device mode: printing would take the defaults.
    usePrinter("NOSUCH", "No Such Printer", "LPT1:");
    ApplyChartOrientation();
    EXPECT_FALSE(hPrinterDevMode);
    // With no device mode there is no printer to measure, and the paper width is -1, as for a
    // printer that cannot tell its size.
    EXPECT_EQ(-1.0, dPhysPageWidth);
}

TEST_F(PrinterSetup, PrinterSetupAnsweredByTheScript) {
    TestPrinter t;
    RegisterTestPrinter(t);
    S().bLandscape = 1;
    ApplyChartOrientation();
    // Only the dialogs that follow are to be counted, not the set-up above.
    devModeChanges = 0;
    // Cancelled: the names stay; the frame hears nothing while the orientations agree.
    expectPrintDialog(std::nullopt);
    ShowPrinterSetup();
    EXPECT_EQ("PDF Printer", szPrinterDevice);
    EXPECT_EQ(0, devModeChanges);
    EXPECT_EQ(PD_PRINTSETUP, PrintDialogLog().back().Flags);
    // Cancelled while the chart's orientation differs from the held mode: the chart
    // follows it and the frame is told once.
    S().bLandscape = 0;
    expectPrintDialog(std::nullopt);
    ShowPrinterSetup();
    EXPECT_EQ(1, S().bLandscape);
    EXPECT_EQ(1, devModeChanges);
    // Another printer with another driver: new names, one change.
    devModeChanges = 0;
    // Only the printer is given in this answer. The driver and port checked below come from the
    // registered test printer, whose default names are these.
    PrintDialogAnswer other;
    other.printer = "Test Printer";
    expectPrintDialog(other);
    ShowPrinterSetup();
    EXPECT_EQ("TESTPRN", szPrinterDriver);
    EXPECT_EQ("Test Printer", szPrinterDevice);
    EXPECT_EQ("LPT1:", szPrinterPort);
    EXPECT_EQ(1, devModeChanges);
    // Portrait, then landscape on the same printer.
    PrintDialogAnswer portrait;
    portrait.orientation = DMORIENT_PORTRAIT;
    expectPrintDialog(portrait);
    ShowPrinterSetup();
    EXPECT_EQ(0, S().bLandscape);
    // The change to portrait may have told the frame too, so the count starts again for the change
    // to landscape.
    devModeChanges = 0;
    PrintDialogAnswer landscape;
    landscape.orientation = DMORIENT_LANDSCAPE;
    expectPrintDialog(landscape);
    ShowPrinterSetup();
    EXPECT_EQ(1, S().bLandscape);
    EXPECT_EQ(1, devModeChanges);
    EXPECT_EQ(DMORIENT_LANDSCAPE, keptMode().dmOrientation);
    EXPECT_DOUBLE_EQ(11.0, dPhysPageWidth);
}

// TRUE asks for portrait and FALSE for landscape. The result is 1 when the layout can go on, which
// includes having no device mode to change, and 0 when the driver fails.
TEST_F(PrinterSetup, ThePageLayoutsOrientation) {
    // Nothing held: nothing to change.
    EXPECT_EQ(1, ApplyLayoutOrientation(TRUE));
    EXPECT_EQ(0, devModeChanges);
    EXPECT_FALSE(hPrinterDevMode);
    S().bLandscape = 1;
    ApplyChartOrientation();
    devModeChanges = 0;
    EXPECT_EQ(1, ApplyLayoutOrientation(TRUE));
    EXPECT_EQ(DMORIENT_PORTRAIT, keptMode().dmOrientation);
    // The whole mask is compared, not just the orientation bit, so a change in any of the fields
    // marked as valid shows up here.
    EXPECT_EQ(0x7F1Fu, keptMode().dmFields);
    EXPECT_DOUBLE_EQ(8.5, dPhysPageWidth);
    EXPECT_EQ(0, S().bLandscape);
    EXPECT_EQ(1, devModeChanges);
    // A driver that cannot be loaded: 0, the mode kept.
    usePrinter("NOSUCH", "PDF Printer", "FILE:");
    EXPECT_EQ(0, ApplyLayoutOrientation(FALSE));
    EXPECT_EQ(DMORIENT_PORTRAIT, keptMode().dmOrientation);
}

TEST_F(PrinterSetup, ADcOfTheKeptPrinterOnlyForALockedChart) {
    HDC dc = CreatePrinterDCNoDialog();
    ASSERT_TRUE(dc);
    // At 300 pixels per inch, 3300 pixels are 11 inches, the width of a landscape sheet.
    EXPECT_EQ(3300, GetDeviceCaps(dc, HORZRES));
    DeleteDC(dc);
    UnlockCurrentChart();
    // The chart supplies the orientation, so without a locked chart no DC is handed out, although
    // the printer names are still set.
    EXPECT_FALSE(CreatePrinterDCNoDialog());
    S();
}

} // namespace
