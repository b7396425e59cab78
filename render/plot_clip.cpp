/*
 * Plots the horizontal connectors of one task line, working in device coordinates. PlotLineBars
 * walks the symbols and sends filled first connectors to PlotClippedBar, which compares the bar's
 * ends with the date area and picks one of four cases; these share plotCase, which draws each
 * stretch between neighbouring symbols under a clip region. The remaining connectors go to
 * PlotLineConnector. The region builders and their callers communicate through globals:
 * nRegionSlot names the slot to fill, ahSymbolRegion and hConnRegion receive the areas, and
 * bSecondConnector names the connector in hand. The chart's blocks must be locked throughout.
 */
#include "render/plot_clip.h"

#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "platform/gdi.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_units.h"
#include "render/connectors.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/sched_names.h"
#include "render/symbols.h"

#include <algorithm>

namespace {

// Decides which ends plotCase limits to the date area and which symbol areas it takes out of the
// clip.
enum class Case { Inside, StartClipped, BothClipped, EndClipped };

// The symbol and line arrays are read only after this test; when it fails, the user sees message
// 21 and the caller returns without drawing.
bool blocksLocked(SCHED& s) {
    if (s.bBlocksLocked) return true;
    ShowMessageById(s.hwndChart, 21, kMessagePlain);
    return false;
}

int devX(int x) {
    return LogicalToDeviceX(int16_t(x));
}

// The clip of the whole output: the pane's region on the screen; on a printer or plotter
// page none (the pane's region is no measure of a page).
HRGN baseClip() {
    return nOutputKind == OUT_SCREEN ? hClipRegion : HRGN{};
}

// Logical minus device coordinates of hdcOut: drawing positions less this are device
// positions, where clip regions lie (window origin, viewport origin and printing offset).
POINT pageOffset() {
    // If logical 0,0 lands on device 15,20, the result is -15,-20, and a drawing x of 100 less -15
    // gives the region x 115.
    POINT p{0, 0};
    LPtoDP(hdcOut, &p, 1);
    return POINT{-p.x, -p.y};
}

// The target is a position within the task line, not an index into lpSym2, so it has to go through
// SymbolAt. The entry selects the column of the connector palette from which the other fields are
// copied.
struct Connector {
    int target, entry, style, pattern, penKind, penColour;
};

// The first (or, with second, the second) connector of the symbol at pos; false when it
// has none.
bool connectorAt(const SCHED& s, int32_t sym, bool second, Connector& c) {
    const SYM2& a = s.lpSym2[sym];
    c.target = second ? a.nNextSym2 : a.nNextSym;
    c.entry = second ? a.nNextStyle2 : a.nNextStyle;
    // The entry must be within 0 to 9 before it may index the palette arrays.
    if (c.target < 0 || c.entry < 0 || c.entry > 9) return false;
    const size_t e = size_t(c.entry);
    c.style = s.aPaletteConn.connType()[e];
    if (c.style < 0) return false;
    c.pattern = s.aPaletteConn.fillPattern()[e];
    c.penKind = s.aPaletteConn.linePattern()[e];
    c.penColour = s.aPaletteConn.lineColor()[e];
    return true;
}

// Frees the areas of one piece. The handles are nulled so that a second call cannot delete them
// twice; the two work regions are kept for reuse.
void deleteAreas() {
    for (HRGN& r : ahSymbolRegion) {
        if (r) DeleteObject(r);
        r = HRGN{};
    }
    if (hConnRegion) DeleteObject(hConnRegion);
    hConnRegion = HRGN{};
}

// An area that could not be built counts as empty.
HRGN orEmpty(HRGN& r) {
    // The replacement is stored through the reference, so deleteAreas frees it like any other
    // area, and CombineRgn gets a real region that subtracts nothing.
    if (!r) r = CreateRectRgn(0, 0, 0, 0);
    return r;
}

// Holds what the area and the visible drawing of a piece must have in common, so that the clip
// fits the bar. It refers to the caller's chart and connector and must not outlive them.
struct Piece {
    SCHED& s;
    const Connector& c;
    int y, fill, bSample;
    double unit;
    POINT off;

