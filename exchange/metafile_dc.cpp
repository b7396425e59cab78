#include "exchange/metafile_dc.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/wmf.h"
#include "render/chart_units.h"
#include "render/output.h"
#include "render/pens.h"

BOOL OpenMetafileDC(HWND hwnd) {
    if (!bChartLocked || !lpSched) return 0;
    SCHED& s = *lpSched;
    // The cached pens, brushes and fonts belong to the last device: the metafile makes its own.
    ResetDrawingCaches();
    hdcOut = CreateMetaFile(nullptr);
    if (!hdcOut) return 0;
    hdcRef = CreatePrinterDC();
    if (!hdcRef) {
        DeleteMetaFile(CloseMetaFile(hdcOut));
        hdcOut = HDC{};
        return 0;
    }
    nDeviceColors = 3;
    nDeviceTechnology = DT_METAFILE;
    dLogPixelsX = GetDeviceCaps(hdcRef, LOGPIXELSX);
    dLogPixelsY = GetDeviceCaps(hdcRef, LOGPIXELSY);
    const double width = s.dChartWidth > 0 ? s.dChartWidth : 11.0;
    const double height = s.dChartHeight > 0 ? s.dChartHeight : 8.5;
    const double unitsX = 10000 / width, unitsY = 10000 / height;
    s.lScaleNumX = TruncToLong(dLogPixelsX);
    s.lScaleNumY = TruncToLong(dLogPixelsY);
    s.lScaleDenX = TruncToLong(unitsX);
    s.lScaleDenY = TruncToLong(unitsY);
    dPixelsPerUnitX = dLogPixelsX / unitsX;
    dPixelsPerUnitY = dLogPixelsY / unitsY;
    SetMapMode(hdcOut, MM_ANISOTROPIC);
    SetWindowOrg(hdcOut, 0, 0);
    SetWindowExt(hdcOut, TruncToLong(10000 * dPixelsPerUnitX),
                 TruncToLong(10000 * dPixelsPerUnitY));
    CreateBackgroundBrush(hwnd);
    return 1;
}
