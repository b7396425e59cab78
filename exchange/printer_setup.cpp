// The kept printer: default printer, Printer Setup, device names and modes, geometry, and
// the orientation device modes built through the driver's ExtDeviceMode.
#include "exchange/printer_setup.h"
#include "ole/data_transfer.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/cdlg.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/win.h"
#include "render/output.h"
#include "shell/commdlg_error.h"
#include "shell/frame_state.h"

#include <cstring>

std::string szPrinterDriver;
std::string szPrinterDevice;
std::string szPrinterPort;
// This handle and hPrinterDevNames are blocks this code frees when it replaces them. After Printer
// Setup pdPrinter holds the same two handles, so freeing one here leaves a stale copy there until
// ShowPrinterSetup loads the record again.
HGLOBAL hPrinterDevMode;
HGLOBAL hPrinterDevNames;
int16_t bPrinterChanged;
double dPhysPageWidth;
double dPhysPageHeight;
double dPrintableWidth;
double dPrintableHeight;
float fPrintOffsetX;
float fPrintOffsetY;
double dPrinterPixPerInchX;
double dPrinterPixPerInchY;
PRINTDLG pdPrinter;

namespace {

// The kept device mode, when its block holds one.
bool keptDevMode(DEVMODE* dm) { return hPrinterDevMode && ReadDevModeBlock(hPrinterDevMode, dm); }

// Opens the printer by its kept names. The device mode is read into a local copy, so its block
// need not stay locked during CreateDC; without a readable one the null argument selects the
// driver's default settings. The caller must delete the DC.
HDC keptPrinterDC() {
    DEVMODE dm;
    bool have = keptDevMode(&dm);
    return CreateDC(szPrinterDriver.c_str(), szPrinterDevice.c_str(), szPrinterPort.c_str(), have ? &dm : nullptr);
}

// The kept driver name has no extension: "PENPLOT" becomes "PENPLOT.DRV", the module name that
// LoadLibrary is given.
std::string moduleName(const char* driver) { return std::string(driver ? driver : "") + ".DRV"; }

// Null when the driver does not export ExtDeviceMode; both callers then give up with a 0 handle.
LPFNDEVMODE deviceModeFunction(HINSTANCE driver) {
    return reinterpret_cast<LPFNDEVMODE>(GetProcAddress(driver, "ExtDeviceMode"));
}

// A moveable, zero-filled block of the size the driver asks for; 0 when it asks for
// less than a whole device mode or the block cannot be had.
HGLOBAL deviceModeBlock(LPFNDEVMODE fn, HINSTANCE driver, const char* device, const char* port) {
    // Mode 0 makes the driver return the size it needs and write nothing. That can exceed
    // sizeof(DEVMODE), since a driver may keep private data behind the public part.
    int size = fn(HWND{}, driver, nullptr, device, port, nullptr, nullptr, 0);
    // The cast keeps the comparison signed, so a negative error result counts as too small instead
    // of as a huge size.
    if (size < static_cast<int>(sizeof(DEVMODE))) return HGLOBAL{};
    return GlobalAlloc(GHND, static_cast<DWORD>(size));
}

HWND chartOwner() { return lpSched ? lpSched->hwndChart : hwndCurrentChart; }

} // namespace

