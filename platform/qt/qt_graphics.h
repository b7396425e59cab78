// The Qt side of the drawing layer: shape and glyph pixels from QPainter on scratch
// images, the catalogue's font files through QFontDatabase, PDF pages through
// QPdfWriter, and the system's printers through QPrinterInfo.
#pragma once

#include "platform/gdi_backend.h"

#include <QFont>
#include <QString>

class QtGraphicsBackend final : public GraphicsBackend {
public:
    void shapeSpans(const ShapeGeom& shape, int penWidth, const RECT& limit, std::vector<Span>& out) override;
    FaceDesign faceDesign(const std::string& family) override;
    bool realize(RealizedFont& f) override;
    void release(RealizedFont& f) override;
    void glyph(const RealizedFont& f, unsigned char c, GlyphMask& out) override;
    std::unique_ptr<Canvas> openPdf(const std::string& path, int widthPx, int heightPx, int dpi, int originX = 0,
                                    int originY = 0) override;
    bool pdfNewPage(Canvas& pdf) override;
    bool pdfClose(Canvas& pdf) override;
    std::vector<SystemPrinter> systemPrinters() override;
    int screenDpi() override;
    bool decodePicture(const uint8_t* data, size_t size, Surface& out, int& bitsPerPixel,
                       std::string& format) override;
};

// A Qt GUI application exists (made on first need when the program has none), with the
// catalogue's font files loaded.
void EnsureQtGui();
// Windows-1252 text as Qt text.
QString QtStringFromAnsi(const char* s, int n);
// The QFont of a realised font.
const QFont& QtFontOf(const RealizedFont& f);
// A PDF canvas (platform/qt/qt_pdf.cpp).
std::unique_ptr<Canvas> OpenQtPdfCanvas(const std::string& path, int widthPx, int heightPx, int dpi,
                                        int originX = 0, int originY = 0);
bool QtPdfNewPage(Canvas& pdf);
bool QtPdfClose(Canvas& pdf);
