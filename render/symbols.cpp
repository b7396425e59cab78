/*
 * Draws symbols on the output device, settling colours and fill first and adding marks last.
 * decideLook turns the caller's colours, pattern and date state into a SymbolLook; DrawSymbol then
 * draws an optional circle, the shape from the built-in table or an outline file, and finally the
 * letter and mark lines through DrawSymbolMark. Outline files pass through readOutline, which
 * splits their points into figures, and figurePoints, which converts one figure at a time. State
 * is shared through globals: without a chart in lpSched the symbol functions draw nothing, and
 * region mode needs nRegionSlot set to 0 or 1 before the call.
 */
#include "render/symbols.h"

#include "core/current_chart.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/sched.h"
#include "files/settings_v400.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/profile.h"
#include "render/chart_mapping.h"
#include "render/fonts.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/symbol_outline.h"
#include "render/symbol_shapes.h"
#include "render/text_colours.h"
#include "shell/program_state.h"

#include <cstdlib>
#include <cstring>
#include <string>

int16_t nRegionSlot = -1;
HRGN ahSymbolRegion[2] = {};
char szCustomSymbolName[20] = {};
int16_t bPlainDrawing = 0;

namespace {

int clampColour(int c) { return c >= 0 && c <= 18 ? c : nColorBlack; }

HWND owner() { return lpSched ? lpSched->hwndChart : HWND{}; }

// The colour decisions shared by DrawSymbol and DrawNamedCustomSymbol (their steps 1..5).
struct SymbolLook {
    int fill, outline, mark, pattern;
    bool hollow;   // the date look makes the symbol hollow
    int back;      // the background (hollow) colour
    int brushStyle;
};

// Needs lpSched. Pattern 0 gives brush style 10 and patterns 1..12 give styles 0..11, so pattern 3
// becomes style 2; a pattern outside 0..12 counts as 0.
SymbolLook decideLook(int nDateState, int fill, int outline, int mark, int pattern) {
    const SCHED& s = *lpSched;
    SymbolLook k{};
    k.pattern = pattern < 0 || pattern > 12 ? 0 : pattern;
    k.fill = clampColour(fill);
    k.outline = clampColour(outline);
    k.mark = clampColour(mark);
    k.hollow = nDateState == 1 && s.bSymbolsDateSensitive && !bPlainDrawing;
    // On a printer with fewer than three colours and no grey printing, non-zero colour indexes
    // turn black, while index 0 is kept.
    if (nOutputKind == OUT_PRINTER && !bPrintGrey && nDeviceColors < 3) {
        if (k.fill > 0) k.fill = nColorBlack;
        if (k.mark > 0) k.mark = nColorBlack;
        if (k.outline > 0) k.outline = nColorBlack;
    }
    if (bSampleMode)
        k.back = 0;
    else
        k.back = bPrintGrey ? (s.nBackColor >= 0 && s.nBackColor <= 18 ? s.nBackColor : 0) : 0;
    k.brushStyle = k.pattern >= 1 ? k.pattern - 1 : 10;
    return k;
}

int outlinePenKind(int linePattern) { return linePattern >= 0 && linePattern <= 3 ? linePattern : 0; }

// The circle of marking 2, behind the shape.
void drawMarkCircle(HDC hdc, int x, int y, int radius, int back, int mark) {
    // The circle is filled, so it has to be drawn before the shape or it would cover it.
    SelectChartBrush(hdc, 10, back);
    SelectChartPen(hdc, PEN_THIN, mark);
    const int X = LogicalToDeviceX(int16_t(x)), Y = LogicalToDeviceY(int16_t(y));
    const int rx = ScaleSymbolX(radius), ry = ScaleSymbolY(radius);
    Ellipse(hdc, X - rx, Y - ry, X + rx, Y + ry);
}

void setBackgroundMode(HDC hdc) {
    SetBkMode(hdc, nDeviceTechnology == DT_PLOTTER ? TRANSPARENT : OPAQUE);
    if (bSampleMode) SetBkColor(hdc, RGB(255, 255, 255));
}

// The work blocks of one outline draw: the device points of a figure, a second point
// array, and the grid points of the 15 figures.
struct FigureStore {
    int16_t count[kMaxOutlineFigures];
    OutlinePoint pts[kMaxOutlineFigures][kMaxOutlinePoints];
};

class OutlineWork {
  public:
    // Allocates the blocks; on failure shows message 120 and frees what it got.
    bool Allocate() {
        // Each block is requested only if the one before succeeded, so a last handle that is not
        // null means all three exist.
        hPoints_ = GlobalAlloc(GHND, sizeof(POINT) * kMaxOutlinePoints);
        hPoints2_ = hPoints_ ? GlobalAlloc(GHND, sizeof(POINT) * kMaxOutlinePoints) : HGLOBAL{};
        hFigures_ = hPoints2_ ? GlobalAlloc(GHND, sizeof(FigureStore)) : HGLOBAL{};
        if (hFigures_) {
            points = static_cast<POINT*>(GlobalLock(hPoints_));
            figures = static_cast<FigureStore*>(GlobalLock(hFigures_));
        }
        if (!points || !figures) {
            ShowMessageById(owner(), 120, 0);
            return false;
        }
        return true;
    }
    ~OutlineWork() {
        for (HGLOBAL h : {hPoints_, hPoints2_, hFigures_})
            if (h) {
                GlobalUnlock(h);
                GlobalFree(h);
            }
    }
    POINT* points = nullptr;
    FigureStore* figures = nullptr;
    int figureCount = 0;
    int pointCount = 0; // the file's count