// Asks the common dialog for the default printer without showing it. PD_RETURNDEFAULT requires
// both block handles to be null on entry, which is why the whole record is cleared first.
void GetDefaultPrinter(HWND hwnd) {
    pdPrinter = PRINTDLG{};
    pdPrinter.lStructSize = kPrintDlgSize;
    pdPrinter.hwndOwner = hwnd;
    pdPrinter.nCopies = 1;
    pdPrinter.Flags = PD_RETURNDEFAULT;
    if (!PrintDlg(&pdPrinter)) {
        ShowCommDlgError(CommDlgExtendedError());
        MessageBox(hwnd,
                   "Korbo requires a Default Printer.\n\nPlease define one via Control Panel (or Print Manager if "
                   "running Windows NT).\n\nExiting Korbo.",
                   "Korbo", MB_OK | MB_ICONSTOP);
        // Posted, not sent, so that the window's creation can finish before the close is handled.
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        return;
    }
    std::string driver, device, port;
    if (pdPrinter.hDevNames && ReadDevNamesBlock(pdPrinter.hDevNames, &driver, &device, &port)) {
        szPrinterDriver = driver;
        szPrinterDevice = device;
        szPrinterPort = port;
    }
    if (pdPrinter.hDC) DeleteDC(pdPrinter.hDC);
    pdPrinter.hDC = HDC{};
    // The program starts with the names alone and the driver's default settings; the
    // blocks that came back, and any held before, are freed.
    for (HGLOBAL* h : {&pdPrinter.hDevMode, &pdPrinter.hDevNames, &hPrinterDevMode, &hPrinterDevNames}) {
        // Two of the four slots may hold the same handle. Each slot equal to the block is cleared
        // before the one GlobalFree, so no block is freed twice.
        HGLOBAL block = *h;
        if (!block) continue;
        for (HGLOBAL* other : {&pdPrinter.hDevMode, &pdPrinter.hDevNames, &hPrinterDevMode, &hPrinterDevNames})
            if (*other == block) *other = HGLOBAL{};
        GlobalFree(block);
    }
}

void ShowPrinterSetup() {
    // The record is shared with the Print dialog, so its flags are put back once PD_PRINTSETUP has
    // done its work.
    DWORD flags = pdPrinter.Flags;
    pdPrinter.lStructSize = kPrintDlgSize;
    pdPrinter.hwndOwner = chartOwner();
    pdPrinter.hDC = HDC{};
    pdPrinter.Flags = PD_PRINTSETUP;
    // Loaded from the kept handles each time, because ApplyChartOrientation and
    // ApplyLayoutOrientation may have replaced the blocks since the last dialog.
    pdPrinter.hDevMode = hPrinterDevMode;
    pdPrinter.hDevNames = hPrinterDevNames;
    if (!PrintDlg(&pdPrinter)) ShowCommDlgError(CommDlgExtendedError());
    pdPrinter.Flags = flags;
    // The dialog may have replaced the blocks, so its handles are kept from here on, after Cancel
    // too. Names go first: SetPrinterDevNames resets bPrinterChanged, and the geometry that
    // SetPrinterDevMode rereads is measured on the printer those names select.
    SetPrinterDevNames(pdPrinter.hDevNames);
    SetPrinterDevMode(pdPrinter.hDevMode);
}

// Takes the handle without freeing the one before, which may be the same block. With a null or
// unreadable block the three names stay as they were.
void SetPrinterDevNames(HGLOBAL hDevNames) {
    bPrinterChanged = 0;
    hPrinterDevNames = hDevNames;
    if (!hDevNames) return;
    std::string driver, device, port;
    if (!ReadDevNamesBlock(hDevNames, &driver, &device, &port)) return;
    if (driver != szPrinterDriver) bPrinterChanged = 1;
    szPrinterDriver = driver;
    szPrinterDevice = device;
    szPrinterPort = port;
}

void SetPrinterDevMode(HGLOBAL hDevMode) {
    hPrinterDevMode = hDevMode;
    ReadPrinterGeometry();
    // Sent after the geometry is read, because that step can set bPrinterChanged through the
    // orientation and the frame should find the new measurements.
    if (bPrinterChanged && hwndFrame) SendMessage(hwndFrame, WM_DEVMODECHANGE, 0, 0);
}

