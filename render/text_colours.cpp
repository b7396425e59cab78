/*
 * Resolves colour indexes for text through a chain of fallbacks, and finds which task lines a
 * screen update must repaint. The two line finders scan the page from opposite ends, compare
 * scrolled device positions with rcUpdate, and widen the result by the pending redraw range. Each
 * finder also clears its own end of that range, so a second call in the same update no longer sees
 * it.
 */
#include "render/text_colours.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/invalidate.h"
#include "render/output.h"

#include <algorithm>

COLORREF PaletteColour(int index) {
    const uint32_t v = PaletteRGB(index);
    return RGB(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

namespace {

COLORREF backColour(int index) {
    return index >= 0 && index <= 18 ? PaletteColour(index) : RGB(255, 255, 255);
}

} // namespace

void SetTextColourTransparent(HDC dc, int c) {
    const SCHED& s = *lpSched;
    if (c < 1 || c > 18) c = s.nChartTextColor;
    if (c < 1 || c > 18) c = nColorBlack;
    // Comes after the fallbacks, so it overrides even a valid colour.
    if (nDeviceColors < 3) c = nColorBlack;
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, nDeviceTechnology == DT_PLOTTER ? RGB(255, 255, 255) : backColour(s.nBackColor));
    SetTextColor(dc, PaletteColour(c));
}

void SetTextColourOpaque(HDC dc, int c) {
    const SCHED& s = *lpSched;
    // Index 0 is kept when passed in, but a chart text colour of 0 falls on to nColorBlack.
    if (c < 0 || c > 18) {
        c = s.nChartTextColor;
        if (c < 1 || c > 18) c = nColorBlack;
    }
    if (nDeviceColors < 3) c = nColorBlack;
    SetBkColor(dc, backColour(s.nBackColor));
    SetTextColor(dc, PaletteColour(c));
    SetBkMode(dc, OPAQUE);
}

namespace {

// The pages' lines that exist in the chart's storage.
int lastStoredLine(const SCHED& s) {
    // The page may end beyond the chart's lines or the stored records; the smallest limit keeps
    // the scans inside lpTaskLines.
    return std::min<int>({s.nPageLastLine, s.nLastLine, TaskLineRecords() - 1});
}

} // namespace

int FirstVisibleLine() {
    const SCHED& s = *lpSched;
    const int scroll = s.nScrollY * nScrollStepY;
    const int height = LogicalToDeviceY(int(s.dLineSpacing));
    int found = -1;
    if (s.lpTaskLines) {
        const int last = lastStoredLine(s);
        for (int i = std::max<int>(s.nPageFirstLine, 0); i <= last; ++i) {
            const int bottom = LogicalToDeviceY(s.lpTaskLines[i].nLineY) + height - scroll;
            if (bottom > rcUpdate.top) {
                found = i > s.nPageFirstLine && i < s.nPageLastLine ? i - 1 : i;
                break;
            }
        }
    }
    // The lower line wins: found 5 and pending 2 give 2. A pending -1 changes nothing.
    if (nRedrawFirstLine >= 0 && (found < 0 || nRedrawFirstLine < found)) found = nRedrawFirstLine;
    nRedrawFirstLine = -1;
    return found;
}

int LastVisibleLine() {
    const SCHED& s = *lpSched;
    const int scroll = s.nScrollY * nScrollStepY;
    const int height = LogicalToDeviceY(int(s.dLineSpacing));
    int found = -1;
    if (s.lpTaskLines) {
        const int first = std::max<int>(s.nPageFirstLine, 0);
        for (int i = lastStoredLine(s); i >= first; --i) {
            // A full line spacing is allowed above nLineY, as the first-line scan allows one below
            // it.
            const int top = LogicalToDeviceY(s.lpTaskLines[i].nLineY) - scroll - height;
            if (top < rcUpdate.bottom) {
                found = i;
                break;
            }
        }
    }
    if (nRedrawLastLine >= 0 && nRedrawLastLine > found) found = nRedrawLastLine;
    nRedrawLastLine = -1;
    return found;
}