    // The piece's own area between device x1 and x2, into hConnRegion.
    HRGN area(int x1, int x2) {
        // The 1 after bSample asks for the region, where draw() passes 0 to paint. The page offset
        // is taken off here because clip regions lie in device positions.
        DrawHorzConnector(c.style, hdcOut, dPixelsPerUnitX, dPixelsPerUnitY, x1 - off.x, y - off.y, x2 - off.x,
                          unit, bSample, 1, 0, fill, 0, c.pattern, c.penKind, c.penColour);
        return orEmpty(hConnRegion);
    }
    // MakeSymbolClipRegion takes its destination from nRegionSlot, so the slot is set just before
    // the call. It may return without building anything, for example for a symbol outside working
    // hours; the slot is then filled with an empty region.
    HRGN symbolArea(int line, int pos, int slot) {
        nRegionSlot = int16_t(slot);
        MakeSymbolClipRegion(line, pos);
        nRegionSlot = 0;
        return orEmpty(ahSymbolRegion[slot]);
    }
    // A date-sensitive bar that crosses the as-of date is drawn in two parts: from 100 to 300 with
    // the split at 180 gives 100 to 180 with end kind 1 and 180 to 300 with end kind 2. Styles 24
    // and 25 are never split.
    void draw(int from, int to) {
        const int32_t split = lSplitX(s);
        auto part = [&](int a, int b, int endKind) {
            DrawHorzConnector(c.style, hdcOut, dPixelsPerUnitX, dPixelsPerUnitY, a, y, b, unit, bSample, 0, endKind,
                              fill, 0, c.pattern, c.penKind, c.penColour);
        };
        if (to > split && from < split && s.bConnectorsDateSensitive && c.style != 24 && c.style != 25) {
            part(from, int(split), 1);
            part(int(split), to, 2);
        } else {
            part(from, to, 0);
        }
    }
};

// The two work regions are created once and then reused. Their starting rectangle has no meaning,
// since CombineRgn replaces the contents of its destination, which must nevertheless already
// exist.
bool ensureWorkRegions() {
    if (!hConnWorkRgn1) {
        hConnWorkRgn1 = CreateRectRgn(80, 80, 100, 100);
        if (!hConnWorkRgn1) ReportError("Error #PL-02", "Program Error");
    }
    if (!hConnWorkRgn2) {
        hConnWorkRgn2 = CreateRectRgn(80, 80, 100, 100);
        if (!hConnWorkRgn2) ReportError("Error #PL-03", "Program Error");
    }
    return hConnWorkRgn1 && hConnWorkRgn2;
}

// Draws the first connector of the symbol at pos, piece by piece. Once past the opening checks it
// leaves nRegionSlot at -1, a value with which MakeSymbolClipRegion does nothing.
void plotCase(Case kind, int line, int pos, int bSample, int fill) {
    if (!lpSched || !hdcOut) return;
    SCHED& s = *lpSched;
    if (!blocksLocked(s)) return;
    const ChartExtent extent = CurrentChartExtent(s);
    if (line < 0 || line > extent.lastRow) return;
    const int32_t start = extent.SymbolAt(s, line, pos);
    if (start < 0) return;
    Connector c;
    if (!connectorAt(s, start, false, c)) return;
    const TASKLINE& t = s.lpTaskLines[line];
    const int last = LastSymbolPosition(t);
    Piece piece{s, c, LogicalToDeviceY(t.nLineY2), fill, bSample, 10 * dPixelsPerUnitY * s.dSymbolSize, pageOffset()};

    if (!hClipRegion) ReportError("Error #PL-01", "Program Error");
    // Starts from the output's base clip; on a page this is a null region, which removes clipping
    // altogether.
    SelectClipRgn(hdcOut, baseClip());
    nRegionSlot = 0;

    const int32_t end = c.target <= last ? extent.SymbolAt(s, line, c.target) : -1;
    // The target must exist, must not come before pos and must lie strictly to the right of the
    // start; otherwise nothing is drawn.
    if (c.target < pos || end < 0 || !(s.lpSym2[start].nSymX < s.lpSym2[end].nSymX)) {
        nRegionSlot = -1;
        return;
    }
    const int l = devX(s.nColRightX[0]), r = devX(s.nDateRight);

    // With only positions 0 and 1 on the line and both ends outside, no symbol area has to be cut
    // out, so the bar is drawn in one go under the base clip.
    if (kind == Case::BothClipped && last == 1) {
        piece.draw(std::max(devX(s.lpSym2[start].nSymX), l), std::min(devX(s.lpSym2[end].nSymX), r));
    } else {
        // A bar that passes over other symbols is broken at each of them: from position 2 to
        // target 5 the pieces are 2-3, 3-4 and 4-5.
        for (int k = pos; k < c.target; ++k) {
            const int32_t a = extent.SymbolAt(s, line, k), b = extent.SymbolAt(s, line, k + 1);
            if (a < 0 || b < 0) continue;
            // The handles start null so that orEmpty can tell a region that was built from one
            // that was not.
            ahSymbolRegion[0] = ahSymbolRegion[1] = HRGN{};
            hConnRegion = HRGN{};
            if (!ensureWorkRegions()) continue;
            nRegionSlot = 0;
            const int x1 = devX(s.lpSym2[a].nSymX), x2 = devX(s.lpSym2[b].nSymX);
            HRGN clip = baseClip();
            int from = x1, to = x2;
            switch (kind) {
            case Case::Inside: {
                // The clip is the bar's area less the left symbol, then less the right one. The
                // two subtractions need both slots and both work regions, because the result of
                // the first is the source of the second.
                HRGN A = piece.symbolArea(line, k, 0);
                from = std::max(x1, l);
                HRGN P = piece.area(from, x2);
                CombineRgn(hConnWorkRgn1, P, A, RGN_DIFF);
                if (!hConnWorkRgn1) ReportError("Error #PL-04b", "Program Error");
                HRGN B = piece.symbolArea(line, k + 1, 1);
                CombineRgn(hConnWorkRgn2, hConnWorkRgn1, B, RGN_DIFF);
                if (!hConnWorkRgn2) ReportError("Error #PL-05b", "Program Error");
                clip = hConnWorkRgn2;
                break;
            }
            // Only the symbol at the right end of the piece is taken out, so slot 0 and one work
            // region are enough.
            case Case::StartClipped: {
                from = std::max(x1, l);
                HRGN P = piece.area(from, x2);
                HRGN B = piece.symbolArea(line, k + 1, 0);
                CombineRgn(hConnWorkRgn1, P, B, RGN_DIFF);
                clip = hConnWorkRgn1;
                break;
            }
            case Case::BothClipped: {
                from = std::max(x1, l);
                to = std::min(x2, r);
                HRGN P = piece.area(from, to);
                // The right symbol is cut out only if it lies short of the edge: with r at 600, an
                // x2 of 598 qualifies and 599 does not. Otherwise the base clip stays, and the
                // limited from and to keep the bar inside.
                if (x2 + 1 < r) {
                    HRGN B = piece.symbolArea(line, k + 1, 0);
                    CombineRgn(hConnWorkRgn1, P, B, RGN_DIFF);
                    clip = hConnWorkRgn1;
                }
                break;
            }
            case Case::EndClipped: {
                HRGN A = piece.symbolArea(line, k, 0);
                // The area is built only up to the right edge while the bar itself is drawn to x2,
                // so here the clip is what ends the bar at the date area.
                HRGN P = piece.area(x1, std::min(x2, r));
                CombineRgn(hConnWorkRgn1, P, A, RGN_DIFF);
                clip = hConnWorkRgn1;
                if (x2 + 1 < r) {
                    HRGN B = piece.symbolArea(line, k + 1, 1);
                    CombineRgn(hConnWorkRgn2, hConnWorkRgn1, B, RGN_DIFF);
                    clip = hConnWorkRgn2;
                }
                break;
            }
            }
            // SelectClipRgn works with a copy of the region, so the areas can be deleted right
            // after drawing.
            SelectClipRgn(hdcOut, clip);
            piece.draw(from, to);
            deleteAreas();
        }
    }
    // Puts back the clip of the whole output, so that later drawing is not confined to the last
    // piece.
    SelectClipRgn(hdcOut, baseClip());
    nRegionSlot = -1;
}

} // namespace