void ReadPrinterGeometry() {
    // When no DC can be opened these four stay at -1, while the offsets and the pixels per inch
    // keep their earlier values.
    dPhysPageWidth = dPhysPageHeight = dPrintableWidth = dPrintableHeight = -1;
    DEVMODE dm;
    // The chart is changed only while it is locked and only when the device mode marks its
    // orientation as valid.
    if (keptDevMode(&dm) && (dm.dmFields & DM_ORIENTATION) && bChartLocked && lpSched) {
        int16_t before = lpSched->bLandscape;
        if (dm.dmOrientation == DMORIENT_PORTRAIT) lpSched->bLandscape = 0;
        if (dm.dmOrientation == DMORIENT_LANDSCAPE) lpSched->bLandscape = 1;
        if (lpSched->bLandscape != before) bPrinterChanged = 1;
    }
    if (HDC dc = keptPrinterDC()) {
        int lx = GetDeviceCaps(dc, LOGPIXELSX), ly = GetDeviceCaps(dc, LOGPIXELSY);
        POINT pt{};
        if (Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &pt) > 0) {
            if (lx > 0 && ly > 0) {
                // The escape answers in device pixels: 2550 pixels at 300 per inch make 8.5
                // inches.
                dPhysPageWidth = static_cast<double>(pt.x) / lx;
                dPhysPageHeight = static_cast<double>(pt.y) / ly;
            } else if (lpSched) {
                // Without a usable resolution the pixels cannot be converted, so the chart's own
                // size stands in for the paper.
                dPhysPageWidth = lpSched->dChartWidth;
                dPhysPageHeight = lpSched->dChartHeight;
            }
        }
        fPrintOffsetX = fPrintOffsetY = 0;
        POINT off{};
        if (Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &off) > 0 && lx > 0 && ly > 0) {
            fPrintOffsetX = static_cast<float>(static_cast<double>(off.x) / lx);
            fPrintOffsetY = static_cast<float>(static_cast<double>(off.y) / ly);
        }
        // HORZSIZE and VERTSIZE are in millimetres: 203 / 25.4 is about 7.99 inches.
        dPrintableWidth = GetDeviceCaps(dc, HORZSIZE) / 25.4;
        dPrintableHeight = GetDeviceCaps(dc, VERTSIZE) / 25.4;
        dPrinterPixPerInchX = lx;
        dPrinterPixPerInchY = ly;
        DeleteDC(dc);
    }
    // The OLE server's offered formats follow the printer.
    UpdateOfferedFormats();
    if (hdcMeasure) {
        // A GDI object cannot be deleted while a DC holds it, so stock objects push out whatever
        // pen, brush and font were selected before this DC goes.
        SelectObject(hdcMeasure, HPEN(GetStockObject(BLACK_PEN)));
        SelectObject(hdcMeasure, HBRUSH(GetStockObject(BLACK_BRUSH)));
        SelectObject(hdcMeasure, HFONT(GetStockObject(SYSTEM_FONT)));
        DeleteDC(hdcMeasure);
        hdcMeasure = HDC{};
    }
    hdcMeasure = CreatePrinterDC();
}

HDC CreatePrinterDCNoDialog() {
    if (!bChartLocked) return HDC{};
    return keptPrinterDC();
}

void ApplyChartOrientation() {
    // Before a printer is kept (the start-up takes the default one) there is nothing to
    // build a device mode for.
    if (szPrinterDriver.empty() && szPrinterDevice.empty()) return;
    BOOL portrait = lpSched && lpSched->bLandscape == 0;
    // Can be freed first, because the new mode is built from the names alone. If the build gives
    // 0, the printer runs on the driver's defaults.
    if (hPrinterDevMode) GlobalFree(hPrinterDevMode);
    hPrinterDevMode = BuildOrientationDevMode(portrait, szPrinterDevice.c_str(), szPrinterDriver.c_str(),
                                              szPrinterPort.c_str());
    HGLOBAL names = MakeDevNamesBlock(szPrinterDriver.c_str(), szPrinterDevice.c_str(), szPrinterPort.c_str(), 0);
    if (hPrinterDevNames && hPrinterDevNames != names) GlobalFree(hPrinterDevNames);
    hPrinterDevNames = names;
    ReadPrinterGeometry();
}

