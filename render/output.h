// Output passes: the output kinds, the program-wide values of the pass (device contexts,
// resolution, scale factors, scroll ranges, the pane's clip region), the screen and
// metafile set-ups and the end of a pass. One pass runs at a time.
#pragma once

#include "platform/gdi.h"
#include "render/chart_mapping.h"
#include "render/device_colors.h"

#include <cstdint>

enum OUTPUTKIND : int16_t {
    OUT_SCREEN = 1,   // a pane of the chart window; zoom and scroll apply
    OUT_PRINTER = 2,  // a printer or plotter page
    OUT_METAFILE = 3, // the disk metafile of the Export Graphics command
    OUT_CLIPMETA = 4, // the memory metafile of the clipboard and the OLE presentation
    OUT_TESTMETA = 5, // the disk metafile "999.tst"
};

// The kind of the pass (1 outside passes); above 1 is not the screen, above 2 a
// metafile.
extern int16_t nOutputKind;
// The device context being drawn.
extern HDC hdcOut;
inline HDC& hdcOutput = hdcOut;
// The reference DC of a metafile pass (a DC of the chosen printer).
extern HDC hdcRef;
inline HDC& hdcReference = hdcRef;
// The DC of the chosen printer on which layout and fonts measure text; kept by the
// printer geometry.
extern HDC hdcMeasure;
inline HDC& hdcPrinterMeasure = hdcMeasure;
// Pixels per inch of the output device (for metafiles, the printer's).
extern double dLogPixelsX;
extern double dLogPixelsY;
inline double& dDevPixPerInchX = dLogPixelsX;
inline double& dDevPixPerInchY = dLogPixelsY;
// Device pixels per chart unit, zoom applied, and their 100 % values.
extern double dPixelsPerUnitX;
extern double dPixelsPerUnitY;
inline double& dDevScaleX = dPixelsPerUnitX;
inline double& dDevScaleY = dPixelsPerUnitY;
extern double dPixelsPerUnit100X;
extern double dPixelsPerUnit100Y;
// The fit-in-window scale relative to 100 %.
extern double dFitRatio;
// Always 10000; set by every screen scaling.
extern int16_t nUnitsAcross;
extern int16_t nUnitsDown;
// TECHNOLOGY and NUMCOLORS of the device (metafile passes force 5 and 3).
extern int16_t nDeviceTechnology;
inline int16_t& nDevTechnology = nDeviceTechnology;
inline int16_t& nDevColors = nDeviceColors;
// Pixels per scroll position: the frame font's average character width, and its
// height plus external leading.
extern int16_t nScrollStepX;
extern int16_t nScrollStepY;
inline int16_t& nScrollUnitX = nScrollStepX;
inline int16_t& nScrollUnitY = nScrollStepY;
// The scroll range maxima of the main pane.
extern int16_t nScrollMaxX;
extern int16_t nScrollMaxY;
// The rectangle region of the main pane's client area.
extern HRGN hClipRegion;
inline HRGN& hOutputClipRgn = hClipRegion;
// The chart point to centre on at the next viewport set-up (with the chart's bRecentre).
extern POINT ptZoomCentre;
inline POINT& ptZoomAt = ptZoomCentre;
// Shape drawers are drawing outside the chart (toolbox palette, dialog samples):
// coordinates are not mapped.
extern int16_t bSampleMode;
inline int16_t& bUnscaledDrawing = bSampleMode;
// The closed memory metafile of the last kind-4 pass.
extern HMETAFILE hMetafileClip;
inline HMETAFILE& hClipMetaFile = hMetafileClip;
// A pass could not set up its device.
extern int16_t bOutputFailed;
// Set by the pane procedure on scrolling, cleared at the end of every pass.
extern int16_t bScrolledSincePaint;
// Which part of the page a screen paint touches (0 the whole page).
extern int16_t nPaintRegion;
// The pane a paint pass works for, and the update rectangle being painted.
extern HWND hwndDrawPane;
extern RECT rcUpdate;
// The file the metafile export writes (kind 3).
extern char szExportPath[260];

// The screen factors for the zoom; with query set, the mapping mode and the device's
// capabilities are read from hdcOut first. 0.
int16_t SetupScreenScaling(int16_t query);
// The screen set-up of one pane before painting: scaling, scroll ranges and positions,
// re-centring and the window origin. The success of the background brush.
BOOL SetupScreenViewport(HWND pane);
// The set-up of kinds 3 and 5: a disk metafile, the printer's DC as reference, the
// printer's resolution. 0 when a DC cannot be made.
BOOL OpenMetafileOutput(HWND pane);
// A DC of the chosen printer with its kept device mode, or 0.
HDC CreatePrinterDC();

// The pixels per inch of a metafile page (the reference printer's, a value not above 0
// counting as 300). Its window extent, 10000 x the pixels per chart unit on each axis,
// is a 16-bit value in every record, so when it would pass 32767 on either axis both
// axes take the largest whole resolution, at least 1 and not above the printer's, at
// which both fit. A size that does not fit even at 1 keeps 1.
struct MetafileResolution {
    double x = 300;
    double y = 300;
};
MetafileResolution MetafilePageResolution(HDC reference, double widthInches, double heightInches);
// The window extent of a page of that size (inches) at that resolution: 10000 x the
// pixels per chart unit, truncated.
int32_t MetafilePageExtent(double pixelsPerInch, double inches);
// The chart's size for a metafile page: a size that is not above 0 (or not finite)
// counts as the default 11 x 8.5 inches.
double MetafileChartWidth(double width);
double MetafileChartHeight(double height);
// Ends any pass (also after a failed set-up). 1.
int16_t EndChartOutput(HWND pane);
