// The output passes: the screen's scale factors for each zoom, the viewport of a pane,
// the metafile set-ups of kinds 3 and 5, the printer DC and the end of a pass.
#include "render/output.h"

#include "chartwin/page_geometry.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/printer_setup.h"
#include "platform/mem.h"
#include "platform/print.h"
#include "platform/win.h"
#include "platform/wmf.h"
#include "render/chart_units.h"
#include "render/pens.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int16_t nOutputKind = OUT_SCREEN;
HDC hdcOut;
HDC hdcRef;
HDC hdcMeasure;
double dLogPixelsX = 96.0;
double dLogPixelsY = 96.0;
double dPixelsPerUnitX = 0.1;
double dPixelsPerUnitY = 0.1;
double dPixelsPerUnit100X = 0.1;
double dPixelsPerUnit100Y = 0.1;
double dFitRatio = 1.0;
int16_t nUnitsAcross = 10000;
int16_t nUnitsDown = 10000;
int16_t nDeviceTechnology = DT_RASDISPLAY;
int16_t nScrollStepX = 8;
int16_t nScrollStepY = 15;
int16_t nScrollMaxX;
int16_t nScrollMaxY;
HRGN hClipRegion;
POINT ptZoomCentre;
int16_t bSampleMode;
HMETAFILE hMetafileClip;
int16_t bOutputFailed;
int16_t bScrolledSincePaint;
int16_t nPaintRegion;
HWND hwndDrawPane;
RECT rcUpdate;
char szExportPath[260];

namespace {

// A chart size that is not above 0 counts as the default 11 x 8.5 inches, so nothing
// divides by it.
double chartWidth(const SCHED& s) { return MetafileChartWidth(s.dChartWidth); }
double chartHeight(const SCHED& s) { return MetafileChartHeight(s.dChartHeight); }

int16_t to16(double v) { return static_cast<int16_t>(SaturateToInt32(v)); }

RECT mainClient(const SCHED& s) {
    RECT r{};
    GetClientRect(s.hwndMainPane, &r);
    return r;
}

// The scroll steps are used as divisors, so a value not above 0 counts as 1.
int step(int16_t v) { return v > 0 ? v : 1; }

} // namespace

