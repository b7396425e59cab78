/*
 * Draws the bars that join symbols on a task line, the bent and arrowed lines between two points,
 * and the redraw of one line's symbols. DrawLineConnectors is the entry for a line: it works out
 * the split position and hands over to DrawLineBars, or to PlotLineBars on a plotter. DrawLineBars
 * clips each connection to the date area and passes it, in one or two pieces, to
 * DrawHorzConnector. The split travels in lSplitX and the target device in hdcOut, so both must be
 * set before DrawLineBars runs. The chart blocks must be locked before task lines and symbols are
 * read.
 */
#include "render/connectors.h"

#include "chartwin/symbol_selection.h"
#include "core/chart_blocks.h"
#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/records.h"
#include "core/sched.h"
#include "files/settings_v400.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/chart_units.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/sched_names.h"
#include "render/symbol_labels.h"
#include "render/symbols.h"
#include "render/text_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Receives the region when DrawHorzConnector is called with bRegion set and the style has a closed
// shape. Line styles are drawn instead and leave this handle as it was.
HRGN hConnRegion = HRGN{};
int16_t bSecondConnector = 0;

namespace {

// Angles are turned into degrees and back with this same constant, so its rounding largely cancels
// out. Change it in one place for both directions.
constexpr double kPi = 3.14159;
constexpr int kSolidBrush = 6;

int16_t W(double v) {
    return TruncToWord(v);
}

// Direction in degrees from (tipX, tipY) towards (fromX, fromY), y pointing up; NaN when
// the points coincide.
double directionDegrees(int fromX, int fromY, int tipX, int tipY) {
    // The y difference is reversed because device y grows downwards while the angle is measured
    // with y pointing up. From (0, 0) to the tip (10, 10), dx is -10, dy is 10 and the result is
    // 135, up and to the left as seen from the tip.
    const double dx = double(fromX) - tipX;
    const double dy = double(tipY) - fromY;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (!(r > 0)) return NAN;
    // asin covers only -90 to 90, so points to the left are mirrored and those at the lower right
    // get a full turn added. Straight down stays at -90, which sine and cosine treat like 270.
    double a = std::asin(dy / r) * 180.0 / kPi;
    if (dx < 0) a = 180.0 - a;
    else if (dx > 0 && dy < 0) a += 360.0;
    return a;
}

void line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

struct Band {
    int I, J, Q, A, B, C, S, U, V, Wr, M, N, R, L;
};

// On the chart, y is the middle of the bar in device units; in a sample it is the top and is still
// to be scaled. With y 100 and s 2 the chart bar runs from 80 to 120; a sample with y 10 and both
// factors 1 runs from 10 to 40, with its middle at 25.
Band bandOf(bool sample, double y, double s, double scaleY) {
    Band b{};
    if (!sample) {
        b.I = W(y - 10 * s), b.J = W(y + 10 * s), b.Q = W(y);
        b.A = W(y + 5 * s), b.B = W(y - 5 * s), b.C = W(y + 5 * s);
        b.S = W(y - 2 * s), b.U = W(y + 3.5 * s), b.V = W(y + 7 * s), b.Wr = W(y - 7 * s);
        b.M = W(y - 20 * s), b.N = W(y + 20 * s), b.R = W(y + 20 * s), b.L = W(y + 30 * s);
    } else {
        const double t = y * scaleY;
        b.I = W(t), b.J = W(t + 30 * s), b.Q = W(t + 15 * s);
        b.A = W(t + 5 * s), b.B = W(t + 25 * s), b.C = W(t + 22.5 * s);
        b.S = W(t + 10 * s), b.U = W(t + 20 * s), b.V = W(t + 2 * s), b.Wr = W(t + 28 * s);
        b.M = W(t - 10 * s), b.N = W(t + 40 * s), b.R = W(t + 50 * s), b.L = W(t + 50 * s);
    }
    return b;
}

// A bracket from (x1, edge) to tip height and back at x2; end kind 1 omits the last leg,
// 2 the first, any other kind but 0 draws nothing.
void bracket(HDC dc, int x1, int x2, int edge, int tip, int endKind) {
    // A leg is left out where a bar was cut, at the split or at the right edge, so that two halves
    // drawn with kinds 1 and 2 look like one bracket.
    if (endKind == 0) {
        MoveTo(dc, x1, edge);
        LineTo(dc, x1, tip);
        LineTo(dc, x2, tip);
        LineTo(dc, x2, edge);
    } else if (endKind == 1) {
        MoveTo(dc, x1, edge);
        LineTo(dc, x1, tip);
        LineTo(dc, x2, tip);
    } else if (endKind == 2) {
        MoveTo(dc, x1, tip);
        LineTo(dc, x2, tip);
        LineTo(dc, x2, edge);
    }
}

// The wedge of style 24 or 25 as four or five points.
int wedgePoints(int style, int x1, int x2, const Band& b, POINT* p) {
    // Style 24 grows from nothing at x1 to full height at x2, and 25 shrinks the other way. The
    // last point repeats the first, which is why a triangle counts four.
    if (style == 24) {
        p[0] = {x1, b.J}, p[1] = {x2, b.I}, p[2] = {x2, b.J}, p[3] = {x1, b.J};
    } else {
        p[0] = {x1, b.I}, p[1] = {x2, b.J}, p[2] = {x1, b.J}, p[3] = {x1, b.I};
    }
    return 4;
}

// The values drawStyle and its helpers share for one piece. DrawHorzConnector fills it after its
// clamps, so colours, pen kind and end positions are final here and are not checked again.
struct HorzState {
    HDC dc;
    int x1, x2, endKind;
    Band b;
    bool look;       // the date-sensitive look applies to the whole piece
    bool opaqueHere; // filled shapes draw opaque (screen and printer)
    int penKind, penColour, fillStyle, fillColour, backColour;
    double unit; // the size unit s
};

// Draws a rectangle from x1 to x2 between top and bottom in the fill (or the look's
// background), opaque where the output asks for it.
void filledRect(HorzState& h, int top, int bottom) {
    // The look keeps the outline and swaps the fill for the background colour, so the bar appears
    // empty. The pen stays selected afterwards, and styles 10 to 12 rely on that for the lines
    // they add.
    SelectChartPen(h.dc, h.penKind, h.penColour);
    if (h.look) SelectChartBrush(h.dc, kSolidBrush, h.backColour);
    else SelectChartBrush(h.dc, h.fillStyle, h.fillColour);
    int old = 0;
    if (h.opaqueHere) old = SetBkMode(h.dc, OPAQUE);
    Rectangle(h.dc, h.x1, top, h.x2, bottom);
    if (h.opaqueHere) SetBkMode(h.dc, old);
}

// A line has no fill to empty, so the look shows as a dotted pen instead.
void linePen(HorzState& h) {
    SelectChartPen(h.dc, h.look ? PEN_DOT : h.penKind, h.penColour);
}

// Draws one piece in the given style. Styles 19, 24 and 25 are handled by DrawHorzConnector and
// would draw nothing here, as would an unknown number.
void drawStyle(int style, HorzState& h, double logPixelsY, bool sample) {
    const Band& b = h.b;
    HDC dc = h.dc;
    const int x1 = h.x1, x2 = h.x2;
    switch (style) {
    case 0: linePen(h); line(dc, x1, b.I, x2, b.I); break;
    case 26: SelectChartPen(dc, h.penKind, h.penColour); line(dc, x1, b.I, x2, b.I); break;
    // In opaque mode the background colour fills the gaps of a hatched brush, so it is set before
    // the rectangle is drawn.
    case 1: SetBkColor(dc, PaletteColour(nColorWhite)); filledRect(h, b.I, b.J); break;
    // The bracket's tip lies beyond the normal bar: with y 100 and unit 2 the top is 80 and the
    // tip 60. Styles 5 and 20 reach twice as far as 2 and 3.
    case 2: linePen(h); bracket(dc, x1, x2, b.I, W(b.I - 10 * h.unit), h.endKind); break;
    case 3: linePen(h); bracket(dc, x1, x2, b.J, W(b.J + 10 * h.unit), h.endKind); break;
    case 5: linePen(h); bracket(dc, x1, x2, b.I, W(b.I - 20 * h.unit), h.endKind); break;
    case 20: linePen(h); bracket(dc, x1, x2, b.J, W(b.J + 20 * h.unit), h.endKind); break;
    case 4: filledRect(h, b.B, b.A); break;
    case 6: filledRect(h, b.S, b.U); break;
    case 7: linePen(h); line(dc, x1, (b.I + b.J) / 2, x2, (b.I + b.J) / 2); break;
    case 8: linePen(h); line(dc, x1, b.J, x2, b.J); break;
    case 9: filledRect(h, b.Q, b.J); break;
    case 10:
    case 11:
        // With the look, the separate line and the fill merge into one empty rectangle over the
        // same height. With y 100 and unit 2, style 10 normally fills 110 to 120 and draws a line
        // at 100; with the look it outlines 100 to 120.
        if (h.look) {
            filledRect(h, style == 10 ? b.Q : b.I, b.J);
        } else {
            filledRect(h, style == 10 ? b.C : b.Q, b.J);
            const int ly = style == 10 ? b.Q : b.I;
            line(dc, x1, ly, x2, ly);
        }
        break;
    case 12:
    case 13:
    case 15:
        filledRect(h, b.S, b.U);
        // The pen changes after the rectangle, so the outline keeps the bar's own pen and just the
        // two outer lines become dashed or dotted.
        if (style != 12) SelectChartPen(dc, style == 13 ? PEN_DASH : PEN_DOT, h.penColour);
        line(dc, x1, b.V, x2, b.V);
        line(dc, x1, b.Wr, x2, b.Wr);
        break;
    case 14:
        SelectChartPen(dc, h.penKind, h.penColour);
        line(dc, x1, b.V, x2, b.V);
        line(dc, x1, b.Wr, x2, b.Wr);
        break;
    case 16:
    case 17:
        SelectChartPen(dc, style == 16 ? h.penKind : PEN_DOT, h.penColour);
        line(dc, x1, b.I, x2, b.J);
        line(dc, x1, b.J, x2, b.I);
        break;
    case 18: filledRect(h, b.J, b.R); break;
    case 22: filledRect(h, b.M, b.N); break;
    case 23: filledRect(h, b.J, b.L); break;
    case 21: {
        SelectChartPen(dc, h.look ? PEN_DOT : PEN_DASH, h.penColour);
        // The line is thickened by stacking 2n + 1 lines around the middle, more of them at finer
        // resolutions. The limits are strict: 600 dots per inch gives n = 4 and nine lines, not n
        // = 8.
        int n = 1;
        if (!sample) {
            if (logPixelsY > 1200) n = 16;
            else if (logPixelsY > 600) n = 8;
            else if (logPixelsY > 300) n = 4;
            else if (logPixelsY > 150) n = 2;
        }
        // With the look a single dotted line is enough, whatever the resolution.
        if (h.look) n = 0;
        const int q = b.Q;
        for (int k = -n; k <= n; ++k) line(dc, x1, q + k, x2, q + k);
        break;
    }
    default: break;
    }
}

} // namespace