  private:
    HGLOBAL hPoints_{}, hPoints2_{}, hFigures_{};
};

// Reads the symbols folder from the settings file, opens the outline and splits its
// points into figures. False when the file cannot be opened.
bool readOutline(const char* name, OutlineWork& w) {
    // The blocks of w must already be allocated. The folder is read anew on each call, so a
    // changed setting takes effect with the next symbol drawn.
    GetPrivateProfileString("Korbo 4.0", "symbols", "c:\\korbo\\symbols", szSymbolsDir,
                            sizeof szSymbolsDir, "Korbo.Ini");
    const std::string path = std::string(szSymbolsDir) + "\\" + name;
    if (!IsRegularFilePath(path.c_str())) return false;
    const HFILE h = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR) return false;
    const SymbolOutline o = ReadSymbolOutline(h);
    _lclose(h);
    w.pointCount = o.count;
    FigureStore& f = *w.figures;
    int fig = 0;
    f.count[0] = 0;
    for (int i = 0; i < o.count; ++i) {
        int gx = o.points[size_t(i)].x, gy = o.points[size_t(i)].y;
        // The marker is itself the figure's first point. Points (-5,10), (20,10), (20,30),
        // (-8,12), (9,14) give figure 0 three points from (5,10) and figure 1 two from (8,12). A
        // marker at the very start finds figure 0 empty and does not advance.
        if (gx < 0) {
            // A start marker: a new figure from |x|, |y| (the 15th begins again).
            if (f.count[fig] > 0 && fig < kMaxOutlineFigures - 1) ++fig;
            f.count[fig] = 0;
            gx = std::abs(gx);
            gy = std::abs(gy);
        }
        // The index stays below 200 because the reader never returns more than 200 points.
        f.pts[fig][f.count[fig]++] = OutlinePoint{int16_t(gx), int16_t(gy)};
    }
    // The last figure is empty only if the file gave no points, and the result is then 0.
    w.figureCount = f.count[fig] > 0 ? fig + 1 : fig;
    return true;
}

// Grid 1 is -100 units, 21 is 0 and 41 is 100; the magnitude is scaled and the sign restored, as
// in SymbolOffsetX.
int gridOffsetX(int g) {
    const int d = OutlineGridToUnits(g);
    const int v = ScaleSymbolX(std::abs(d));
    return d < 0 ? -v : v;
}
int gridOffsetY(int g) {
    const int d = OutlineGridToUnits(g);
    const int v = ScaleSymbolY(std::abs(d));
    return d < 0 ? -v : v;
}

// The device points of figure k around (x, y) in w.points; their number.
int figurePoints(const OutlineWork& w, int k, int x, int y) {
    const int X = LogicalToDeviceX(int16_t(x)), Y = LogicalToDeviceY(int16_t(y));
    const int n = w.figures->count[k];
    for (int i = 0; i < n; ++i) {
        const OutlinePoint& p = w.figures->pts[k][i];
        w.points[i] = POINT{X + gridOffsetX(p.x), Y + gridOffsetY(p.y)};
    }
    return n;
}

} // namespace

