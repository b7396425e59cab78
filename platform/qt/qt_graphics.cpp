// The program's drawing backend: shapes and glyphs rasterised by QPainter without
// antialiasing on scratch images, faces from the catalogue's font files at pixel sizes
// (hinting off, no shaping, no kerning), and the system's printers.
#include "platform/qt/qt_graphics.h"

#include "platform/font_catalogue.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QScreen>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>

namespace {

// The characters 0x80..0x9F of Windows-1252 (0 for the unassigned ones).
const char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80..0x9F a Windows-1252 byte equals its Unicode code point, so only that range goes
// through the table: 0x80 becomes U+20AC. An unassigned byte such as 0x81 finds 0 there and keeps
// its own value instead of turning into a null character.
QChar ansiChar(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) {
        char16_t u = kCp1252High[c - 0x80];
        return QChar(u ? u : c);
    }
    return QChar(c);
}

struct FontFiles {
    bool loaded = false;
    std::map<std::string, bool> families; // family -> all its files loaded
};

FontFiles& fontFiles() {
    static FontFiles f;
    return f;
}

// Registers the catalogue's files with Qt once per run. The flag is set before the loop, so a file
// that failed is not tried again. One failed file marks its whole family false, though the
// family's other files stay registered.
void loadFontFiles() {
    FontFiles& f = fontFiles();
    if (f.loaded) return;
    f.loaded = true;
    for (const CatalogueFiles& fam : CatalogueFontFiles()) {
        bool all = true;
        for (const std::string& file : fam.files) {
            int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
            if (id < 0) all = false;
        }
        f.families[fam.family] = all;
    }
}

// Both faceDesign and realize build their fonts here, so what is measured and what is drawn share
// the same settings. The size is raised to at least 1 because Qt accepts only pixel sizes above
// zero.
QFont makeFont(const FontRequest& r) {
    QFont font(QString::fromStdString(r.family));
    font.setPixelSize(std::max(r.emPixels, 1));
    font.setBold(r.bold);
    font.setItalic(r.italic);
    // 100 is the unstretched width and is left at Qt's default; other values are held to the
    // 1..4000 that Qt accepts.
    if (r.stretch != 100) font.setStretch(std::clamp(r.stretch, 1, 4000));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferNoShaping));
    font.setKerning(false);
    return font;
}

// Reads the rows of a scratch image into spans (offset by the image's place).
void scan(const QImage& img, int ox, int oy, std::vector<Span>& out) {
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0, w = img.width();
        // Each run of pixels with alpha 128 or more becomes one half-open span: with pixels 2, 3
        // and 5 set, the row gives [2,4) and [5,6), before the offset is added.
        while (x < w) {
            while (x < w && qAlpha(row[x]) < 128) ++x;
            if (x >= w) break;
            int start = x;
            while (x < w && qAlpha(row[x]) >= 128) ++x;
            out.push_back(Span{y + oy, start + ox, x + ox});
        }
    }
}

// One image shared by all calls, which only grows. It can be larger than asked for and still holds
// the last shape's pixels, so the caller must clear the part it uses and be done with it before
// the next call.
QImage& scratch(int w, int h) {
    static QImage img;
    if (img.width() < w || img.height() < h)
        img = QImage(std::max(w, img.width()), std::max(h, img.height()), QImage::Format_ARGB32_Premultiplied);
    return img;
}

int16_t dmPaperOf(const QPageSize& ps) {
    switch (ps.id()) {
    case QPageSize::Letter: return 1;
    case QPageSize::Legal: return 5;
    case QPageSize::A3: return 8;
    case QPageSize::A4: return 9;
    // A size without a code here gives 0; systemPrinters still lists it, with its width and height
    // in inches.
    default: return 0;
    }
}

} // namespace

void EnsureQtGui() {
    // An application the program already made is kept as it is. One must exist before the fonts
    // are loaded, since Qt's font database needs it.
    if (!QCoreApplication::instance()) {
        // This application only draws and measures; it never shows a window.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QGuiApplication keeps references to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "korbo";
        static char* argv[] = {name, nullptr};
        // Lives for the rest of the run.
        new QGuiApplication(argc, argv);
    }
    loadFontFiles();
}

// Converts byte by byte, so n bytes give exactly n characters. The text needs no terminator, and
// null bytes within it are kept.
QString QtStringFromAnsi(const char* s, int n) {
    QString out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.append(ansiChar(static_cast<unsigned char>(s[i])));
    return out;
}

// Valid only between realize and release: native is dereferenced without a null check.
const QFont& QtFontOf(const RealizedFont& f) { return *static_cast<const QFont*>(f.native); }