// Works out the 100 % factors and scroll ranges first, then adapts them to nZoom. The scale is
// held twice, as doubles in dPixelsPerUnitX and Y and as integer ratios in the chart, and both
// forms have to change together.
int16_t SetupScreenScaling(int16_t query) {
    if (!lpSched) return 0;
    SCHED& s = *lpSched;
    if (query) SetMapMode(hdcOut, MM_TEXT);
    RECT client = mainClient(s);
    int cw = client.right - client.left, ch = client.bottom - client.top;
    // The region is made anew at each call, so the previous one is deleted to avoid leaking a GDI
    // handle.
    if (hClipRegion) DeleteObject(hClipRegion);
    hClipRegion = CreateRectRgn(client.left, client.top, client.right, client.bottom);
    if (query) {
        nDeviceTechnology = static_cast<int16_t>(GetDeviceCaps(hdcOut, TECHNOLOGY));
        nDeviceColors = static_cast<int16_t>(GetDeviceCaps(hdcOut, NUMCOLORS));
        dLogPixelsX = GetDeviceCaps(hdcOut, LOGPIXELSX);
        dLogPixelsY = GetDeviceCaps(hdcOut, LOGPIXELSY);
    }
    nUnitsAcross = 10000;
    nUnitsDown = 10000;
    double width = chartWidth(s), height = chartHeight(s);
    // A frozen chart on the screen keeps the units per inch already set for its narrowed geometry;
    // otherwise 10000 units span the whole chart.
    if (!(nOutputKind == OUT_SCREEN && s.bFrozen)) {
        s.dUnitsPerInchY = 10000.0 / height;
        s.dUnitsPerInchX = 10000.0 / width;
    }
    // A narrowed frozen geometry of 0 units per inch would divide by zero below.
    double upiX = s.dUnitsPerInchX > 0 ? s.dUnitsPerInchX : 10000.0 / width;
    double upiY = s.dUnitsPerInchY > 0 ? s.dUnitsPerInchY : 10000.0 / height;

    // 100 %.
    dPixelsPerUnitX = dPixelsPerUnit100X = dLogPixelsX / upiX;
    dPixelsPerUnitY = dPixelsPerUnit100Y = dLogPixelsY / upiY;
    s.lScaleNumX = SaturateToInt32(dLogPixelsX);
    s.lScaleDenX = SaturateToInt32(upiX);
    // At 96 pixels per inch and a height of 8.5 inches the ratio is 96 / 1176, so chart y 5000
    // maps to pixel 408.
    s.lScaleNumY = SaturateToInt32(dLogPixelsY);
    s.lScaleDenY = SaturateToInt32(upiY);

    // Scroll ranges at 100 %.
    int sx = step(nScrollStepX), sy = step(nScrollStepY);
    // The whole chart in scroll positions: 11 inches at 96 pixels per inch and a step of 8 make
    // 132.
    double chartStepsX = dLogPixelsX * width / sx, chartStepsY = dLogPixelsY * height / sy;
    // The range leaves out what the window already shows: 132 less 100 for an 800 pixel client is
    // 32. When that is smaller than the window's own share, as here, the full 132 is used instead.
    nScrollMaxX = to16(chartStepsX - cw / sx);
    nScrollMaxY = to16(chartStepsY - ch / sy);
    if (nScrollMaxX < cw / sx) nScrollMaxX = to16(chartStepsX);
    if (nScrollMaxY < ch / sy) nScrollMaxY = to16(chartStepsY);

    // Only the numerators change, so the denominators and the 100 % values still describe the
    // unzoomed chart.
    auto zoom = [&](double f) {
        s.lScaleNumX = SaturateToInt32(s.lScaleNumX * f);
        s.lScaleNumY = SaturateToInt32(s.lScaleNumY * f);
        dPixelsPerUnitX *= f;
        dPixelsPerUnitY *= f;
    };
    switch (s.nZoom) {
    case 0: {
        // Fitting only shrinks: a chart that already fits at 100 % on both axes keeps that scale.
        bool wider = dLogPixelsX * width > cw, taller = dLogPixelsY * height > ch;
        if (wider || taller) {
            // The height the chart would take at full client width. For 11 x 8.5 inches in 800 x
            // 400 pixels it is 618, more than 400, so the height decides the scale; otherwise the
            // width does.
            int64_t t = static_cast<int64_t>(cw * height / width);
            if (t > ch) {
                double k = ch / height;
                dPixelsPerUnitY = ch / 10000.0;
                s.lScaleNumY = ch;
                s.lScaleDenY = 10000;
                // The other axis follows from k, the pixels per inch of the fitted axis, corrected
                // for unequal horizontal and vertical resolution. In the 800 x 400 case this is
                // about 49694 / 960000, or 0.0518 pixels per unit against 0.04 vertically.
                s.lScaleNumX = SaturateToInt32(width * k * dLogPixelsX);
                s.lScaleDenX = SaturateToInt32(10000 * dLogPixelsY);
                dPixelsPerUnitX = dLogPixelsY > 0 ? width * k / 10000.0 * dLogPixelsX / dLogPixelsY : 0.0;
            } else {
                double k = cw / width;
                dPixelsPerUnitX = cw / 10000.0;
                s.lScaleNumX = cw;
                s.lScaleDenX = 10000;
                s.lScaleNumY = SaturateToInt32(height * k * dLogPixelsY);
                s.lScaleDenY = SaturateToInt32(10000 * dLogPixelsX);
                dPixelsPerUnitY = dLogPixelsX > 0 ? height * k / 10000.0 * dLogPixelsY / dLogPixelsX : 0.0;
            }
        }
        dFitRatio = dPixelsPerUnit100Y > 0 ? dPixelsPerUnitY / dPixelsPerUnit100Y : 1.0;
        // Maxima equal to the client size are what SetupScreenViewport recognises as nothing to
        // scroll.
        nScrollMaxX = to16(cw);
        nScrollMaxY = to16(ch);
        break;
    }
    case 50:
        zoom(0.5);
        nScrollMaxX = to16(nScrollMaxX * 0.5);
        nScrollMaxY = to16(nScrollMaxY * 0.5);
        break;
    case 75:
        // The original kept these numerators in 16 bits.
        s.lScaleNumX = static_cast<int16_t>(SaturateToInt32(s.lScaleNumX * 0.75));
        s.lScaleNumY = static_cast<int16_t>(SaturateToInt32(s.lScaleNumY * 0.75));
        dPixelsPerUnitX *= 0.75;
        dPixelsPerUnitY *= 0.75;
        nScrollMaxX = to16(nScrollMaxX * 0.75);
        nScrollMaxY = to16(nScrollMaxY * 0.75);
        break;
    case 200:
    case 400: {
        double f = s.nZoom == 200 ? 2.0 : 4.0;
        zoom(f);
        // The window's share does not grow with the zoom, so the range is rebuilt from the whole
        // chart: 132 x 2 - 100 gives 164, where doubling 32 would give 64.
        nScrollMaxX = to16(chartStepsX * f - cw / sx);
        nScrollMaxY = to16(chartStepsY * f - ch / sy);
        break;
    }
    default: break;
    }
    // An empty client area can bring the fitted scale to 0; 0.1 replaces it so that the factors
    // stay above zero.
    if (dPixelsPerUnitX <= 0.0001) dPixelsPerUnitX = 0.1;
    if (dPixelsPerUnitY <= 0.0001) dPixelsPerUnitY = 0.1;
    return 0;
}