void DrawSymbol(int nShape, HDC hdc, int x, int y, int bMakeRegion, int nDateState, int nFillColor,
                int nMarkKind, int nOutlineColor, int nMarkPos, int nMarkColor, int nFillPattern,
                char chMark, int nLinePattern) {
    if (!lpSched || !hdc) return;
    SymbolLook k = decideLook(nDateState, nFillColor, nOutlineColor, nMarkColor, nFillPattern);
    int fill = k.fill;
    // Pattern 7 and the date look both paint with the background colour, but not in sample mode,
    // where the chosen fill is kept.
    if (!bSampleMode && (k.hollow || k.pattern == 7)) fill = k.back;
    if (bMakeRegion && nRegionSlot != 0 && nRegionSlot != 1) {
        ShowMessageById(owner(), 17, 1);
        return;
    }
    if (nMarkKind == MARK_CIRCLE) drawMarkCircle(hdc, x, y, 150, k.back, k.mark);
    // Shapes 41..59 fall back to shape 0. Numbers matching no branch below, such as 39, draw no
    // shape, yet a mark can still follow.
    if (nShape >= 41 && nShape <= 59) nShape = 0;
    const int pen = outlinePenKind(nLinePattern);
    SelectChartPen(hdc, pen, k.outline);
    setBackgroundMode(hdc);
    if (nShape >= 0 && nShape <= kLastBuiltInShape) {
        DrawBuiltInShape(nShape, hdc, x, y, bMakeRegion, fill, k.brushStyle, k.back, k.outline, pen,
                         ShapeDrawnThin(nShape) ? 0 : 1);
    } else if (nShape == 60 || nShape == 99) {
        // Shape 60 draws nothing itself; it only leaves a region 100 units wide and 200 high
        // around the centre.
        if (bMakeRegion) {
            const int X = LogicalToDeviceX(int16_t(x)), Y = LogicalToDeviceY(int16_t(y));
            StoreSymbolRegion(CreateRectRgn(X - ScaleSymbolX(50), Y - ScaleSymbolY(100),
                                            X + ScaleSymbolX(50), Y + ScaleSymbolY(100)));
        }
        if (nShape == 99)
            DrawCustomSymbol(hdc, x, y, bMakeRegion, fill, k.brushStyle, k.back, k.outline, pen, 1);
    }
    SelectChartPen(hdc, PEN_THIN, k.outline);
    char mark[2] = {chMark, 0};
    // The unsigned cast keeps characters above 127 from comparing as negative. MARK_CIRCLE also
    // gets here but adds no lines.
    if (nMarkKind > 0 || static_cast<unsigned char>(chMark) > ' ')
        DrawSymbolMark(hdc, mark, nMarkKind, x, y, bMakeRegion, k.mark, nMarkPos);
}

// Needs lpSched. The letter is left out in region mode, but the mark lines are drawn in both
// modes.
void DrawSymbolMark(HDC hdc, const char* lpszMark, int nMarkKind, int x, int y, int bMakeRegion,
                    int nMarkColor, int nMarkPos) {
    const SCHED& s = *lpSched;
    const bool letter = lpszMark && static_cast<unsigned char>(lpszMark[0]) > ' ';
    const bool metafile = nOutputKind > OUT_PRINTER;
    if (!bSampleMode && (letter || !hfontOut)) {
        SelectChartFont(hdc, s.hwndChart, FONT_SYMMARK, 0, 0);
        if (metafile && hdcRef) SelectObject(hdcRef, hfontOut);
    }
    const int X = LogicalToDeviceX(int16_t(x)), Y = LogicalToDeviceY(int16_t(y));
    if (!bMakeRegion && letter) {
        SetTextAlign(hdc, TA_LEFT | TA_TOP);
        SetBkMode(hdc, TRANSPARENT);
        // A metafile context cannot report text sizes, so the same font goes into the reference
        // context and the letter is measured there.
        HDC measure = metafile && hdcRef ? hdcRef : hdc;
        const int w = LOWORD(GetTextExtent(measure, lpszMark, 1));
        TEXTMETRIC tm{};
        GetTextMetrics(measure, &tm);
        const int h = tm.tmHeight;
        // With Y 200, height 16 and 120 units scaled to 30, position 0 puts the top at 170,
        // position 2 at 214, others at 192. Sample mode shifts by an eighth of the height instead:
        // 190, 194 and 192.
        int top;
        if (!bSampleMode)
            top = nMarkPos == 0 ? Y - ScaleSymbolY(120) : nMarkPos == 2 ? Y + ScaleSymbolY(120) - h : Y - h / 2;
        else
            top = nMarkPos == 0 ? Y - h / 8 - h / 2 : nMarkPos == 2 ? Y + h / 8 - h / 2 : Y - h / 2;
        SetTextColor(hdc, PaletteColour(nMarkColor));
        TextOut(hdc, X - w / 2, top, lpszMark, 1);
    }
    if (bMakeRegion && (nRegionSlot == 0 || nRegionSlot == 1) && !ahSymbolRegion[nRegionSlot])
        ReportError("Error #SH-02", "Program Error");
    struct Seg {
        int16_t x1, y1, x2, y2;
    };
    // Joins the points without closing them, so closed marks repeat their first point; the list
    // needs at least one.
    auto line = [&](std::initializer_list<ShapeVertex> pts) {
        auto it = pts.begin();
        MoveTo(hdc, X + SymbolOffsetX(it->dx), Y + SymbolOffsetY(it->dy));
        for (++it; it != pts.end(); ++it) LineTo(hdc, X + SymbolOffsetX(it->dx), Y + SymbolOffsetY(it->dy));
    };
    switch (nMarkKind) {
    case MARK_SLASH:
    case MARK_SLASH_THICK:
        SelectChartPen(hdc, nMarkKind == MARK_SLASH ? PEN_THIN : PEN_THICK, nMarkColor);
        line({{-80, -130}, {80, 130}});
        break;
    case MARK_SQUARE:
        SelectChartPen(hdc, PEN_THIN, nMarkColor);
        line({{-120, -120}, {-120, 120}, {120, 120}, {120, -120}, {-120, -120}});
        break;
    case MARK_TRIANGLE_DN:
        SelectChartPen(hdc, PEN_THIN, nMarkColor);
        line({{-145, -145}, {145, -145}, {0, 145}, {-145, -145}});
        break;
    case MARK_BACKSLASH:
        SelectChartPen(hdc, PEN_THICK, nMarkColor);
        line({{80, -130}, {-80, 130}});
        break;
    case MARK_DOUBLE:
        SelectChartPen(hdc, PEN_THICK, nMarkColor);
        line({{-100, -130}, {60, 130}});
        line({{0, -130}, {160, 130}});
        break;
    case MARK_TRIANGLE_UP:
        SelectChartPen(hdc, PEN_THIN, nMarkColor);
        line({{-145, 145}, {145, 145}, {0, -145}, {-145, 145}});
        break;
    default: break;
    }
}

