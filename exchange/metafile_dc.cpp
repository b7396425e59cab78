#include "exchange/metafile_dc.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/wmf.h"
#include "render/chart_units.h"
#include "render/output.h"
#include "render/pens.h"

int16_t bMetafileNoPrinter = 0;

namespace {

// Undoes a set-up that could not be finished: the metafile and the reference DC go.
BOOL giveUp() {
    if (hdcOut) DeleteMetaFile(CloseMetaFile(hdcOut));
    hdcOut = HDC{};
    if (hdcRef) DeleteDC(hdcRef);
    hdcRef = HDC{};
    return 0;
}

} // namespace

BOOL OpenMetafileDC(HWND hwnd) {
    if (!bChartLocked || !lpSched) return 0;
    SCHED& s = *lpSched;
    // The cached pens, brushes and fonts belong to the last device: the metafile makes its own.
    ResetDrawingCaches();
    hdcOut = CreateMetaFile(nullptr);
    if (!hdcOut) return 0;
    hdcRef = CreatePrinterDC();
    bMetafileNoPrinter = hdcRef ? 0 : 1;
    if (!hdcRef) return giveUp();
    nDeviceColors = 3;
    nDeviceTechnology = DT_METAFILE;
    const double width = MetafileChartWidth(s.dChartWidth);
    const double height = MetafileChartHeight(s.dChartHeight);
    // The printer's resolution, lowered when the page's extents would not fit 16 bits.
    const MetafileResolution res = MetafilePageResolution(hdcRef, width, height);
    dLogPixelsX = res.x;
    dLogPixelsY = res.y;
    const double unitsX = 10000 / width, unitsY = 10000 / height;
    s.lScaleNumX = TruncToLong(dLogPixelsX);
    s.lScaleNumY = TruncToLong(dLogPixelsY);
    s.lScaleDenX = TruncToLong(unitsX);
    s.lScaleDenY = TruncToLong(unitsY);
    dPixelsPerUnitX = dLogPixelsX / unitsX;
    dPixelsPerUnitY = dLogPixelsY / unitsY;
    SetMapMode(hdcOut, MM_ANISOTROPIC);
    if (!CreateBackgroundBrush(hwnd)) return giveUp();
    SetWindowOrg(hdcOut, 0, 0);
    SetWindowExt(hdcOut, MetafilePageExtent(dLogPixelsX, width), MetafilePageExtent(dLogPixelsY, height));
    return 1;
}