// Draws one bar piece, or builds its region when bRegion is set. On the chart x1, x2 and y are
// device units; in sample mode they are scaled here. The look is decided from x1 alone, so a piece
// that crosses the split must be cut by the caller, except for the wedges, which are cut here.
void DrawHorzConnector(int style, HDC hdc, double scaleX, double scaleY, int x1, int y, int x2,
                       double size, int bSample, int bRegion, int endKind, int fillColour,
                       int /*bSelected*/, int pattern, int penKind, int penColour) {
    // Styles of 100 and more change this flag for the length of the call. The last line puts it
    // back, so an early return added in between would leave it set for later drawing.
    const int16_t plainBefore = bPlainDrawing;
    SCHED* s = lpSched;
    // 1. Clamps.
    if (pattern < 0 || pattern > 11) pattern = 0;
    if (penKind < 0 || penKind > 3) penKind = 0;
    if (fillColour < 0 || fillColour > 18) fillColour = nColorBlack;
    if (penColour < 0 || penColour > 18) penColour = nColorBlack;
    const bool sample = bSample != 0;
    // 2. Band and, in sample mode, the scaled ends.
    const double sz = std::isfinite(size) ? size : 0.0;
    // A size that is not finite counts as 0, which collapses a chart bar to a line at y.
    const Band b = bandOf(sample, double(y), sz, std::isfinite(scaleY) ? scaleY : 0.0);
    if (sample) {
        const double sx = std::isfinite(scaleX) ? scaleX : 0.0;
        x1 = W(x1 * sx);
        x2 = W(x2 * sx);
    }
    // 3. The look's background colour.
    int backColour = nColorWhite;
    if (!sample && s) {
        backColour = s->nBackColor >= 0 && s->nBackColor <= 18 ? s->nBackColor : nColorWhite;
        // With two colours and no grey printing, each fill other than white becomes black and the
        // background white, so filled and emptied bars can still be told apart.
        if (nDeviceColors <= 2 && !bPrintGrey) {
            backColour = nColorWhite;
            if (fillColour != nColorWhite) fillColour = nColorBlack;
        }
    }
    // 4. Pattern to brush.
    const int fillStyle = pattern >= 1 && pattern <= 5 ? pattern - 1 : kSolidBrush;
    // 5. Styles of 100 and more are drawn plain.
    if (style >= 100) {
        style -= 100;
        // This must come before the look is decided, since lookOn reads the flag. Style 103 is
        // thus drawn as style 3 without the look.
        bPlainDrawing = 1;
    }
    // The range test follows the subtraction, so 130 becomes 30 and then the simple line of style
    // 0.
    if (style > 26 || style < 0) style = 0;
    // 6. The date-sensitive look.
    const int32_t split = s ? lSplitX(*s) : 0;
    const bool lookOn = !sample && s && s->bConnectorsDateSensitive && !bPlainDrawing;
    // A piece that starts exactly on the split gets the look. With the split at 500, the piece
    // from 300 to 500 is drawn normally and the one from 500 to 800 with the look.
    bool look = lookOn && int32_t(x1) >= split;
    // These styles consist of lines alone and keep their own pen on both sides of the split.
    if (style == 14 || style == 16 || style == 17 || style == 26) look = false;

    HorzState h{hdc, x1, x2, endKind, b, look,
                nOutputKind == OUT_SCREEN || nOutputKind == OUT_PRINTER,
                penKind, penColour, fillStyle, fillColour, backColour, sz};
    const double logPixelsY = dLogPixelsY;

    // 7. Region or drawing.
    auto rectRegion = [&](int l, int t, int r, int bt) { hConnRegion = CreateRectRgn(l, t, r, bt); };
    const bool full = style == 1 || style == 9 || style == 10 || style == 11 || (style >= 12 && style <= 17) ||
                      style == 19;
    bool built = false;
    if (bRegion) {
        built = true;
        if (full) rectRegion(x1 + 1, b.I - 1, x2 - 1, b.J + 1);
        else if (style == 4) rectRegion(x1, b.B - 1, x2, b.A + 1);
        else if (style == 6) rectRegion(x1 + 1, b.S - 2, x2 - 1, b.U + 2);
        else if (style == 18) rectRegion(x1 + 1, b.J - 1, x2 - 1, b.R + 1);
        else if (style == 22) rectRegion(x1 + 1, b.M - 1, x2 - 1, b.N + 1);
        else if (style == 23) rectRegion(x1 + 1, b.J - 1, x2 - 1, b.L + 1);
        else if (style == 24 || style == 25) {
            POINT p[5];
            const int n = wedgePoints(style, x1, x2, b, p);
            hConnRegion = CreatePolygonRgn(p, n, ALTERNATE);
        } else {
            // Open shapes have no region of their own, so the call falls through to drawing them
            // even though a region was asked for.
            built = false;
        }
    }
    if (!built) {
        if (style == 19) {
            const int old = SetBkMode(hdc, OPAQUE);
            HorzState h19 = h;
            // The mode has already been made opaque above, so the copy's flag is cleared to keep
            // filledRect from switching it a second time.
            h19.opaqueHere = false;
            filledRect(h19, b.I, b.Q);
            if (h.opaqueHere) SetBkMode(hdc, old);
        } else if (style == 24 || style == 25) {
            const int old = h.opaqueHere ? SetBkMode(hdc, OPAQUE) : 0;
            SelectChartPen(hdc, penKind, penColour);
            // A wedge across the split is cut here because both parts need the height of the
            // slanted edge at that point. DrawLineBars therefore passes styles 24 and 25 whole.
            if (lookOn && x1 < split && split < x2) {
                const int hh = b.J - b.I, w = x2 - x1, d = int(split - x1);
                // The width and distance tests guard the division and the cut; a band without
                // height draws nothing.
                if (hh >= 1 && w >= 1 && d >= 1) {
                    const float slope = float(hh) / float(w);
                    // The height of the slanted edge's change up to the split. With x1 100, x2
                    // 260, the split at 150 and a band from 80 to 120, the slope is 0.25 and k is
                    // 12.5 cut to 12: style 24 is divided at y 108, style 25 at y 92.
                    const int k = W(double(float(d) * slope));
                    const int sx = int(split);
                    SelectChartBrush(hdc, fillStyle, fillColour);
                    if (style == 24) {
                        const POINT a[4] = {{x1, b.J}, {sx, b.J - k}, {sx, b.J}, {x1, b.J}};
                        Polygon(hdc, a, 4);
                        // The part before the split has its own fill and the part after it the
                        // background. Both polygons share the edge at sx, so they meet without a
                        // gap.
                        SelectChartBrush(hdc, kSolidBrush, backColour);
                        const POINT c[5] = {{sx, b.J - k}, {x2, b.I}, {x2, b.J}, {sx, b.J}, {sx, b.J - k}};
                        Polygon(hdc, c, 5);
                    } else {
                        const POINT a[5] = {{x1, b.I}, {sx, b.I + k}, {sx, b.J}, {x1, b.J}, {x1, b.I}};
                        Polygon(hdc, a, 5);
                        SelectChartBrush(hdc, kSolidBrush, backColour);
                        const POINT c[4] = {{sx, b.I + k}, {x2, b.J}, {sx, b.J}, {sx, b.I + k}};
                        Polygon(hdc, c, 4);
                    }
                }
            } else {
                if (look) SelectChartBrush(hdc, kSolidBrush, backColour);
                else SelectChartBrush(hdc, fillStyle, fillColour);
                POINT p[5];
                const int n = wedgePoints(style, x1, x2, b, p);
                Polygon(hdc, p, n);
            }
            if (h.opaqueHere) SetBkMode(hdc, old);
        } else {
            drawStyle(style, h, logPixelsY, sample);
        }
    }
    // 8. End handles of samples.
    if (sample) {
        const double sx = std::isfinite(scaleX) ? scaleX : 0.0;
        SelectChartPen(hdc, PEN_THIN, nColorBlack);
        SelectChartBrush(hdc, kSolidBrush, backColour);
        // The handles are drawn after the bar so that they cover its ends. Each is centred on its
        // end and 10 scaled units wide; the fill is white, since the chart's background colour is
        // not taken over in samples.
        for (int x : {x1, x2}) Rectangle(hdc, W(x - 5 * sx), b.I, W(x + 5 * sx), b.J);
        SelectChartPen(hdc, penKind, penColour);
        SelectChartBrush(hdc, kSolidBrush, backColour);
    }
    // 9. A region that could not be had.
    if (bRegion && !hConnRegion) ReportError("Error #CO-01", "Program Error");
    bPlainDrawing = plainBefore;
}

