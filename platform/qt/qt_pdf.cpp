// A vector canvas on PDF pages: every primitive as a QPainter call on a QPdfWriter whose
// resolution is the printer's, so device pixels are the page's units.
#include "platform/qt/qt_graphics.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegion>

namespace {

QColor colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The painter stays active from the constructor until close(), and open_ guards the drawing calls
// in between. Outlined shapes set up pen, brush and clip through use(); fills, text, pixels and
// images set only the clip and pass their colours directly. Each call sets the state it needs, so
// nothing depends on the primitive drawn before.
class QtPdfCanvas final : public Canvas {
public:
    QtPdfCanvas(const std::string& path, int w, int h, int dpi, int originX, int originY)
        : writer_(QString::fromStdString(path)), originX_(originX), originY_(originY) {
        writer_.setResolution(dpi);
        // The size in inches times the resolution gives the page back in device pixels: 1200
        // pixels at 600 dpi is 2 inches, or 1200 units. Resolution, size and margins are set
        // before begin() so that they hold for the first page.
        writer_.setPageSize(QPageSize(QSizeF(double(w) / dpi, double(h) / dpi), QPageSize::Inch));
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_.setCreator("Korbo");
        writer_.setTitle("Korbo");
        open_ = painter_.begin(&writer_);
        place();
    }
    ~QtPdfCanvas() override { close(); }
    bool ok() const { return open_; }
    bool newPage() {
        if (!open_ || !writer_.newPage()) return false;
        place();
        return true;
    }
    // Clearing open_ first makes a second close() return false without touching the painter, so
    // the destructor may follow an explicit close.
    bool close() {
        if (!open_) return false;
        open_ = false;
        return painter_.end();
    }

