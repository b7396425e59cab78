// The print job of the current chart: the printer from the Print dialog or the kept one,
// the chart's geometry saved, scaled for the job and put back, the status box and the
// abort procedure, the pages, copies and tiled sheets.
#include "exchange/print_job.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "exchange/print_job_state.h"
#include "exchange/printer_setup.h"
#include "files/settings_v400.h"
#include "platform/cdlg.h"
#include "platform/dlg.h"
#include "platform/print.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/chart_units.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "shell/commdlg_error.h"
#include "shell/frame_state.h"
#include "shell/print_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

// Nonzero makes PrintChart take its DC from CreatePrinterDCNoDialog and print the page range as
// the caller set it.
int16_t bPrintNoDialog;
// Both ends of the range are included. The Print dialog overwrites them when it is used.
int16_t nPrintFirstPage = 1;
int16_t nPrintLastPage = 1;
int16_t nPrintCopies = 1;
// While this is 1 the driver makes the copies and the page loop prints each page once.
// StartPrintJob clears it when the driver refuses the copy count.
int16_t bDriverCopies = 1;
// The last result of StartPage or EndPage. A negative value stops the page loop and marks the job
// as cancelled.
int16_t nPageResult;
// Keeps EndPrintJob from aborting the same job twice; PrintChart clears it for each new job.
int16_t bJobEnded;
HWND hwndPrintStatus;
int16_t nDevHorzRes;
int16_t nDevVertRes;
// Printable size in inches.
double dJobPrintableWidth;
double dJobPrintableHeight;
// The unprintable border on one side in inches, taken as half the difference between paper and
// printable size.
float fPaperMarginX;
float fPaperMarginY;
// Device pixels that centre a chart smaller than the printable area; 0 in a direction where the
// chart is larger.
int16_t nPrintCentreX;
int16_t nPrintCentreY;

namespace {

// The chart geometry a job borrows.
struct SavedGeometry {
    double chartWidth = 0, chartHeight = 0;
    float marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    double paperWidth = 0, paperHeight = 0;
    std::array<float, 5> left{}, right{};
    double legendHeight = 0;
    int16_t curPage = 1;
};

// A double stored in a float field: beyond the float range it becomes the nearest limit
// (such a conversion is otherwise undefined), NaN stays NaN.
float toFloat(double v) {
    constexpr double kMax = 3.4028234663852886e38;
    if (v > kMax) return static_cast<float>(kMax);
    if (v < -kMax) return static_cast<float>(-kMax);
    return static_cast<float>(v);
}

SavedGeometry saveGeometry(const SCHED& s) {
    SavedGeometry g;
    g.chartWidth = s.dChartWidth;
    g.chartHeight = s.dChartHeight;
    g.marginLeft = s.fMarginLeft;
    g.marginRight = s.fMarginRight;
    g.marginTop = s.fMarginTop;
    g.marginBottom = s.fMarginBottom;
    g.paperWidth = s.dPaperWidth;
    g.paperHeight = s.dPaperHeight;
    g.left = s.fLeftColWidth;
    g.right = s.fRightColWidth;
    g.legendHeight = s.dLegendHeight;
    g.curPage = s.nCurPage;
    return g;
}

// The current page is not put back here, although it is saved. PrintChart sets it itself on both
// ways out.
void restoreGeometry(SCHED& s, const SavedGeometry& g) {
    s.dChartWidth = g.chartWidth;
    s.dChartHeight = g.chartHeight;
    s.fMarginLeft = g.marginLeft;
    s.fMarginRight = g.marginRight;
    s.fMarginTop = g.marginTop;
    s.fMarginBottom = g.marginBottom;
    s.dPaperWidth = g.paperWidth;
    s.dPaperHeight = g.paperHeight;
    s.fLeftColWidth = g.left;
    s.fRightColWidth = g.right;
    s.dLegendHeight = g.legendHeight;
}

// Scales the chart for the job by the factors.
void scaleGeometry(SCHED& s, double fx, double fy) {
    // The values are multiplied in place, so a second call would scale them twice; restoreGeometry
    // is the way back. An 11 inch chart with factor 0.5 becomes 5.5 inches, its columns and side
    // margins shrinking alike.
    for (float& w : s.fLeftColWidth) w = toFloat(w * fx);
    for (float& w : s.fRightColWidth) w = toFloat(w * fx);
    s.dPaperWidth *= fx;
    s.dChartWidth *= fx;
    s.fMarginLeft = toFloat(s.fMarginLeft * fx);
    s.fMarginRight = toFloat(s.fMarginRight * fx);
    s.dPaperHeight *= fy;
    s.dChartHeight *= fy;
    s.dLegendHeight *= fy;
    s.fMarginTop = toFloat(s.fMarginTop * fy);
    s.fMarginBottom = toFloat(s.fMarginBottom * fy);
}

void enableChartAndFrame(SCHED& s, BOOL enable) {
    if (s.hwndChart) EnableWindow(s.hwndChart, enable);
    if (hwndFrame) EnableWindow(hwndFrame, enable);
}

void redoAll() { bRedoGridLines = bRedoLineLayout = bRedoHeadings = 1; }

// The last tile index across (or down) a page: the chart less both margins over the
// printable size, truncated. A printable size not above 0 gives one tile. Tiles end
// where the 16-bit device coordinates do (window origins past 32767 wrap), so a damaged
// size never makes an undefined conversion or an endless job.
int tilesOf(double chart, double margin, double printable, int resolution) {
    // The result is an index, not a count. A 20 inch chart with margin 0.25 and printable width 8
    // gives 19.5 / 8 = 2.43, so index 2 and three tiles. Written as a negated test, the comparison
    // also catches NaN.
    if (!(printable > 0)) return 0;
    const double n = (chart - 2 * margin) / printable;
    if (!(n > 0)) return 0;
    // At 2400 pixels per tile the limit is 32767 / 2400 = 13, whose origin of 31200 still fits in
    // 16 bits.
    const int limit = resolution > 0 ? 32767 / resolution : 0;
    return n >= limit ? limit : static_cast<int>(n);
}

// The job's paper: the physical page size, or the printable size when the printer does
// not tell it (the margins are then 0).
double jobPaper(double phys, double printable) { return phys > 0 ? phys : printable; }

// The chart of the job is current again after messages dispatched during a page (a
// window that made its own chart current meanwhile).
HWND jobChart;
void reselectJobChart() {
    // Outside a job jobChart is null and nothing happens. Locking again can change lpSched, so
    // callers must not go on using a reference taken before this call.
    if (!jobChart || (hwndCurrentChart == jobChart && bChartLocked)) return;
    if (bChartLocked) UnlockCurrentChart();
    hwndCurrentChart = jobChart;
    LockCurrentChart();
}

} // namespace