// Steps from (x2, y2) towards (x1, y1) by at least 1 unit. From (0, 0) to (100, 0) with distance
// 10 the result is (90, 0). The distance is not limited to the line's length, so on a shorter line
// the point lands beyond the start; coinciding points return the end unchanged.
POINT PointBackAlongLine(int x1, int y1, int x2, int y2, int distance) {
    const double a = directionDegrees(x1, y1, x2, y2);
    if (std::isnan(a)) return {x2, y2};
    const double d = std::max(distance, 1);
    const double r = a * kPi / 180.0;
    return {W(x2 + d * std::cos(r)), W(y2 - d * std::sin(r))};
}

// Draws a head whose two corners lie 15 degrees either side of the shaft, seen from the tip. The
// pen and brush are those already selected in hdc, so the caller must choose them first. Without a
// direction, when both points coincide, nothing is drawn.
void DrawArrowHead(HDC hdc, int fromX, int fromY, int tipX, int tipY, int length, int bFilled) {
    LogPainterCall("DrawArrowHead", {fromX, fromY, tipX, tipY, length, bFilled});
    const double a = directionDegrees(fromX, fromY, tipX, tipY);
    if (std::isnan(a)) return;
    // A sample takes the length as it is, while the chart scales it: length 10 at 0.1 pixels per
    // unit gives 13.5.
    double len = bSampleMode ? double(length) : length * 13.5 * dPixelsPerUnitY;
    // Written as a negated test so that a length that is not a number also becomes 1.
    if (!(len >= 1.0)) len = 1.0;
    auto corner = [&](double deg) {
        const double r = deg * kPi / 180.0;
        return POINT{W(tipX + len * std::cos(r)), W(tipY - len * std::sin(r))};
    };
    const POINT c1 = corner(a + 15), c2 = corner(a - 15);
    auto outline = [&] {
        MoveTo(hdc, c1.x, c1.y);
        LineTo(hdc, tipX, tipY);
        LineTo(hdc, c2.x, c2.y);
        // The path returns to its first corner, which closes the triangle; LineTo leaves out its
        // end pixel, so stopping short would show.
        LineTo(hdc, c1.x, c1.y);
    };
    outline();
    if (bFilled) {
        const POINT p[3] = {c1, {tipX, tipY}, c2};
        Polygon(hdc, p, 3);
    } else {
        outline();
    }
}