void PlotLineBars(int line, int bSample) {
    LogPainterCall("PlotLineBars", {line, bSample});
    if (!lpSched || !hdcOut) return;
    SCHED& s = *lpSched;
    if (!blocksLocked(s)) return;
    const ChartExtent extent = CurrentChartExtent(s);
    if (line < 0 || line > extent.lastRow) return;
    const int last = LastSymbolPosition(s.lpTaskLines[line]);
    for (int i = 0; i < last; ++i) {
        const int32_t sym = extent.SymbolAt(s, line, i);
        if (sym < 0) continue;
        for (int k = 0; k < 2; ++k) {
            // PlotLineConnector reads this flag to know which of the two connectors to draw; it is
            // set back to 0 after the loop.
            bSecondConnector = int16_t(k);
            const SYM2& a = s.lpSym2[sym];
            const int entry = k ? a.nNextStyle2 : a.nNextStyle;
            const int target = k ? a.nNextSym2 : a.nNextSym;
            // Only connectors that run forward to a position on the line pass: with last at 4,
            // symbol 2 may point to 3 or 4, but not to 2 or 5.
            if (entry < 0 || entry > 9 || !(i < target && target <= last)) continue;
            const int fill = s.aPaletteConn.fillColor()[size_t(entry)];
            const int style = s.aPaletteConn.connType()[size_t(entry)];
            const bool filled = style == 1 || style == 4 || style == 6 || (style >= 9 && style <= 19);
            // Second connectors take the plain route even when their style is filled, because
            // plotCase reads only the first connector.
            if (k == 0 && filled) PlotClippedBar(line, i, bSample, fill);
            else PlotLineConnector(line, i, bSample, fill);
        }
    }
    bSecondConnector = 0;
}