BOOL SetupScreenViewport(HWND pane) {
    if (!lpSched) return FALSE;
    SCHED& s = *lpSched;
    ResetDrawingCaches();
    // Must come first: the ranges and mapping factors used below are its results, and it sets the
    // mapping mode of hdcOut.
    SetupScreenScaling(1);
    RECT client = mainClient(s);
    int cw = client.right - client.left, ch = client.bottom - client.top;
    // A range under 10 is treated as none and takes the client size, which on both axes leads an
    // unfrozen chart to the unscrolled branch below.
    if (nScrollMaxX < 10) nScrollMaxX = static_cast<int16_t>(cw);
    if (nScrollMaxY < 10) nScrollMaxY = static_cast<int16_t>(ch);
    int sx = step(nScrollStepX), sy = step(nScrollStepY);
    if (s.bRecentre) {
        // The chosen point's pixel position less half the window, in scroll steps: a point at
        // pixel 900 in a 600 pixel window with step 8 gives position 75. Negative positions become
        // 0, and clearing bRecentre makes this happen once per request.
        int cx = LogicalToDeviceX(static_cast<int16_t>(ptZoomCentre.x)) - cw / 2;
        int cy = LogicalToDeviceY(static_cast<int16_t>(ptZoomCentre.y)) - ch / 2;
        s.nScrollX = s.nScrollXRight = static_cast<int16_t>(cx / sx);
        s.nScrollY = s.nScrollYSaved = static_cast<int16_t>(cy / sy);
        if (s.nScrollX < 0) s.nScrollX = s.nScrollXRight = 0;
        if (s.nScrollY < 0) s.nScrollY = s.nScrollYSaved = 0;
        s.bRecentre = 0;
    }
    HWND main = s.hwndMainPane;
    // The whole chart is in view, so the scroll position is reset. A frozen chart does not come
    // here even at zoom 0.
    if (!s.bFrozen && (s.nZoom == 0 || (nScrollMaxX == cw && nScrollMaxY == ch))) {
        SetScrollPos(main, SB_VERT, 0, TRUE);
        SetScrollPos(main, SB_HORZ, 0, TRUE);
        SetScrollRange(main, SB_VERT, 0, ch, TRUE);
        SetScrollRange(main, SB_HORZ, 0, cw, TRUE);
        s.nScrollX = 0;
        s.nScrollY = 0;
        SetWindowOrg(hdcOut, 0, 0);
    } else if (pane == main) {
        SetScrollPos(main, SB_VERT, s.nScrollY, TRUE);
        SetScrollPos(main, SB_HORZ, s.nScrollX, TRUE);
        SetScrollRange(main, SB_VERT, 0, nScrollMaxY, TRUE);
        SetScrollRange(main, SB_HORZ, 0, nScrollMaxX, TRUE);
        // Moving the window origin does the scrolling, so painters can use unscrolled device
        // coordinates.
        SetWindowOrg(hdcOut, sx * s.nScrollX, sy * s.nScrollY);
    } else if (pane && pane == s.hwndLeftPane) {
        SetWindowOrg(hdcOut, sx * s.nScrollX, sy * s.nScrollY);
        double cols = 0;
        for (float w : s.fLeftColWidth) cols += w;
        // The left pane's range is the total width of its columns in pixels. This overwrites the
        // shared nScrollMaxX, which the next SetupScreenScaling computes again.
        nScrollMaxX = to16(cols * dLogPixelsX);
        SetScrollRange(pane, SB_HORZ, 0, nScrollMaxX, TRUE);
    } else if (pane && pane == s.hwndCornerPane) {
        // The vertical origin stays 0, so this pane follows only horizontal scrolling.
        SetWindowOrg(hdcOut, sx * s.nScrollX, 0);
    } else if (pane && pane == s.hwndHeadPane &&
               (hwndDrawPane == s.hwndHeadPane || hwndDrawPane == s.hwndCornerPane)) {
        SetWindowOrg(hdcOut, sx * s.nScrollX, 0);
    }
    BOOL ok = CreateBackgroundBrush(main);
    if (!ok) bOutputFailed = 1;
    return ok;
}

