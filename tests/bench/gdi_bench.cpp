// The drawing layer against QPainter on the same image: one chart-like frame of short
// lines, filled rectangles and texts in three fonts on a 1920 x 1080 bitmap, and text
// extents. Run: build/tests/korbo_bench --benchmark_filter=Gdi
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/qt/qt_graphics.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// Holds 100 labels of equal length, from "Task 1000 ok" to "Task 4663 ok" (1000 + 99 * 37).
struct Scene {
    std::vector<std::string> texts;
    Scene() {
        for (int i = 0; i < 100; ++i) texts.push_back("Task " + std::to_string(1000 + i * 37) + " ok");
    }
};

// Built on the first call and then shared. The benchmarks call it before their timed loops, so
// making the strings is not measured.
const Scene& scene() {
    static Scene s;
    return s;
}

// The negative height asks for a character height of px rather than a cell height, which
// corresponds to setPixelSize in qfont.
HFONT font(const char* face, int px) {
    LOGFONT lf;
    lf.lfHeight = -px;
    lstrcpyn(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirect(&lf);
}

void GdiFrame(benchmark::State& state) {
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bm = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HBITMAP oldBm = SelectObject(dc, bm);
    HPEN pens[3] = {CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), CreatePen(PS_SOLID, 1, RGB(0, 0, 200)),
                    CreatePen(PS_SOLID, 1, RGB(200, 0, 0))};
    HBRUSH brushes[2] = {CreateSolidBrush(RGB(0, 160, 0)), CreateSolidBrush(RGB(255, 255, 0))};
    HFONT fonts[3] = {font("Arial", 13), font("Times New Roman", 16), font("Courier New", 19)};
    HPEN oldPen = SelectObject(dc, pens[0]);
    HBRUSH oldBrush = SelectObject(dc, brushes[0]);
    HFONT oldFont = SelectObject(dc, fonts[0]);
    // Only the glyphs are painted, without a background box. QPainter's default background mode
    // does the same in the floor.
    SetBkMode(dc, TRANSPARENT);
    RECT all{0, 0, kWidth, kHeight};
    // The bitmap is cleared once, outside the loop. Each iteration paints the same shapes at the
    // same places and none of them in white, so the inked count does not depend on the number of
    // iterations.
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    const Scene& sc = scene();
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i) {
            if (i % 100 == 0) SelectObject(dc, pens[(i / 100) % 3]);
            // The multipliers scatter the lines and the margin of 50 keeps them inside the bitmap.
            // For i = 100, x is 3700 % 1870 = 1830 and y is 5300 % 1030 = 150, so the line ends at
            // x = 1870.
            int x = (i * 37) % (kWidth - 50), y = (i * 53) % (kHeight - 50);
            MoveTo(dc, x, y);
            LineTo(dc, x + 40, y + (i % 7));
        }
        for (int i = 0; i < 500; ++i) {
            if (i % 50 == 0) SelectObject(dc, brushes[(i / 50) % 2]);
            int x = (i * 91) % (kWidth - 50), y = (i * 61) % (kHeight - 30);
            Rectangle(dc, x, y, x + 40, y + 20);
        }
        for (int i = 0; i < 1000; ++i) {
            if (i % 100 == 0) SelectObject(dc, fonts[(i / 100) % 3]);
            const std::string& t = sc.texts[static_cast<size_t>(i % 100)];
            TextOut(dc, (i * 131) % (kWidth - 150), (i * 71) % (kHeight - 30), t.data(), static_cast<int>(t.size()));
        }
    }
    // The share of the image drawn on, to compare with the floor's: both draw the scene.
    int inked = 0;
    // Every second pixel in both directions is sampled, 960 * 540 = 518400 in all. This runs after
    // the timed loop, so the slow GetPixel calls do not count.
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) ++inked;
    state.counters["inked"] = inked;
    // The original objects go back first, because GDI objects must not be deleted while they are
    // selected into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBm);
    for (HPEN p : pens) DeleteObject(p);
    for (HBRUSH b : brushes) DeleteObject(b);
    for (HFONT f : fonts) DeleteObject(f);
    DeleteObject(bm);
    DeleteDC(dc);
}
BENCHMARK(GdiFrame)->Unit(benchmark::kMillisecond);

// With kerning off and shaping skipped where the script allows it, Latin text is set glyph after
// glyph with no adjustment between pairs.
QFont qfont(const char* family, int px) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(px);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferNoShaping));
    f.setKerning(false);
    return f;
}