// Joins two points with one of nine shapes, numbered 0 to 8; other numbers draw nothing. Outside
// samples a negative y2 means that the target has no place on the page, and the bent shapes then
// run to the bottom of the line area.
void DrawVertConnector(HDC hdc, double scaleX, double scaleY, int x1, int y1, int x2, int y2,
                       double size, int bSample, int penKind, int colour, int shape) {
    LogPainterCall("DrawVertConnector",
                   {int32_t(TruncToLong(scaleX * 1000)), int32_t(TruncToLong(scaleY * 1000)), x1, y1, x2, y2,
                    int32_t(TruncToLong(size * 1000)), bSample, penKind, colour, shape});
    SCHED* s = lpSched;
    const bool sample = bSample != 0;
    SelectChartPen(hdc, penKind, colour);
    int g = 0, q = 0, bottom = 0;
    if (sample || !s) {
        g = y2 - y1;
        q = (x2 - x1) / 2;
    } else {
        const int per = s->nLinesPerPage > 0 ? s->nLinesPerPage : 7;
        // The height of one row, at least 5, whose half is the first vertical step. A line area
        // 700 high with 7 lines gives g 100 and h 50.
        g = (LogicalToDeviceY(s->nLinesBottom) - LogicalToDeviceY(s->nLinesTop)) / per;
        g = std::max(g, 5);
        // A negative x is replaced by the edge of the date area, but just for measuring the side
        // step q; the drawing below still uses x1 and x2.
        const int ax1 = x1 < 0 ? LogicalToDeviceX(s->nDateLeft) : x1;
        const int ax2 = x2 < 0 ? LogicalToDeviceX(s->nDateRight) : x2;
        q = W(LogicalToDeviceX(150) * (std::isfinite(s->dSymbolSize) ? s->dSymbolSize : 0.0));
        const int dist = std::abs(ax2 - ax1);
        if (ax2 < ax1) q = -q;
        // q already points towards the target here. When it would overshoot, the bend moves
        // halfway: with q 40 and ends at 100 and 130, q becomes 15.
        if (std::abs(q) > dist) q = (ax2 - ax1) / 2;
        bottom = LogicalToDeviceY(s->nLinesBottom);
    }
    if (colour >= 0 && colour <= 18) SelectChartBrush(hdc, kSolidBrush, colour);
    const int h = g / 2;
    const double sx = std::isfinite(scaleX) ? scaleX : 0.0;
    const double sz = std::isfinite(size) ? size : 0.0;
    const bool off = !sample && y2 < 0;
    switch (shape) {
    case 0:
    case 8:
        MoveTo(hdc, x1, y1);
        if (off) {
            // The target is off the page, so shape 8 gets no arrowhead here.
            LineTo(hdc, x1, y1 + h);
            LineTo(hdc, x2, y1 + h);
            LineTo(hdc, x2, bottom);
            break;
        }
        {
            // The crossing runs half a row from the start, on the side of the target. With y1 200,
            // y2 600 and g 100 it lies at 250; for a target above, at 150.
            const int ym = sample || y2 > y1 ? y1 + h : y1 - h;
            LineTo(hdc, x1, ym);
            LineTo(hdc, x2, ym);
            if (shape == 0) {
                LineTo(hdc, x2, y2);
            } else if (sample) {
                LineTo(hdc, x2, y2);
                DrawArrowHead(hdc, x2, ym, x2, y2, W(10 * sz), 1);
            } else {
                // On the chart the line and its arrow tip stop 10 device units short of the target
                // point, while in a sample they reach it.
                const POINT p = PointBackAlongLine(x2, ym, x2, y2, 10);
                LineTo(hdc, p.x, p.y);
                DrawArrowHead(hdc, x2, ym, p.x, p.y, W(10 * sz), 1);
            }
        }
        break;
    case 1: line(hdc, x1, y1, x2, y2); break;
    case 2: {
        const POINT p = PointBackAlongLine(x1, y1, x2, y2, 10);
        line(hdc, x1, y1, p.x, p.y);
        DrawArrowHead(hdc, x1, y1, p.x, p.y, W((sample ? 10 : 15) * sz), 1);
        break;
    }
    case 3:
        line(hdc, x1, y1, x2, y2);
        DrawArrowHead(hdc, x1, y1, x2, y2, W((sample ? 10 : 15) * sx), 1);
        DrawArrowHead(hdc, x2, y2, x1, y1, W((sample ? 10 : 15) * sx), 1);
        break;
    case 4:
        // Drawn from the second point back to the first, so the head sits at the start.
        line(hdc, x2, y2, x1, y1);
        DrawArrowHead(hdc, x2, y2, x1, y1, W(15 * sx), 1);
        break;
    case 5:
        MoveTo(hdc, x1, y1);
        LineTo(hdc, x2, y1);
        LineTo(hdc, x2, off ? bottom : y2);
        break;
    case 6:
        MoveTo(hdc, x1, y1);
        if (off) {
            // The turn towards x2 would lie at the target's height, off the page, so only the
            // downward leg remains.
            LineTo(hdc, x1, bottom);
        } else {
            LineTo(hdc, x1, y2);
            LineTo(hdc, x2, y2);
        }
        break;
    case 7:
        MoveTo(hdc, x1, y1);
        LineTo(hdc, x1 + q, y1);
        if (off) {
            LineTo(hdc, x2, bottom);
        } else {
            LineTo(hdc, x1 + q, y2);
            LineTo(hdc, x2, y2);
        }
        break;
    default: break;
    }
}