HDC CreatePrinterDC() {
    // Stays null when no device mode is kept or it cannot be read; CreateDC then uses the driver's
    // defaults.
    const DEVMODE* dm = nullptr;
    DEVMODE mode;
    if (hPrinterDevMode && ReadDevModeBlock(hPrinterDevMode, &mode)) dm = &mode;
    return CreateDC(szPrinterDriver.c_str(), szPrinterDevice.c_str(), szPrinterPort.c_str(), dm);
}

double MetafileChartWidth(double width) { return width > 0.0 && std::isfinite(width) ? width : 11.0; }
double MetafileChartHeight(double height) { return height > 0.0 && std::isfinite(height) ? height : 8.5; }

// Works out as pixels per inch times inches, so 300 at 11 inches is about 3300.
int32_t MetafilePageExtent(double pixelsPerInch, double inches) {
    const double units = 10000 / inches; // chart units per inch
    return TruncToLong(10000 * (pixelsPerInch / units));
}

MetafileResolution MetafilePageResolution(HDC reference, double widthInches, double heightInches) {
    const int capsX = reference ? GetDeviceCaps(reference, LOGPIXELSX) : 0;
    const int capsY = reference ? GetDeviceCaps(reference, LOGPIXELSY) : 0;
    const int printerX = capsX > 0 ? capsX : 300;
    const int printerY = capsY > 0 ? capsY : 300;
    const double w = MetafileChartWidth(widthInches), h = MetafileChartHeight(heightInches);
    // Each axis is tried at no more than the printer's own resolution, so lowering d leaves a
    // coarser axis alone until d drops below it.
    auto fits = [&](int d) {
        return MetafilePageExtent(std::min(d, printerX), w) <= 32767 &&
               MetafilePageExtent(std::min(d, printerY), h) <= 32767;
    };
    const int top = std::max(printerX, printerY);
    if (fits(top)) return {double(printerX), double(printerY)};
    // Start just above the estimate and step down to the first resolution that fits.
    const double estimate = std::floor(32767.0 / std::max(w, h)) + 1;
    // For a 40 inch side at 1200 pixels per inch the estimate is 819 + 1 = 820; its extent of
    // 32800 is too large, and the step down to 819 gives 32760, which fits.
    int d = static_cast<int>(std::clamp(estimate, 1.0, double(top)));
    while (d > 1 && !fits(d)) --d;
    return {double(std::min(d, printerX)), double(std::min(d, printerY))};
}