void FormatScaleFactor(double value, char* out, size_t size) {
    if (!out || size == 0) return;
    char buf[64];
    std::to_chars_result r{buf, std::errc()};
    // A value that is not finite or is 1e15 or larger is shown as five blanks. The limit also
    // keeps the text well inside the 64 bytes.
    if (std::isfinite(value) && std::fabs(value) < 1e15)
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    else
        r.ptr = buf;
    // Short numbers are padded to five characters: 1.0 becomes "1.00" and one blank.
    std::string text(buf, r.ptr);
    while (text.size() < 5) text += ' ';
    lstrcpyn(out, text.c_str(), static_cast<int>(size));
}

HDC GetPrinterDCFromDialog() {
    SCHED& s = *lpSched;
    const int pages = ChartPageCount(s);
    // PrintDlg writes the user's choices into Flags, so the earlier flags are kept and put back
    // after the call.
    const DWORD flags = pdPrinter.Flags;
    pdPrinter.lStructSize = kPrintDlgSize;
    pdPrinter.hwndOwner = s.hwndChart;
    pdPrinter.hDC = HDC{};
    pdPrinter.Flags = PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE;
    pdPrinter.hDevMode = hPrinterDevMode;
    pdPrinter.hDevNames = hPrinterDevNames;
    pdPrinter.nFromPage = 1;
    pdPrinter.nToPage = static_cast<WORD>(pages);
    pdPrinter.nMinPage = 1;
    pdPrinter.nMaxPage = static_cast<WORD>(pages);
    pdPrinter.nCopies = 1;
    pdPrinter.hInstance = HINSTANCE{};
    pdPrinter.lpfnPrintHook = PrintDlgHookProc;
    pdPrinter.lpPrintTemplateName = "PRINT1";
    pdPrinter.lpfnSetupHook = nullptr;
    pdPrinter.lpSetupTemplateName = nullptr;
    const BOOL ok = PrintDlg(&pdPrinter);
    pdPrinter.Flags = flags;
    if (!ok) {
        // Closing the dialog with Cancel also comes here, with error code 0. The device handles
        // are handed back even then, because PrintDlg may have replaced them.
        ShowCommDlgError(CommDlgExtendedError());
        SetPrinterDevNames(pdPrinter.hDevNames);
        SetPrinterDevMode(pdPrinter.hDevMode);
        return HDC{};
    }
    nPrintFirstPage = static_cast<int16_t>(pdPrinter.nFromPage);
    nPrintLastPage = static_cast<int16_t>(pdPrinter.nToPage);
    HDC dc = pdPrinter.hDC;
    // When the dialog returns no DC, one is made from the driver, device and port names it gave.
    // Without a readable DEVMODE the driver's own defaults apply.
    if (!dc && pdPrinter.hDevNames) {
        std::string driver, device, port;
        if (ReadDevNamesBlock(pdPrinter.hDevNames, &driver, &device, &port)) {
            DEVMODE dm;
            const bool have = pdPrinter.hDevMode && ReadDevModeBlock(pdPrinter.hDevMode, &dm);
            dc = CreateDC(driver.c_str(), device.c_str(), port.c_str(), have ? &dm : nullptr);
        }
    }
    // The DC now belongs to the caller and is deleted by EndPrintJob, so pdPrinter must not keep
    // the handle.
    pdPrinter.hDC = HDC{};
    SetPrinterDevNames(pdPrinter.hDevNames);
    SetPrinterDevMode(pdPrinter.hDevMode);
    return dc;
}