// Draws the shape on a cleared scratch image and reads the covered pixels back as spans within
// `limit`. A pen width of 0 gives the inside, any other width the outline, so a filled and
// outlined shape takes two calls. Spans are appended; what `out` already holds stays.
void QtGraphicsBackend::shapeSpans(const ShapeGeom& g, int penWidth, const RECT& limit, std::vector<Span>& out) {
    // The shape's bounds, widened by the pen.
    int64_t l, t, r, b;
    if (g.kind == ShapeGeom::Kind::Ellipse || g.kind == ShapeGeom::Kind::RoundRect) {
        l = g.box.left;
        t = g.box.top;
        r = g.box.right;
        b = g.box.bottom;
    } else {
        if (g.points.empty()) return;
        l = r = g.points[0].x;
        t = b = g.points[0].y;
        for (const POINT& p : g.points) {
            l = std::min<int64_t>(l, p.x);
            // Right and bottom are exclusive, hence the 1: a single point at x = 5 covers [5,6).
            r = std::max<int64_t>(r, p.x + 1);
            t = std::min<int64_t>(t, p.y);
            b = std::max<int64_t>(b, p.y + 1);
        }
    }
    // Half the pen reaches beyond the outline, and 2 more pixels allow for rounding. Points from x
    // = 10 to 20 give bounds of [10,21); a pen of 5 pads them by 4 to [6,25). Clipping to the
    // limit then also keeps a huge shape from needing a huge image.
    int pad = penWidth / 2 + 2;
    l = std::max<int64_t>(l - pad, limit.left);
    t = std::max<int64_t>(t - pad, limit.top);
    r = std::min<int64_t>(r + pad, limit.right);
    b = std::min<int64_t>(b + pad, limit.bottom);
    if (l >= r || t >= b) return;
    int w = static_cast<int>(r - l), h = static_cast<int>(b - t);
    QImage& full = scratch(w, h);
    // A view of the scratch image's top left w by h pixels, sharing its memory and row stride.
    // Clearing and scanning therefore cost only the shape's own area.
    QImage img(full.bits(), w, h, full.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
    // Without this, pixels left by an earlier shape would come back as spans of this one.
    for (int y = 0; y < h; ++y) std::fill_n(reinterpret_cast<QRgb*>(img.scanLine(y)), w, 0u);
    {
        // The painter lives in its own block so that it has finished with the image before scan
        // reads it.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Puts the point (l, t) at the image's first pixel; scan adds the same offset back.
        p.translate(-double(l), -double(t));
        QPolygonF poly;
        for (const POINT& pt : g.points) poly << QPointF(pt.x, pt.y);
        // Outlines and insides of boxes run through the centres of the edge pixels.
        QRectF box(g.box.left + 0.5, g.box.top + 0.5, double(g.box.right) - g.box.left - 1,
                   double(g.box.bottom) - g.box.top - 1);
        if (penWidth == 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            switch (g.kind) {
            case ShapeGeom::Kind::Polygon:
            case ShapeGeom::Kind::Polyline:
                // Mode 2 also fills areas that the outline winds round more than once; any other
                // mode leaves them out by the even-odd rule. A polyline is filled as if closed.
                p.drawPolygon(poly, g.fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
                break;
            case ShapeGeom::Kind::Ellipse: p.drawEllipse(box); break;
            case ShapeGeom::Kind::RoundRect: {
                QPainterPath path;
                path.addRoundedRect(box, g.cornerWidth / 2.0, g.cornerHeight / 2.0);
                p.drawPath(path);
                break;
            }
            }
        } else {
            QPen pen(Qt::white);
            if (penWidth <= 1) {
                // Width 0 is Qt's cosmetic pen, one pixel wide under any transform. The square cap
                // makes a line include its end point, which Qt's flat cap leaves out.
                pen.setWidth(0);
                pen.setCapStyle(Qt::SquareCap);
            } else {
                pen.setWidth(penWidth);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
            }
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // The box's right and bottom are exclusive, so the outline ends one pixel earlier:
            // left 10 and right 20 draw from 10 to 19.
            QRectF inner(g.box.left, g.box.top, double(g.box.right) - g.box.left - 1,
                         double(g.box.bottom) - g.box.top - 1);
            switch (g.kind) {
            case ShapeGeom::Kind::Polygon: p.drawPolygon(poly); break;
            case ShapeGeom::Kind::Polyline: p.drawPolyline(poly); break;
            case ShapeGeom::Kind::Ellipse: p.drawEllipse(inner); break;
            case ShapeGeom::Kind::RoundRect:
                p.drawRoundedRect(inner, g.cornerWidth / 2.0, g.cornerHeight / 2.0);
                break;
            }
        }
    }
    scan(img, static_cast<int>(l), static_cast<int>(t), out);
}

FaceDesign QtGraphicsBackend::faceDesign(const std::string& family) {
    EnsureQtGui();
    FaceDesign d;
    // The size of 100 is arbitrary for the values read from the font's tables, which are in design
    // units.
    QFont font = makeFont(FontRequest{family, 100, 100, false, false});
    d.resolvedFamily = QFontInfo(font).family().toStdString();
    // A family that more than one foundry offers is named with its foundry: "Name [F]".
    std::string name = d.resolvedFamily;
    if (size_t b = name.find(" ["); b != std::string::npos && name.back() == ']') name.resize(b);
    // Qt silently substitutes another face for a missing one, so the resolved name must match, and
    // every catalogue file of the family must have loaded. A family the catalogue lacks is entered
    // as false by the lookup, so it counts as not found even when the system has it.
    d.found = name == family && fontFiles().families[family];
    QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid()) {
        d.unitsPerEm = static_cast<int>(raw.unitsPerEm());
        QByteArray os2 = raw.fontTable("OS/2");
        // In the OS/2 table usWinAscent is at byte 74 and usWinDescent at 76, two big-endian bytes
        // each, so 78 bytes are needed to read both.
        if (os2.size() >= 78) {
            d.winAscent = qFromBigEndian<quint16>(os2.constData() + 74);
            d.winDescent = qFromBigEndian<quint16>(os2.constData() + 76);
        }
    }
    // Without usable values the cell is estimated from the em: 1000 units give 900 up and 200
    // down.
    if (d.winAscent + d.winDescent <= 0) {
        d.winAscent = d.unitsPerEm * 9 / 10;
        d.winDescent = d.unitsPerEm / 5;
    }
    return d;
}

// Allocates the QFont that f.native then owns until release. The old pointer is overwritten
// without being freed, so `f` must not hold a font already.
bool QtGraphicsBackend::realize(RealizedFont& f) {
    EnsureQtGui();
    auto* font = new QFont(makeFont(f.request));
    QFontMetrics m(*font);
    QFontMetricsF mf(*font);
    f.ascent = m.ascent();
    f.descent = m.descent();
    f.leading = std::max(m.leading(), 0);
    f.avgWidth = m.averageCharWidth();
    f.maxWidth = m.maxWidth();
    f.underlinePos = std::max(m.underlinePos(), 1);
    f.lineThickness = std::max(m.lineWidth(), 1);
    // Advances stay fractional, so a caller can add up a line without gathering rounding errors.
    // Control codes get 0, in line with glyph, which draws nothing for them.
    for (int c = 0; c < 256; ++c) f.advance[c] = c < 0x20 ? 0.0 : mf.horizontalAdvance(ansiChar(static_cast<unsigned char>(c)));
    f.native = font;
    return true;
}

void QtGraphicsBackend::release(RealizedFont& f) {
    delete static_cast<QFont*>(f.native);
    // Cleared so that a second release does nothing and glyph returns an empty mask.
    f.native = nullptr;
}

// Draws one character, finds the tight box around its ink and copies that box as one byte per
// pixel, 1 for ink. Control codes, a released font and characters without ink, such as a space,
// leave the mask empty.
void QtGraphicsBackend::glyph(const RealizedFont& f, unsigned char c, GlyphMask& out) {
    out = GlyphMask{};
    if (c < 0x20 || !f.native) return;
    const QFont& font = QtFontOf(f);
    int em = std::max(f.request.emPixels, 1);
    // Room for overhangs (italics, accents) around the character's cell.
    int pad = em / 3 + 2;
    // With an em of 12 the pad is 6, so an advance of 6.4 gives a width of 7 + 12 = 19.
    int w = static_cast<int>(std::ceil(f.advance[c])) + 2 * pad, h = f.ascent + f.descent + 2 * pad;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(0);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::white);
        // drawText takes the baseline, not the top of the cell, hence the ascent.
        p.drawText(QPointF(pad, pad + f.ascent), QString(ansiChar(c)));
    }
    // The box starts inside out, so the first ink pixel sets all four sides; x1 still at -1 means
    // there was none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) >= 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return;
    // The offsets are from the pen position and the baseline. With a pad of 6 and an ascent of 11
    // the baseline is row 17, so ink starting in row 9 gives a top of -8.
    out.left = x0 - pad;
    out.top = y0 - (pad + f.ascent);
    out.w = x1 - x0 + 1;
    out.h = y1 - y0 + 1;
    out.bits.assign(static_cast<size_t>(out.w) * out.h, 0);
    for (int y = y0; y <= y1; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = x0; x <= x1; ++x)
            out.bits[static_cast<size_t>(y - y0) * out.w + (x - x0)] = qAlpha(row[x]) >= 128 ? 1 : 0;
    }
}