HGLOBAL BuildOrientationDevMode(BOOL bPortrait, const char* device, const char* driver, const char* port) {
    std::string file = moduleName(driver);
    HINSTANCE module = LoadLibrary(file.c_str());
    // Values below 32 are error codes, not modules, so there is nothing to free.
    if (module.id < 32) return HGLOBAL{};
    // This driver and device pair, compared without regard to case, gets no device mode, so its DC
    // opens with the driver's defaults.
    if (lstrcmpi(file.c_str(), "PENPLOT.DRV") == 0 && device && lstrcmpi(device, "Pen Plotter") == 0) {
        FreeLibrary(module);
        return HGLOBAL{};
    }
    HGLOBAL h = BuildDevModeFromDriver(module, bPortrait, device, port);
    FreeLibrary(module);
    return h;
}

HGLOBAL BuildDevModeFromDriver(HINSTANCE driver, BOOL bPortrait, const char* device, const char* port) {
    LPFNDEVMODE fn = deviceModeFunction(driver);
    if (!fn) return HGLOBAL{};
    HGLOBAL block = deviceModeBlock(fn, driver, device, port);
    if (!block) return HGLOBAL{};
    // A minimal input mode: dmFields names the orientation alone, so the driver merges just that
    // into its current settings and fills in the rest. dmDriverExtra is 0 because no private data
    // follows the structure.
    DEVMODE in;
    std::memset(&in, 0, sizeof in);
    lstrcpyn(in.dmDeviceName, device ? device : "", CCHDEVICENAME);
    in.dmSpecVersion = DM_SPECVERSION;
    in.dmDriverVersion = 0;
    in.dmSize = sizeof(DEVMODE);
    in.dmDriverExtra = 0;
    in.dmFields = DM_ORIENTATION;
    in.dmOrientation = bPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    auto* out = static_cast<DEVMODE*>(GlobalLock(block));
    // DM_MODIFY makes the driver read the input mode, DM_COPY makes it write the merged result to
    // the new block.
    fn(HWND{}, driver, out, device, port, &in, nullptr, DM_COPY | DM_MODIFY);
    GlobalUnlock(block);
    return block;
}

int ApplyLayoutOrientation(BOOL bPortrait) {
    // With no device mode kept there is nothing to modify, and that counts as success.
    if (!hPrinterDevMode) return 1;
    HINSTANCE module = LoadLibrary(moduleName(szPrinterDriver.c_str()).c_str());
    if (module.id < 32) return 0;
    HGLOBAL fresh = ModifyDevModeOrientation(module, bPortrait, szPrinterDevice.c_str(), szPrinterPort.c_str(),
                                             hPrinterDevMode);
    if (fresh) {
        // The old block is given up only once its replacement exists, so a failed change keeps the
        // present settings.
        GlobalFree(hPrinterDevMode);
        hPrinterDevMode = fresh;
        ReadPrinterGeometry();
        if (hwndFrame) SendMessage(hwndFrame, WM_DEVMODECHANGE, 0, 0);
    }
    FreeLibrary(module);
    return 1;
}

// Unlike BuildDevModeFromDriver, this starts from the kept device mode, so settings made in
// Printer Setup are handed to the driver along with the new orientation. The result is a separate
// block, and the caller frees the old one.
HGLOBAL ModifyDevModeOrientation(HINSTANCE driver, BOOL bPortrait, const char* device, const char* port,
                                 HGLOBAL hDevMode) {
    LPFNDEVMODE fn = deviceModeFunction(driver);
    if (!fn) return HGLOBAL{};
    // The given block must hold a whole device mode before it is changed in place.
    DEVMODE check;
    if (!ReadDevModeBlock(hDevMode, &check)) return HGLOBAL{};
    // Had before the given block is touched, so a failed allocation leaves that block unchanged.
    HGLOBAL block = deviceModeBlock(fn, driver, device, port);
    if (!block) return HGLOBAL{};
    auto* given = static_cast<DEVMODE*>(GlobalLock(hDevMode));
    lstrcpyn(given->dmDeviceName, device ? device : "", CCHDEVICENAME);
    given->dmFields = 0x7F1F;
    given->dmOrientation = bPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    auto* out = static_cast<DEVMODE*>(GlobalLock(block));
    fn(HWND{}, driver, out, device, port, given, nullptr, DM_COPY | DM_MODIFY);
    GlobalUnlock(block);
    GlobalUnlock(hDevMode);
    return block;
}