void PlotClippedBar(int line, int pos, int bSample, int fill) {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    if (!blocksLocked(s)) return;
    const ChartExtent extent = CurrentChartExtent(s);
    if (line < 0 || line > extent.lastRow) return;
    const int32_t sym = extent.SymbolAt(s, line, pos);
    if (sym < 0) return;
    Connector c;
    if (!connectorAt(s, sym, false, c)) return;
    const int32_t target = c.target <= LastSymbolPosition(s.lpTaskLines[line]) ? extent.SymbolAt(s, line, c.target) : -1;
    if (target < 0) return;
    const int v = devX(s.lpSym2[sym].nSymX);
    const int tx = devX(s.lpSym2[target].nSymX);
    if (tx < v) return;
    // One past the target, so a bar ending at r - 1 already counts as reaching the edge. With l =
    // 100 and r = 500, the ends 150 and 300 are inside, 80 and 300 start-clipped, 80 and 499
    // clipped at both ends, 150 and 600 end-clipped. A bar from 20 to 60 or one starting at 520
    // fits no case and is not drawn.
    const int b = tx + 1;
    const int l = devX(s.nColRightX[0]), r = devX(s.nDateRight);
    if (l < v && b < r) PlotBarInside(line, pos, bSample, fill);
    else if (v <= l && l < b && b < r) PlotBarStartClipped(line, pos, bSample, fill);
    else if (v <= l && b >= r) PlotBarBothClipped(line, pos, bSample, fill);
    else if (l < v && v < r && b >= r) PlotBarEndClipped(line, pos, bSample, fill);
}

void PlotBarInside(int line, int pos, int bSample, int fill) {
    plotCase(Case::Inside, line, pos, bSample, fill);
}
void PlotBarStartClipped(int line, int pos, int bSample, int fill) {
    plotCase(Case::StartClipped, line, pos, bSample, fill);
}
void PlotBarBothClipped(int line, int pos, int bSample, int fill) {
    plotCase(Case::BothClipped, line, pos, bSample, fill);
}
void PlotBarEndClipped(int line, int pos, int bSample, int fill) {
    plotCase(Case::EndClipped, line, pos, bSample, fill);
}

// Draws the whole connector under whatever clip is selected, without building regions. The fill
// comes from the caller; style, pattern and pen come from the palette entry of the connector that
// bSecondConnector selects.
void PlotLineConnector(int line, int pos, int bSample, int fill) {
    if (!lpSched || !hdcOut) return;
    SCHED& s = *lpSched;
    if (!blocksLocked(s)) return;
    if (line < 0 || pos < 0 || line > s.nLineCapacity) return;
    const ChartExtent extent = CurrentChartExtent(s);
    if (line > extent.lastRow) return;
    const int32_t sym = extent.SymbolAt(s, line, pos);
    if (sym < 0) return;
    Connector c;
    if (!connectorAt(s, sym, bSecondConnector != 0, c)) return;
    const int last = LastSymbolPosition(s.lpTaskLines[line]);
    const int32_t target = c.target <= last ? extent.SymbolAt(s, line, c.target) : -1;
    if (target < 0) return;
    int x1 = devX(s.lpSym2[sym].nSymX), x2 = devX(s.lpSym2[target].nSymX);
    const int l = devX(s.nColRightX[0]);
    // Ends at or beyond the limits are pulled inside. With nDateRight at 1000, a target at 950 or
    // later is drawn to 970; a start at or before the left edge moves to 30 units right of it.
    if (x1 <= l) x1 = devX(s.nColRightX[0] + 30);
    if (x2 >= devX(s.nDateRight - 50)) x2 = devX(s.nDateRight - 30);
    const int y = LogicalToDeviceY(s.lpTaskLines[line].nLineY2);
    const double unit = 10 * dPixelsPerUnitY * s.dSymbolSize;
    const int32_t split = lSplitX(s);
    auto part = [&](int a, int b, int endKind) {
        DrawHorzConnector(c.style, hdcOut, dPixelsPerUnitX, dPixelsPerUnitY, a, y, b, unit, bSample, 0, endKind, fill,
                          0, c.pattern, c.penKind, c.penColour);
    };
    const bool sensitive = s.bConnectorsDateSensitive && c.style != 24 && c.style != 25;
    if (x1 < split && split < x2 && sensitive) {
        part(x1, int(split), 1);
        part(int(split), x2, 2);
    } else {
        // An undivided connector that starts after the as-of date still gets end kind 2 when
        // connectors are date-sensitive; otherwise it gets 0.
        part(x1, x2, x1 > split && s.bConnectorsDateSensitive ? 2 : 0);
    }
}