namespace {

// The position is narrowed to 16 bits first, so callers must keep it within that range.
int devX(int x) {
    return LogicalToDeviceX(int16_t(x));
}

} // namespace

// Prepares and draws the bars of one task line. It leaves the line's split position in lSplitX,
// where DrawLineBars and DrawHorzConnector read it, so it has to run before them for each line.
void DrawLineConnectors(HWND pane, int line, int bSample) {
    LogPainterCall("DrawLineConnectors",
                   {int32_t(pane.id), line, bSample, lpSched ? lSplitX(*lpSched) : 0});
    if (!lpSched) return;
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked) {
        ShowMessageById(s.hwndChart, 21, kMessagePlain);
        return;
    }
    bSecondConnector = 0;
    ahSymbolRegion[0] = HRGN{};
    ahSymbolRegion[1] = HRGN{};
    nRegionSlot = -1;
    const ChartExtent extent = CurrentChartExtent(s);
    if (line < 0 || line > extent.lastRow) return;
    const TASKLINE& t = s.lpTaskLines[line];
    // The as-of position is the default; a line with an offset direction of 0 or 1 replaces it
    // with a date that many days earlier or later.
    lSplitX(s) = lAsOfX(s);
    if (t.nDateOffsetDir == 0 || t.nDateOffsetDir == 1) {
        const int64_t asOf = DayNumberFromDate(&s.dtAsOf);
        const int64_t d = t.nDateOffsetDir == 0 ? asOf - t.nDateOffsetDays : asOf + t.nDateOffsetDays;
        const int64_t span = s.lSpanDays > 0 ? s.lSpanDays : 1;
        // Maps the day onto the date area in proportion to the span, in 64 bits so that the
        // product can't overflow. With edges 1000 and 9000, a span of 80, as-of day 40 and 10 days
        // earlier, d is 30 and x is 4000.
        int64_t x = s.nDateLeft + (int64_t(s.nDateRight) - s.nDateLeft) * d / span;
        // Limited before devX narrows it to 16 bits. The min and max keep the bounds in order, as
        // std::clamp requires, even if the edges are swapped.
        x = std::clamp<int64_t>(x, std::min(s.nDateLeft, s.nDateRight), std::max(s.nDateLeft, s.nDateRight));
        lSplitX(s) = devX(int(x));
    }
    const int32_t left = devX(s.nDateLeft), right = devX(s.nDateRight);
    // Repeated in device units because the default as-of position has not been through the clamp
    // above.
    if (lSplitX(s) < left) lSplitX(s) = left;
    if (lSplitX(s) > right) lSplitX(s) = right;
    if (t.nLastSym < 0 || t.nLastSym > kMaxSymbolPosition) return;
    if (nDeviceTechnology == DT_PLOTTER) PlotLineBars(line, 0);
    else DrawLineBars(line, 0);
}