std::unique_ptr<Canvas> QtGraphicsBackend::openPdf(const std::string& path, int widthPx, int heightPx, int dpi,
                                                   int originX, int originY) {
    EnsureQtGui();
    return OpenQtPdfCanvas(path, widthPx, heightPx, dpi, originX, originY);
}

bool QtGraphicsBackend::pdfNewPage(Canvas& pdf) { return QtPdfNewPage(pdf); }

bool QtGraphicsBackend::pdfClose(Canvas& pdf) { return QtPdfClose(pdf); }

std::vector<SystemPrinter> QtGraphicsBackend::systemPrinters() {
    EnsureQtGui();
    std::vector<SystemPrinter> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        SystemPrinter sp;
        sp.name = info.printerName().toStdString();
        sp.isDefault = info.isDefault();
        QList<QPrinter::ColorMode> modes = info.supportedColorModes();
        // A printer that reports no colour modes is taken to print in colour.
        sp.colour = modes.isEmpty() || modes.contains(QPrinter::Color);
        QPageSize def = info.defaultPageSize();
        QPrinter printer(info, QPrinter::HighResolution);
        for (const QPageSize& ps : info.supportedPageSizes()) {
            SystemPrinter::Paper p;
            p.dmPaper = dmPaperOf(ps);
            QSizeF in = ps.size(QPageSize::Inch);
            p.widthIn = in.width();
            p.heightIn = in.height();
            // The one QPrinter is set to each paper in turn, always portrait, because the
            // printable area depends on both.
            printer.setPageSize(ps);
            printer.setPageOrientation(QPageLayout::Portrait);
            QRectF paint = printer.pageLayout().paintRect(QPageLayout::Inch);
            // Thousandths of an inch: a left margin of 0.25 inch is stored as 250.
            p.printable = RECT{static_cast<LONG>(std::lround(paint.left() * 1000)),
                               static_cast<LONG>(std::lround(paint.top() * 1000)),
                               static_cast<LONG>(std::lround(paint.right() * 1000)),
                               static_cast<LONG>(std::lround(paint.bottom() * 1000))};
            // Taken before push_back, so the size is the index this paper is about to get.
            if (ps.isEquivalentTo(def)) sp.defaultPaper = static_cast<int>(sp.papers.size());
            sp.papers.push_back(p);
        }
        out.push_back(std::move(sp));
    }
    return out;
}