BOOL OpenMetafileOutput(HWND pane) {
    (void)pane;
    if (!lpSched) return FALSE;
    SCHED& s = *lpSched;
    ResetDrawingCaches();
    hdcOut = CreateMetaFile(nOutputKind == OUT_TESTMETA ? "999.tst" : szExportPath);
    if (!hdcOut) {
        bOutputFailed = 1;
        return FALSE;
    }
    hdcRef = CreatePrinterDC();
    if (!hdcRef) {
        // The metafile is already open here, so it is closed and its handle released before the
        // pass is reported as failed.
        DeleteMetaFile(CloseMetaFile(hdcOut));
        hdcOut = HDC{};
        bOutputFailed = 1;
        return FALSE;
    }
    nDeviceColors = 3;
    const MetafileResolution res = MetafilePageResolution(hdcRef, s.dChartWidth, s.dChartHeight);
    dLogPixelsX = res.x;
    dLogPixelsY = res.y;
    // The full chart's units per inch are needed only while the factors and the brush are made;
    // the saved values go back afterwards so that a frozen screen geometry is not lost.
    double keepX = s.dUnitsPerInchX, keepY = s.dUnitsPerInchY;
    s.dUnitsPerInchX = 10000.0 / chartWidth(s);
    s.dUnitsPerInchY = 10000.0 / chartHeight(s);
    s.lScaleNumX = SaturateToInt32(dLogPixelsX);
    s.lScaleNumY = SaturateToInt32(dLogPixelsY);
    s.lScaleDenX = SaturateToInt32(s.dUnitsPerInchX);
    s.lScaleDenY = SaturateToInt32(s.dUnitsPerInchY);
    dPixelsPerUnitX = dLogPixelsX / s.dUnitsPerInchX;
    dPixelsPerUnitY = dLogPixelsY / s.dUnitsPerInchY;
    CreateBackgroundBrush(s.hwndChart);
    s.dUnitsPerInchX = keepX;
    s.dUnitsPerInchY = keepY;
    nDeviceTechnology = DT_METAFILE;
    return TRUE;
}

int16_t EndChartOutput(HWND pane) {
    (void)pane;
    nPaintRegion = 0;
    switch (nOutputKind) {
    case OUT_SCREEN:
        // Undoes the narrowed geometry of a frozen chart once the pane is painted.
        if (lpSched && lpSched->bFrozen) RestorePageGeometry();
        break;
    case OUT_METAFILE:
    case OUT_TESTMETA:
        // The file is complete; its handle is not kept.
        if (hdcOut) DeleteMetaFile(CloseMetaFile(hdcOut));
        // Clearing the handle keeps a repeated call from closing the same metafile twice.
        hdcOut = HDC{};
        break;
    case OUT_CLIPMETA:
        if (hdcOut) {
            // Here the closed metafile is the result of the pass, so its handle is kept in
            // hMetafileClip and not deleted.
            hMetafileClip = CloseMetaFile(hdcOut);
            hdcOut = HDC{};
        }
        break;
    default: break;
    }
    if (nOutputKind >= OUT_METAFILE && nOutputKind <= OUT_TESTMETA) {
        if (hdcRef) {
            DeleteDC(hdcRef);
            hdcRef = HDC{};
        }
        // The drawing objects are deleted with the chart's blocks locked; the earlier state is
        // remembered so that a lock held by the caller is not released here.
        bool locked = lpSched && lpSched->bBlocksLocked;
        if (lpSched && !locked) LockChartBlocks();
        DeleteDrawingObjects();
        if (lpSched && !locked) UnlockChartBlocks();
    }
    bScrolledSincePaint = 0;
    return 1;
}