// Walks the line's symbols and draws up to two outgoing connections from each. Expects lSplitX to
// hold this line's split, as DrawLineConnectors leaves it.
void DrawLineBars(int line, int /*bSample*/) {
    if (!lpSched || !hdcOut) return;
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked) {
        ShowMessageById(s.hwndChart, 21, kMessagePlain);
        return;
    }
    const ChartExtent extent = CurrentChartExtent(s);
    if (line < 0 || line > extent.lastRow) return;
    const TASKLINE& t = s.lpTaskLines[line];
    // Bars lying wholly within the last 50 units before the right edge are dropped, and one that
    // ends there is extended to the edge.
    const int c = devX(s.nDateRight - 50);
    const int l = devX(s.nColRightX[0]);
    const int y = LogicalToDeviceY(t.nLineY2);
    const double unit = 10 * dPixelsPerUnitY * s.dSymbolSize;
    const int last = LastSymbolPosition(t);
    if (last < 1) return;
    const int32_t split = lSplitX(s);
    for (int j = 0; j < last; ++j) {
        const int32_t sym = extent.SymbolAt(s, line, j);
        if (sym < 0) continue;
        const SYM2& a = s.lpSym2[sym];
        const int16_t targets[2] = {a.nNextSym, a.nNextSym2};
        const int16_t entries[2] = {a.nNextStyle, a.nNextStyle2};
        for (int k = 0; k < 2; ++k) {
            const int p = entries[k];
            // A style entry outside 0 to 9 means no connection; the test also guards the palette
            // lookups below.
            if (p < 0 || p > 9) continue;
            int fill = s.aPaletteConn.fillColor()[size_t(p)];
            if (fill < 0 || fill > 18) fill = nColorBlack;
            const int style = s.aPaletteConn.connType()[size_t(p)];
            const int pattern = s.aPaletteConn.fillPattern()[size_t(p)];
            const int penKind = s.aPaletteConn.linePattern()[size_t(p)];
            const int penColour = s.aPaletteConn.lineColor()[size_t(p)];
            const int w = targets[k];
            // Targets are positions on the same line and must lie further on, so backward links
            // and links to itself are skipped.
            if (!(j < w && w <= last)) continue;
            const int32_t other = extent.SymbolAt(s, line, w);
            if (other < 0) continue;
            int x1 = devX(a.nSymX);
            int x2 = devX(s.lpSym2[other].nSymX);
            if (!(x1 < x2)) continue;
            if (x1 <= l && x2 <= l) continue;
            if (x1 >= c && x2 >= c) continue;
            // With limits l 100 and c 900 and the right edge at 950, a bar from 50 to 400 is drawn
            // from 100 to 400, and one from 500 to 920 from 500 to 950 with its right leg left
            // out.
            if (x1 <= l) x1 = l;
            const bool clipped = x2 >= c;
            if (clipped) x2 = devX(s.nDateRight);
            auto piece = [&](int from, int to, int endKind) {
                DrawHorzConnector(style, hdcOut, dPixelsPerUnitX, dPixelsPerUnitY, from, y, to, unit, 0, 0,
                                  endKind, fill, 0, pattern, penKind, penColour);
            };
            // The bar is cut in two so that each piece gets one look. Styles 24 and 25 are cut
            // later along their slope, and 26 has no look.
            if (x1 < split && split < x2 && s.bConnectorsDateSensitive && style != 24 && style != 25 &&
                style != 26) {
                piece(x1, int(split), 1);
                piece(int(split), x2, 2);
            } else {
                piece(x1, x2, clipped ? 1 : 0);
            }
        }
    }
}