// Expects hdcOutput to hold the printer DC and the chart to be scaled already, as the units per
// inch are taken from the scaled size.
int StartPrintJob(HWND hwndOwner) {
    SCHED& s = *lpSched;
    HDC dc = hdcOutput;
    // Every output set-up starts from empty pen, brush and font caches.
    ResetDrawingCaches();
    // GetDeviceCaps gives millimetres, and 25.4 of them make an inch.
    dJobPrintableWidth = GetDeviceCaps(dc, HORZSIZE) / 25.4;
    dJobPrintableHeight = GetDeviceCaps(dc, VERTSIZE) / 25.4;
    nDevColors = static_cast<int16_t>(GetDeviceCaps(dc, NUMCOLORS));
    nDevHorzRes = static_cast<int16_t>(GetDeviceCaps(dc, HORZRES));
    nDevVertRes = static_cast<int16_t>(GetDeviceCaps(dc, VERTRES));
    nDevTechnology = static_cast<int16_t>(GetDeviceCaps(dc, TECHNOLOGY));
    if (hOutputClipRgn) DeleteObject(hOutputClipRgn);
    hOutputClipRgn = CreateRectRgn(0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
    if (!hOutputClipRgn) ReportError("Error #GR3-01", "Program Error");
    nUnitsAcross = nUnitsDown = 10000;
    dDevPixPerInchX = GetDeviceCaps(dc, LOGPIXELSX);
    dDevPixPerInchY = GetDeviceCaps(dc, LOGPIXELSY);
    // The sizes are divisors below; zero, a negative size or NaN is replaced first.
    if (!(s.dChartWidth > 0) || !(s.dChartHeight > 0)) {
        s.dChartWidth = 11;
        s.dChartHeight = 8;
    }
    // The chart is always 10000 units across and down, whatever its size. An 8 inch width gives
    // 1250 units per inch; at 600 pixels per inch that is 0.48 pixels per unit, and 10000 units
    // cover 4800 pixels.
    s.dUnitsPerInchX = 10000 / s.dChartWidth;
    s.dUnitsPerInchY = 10000 / s.dChartHeight;
    dJobUnitsPerInchX = s.dUnitsPerInchX;
    dJobUnitsPerInchY = s.dUnitsPerInchY;
    dDevScaleX = dDevPixPerInchX / s.dUnitsPerInchX;
    dDevScaleY = dDevPixPerInchY / s.dUnitsPerInchY;
    dPixelsPerUnit100X = dDevScaleX;
    dPixelsPerUnit100Y = dDevScaleY;
    s.lScaleNumX = GetDeviceCaps(dc, LOGPIXELSX);
    s.lScaleDenX = TruncToLong(s.dUnitsPerInchX);
    s.lScaleNumY = GetDeviceCaps(dc, LOGPIXELSY);
    s.lScaleDenY = TruncToLong(s.dUnitsPerInchY);
    const int32_t chartW = SaturateToInt32(dDevScaleX * 10000);
    const int32_t chartH = SaturateToInt32(dDevScaleY * 10000);
    // With 4960 pixels across and a chart of 4800, the offset is 80. The subtraction is done in 64
    // bits because chartW may be saturated at the 32-bit limit.
    nPrintCentreX = s.dChartWidth <= dJobPrintableWidth ? TruncToWord((int64_t{nDevHorzRes} - chartW) / 2) : 0;
    nPrintCentreY = s.dChartHeight <= dJobPrintableHeight ? TruncToWord((int64_t{nDevVertRes} - chartH) / 2) : 0;
    CreateBackgroundBrush(s.hwndChart);
    // PrintAbortProc dispatches messages during the job, so the chart and frame are disabled to
    // keep user input away from the chart being printed.
    enableChartAndFrame(s, FALSE);
    // Has to be cleared before the abort procedure is set, which would otherwise stop the new job
    // because of an earlier cancel.
    bPrintCancelled = 0;
    int copies = nPrintCopies;
    int answer = 0;
    const int result = Escape(dc, SETCOPYCOUNT, sizeof copies, &copies, &answer);
    // With a single copy the driver's refusal does not matter, and the flag stays 1.
    if (result < 1 && nPrintCopies > 1) bDriverCopies = 0;
    hwndPrintStatus = CreateDialog(HINSTANCE{}, "PrintDlgBox", hwndOwner, PrintDlgBoxDlgProc);
    // The abort procedure must be in place before StartDoc. The status box exists by then, so its
    // Cancel button works from the first page.
    SetAbortProc(dc, PrintAbortProc);
    DOCINFO info;
    info.lpszDocName = "Korbo";
    info.lpszOutput = nullptr;
    StartDoc(dc, &info);
    return 0;
}

void PrintSheet(int nTileX, int nTileY) {
    SCHED& s = *lpSched;
    HDC dc = hdcOutput;
    // Each tile moves the window origin by one printable size: at 4960 pixels across, tile 1
    // starts at 4960. Multiplying as double and saturating avoids an integer overflow.
    const int orgX = SaturateToInt32(double(nTileX) * nDevHorzRes);
    const int orgY = SaturateToInt32(double(nTileY) * nDevVertRes);
    SetWindowOrg(dc, orgX, orgY);
    nPageResult = static_cast<int16_t>(StartPage(dc));
    // No page was opened, so there is no EndPage on this way out.
    if (nPageResult < 0) {
        s.bCellEdit = 0;
        bPrintCancelled = 1;
        return;
    }
    // The paint area is the whole chart for each tile; the window origin decides which part lands
    // on the sheet.
    rcPaintArea = RECT{0, 0, LogicalToDeviceX(10000), LogicalToDeviceY(10000)};
    nOutputKind = OUT_PRINTER;
    // Mapping mode and origins are set after StartPage, so that painting does not depend on the
    // state StartPage leaves in the DC.
    SetMapMode(dc, MM_TEXT);
    // lScaleNumX is pixels per inch, so the offsets are in inches. At 600 pixels per inch an
    // offset of 0.5 moves the output 300 pixels left.
    SetViewportOrg(dc, nPrintCentreX - SaturateToInt32(double(s.lScaleNumX) * fPrintOffsetX),
                   nPrintCentreY - SaturateToInt32(double(s.lScaleNumY) * fPrintOffsetY));
    SetWindowOrg(dc, orgX, orgY);
    PaintChart(s.hwndChart);
    // The page may have been cancelled while it was painted; the DC stays the job's.
    nPageResult = static_cast<int16_t>(EndPage(dc));
    if (nPageResult < 0) {
        if (lpSched) lpSched->bCellEdit = 0;
        bPrintCancelled = 1;
    }
}

int EndPrintJob() {
    HDC dc = hdcOutput;
    if (!bPrintCancelled) {
        EndDoc(dc);
        if (hwndPrintStatus && IsWindow(hwndPrintStatus)) DestroyWindow(hwndPrintStatus);
    } else {
        // A cancelled document is thrown away with AbortDoc, once per job.
        if (!bJobEnded) {
            AbortDoc(dc);
            EndDoc(dc);
            bJobEnded = 1;
        }
        if (hwndPrintStatus && IsWindow(hwndPrintStatus)) DestroyWindow(hwndPrintStatus);
    }
    hwndPrintStatus = HWND{};
    // The DC goes before the drawing objects, since GDI does not delete a pen or brush that is
    // still selected into a DC.
    if (dc) DeleteDC(dc);
    hdcOutput = HDC{};
    dJobUnitsPerInchX = dJobUnitsPerInchY = 0;
    // The blocks are locked around DeleteDrawingObjects just when they were not locked already,
    // and only that lock is released again.
    const bool locked = lpSched && lpSched->bBlocksLocked;
    if (lpSched && !locked) LockChartBlocks();
    DeleteDrawingObjects();
    if (lpSched && !locked) UnlockChartBlocks();
    // The next output set-up makes its pens, brushes and fonts for its own device.
    ResetDrawingCaches();
    return 1;
}

BOOL PrintAbortProc(HDC, int) {
    MSG msg;
    // A click on Cancel is dispatched inside this loop, so the flag is tested before each message
    // and ends the loop at once.
    while (!bPrintCancelled && PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the program's own loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            // Without leaving the loop, the quit message just posted would be fetched again and
            // again.
            break;
        }
        // IsDialogMessage gives the status box its keyboard handling. A message it has used must
        // not be dispatched a second time.
        if (hwndPrintStatus && IsWindow(hwndPrintStatus) && IsDialogMessage(hwndPrintStatus, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // FALSE tells GDI to break off the print job.
    return bPrintCancelled ? FALSE : TRUE;
}

BOOL PrintDlgBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowText(hwnd, "Korbo");
        std::string doc;
        if (lpSched && lpSched->szFileName[0]) {
            // strnlen bounds the copy by the array, in case the file name fills it without a
            // terminator.
            doc.assign(lpSched->szFileName, strnlen(lpSched->szFileName, sizeof lpSched->szFileName));
        } else {
            char title[81] = {};
            GetWindowText(hwndCurrentChart, title, sizeof title);
            doc = title;
        }
        SetDlgItemText(hwnd, kPrintStatusDocument, doc.c_str());
        const std::string device = szPrinterDevice + " on " + szPrinterPort;
        SetDlgItemText(hwnd, kPrintStatusDevice, device.c_str());
        static const char* const modes[] = {"Use Specified Size", "Scale to Fit", "Custom Scaling"};
        if (nPrintScaling >= 0 && nPrintScaling <= 2) SetDlgItemText(hwnd, kPrintStatusMode, modes[nPrintScaling]);
        char num[32];
        FormatScaleFactor(fPrintScaleX, num, sizeof num);
        SetDlgItemText(hwnd, kPrintStatusScaleX, num);
        FormatScaleFactor(fPrintScaleY, num, sizeof num);
        SetDlgItemText(hwnd, kPrintStatusScaleY, num);
        return TRUE;
    }
    case WM_KEYDOWN: return TRUE;
    case WM_COMMAND:
        if (LOWORD(static_cast<DWORD>(wParam)) == kPrintStatusCancel) {
            fPrintScaleX = fPrintScaleY = 1.0f;
            // Cancel just sets the flag; the box stays until EndPrintJob destroys it.
            bPrintCancelled = 1;
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

// Runs one job in fixed order: lock the chart, save its geometry, obtain the DC, scale, start the
// job, print the sheets, put the geometry back and end the job. The chart record itself carries
// the scaled sizes during the job, so each way out that still has a record must restore them. The
// DC is kept in hdcOutput, and EndPrintJob releases it.
void PrintChart(HWND hwndOwner) {
    (void)hwndOwner;
    bRedoHeadings = 1;
    nPageResult = 0;
    bJobEnded = 0;
    bDriverCopies = 1;
    if (!bChartLocked) LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    jobChart = hwndCurrentChart;
    if (s.nCurPage == 0) s.nCurPage = 1;
    const int16_t keptPage = s.nCurPage;
    // This value stays in the chart after the job, as SavedGeometry does not hold it.
    if (s.nLinesPerPage <= 0) s.nLinesPerPage = 7;
    // Taken before anything below changes a size, so the replacement of an empty chart size is
    // undone as well.
    const SavedGeometry saved = saveGeometry(s);

    hdcOutput = bPrintNoDialog ? CreatePrinterDCNoDialog() : GetPrinterDCFromDialog();
    nPrintCopies = static_cast<int16_t>(pdPrinter.nCopies);
    if (!hdcOutput || !lpSched) {
        // Messages run while the dialog is open, so the record is looked up again here and s is
        // not used.
        if (!lpSched) return;
        SCHED& c = *lpSched;
        restoreGeometry(c, saved);
        c.nCurPage = saved.curPage;
        redoAll();
        InvalidateChart();
        nOutputKind = OUT_SCREEN;
        enableChartAndFrame(c, TRUE);
        return;
    }

    nOutputKind = OUT_PRINTER;
    HDC dc = hdcOutput;
    dJobPrintableWidth = GetDeviceCaps(dc, HORZSIZE) / 25.4;
    dJobPrintableHeight = GetDeviceCaps(dc, VERTSIZE) / 25.4;
    const double paperW = jobPaper(dPhysPageWidth, dJobPrintableWidth);
    const double paperH = jobPaper(dPhysPageHeight, dJobPrintableHeight);
    // Paper 8.5 inches wide with 8 printable gives a margin of 0.25.
    fPaperMarginX = toFloat((paperW - dJobPrintableWidth) / 2);
    fPaperMarginY = toFloat((paperH - dJobPrintableHeight) / 2);
    // A chart of no size is printed as 11 x 8 inches; the factors of "Scale to Fit" are
    // taken from that size.
    if (!(s.dChartWidth > 0) || !(s.dChartHeight > 0)) {
        s.dChartWidth = 11;
        s.dChartHeight = 8;
    }
    if (nPrintScaling == PRSCALE_SPECIFIED) {
        fPrintScaleX = fPrintScaleY = 1.0f;
    } else if (nPrintScaling == PRSCALE_FIT) {
        // Each direction has its own factor, so the proportions may change: a 17 inch chart on 8.5
        // inch paper gets 0.5 across, whatever the factor down. Custom scaling keeps the factors
        // already set.
        fPrintScaleX = toFloat(paperW / s.dChartWidth);
        fPrintScaleY = toFloat(paperH / s.dChartHeight);
    }
    // Precedes StartPrintJob, which derives its scales and centring from the chart size.
    scaleGeometry(s, fPrintScaleX, fPrintScaleY);
    StartPrintJob(s.hwndChart);

    int copies = nPrintCopies;
    if (copies < 1 || copies > 99) copies = 1;
    // Read after StartPrintJob, which may have cleared the flag. Otherwise the program repeats
    // each page itself, giving the order 1, 1, 2, 2 for two copies.
    if (bDriverCopies) copies = 1;
    const int first = nPrintFirstPage, last = nPrintLastPage;
    bool cancelled = false;
    for (int page = first; page <= last && !cancelled; ++page) {
        for (int copy = 1; copy <= copies; ++copy) {
            // A failed sheet or a chart that could not be locked again ends the job before the
            // next copy, as lpSched is needed below.
            if (nPageResult < 0 || !bChartLocked) {
                if (bChartLocked) lpSched->bCellEdit = 0;
                bPrintCancelled = 1;
                cancelled = true;
                break;
            }
            SCHED& c = *lpSched;
            // The painter may clamp the page to the last one; the loop keeps its own count.
            c.nCurPage = static_cast<int16_t>(page);
            nOutputKind = OUT_PRINTER;
            // Only an unscaled chart larger than the paper is split. One 17 inches wide with
            // printable width 8 and margin 0.25 gives 16.5 / 8, so last index 2 and three columns,
            // printed column by column.
            const bool tiles = nPrintScaling == PRSCALE_SPECIFIED && (c.dChartWidth > paperW || c.dChartHeight > paperH);
            if (tiles) {
                const int nX = tilesOf(c.dChartWidth, fPaperMarginX, dJobPrintableWidth, nDevHorzRes);
                const int nY = tilesOf(c.dChartHeight, fPaperMarginY, dJobPrintableHeight, nDevVertRes);
                for (int x = 0; x <= nX; ++x)
                    for (int y = 0; y <= nY; ++y) {
                        PrintSheet(x, y);
                        reselectJobChart();
                    }
            } else {
                PrintSheet(0, 0);
                reselectJobChart();
            }
        }
    }
    // The loop tests the result before a sheet, so a failure of the very last one is picked up
    // here and EndPrintJob then aborts the document.
    if (!cancelled && nPageResult < 0) bPrintCancelled = 1;

    reselectJobChart();
    jobChart = HWND{};
    // Even without the chart the job has to be ended, which frees the DC and the status box.
    if (!bChartLocked || !lpSched) {
        EndPrintJob();
        nOutputKind = OUT_SCREEN;
        return;
    }
    SCHED& c = *lpSched;
    restoreGeometry(c, saved);
    // The windows are enabled before EndPrintJob destroys the status box; with its owner still
    // disabled, Windows could activate another program's window.
    enableChartAndFrame(c, TRUE);
    EndPrintJob();
    c.nCurPage = keptPage > 0 ? keptPage : 1;
    nOutputKind = OUT_SCREEN;
    nPaintBand = 0;
    // The line layout and headings were made for the printer's scale, so the screen needs them
    // built again.
    redoAll();
    InvalidateChart();
}