// The caller sets nRegionSlot to 0 or 1 first. Every early return leaves that slot as it was, so
// the caller has to clear it beforehand and cope with a null region.
void MakeSymbolClipRegion(int line, int pos) {
    if (!lpSched || !hdcOut) return;
    SCHED& s = *lpSched;
    if (!blocksLocked(s)) return;
    if (nRegionSlot != 0 && nRegionSlot != 1) return;
    const ChartExtent extent = CurrentChartExtent(s);
    if (line < 0 || line > extent.lastRow) return;
    const int32_t sym = extent.SymbolAt(s, line, pos);
    if (sym < 0) return;
    const SYM1& s1 = s.lpSym1[sym];
    const SYM2& s2 = s.lpSym2[sym];
    const int hour = s1.nSymHour;
    const int minute = int16_t(s.lpSym3[sym].lSymMinute & 0xFFFF);

    // 1. Outside the working day: no area.
    int start = s.nWorkStartHour * 60 + s.nWorkStartMinute, end = s.nWorkEndHour * 60 + s.nWorkEndMinute;
    if (end <= start) start = 0, end = 1440;
    if (!(start == 0 && end == 1440)) {
        const int sh = start / 60, sm = start % 60, eh = end / 60, em = end % 60;
        // Both limits belong to the working day: with 8:00 to 17:00, a symbol at 17:00 passes and
        // one at 17:01 does not.
        if (hour < sh || hour > eh || (hour == sh && minute < sm) || (hour == eh && minute > em)) return;
    }
    // 2. Size.
    const double size = s2.fSymSize >= 0.1f && s2.fSymSize <= 5.0f ? double(s2.fSymSize) : s.dSymbolSize;
    // The scale is kept in tenths, so a size of 1.5 is stored as 15. A symbol's own size counts
    // only from 0.1 to 5.0; outside that range the chart's size applies.
    s.nSymbolScale = TruncToWord(size * 10);
    // 3. The date position in days, as the symbol painter places it.
    const int32_t d = s1.lSymDayNo == 0 ? 1 : s1.lSymDayNo;
    double m = (2.0 * d - 1) / 2;
    if (hour != 12) m += (hour - 12) / 24.0;
    const int W = end - start;
    // A shorter working day is stretched over the full width of a day, with its midpoint at the
    // day's centre. For 8:00 to 17:00, W is 540 and the midpoint is minute 750: on day 3, 12:30
    // gives 2.5 and 17:00 gives 3.0.
    if (W != 1440 || s.bMinutes == 1 || minute != 0) m = (minute + 60.0 * hour - (W / 2.0 + start)) / W + (2.0 * d - 1) / 2;
    const double span = s.lSpanDays > 0 ? double(s.lSpanDays) : 1.0;
    const double dateX = s.nDateLeft + (s.nDateRight - s.nDateLeft) * m / span;
    // 4, 5. Placed at the symbol's x; a date outside the area gives a plain rectangle
    // 6 units inside its edge.
    int x = s2.nSymX;
    const int y = s.lpTaskLines[line].nLineY2;
    const int e = s1.nSymShape >= 0 && s1.nSymShape <= 15 ? s1.nSymShape : -1;
    int shape = e >= 0 ? s.aPaletteSym.shape()[size_t(e)] : 0;
    const int areaLeft = s.nColRightX[0];
    if (dateX < areaLeft) {
        x = areaLeft + 6;
        shape = 60;
    } else if (dateX > s.nDateRight) {
        x = s.nDateRight - 6;
        shape = 60;
    }
    // This also turns the 60 set for dates outside the area into shape 6.
    if (shape > 50) shape = 6;
    // 6. Built at the drawing position less the page offset.
    const POINT off = pageOffset();
    // x and y are logical here, so the device offset is converted back to logical units before it
    // is subtracted.
    DrawSymbol(shape, hdcOut, x - DeviceToLogicalX(int16_t(off.x)), y - DeviceToLogicalY(int16_t(off.y)), 1, -1, 0,
               0, 0, 0, 0, 0, 0, 0);
}