namespace {

// Shifts the window origin to the scrolled position on the screen; other outputs are left alone.
// The left pane follows vertical scrolling but not horizontal.
void setScrollOrigin(HDC dc, const SCHED& s, bool leftPane) {
    if (nOutputKind != OUT_SCREEN) return;
    SetWindowOrg(dc, leftPane ? 0 : s.nScrollX * nScrollStepX, s.nScrollY * nScrollStepY);
}

// hdcOut is dc while the routine draws.
struct OutputOn {
    // The destructor puts the former device back on every way out of the scope, so hdcOut does not
    // keep pointing at a borrowed dc.
    HDC saved;
    explicit OutputOn(HDC dc) : saved(hdcOut) { hdcOut = dc; }
    ~OutputOn() { hdcOut = saved; }
};

} // namespace

// Redraws the symbol named by Select_LineNo and nSelSymbol, then sets nSelSymbol to -1. A caller
// that draws several must set it again before each call. A line outside the page returns early
// with the selection kept.
void DrawSelectedSymbol(HDC dc) {
    if (!lpSched) return;
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked) LockChartBlocks();
    if (s.Select_LineNo < s.nPageFirstLine || s.Select_LineNo > s.nPageLastLine || s.nSelSymbol < 0 || !dc)
        return;
    const ChartExtent extent = CurrentChartExtent(s);
    if (extent.SymbolAt(s, s.Select_LineNo, s.nSelSymbol) < 0) {
        // The position holds no symbol, so the selection is dropped rather than tried again.
        s.nSelSymbol = -1;
        return;
    }
    OutputOn on(dc);
    setScrollOrigin(dc, s, false);
    SelectChartPen(dc, PEN_THIN, nColorBlack);
    bSymSelBoxShown = 0;
    SelectChartBrush(dc, kSolidBrush, s.nBackColor >= 0 && s.nBackColor <= 18 ? s.nBackColor : nColorWhite);
    DrawSymbolWithLabels(s.Select_LineNo, s.nSelSymbol, 0);
    s.nSelSymbol = -1;
    // The stock font replaces whatever font the label drawing left selected, since a font must not
    // be deleted while a dc holds it.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

