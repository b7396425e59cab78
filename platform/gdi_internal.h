// What the drawing layer's files share among themselves (gdi_*.cpp, font_*.cpp, wmf_*.cpp,
// print_*.cpp). Not for the program's code.
#pragma once

#include "platform/gdi_dc.h"

#include "platform/gdi_raster.h"

#include <initializer_list>
#include <optional>
#include <string_view>

// DC counters (platform/gdi_objects.cpp).
void CountDCCreated(bool metafile);
void CountDCDeleted(bool metafile);
// Frees every non-stock object and clears the counters and injected failures.
void ResetGdiObjects();
// Some DC has the object selected.
bool GdiObjectSelected(HGDIOBJ obj);
// The 1 x 1 bitmap a new memory DC starts with.
HBITMAP DefaultBitmap();

// The call log (platform/gdi_log.cpp).
extern bool gGdiLogAll;
inline bool Logging(const DcState& dc) { return gGdiLogAll || dc.log; }
void LogCall(HDC hdc, const DcState& dc, const char* name, std::initializer_list<int> args,
             std::initializer_list<int> device, std::string_view text = {});
void LogCallV(HDC hdc, const DcState& dc, const char* name, const std::vector<int>& args,
              const std::vector<int>& device, std::string_view text = {});

// NULLREGION, SIMPLEREGION or COMPLEXREGION (platform/gdi_region.cpp).
int RegionComplexity(const Region& r);

// Fonts (platform/gdi_text.cpp).
void ReleaseFontObject(GdiObject& font);
void ResetFontCaches();

// Metafiles (platform/wmf_record.cpp): an object is going away; recorders that gave it a
// slot record its deletion.
void MetaObjectDeleted(HGDIOBJ obj);

// Printers (platform/print_devices.cpp): the capabilities and page recorder of a
// printer named by driver, device and port with a device mode; false when there is no
// such printer.
bool OpenPrinterDevice(const char* driver, const char* device, const char* port, const DEVMODE* dm,
                       bool infoOnly, DcState& dc);
Surface* PrinterSurface(const DcState& dc);
Canvas* PrinterCanvas(const DcState& dc);

// The canvas a DC draws on (raster or vector), null when it draws on nothing. `holder`
// keeps a raster canvas made for the call.
class RasterCanvas;
Canvas* DcCanvas(const DcState& dc, std::optional<RasterCanvas>& holder);
// The window image a window DC draws on.
Surface* WindowSurfaceForDC(HWND hwnd);
// A stock object that GetStockObject has no index for.
HGDIOBJ AddStockObject(GdiObject&& o);
// The attributes of the DC for a primitive, with the clip it needs.
DrawAttrs DcDrawAttrs(const DcState& dc, const Region* clip);