    void polyline(const DrawAttrs& a, const POINT* pts, int n, bool closed) override {
        if (!use(a, false)) return;
        QPolygonF poly = polygonOf(pts, n);
        // drawPolygon adds the edge from the last point to the first; use() was told not to fill,
        // so only the outline appears.
        if (closed)
            painter_.drawPolygon(poly);
        else
            painter_.drawPolyline(poly);
    }
    void polygon(const DrawAttrs& a, const POINT* pts, int n) override {
        if (!use(a, true)) return;
        // The modes differ where an outline crosses itself: the middle of a five-pointed star is
        // filled by winding and left empty by odd-even.
        painter_.drawPolygon(polygonOf(pts, n), a.fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void rectangle(const DrawAttrs& a, const RECT& r) override {
        if (!use(a, true)) return;
        painter_.drawRect(inner(r));
    }
    void ellipse(const DrawAttrs& a, const RECT& r) override {
        if (!use(a, true)) return;
        painter_.drawEllipse(inner(r));
    }
    void roundRect(const DrawAttrs& a, const RECT& r, int ew, int eh) override {
        if (!use(a, true)) return;
        painter_.drawRoundedRect(inner(r), ew / 2.0, eh / 2.0);
    }
    void fillRect(const DrawAttrs& a, const RECT& r, bool) override {
        if (!open_ || a.brush.kind == BrushAttr::Kind::Null) return;
        clip(a);
        QRect q(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // A hatch paints only its lines, so in opaque mode the background colour has to go down
        // first to show between them.
        if (a.brush.kind == BrushAttr::Kind::Hatch && a.bkMode == OPAQUE) painter_.fillRect(q, colour(a.bkColor));
        painter_.fillRect(q, brushOf(a.brush));
    }
    void invertRect(const DrawAttrs&, const RECT&) override {}
    void text(const DrawAttrs& a, const RealizedFont& f, bool underline, const char* s, int n, const int* xs,
              int baseline, const RECT* cell) override {
        // A positive n also guarantees the xs[0] read below.
        if (!open_ || n <= 0) return;
        clip(a);
        if (cell && a.bkMode == OPAQUE)
            painter_.fillRect(QRect(cell->left, cell->top, cell->right - cell->left, cell->bottom - cell->top),
                              colour(a.bkColor));
        QFont font = QtFontOf(f);
        font.setUnderline(underline);
        painter_.setFont(font);
        painter_.setPen(colour(a.textColor));
        painter_.setBrush(Qt::NoBrush);
        // The whole run is drawn as one string from the first position; Qt's font metrics place
        // the characters after it.
        painter_.drawText(QPointF(xs[0], baseline), QtStringFromAnsi(s, n));
    }
    void setPixel(const DrawAttrs& a, int x, int y, COLORREF c) override {
        if (!open_) return;
        clip(a);
        // A pixel becomes a filled square of one unit, which needs no pen.
        painter_.fillRect(QRect(x, y, 1, 1), colour(c));
    }
    void image(const DrawAttrs& a, const RECT& dr, const Surface& src, const RECT& sr, DWORD) override {
        if (!open_ || src.empty()) return;
        clip(a);
        // The QImage wraps the surface's memory without copying it, so src must stay unchanged
        // until drawImage returns. Format_RGB32 ignores the top byte of each pixel.
        QImage img(reinterpret_cast<const uchar*>(src.data()), src.width(), src.height(), src.bytesPerLine(),
                   QImage::Format_RGB32);
        painter_.drawImage(QRect(dr.left, dr.top, dr.right - dr.left, dr.bottom - dr.top), img,
                           QRect(sr.left, sr.top, sr.right - sr.left, sr.bottom - sr.top));
    }

private:
    // Device (0, 0) is the printable area's corner on the page.
    void place() {
        // setTransform replaces the old transform, so calling this for each page does not add the
        // origin up. With an origin of (100, 80), device (0, 0) lands on page unit (100, 80).
        if (open_) painter_.setTransform(QTransform::fromTranslate(originX_, originY_));
    }
    static QPolygonF polygonOf(const POINT* pts, int n) {
        QPolygonF poly;
        // A point names a pixel, and the half unit moves it to that pixel's centre: a vertical
        // line one unit wide at x = 10 runs along 10.5 and covers 10 to 11.
        for (int i = 0; i < n; ++i) poly << QPointF(pts[i].x + 0.5, pts[i].y + 0.5);
        return poly;
    }
    static QRectF inner(const RECT& r) {
        // Insets the outline by half a unit so that a pen one unit wide stays inside the
        // rectangle, whose right and bottom are exclusive. For 10 to 20 the outline runs from 10.5
        // to 19.5 and its ink covers exactly 10 to 20.
        return QRectF(r.left + 0.5, r.top + 0.5, double(r.right) - r.left - 1, double(r.bottom) - r.top - 1);
    }
    static QBrush brushOf(const BrushAttr& b) {
        if (b.kind == BrushAttr::Kind::Null) return Qt::NoBrush;
        if (b.kind == BrushAttr::Kind::Solid) return QBrush(colour(b.color));
        static const Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The hatch number is an index into the table, so the order of the styles matters.
        // Clamping keeps a bad number in range: 9 gives the last style, -1 the first.
        return QBrush(colour(b.color), styles[std::clamp(b.hatch, 0, 5)]);
    }
    void clip(const DrawAttrs& a) {
        if (!a.clip) {
            // Without this the clip of the previous primitive would still apply.
            painter_.setClipping(false);
            return;
        }
        QRegion reg;
        for (const RECT& r : a.clip->rects()) reg += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // The clip region goes through the painter's transform like the drawing does, so both use
        // device coordinates.
        painter_.setClipRegion(reg);
    }
    // Sets pen, brush and clip; false when nothing would show.
    bool use(const DrawAttrs& a, bool filled) {
        if (!open_) return false;
        clip(a);
        if (a.pen.null) {
            painter_.setPen(Qt::NoPen);
        } else {
            QPen pen(colour(a.pen.color));
            // Qt treats width 0 as a cosmetic pen whose thickness ignores scaling; at least 1
            // keeps the line one unit wide.
            pen.setWidth(std::max(a.pen.width, 1));
            pen.setCapStyle(a.pen.width > 1 ? Qt::RoundCap : Qt::FlatCap);
            pen.setJoinStyle(a.pen.width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
            // Dash styles apply only to thin pens, as in GDI; a wider pen is drawn solid.
            if (a.pen.width <= 1) {
                if (a.pen.style == PS_DASH) pen.setStyle(Qt::DashLine);
                if (a.pen.style == PS_DOT) pen.setStyle(Qt::DotLine);
                if (a.pen.style == PS_DASHDOT) pen.setStyle(Qt::DashDotLine);
                if (a.pen.style == PS_DASHDOTDOT) pen.setStyle(Qt::DashDotDotLine);
            }
            painter_.setPen(pen);
        }
        painter_.setBackgroundMode(a.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
        painter_.setBackground(colour(a.bkColor));
        painter_.setBrush(filled ? brushOf(a.brush) : QBrush(Qt::NoBrush));
        // With a null pen, an unfilled shape or one with a null brush leaves no mark, so the
        // caller skips the drawing call.
        return !(a.pen.null && (!filled || a.brush.kind == BrushAttr::Kind::Null));
    }

    QPdfWriter writer_;
    // Declared after the writer so that it is destroyed first; a painter must not outlive the
    // device it paints on.
    QPainter painter_;
    int originX_ = 0;
    int originY_ = 0;
    bool open_ = false;
};

} // namespace

std::unique_ptr<Canvas> OpenQtPdfCanvas(const std::string& path, int widthPx, int heightPx, int dpi, int originX,
                                        int originY) {
    // Rejected before construction because the constructor divides by dpi.
    if (widthPx <= 0 || heightPx <= 0 || dpi <= 0) return nullptr;
    auto c = std::make_unique<QtPdfCanvas>(path, widthPx, heightPx, dpi, originX, originY);
    // begin() fails when, for example, the file cannot be opened for writing.
    if (!c->ok()) return nullptr;
    return c;
}

// A canvas of another kind gives false, as does one already closed.
bool QtPdfNewPage(Canvas& pdf) {
    auto* c = dynamic_cast<QtPdfCanvas*>(&pdf);
    return c && c->newPage();
}

// Call this to learn whether the painter ended properly; the destructor closes too but drops the
// result.
bool QtPdfClose(Canvas& pdf) {
    auto* c = dynamic_cast<QtPdfCanvas*>(&pdf);
    return c && c->close();
}