// Does not create an application: without a GUI one, or without a screen, the answer is 96.
int QtGraphicsBackend::screenDpi() {
    if (QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen()) return static_cast<int>(std::lround(s->logicalDotsPerInchY()));
    return 96;
}

// Decodes a picture from memory into an opaque surface. `out` is replaced only once decoding has
// succeeded.
bool QtGraphicsBackend::decodePicture(const uint8_t* data, size_t size, Surface& out, int& bitsPerPixel,
                                      std::string& format) {
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    // Wraps the caller's bytes without copying them, so they must stay in place until the picture
    // has been read.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    // The format by content; TGA has no signature, so it is tried last by name.
    QByteArray found = QImageReader::imageFormat(&buffer);
    buffer.seek(0);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!found.isEmpty()) reader.setFormat(found);
    if (found.isEmpty() || !reader.canRead()) {
        found = "tga";
        buffer.seek(0);
        // Detaching the device drops the handler chosen for the first guess; the rewound buffer is
        // then attached afresh under the new format.
        reader.setDevice(nullptr);
        reader.setFormat("tga");
        reader.setDevice(&buffer);
        if (!reader.canRead()) return false;
    }
    const QSize declared = reader.size();
    // Checked before the pixels are decoded, so an oversized picture is refused before memory is
    // taken for it. A format that does not tell its size in advance passes here.
    if (declared.isValid() && (declared.width() > 32767 || declared.height() > 32767)) return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    format = found.toStdString();
    // The depth of the image as Qt decoded it, which can differ from the depth stored in the file.
    bitsPerPixel = image.depth();
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull()) return false;
    // The picture is painted over white, so transparent parts come out white and partly
    // transparent ones blend towards it.
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    out = Surface(flat.width(), flat.height());
    // Rows are copied one at a time, each from its own scan line, into a surface whose rows follow
    // each other at four bytes per pixel.
    uint32_t* dst = out.data();
    for (int y = 0; y < flat.height(); ++y)
        std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(flat.width()), flat.constScanLine(y),
                    static_cast<size_t>(flat.width()) * 4);
    return true;
}

// Made on the first call and shared by every caller; the reference stays valid until the program
// exits.
GraphicsBackend& DefaultGraphicsBackend() {
    static QtGraphicsBackend backend;
    return backend;
}