void DrawCustomSymbol(HDC hdc, int x, int y, int /*bMakeRegion*/, int nFillColor, int nBrushStyle,
                      int nHollowColor, int nOutlineColor, int nLinePattern, int bFilled) {
    OutlineWork w;
    if (!w.Allocate()) return;
    auto brush = [&] {
        if (bFilled)
            SelectChartBrush(hdc, nBrushStyle, nFillColor);
        else
            SelectChartBrush(hdc, 10, nHollowColor);
    };
    brush();
    // The global may fill all 20 bytes without a terminator, so it is copied into 21 zeroed bytes.
    char name[sizeof szCustomSymbolName + 1] = {};
    std::memcpy(name, szCustomSymbolName, sizeof szCustomSymbolName);
    if (!readOutline(name, w)) return;
    SelectChartPen(hdc, outlinePenKind(nLinePattern), nOutlineColor);
    if (w.pointCount <= 1) return;
    for (int k = 0; k < w.figureCount; ++k) {
        const int n = figurePoints(w, k, x, y);
        if (n <= 0) continue;
        brush();
        Polygon(hdc, w.points, n);
    }
}

// Draws an outline file named by the caller, with at most a circle as marking; the shape number
// and the letter are ignored.
void DrawNamedCustomSymbol(int /*nShape*/, HDC hdc, int x, int y, int bMakeRegion, int nDateState,
                           int nFillColor, int nMarkKind, int nOutlineColor, int /*nUnused*/,
                           int nMarkColor, int nFillPattern, char /*chMark*/,
                           const char* lpszFileName, int nLinePattern) {
    if (!lpSched || !hdc) return;
    const SCHED& s = *lpSched;
    OutlineWork w;
    if (!w.Allocate()) return;
    // Without a readable file the outline is skipped, but the circle is still drawn and the pen
    // and background mode are still set.
    const bool opened = lpszFileName && readOutline(lpszFileName, w);
    SymbolLook k = decideLook(nDateState, nFillColor, nOutlineColor, nMarkColor, nFillPattern);
    if (bMakeRegion && nRegionSlot != 0 && nRegionSlot != 1) {
        ShowMessageById(owner(), 17, 1);
        return;
    }
    int fill = k.fill;
    // The hollow fill takes the chart's background colour even without bPrintGrey, unlike k.back;
    // pattern 7 then overrides it with colour 0, in sample mode too.
    if (!bSampleMode && k.hollow) fill = s.nBackColor >= 0 && s.nBackColor <= 18 ? s.nBackColor : 0;
    if (k.pattern == 7) fill = 0;
    if (nMarkKind == MARK_CIRCLE) drawMarkCircle(hdc, x, y, 140, k.back, k.mark);
    const int pen = outlinePenKind(nLinePattern);
    SelectChartPen(hdc, pen, k.outline);
    if (opened && w.pointCount > 1) {
        SelectChartBrush(hdc, k.brushStyle, fill);
        for (int f = 0; f < w.figureCount; ++f) {
            const int n = figurePoints(w, f, x, y);
            if (n <= 0) continue;
            Polygon(hdc, w.points, n);
            // Polygon fills and closes the figure; Polyline goes over the edges again with the
            // same pen, leaving out the closing one.
            Polyline(hdc, w.points, n);
        }
    }
    SelectChartPen(hdc, pen, k.outline);
    setBackgroundMode(hdc);
}