// The floor: the same calls made directly with QPainter on a QImage.
void GdiFrameQPainterFloor(benchmark::State& state) {
    // Must come before the fonts and the painter are used, since Qt's font handling needs the GUI
    // application object.
    EnsureQtGui();
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Width 0 makes a cosmetic pen, one pixel wide under any transform, to match the one-pixel
    // pens of GdiFrame.
    QPen pens[3] = {QPen(QColor(0, 0, 0), 0), QPen(QColor(0, 0, 200), 0), QPen(QColor(200, 0, 0), 0)};
    QBrush brushes[2] = {QBrush(QColor(0, 160, 0)), QBrush(QColor(255, 255, 0))};
    // The Liberation families have the same metrics as Arial, Times New Roman and Courier New, so
    // the texts take comparable room.
    QFont fonts[3] = {qfont("Liberation Sans", 13), qfont("Liberation Serif", 16), qfont("Liberation Mono", 19)};
    std::vector<QString> texts;
    // Converted before the loop, so the floor measures drawing alone and not the change from bytes
    // to QString.
    for (const std::string& t : scene().texts) texts.push_back(QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())));
    for (auto _ : state) {
        // The painter lives for one iteration, so its setup is part of the time and it has
        // released the image before the pixels are read below.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int i = 0; i < 2000; ++i) {
            if (i % 100 == 0) p.setPen(pens[(i / 100) % 3]);
            int x = (i * 37) % (kWidth - 50), y = (i * 53) % (kHeight - 50);
            p.drawLine(x, y, x + 40, y + (i % 7));
        }
        // QPainter draws text with the current pen, so black has to be set here for the texts as
        // well as for the outlines. A device context keeps a separate text colour, black by
        // default.
        p.setPen(pens[0]);
        for (int i = 0; i < 500; ++i) {
            if (i % 50 == 0) p.setBrush(brushes[(i / 50) % 2]);
            int x = (i * 91) % (kWidth - 50), y = (i * 61) % (kHeight - 30);
            // drawRect's one-pixel outline adds a column and a row to the given size, so 39 by 19
            // covers 40 by 20 pixels. Rectangle leaves out its right and bottom edges and covers
            // the same area.
            p.drawRect(x, y, 39, 19);
        }
        for (int i = 0; i < 1000; ++i) {
            if (i % 100 == 0) p.setFont(fonts[(i / 100) % 3]);
            // drawText takes the baseline, while TextOut by default takes the top of the text. The
            // 12 pixels move the baseline down to make up for it.
            p.drawText((i * 131) % (kWidth - 150), (i * 71) % (kHeight - 30) + 12, texts[static_cast<size_t>(i % 100)]);
        }
    }
    int inked = 0;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++inked;
    state.counters["inked"] = inked;
}
BENCHMARK(GdiFrameQPainterFloor)->Unit(benchmark::kMillisecond);

void GdiTextExtent(benchmark::State& state) {
    HDC dc = CreateCompatibleDC(HDC{});
    HFONT f = font("Arial", 13);
    HFONT old = SelectObject(dc, f);
    const Scene& sc = scene();
    for (auto _ : state) {
        DWORD sum = 0;
        for (int i = 0; i < 10000; ++i) {
            const std::string& t = sc.texts[static_cast<size_t>(i % 100)];
            // The result packs the width in the low word and the height in the high word. The sum
            // has no meaning as a size and may wrap; it only keeps the calls from being optimised
            // away.
            sum += GetTextExtent(dc, t.data(), static_cast<int>(t.size()));
        }
        benchmark::DoNotOptimize(sum);
    }
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
}
BENCHMARK(GdiTextExtent)->Unit(benchmark::kMillisecond);

void GdiTextExtentQtFloor(benchmark::State& state) {
    EnsureQtGui();
    QFontMetrics m(qfont("Liberation Sans", 13));
    std::vector<QString> texts;
    for (const std::string& t : scene().texts) texts.push_back(QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())));
    for (auto _ : state) {
        int sum = 0;
        // The 100 texts are measured 100 times each, as in GdiTextExtent, but only their widths
        // are asked for.
        for (int i = 0; i < 10000; ++i) sum += m.horizontalAdvance(texts[static_cast<size_t>(i % 100)]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(GdiTextExtentQtFloor)->Unit(benchmark::kMillisecond);

} // namespace
