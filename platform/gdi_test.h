// The drawing layer's facilities for tests: a log of GDI calls that any DC can keep,
// object counters, and injected creation failures. Test printers are in platform/print.h.
#pragma once

#include "platform/font.h"
#include "platform/gdi.h"

#include <string>
#include <vector>

// One logged call: the primitive with its arguments as given (logical) and its points
// on the device, with the DC's objects, colours and modes at the time.
struct GdiCall {
    HDC hdc;
    std::string name;        // "LineTo", "TextOut", ...
    std::vector<int> args;   // the arguments as given (coordinates logical)
    std::vector<int> device; // the points or rectangle corners mapped, x y pairs
    std::string text;        // the text of text calls
    HPEN pen;
    LOGPEN penInfo;          // style, width and colour of the pen at the time
    HBRUSH brush;
    HFONT font;
    LOGFONT fontInfo;        // the font's description at the time
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = 0;
    int rop2 = 0;
    UINT textAlign = 0;
    int mapMode = 0;
};

// Logs the calls of every DC (or of one DC) from now on.
void GdiLogAll(bool on);
void GdiLogDC(HDC hdc, bool on);
const std::vector<GdiCall>& GdiCallLog();
void GdiClearCallLog();
// The calls of one name in the log.
std::vector<GdiCall> GdiCallsNamed(const std::string& name);

enum class GdiCount { Pen, Brush, Font, Region, Bitmap, DC, MetafileDC };
struct GdiCounters {
    int live = 0;        // alive now (stock objects not counted)
    int created = 0;     // since the counters were reset
    int deleted = 0;
    int deletedWhileSelected = 0; // DeleteObject refused: still selected
};
GdiCounters GdiObjectCounters(GdiCount kind);
// Creations and deletions back to 0; live counts stay.
void GdiResetCounters();
// The next k creations of that kind fail (0 clears).
void GdiFailNext(GdiCount kind, int k);