// Redraws a whole line, connectors first and then its symbols, so that the symbols lie on top of
// the bar ends. Lines outside the page just clear the selection.
void DrawNewSymbolConnector(HDC dc) {
    if (!lpSched || !dc) return;
    SCHED& s = *lpSched;
    if (!s.bBlocksLocked) LockChartBlocks();
    const HWND pane = hwndDrawPane ? hwndDrawPane : s.hwndMainPane;
    if (nOutputKind == OUT_SCREEN) {
        setScrollOrigin(dc, s, pane == s.hwndLeftPane);
        if (pane != s.hwndMainPane && pane != s.hwndChart) return;
    }
    const int line = s.Select_LineNo;
    const ChartExtent extent = CurrentChartExtent(s);
    if (line < s.nPageFirstLine || line > s.nPageLastLine || line < 0 || line > extent.lastRow) {
        s.nSelSymbol = -1;
        return;
    }
    {
        OutputOn on(dc);
        const HWND savedPane = hwndDrawPane;
        // The main pane stands in as the drawing pane while the connectors are drawn, and the
        // former one is restored straight after.
        hwndDrawPane = s.hwndMainPane;
        DrawLineConnectors(pane, line, 0);
        hwndDrawPane = savedPane;
    }
    const int last = LastSymbolPosition(s.lpTaskLines[line]);
    for (int i = 0; i <= last; ++i) {
        // Set anew on each pass because DrawSelectedSymbol resets it. A position without a symbol
        // is skipped there, so gaps in the line do no harm.
        s.nSelSymbol = int16_t(i);
        DrawSelectedSymbol(dc);
    }
    s.nSelSymbol = -1;
}
