// A chart written by the KV400 writer and loaded back, painted on the screen at 100 %,
// at fit in window and at 200 %, and on the printer: pixel facts at the positions the
// layout gives. The pictures are written as PNG files for a person to look at, into
// KORBO_PAINT_PNG_DIR when it names a folder, else into paint_png beside the test binary.
#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/holidays.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "files/chart_v400.h"
#include "files/load_dispatcher.h"
#include "platform/fs.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/redo_flags.h"
#include "render/chart_painter.h"
#include "render/sched_names.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/picture_files.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/child/child_process.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/task_line_chart.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kBack = 15;     // Lt. Yellow
constexpr int kFrame = 3;     // Blue
constexpr int kBoxBorder = 6; // Red
constexpr int kLine = 13;     // Green
constexpr int kSymbolFill = kit::kTaskLineSymbolFill;
constexpr int kSymbolOutline = kit::kTaskLineSymbolOutline;
constexpr int kBar = 11;      // Navy: the connector of line 4, split at the as-of date
constexpr int kLink = 12;     // the link from line 4 to page 2
constexpr int kGrid = 4;      // the grid line under line 6 and the band of line 8
constexpr int kToday = 9;     // the current-date line
constexpr int kSilver = 7;    // holiday shading
constexpr int kFreeFill = 14; // the free text's background
constexpr COLORREF kPictureColour = RGB(255, 160, 0);

void addObject(int type, std::array<int16_t, 8> words) {
    SCHED& s = *lpSched;
    int16_t SCHED::*last[] = {&SCHED::nLineObjLast, &SCHED::nBoxObjLast};
    ++(s.*last[type]);
    UnlockLineObjects();
    UnlockBoxObjects();
    ASSERT_TRUE(type == 0 ? GrowLineObjects() : GrowBoxObjects());
    LockLineObjects();
    LockBoxObjects();
    DRAWOBJ* list = type == 0 ? s.lpLineObjs : s.lpBoxObjs;
    static_cast<std::array<int16_t, 8>&>(list[s.*last[type]]) = words;
    UnlockLineObjects();
    UnlockBoxObjects();
}

// The fixture chart: three titles, two heading levels, column headings, the page caption
// and the as-of date, a box and a line, a coloured background.
void buildFixtureChart(SCHED& s) {
    kit::SetUpPlainChart(s);
    std::strcpy(s.szTitle1, "Korbo Test Schedule");
    std::strcpy(s.szTitle2, "Second Title Line");
    std::strcpy(s.szTitle3, "Third Title Line");
    s.nTitleAlign = 1;
    s.nHeadUnit = {1, 3, 0, 0};
    s.aHeadFormat = {1, 1, 0, 0};
    s.bShowPageNumber = 1;
    std::strcpy(s.szPageWord, "Page");
    std::strcpy(s.szOfWord, "of");
    s.bShowAsOfDate = 1;
    s.bAsOfSet = 1;
    s.dtAsOf = DATEREC{6, 15, 1991, 0};
    std::strcpy(s.aLeftCols[0].szColHead1, "Task");
    std::strcpy(s.aLeftCols[0].szColHead2, "Name");
    std::strcpy(s.aLeftCols[1].szColHead1, "No.");
    s.nBackColor = kBack;
    s.nFrameColor = int16_t(kFrame);
    s.nFrameThickness = 1;
    kit::AddTaskLineContent(s);
    // Line 4: two symbols joined by a bar that the as-of date splits, and a link to a
    // line on the second page; a grid line under line 6, a band on line 8; the first day
    // a holiday; the current-date line.
    kit::ChartBuilder b;
    b.Symbol(4, {.dayNo = 60, .month = 3, .day = 1, .year = 1991});
    b.Symbol(4, {.dayNo = 260, .month = 9, .day = 17, .year = 1991});
    b.Symbol(30, {.dayNo = 200, .month = 7, .day = 19, .year = 1991});
    b.Connector(4, 0, 1, 3).Link(4, 0, 30, 0, 1);
    s.aPaletteConn.connType()[3] = 1;
    s.aPaletteConn.fillColor()[3] = kBar;
    s.aPaletteConn.fillPattern()[3] = 0;
    s.aPaletteConn.linePattern()[3] = 0;
    s.aPaletteConn.lineColor()[3] = kBar;
    s.aPaletteVConn.shape()[1] = 0;
    s.aPaletteVConn.color()[1] = kLink;
    s.aPaletteVConn.linePattern()[1] = 3;
    s.bConnectorsDateSensitive = 1;
    s.aHorzGrid = {0, 0, kGrid, 0, 0, 0};
    b.Grid(6, 3, kGrid).Grid(8, 4, kGrid);
    LockChartBlocks();
    s.lpTaskLines[6].nGridDate = 1;
    s.lpTaskLines[8].nGridDate = 1;
    s.bLineGuides = 0;
    s.bShadeHolidays = 1;
    s.bShowCurDateLine = 1;
    s.nCurDateLineColor = kToday;
    s.nCurDateLineStyle = 0;
    s.nCurDateLineWidth = 3;
    addObject(1, {1, 3000, 4000, 5000, 6000, 19, kBoxBorder, 0});
    addObject(0, {1, 6000, 4000, 8000, 4000, kLine, 0, 0});
    // A free text with the page tokens on every page, a legend of three entries, and a
    // background picture under the right column's cells.
    const int t = kit::AddFreeText(s, {"Sheet &curpage of &maxpage"}, 5200, 7000, 6800, 7400, -1);
    kit::FreeText(s, t).nFTBackColor = kFreeFill;
    s.dLegendHeight = 0.8;
    s.bLegendFrame = 1;
    kit::AddLegendEntry(s, 0, -1, -1, "Milestone");
    kit::AddLegendEntry(s, 1, 2, 3, "Task bar", "joined");
    kit::AddLegendEntry(s, 2, -1, -1, "Review");
    const std::string picture = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/end_to_end_picture.png";
    kit::WriteBytes(picture, kit::PictureBytes("PNG", 40, 30, kPictureColour, kPictureColour));
    kit::AddPicture(s, picture, 8700, 1000, 9500, 6000, 1, true);
    // Opened, the whole page shows in the window.
    s.nZoom = 0;
}

int X(int x) {
    return LogicalToDeviceX(int16_t(x));
}
int Y(int y) {
    return LogicalToDeviceY(int16_t(y));
}

// Pixels of colour `c` in a rectangle of the picture.
int countPixels(const Surface& p, RECT r, uint32_t c) {
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, p.height()); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, p.width()); ++x)
            n += p.pixel(x, y) == c;
    return n;
}

// Whether colour c lies within d pixels of (x, y).
bool near(const Surface& p, int x, int y, uint32_t c, int d = 1) {
    return countPixels(p, RECT{x - d, y - d, x + d + 1, y + d + 1}, c) > 0;
}

// A page of a PDF rendered at 96 dpi: the size and the RGB bytes (pdftoppm's P6 form).
struct Page {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Whether a pixel within d of (x, y) is within 60 of colour c (0xAARRGGBB) on each channel.
    bool near(int x, int y, uint32_t c, int d) const {
        const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
        for (int yy = std::max(0, y - d); yy <= std::min(height - 1, y + d); ++yy)
            for (int xx = std::max(0, x - d); xx <= std::min(width - 1, x + d); ++xx) {
                const unsigned char* p = &rgb[size_t(yy * width + xx) * 3];
                if (std::abs(p[0] - r) < 60 && std::abs(p[1] - g) < 60 && std::abs(p[2] - b) < 60) return true;
            }
        return false;
    }
};

Page renderPdfPage(const std::filesystem::path& pdf, int page, const std::filesystem::path& folder) {
    const std::string stem = (folder / ("page" + std::to_string(page))).string();
    childkit::CommandOutput("pdftoppm -r 96 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                            " -singlefile '" + pdf.string() + "' '" + stem + "'");
    Page out;
    std::ifstream in(stem + ".ppm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> out.width >> out.height >> maxval;
    in.get();
    if (magic != "P6" || out.width <= 0 || out.height <= 0) return Page{};
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    in.read(reinterpret_cast<char*>(out.rgb.data()), std::streamsize(out.rgb.size()));
    return out;
}

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        kit::PreparePrinterAndFonts();
        ownHolidays = !lpHolidays;
        if (ownHolidays) AllocHolidayTables();
        lpHolidays[0] = {1991, 1, 1};
        nLastHoliday = 0;
        path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/end_to_end.kq4";
        {
            kit::ScopedChart source;
            buildFixtureChart(*source);
            HFILE h = _lcreat(path.c_str(), 0);
            ASSERT_GT(h, 0);
            ASSERT_EQ(0, WriteChartV400(h));
            _lclose(h);
        }
        chart = std::make_unique<kit::ScopedChart>();
        SCHED& s = chart->MakeCurrent();
        lstrcpyn(s.szFileName, path.c_str(), sizeof s.szFileName);
        nOpenMode = OPEN_CHART;
        bAskFileName = 0;
        OFSTRUCT of;
        char name[256] = {};
        ASSERT_TRUE(LoadFileIntoChart(chart->window, &of, name));
        pane = kit::CreateMainPane(s, 1056, 816);
    }
    void TearDown() override {
        SCHED& s = chart->MakeCurrent();
        if (s.hChartFile > 0) _lclose(s.hChartFile);
        s.hChartFile = 0;
        DestroyWindow(pane);
        chart.reset();
        nLastHoliday = -1;
        if (ownHolidays) FreeHolidayTables();
        kit::ReleasePrinterBlocks();
    }
    // Paints the pane twice (the second pass classes its update by the first one's
    // layout) and returns its picture.
    Surface paintPane(const char* name) {
        kit::PaintPane(pane);
        kit::PaintPane(pane);
        const Surface* p = GetWindowSurface(pane);
        Surface copy = p ? *p : Surface{};
        keep(copy, name);
        return copy;
    }
    void keep(const Surface& p, const std::string& name) { pictures.push_back({p, name}); }
    void writePictures() {
        for (auto& [p, name] : pictures) {
            const std::string path = kit::WritePng(p, name);
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
            std::cout << "picture: " << path << "\n";
        }
    }
    // The facts every output shares, at the layout's device positions (less `origin`).
    void checkFacts(const Surface& p, const char* where) {
        SCHED& s = chart->MakeCurrent();
        const uint32_t back = kit::PalettePixel(kBack), frame = kit::PalettePixel(kFrame);
        const uint32_t ink = kit::PalettePixel(18);
        EXPECT_EQ(back, p.pixel(X(4000), Y(7000))) << where << ": background inside the frame";
        EXPECT_TRUE(near(p, X(s.nLeftMargin), Y(5000), frame)) << where << ": left frame edge";
        EXPECT_TRUE(near(p, X(s.nRightMargin), Y(5000), frame)) << where << ": right frame edge";
        EXPECT_TRUE(near(p, X(6000), Y(s.nLinesTop), frame)) << where << ": heading rule";
        EXPECT_TRUE(near(p, X(3000), Y(5000), kit::PalettePixel(kBoxBorder)))
            << where << ": box outline";
        EXPECT_EQ(back, p.pixel(X(4000), Y(5000))) << where << ": a box with no fill";
        EXPECT_TRUE(near(p, X(7000), Y(4000), kit::PalettePixel(kLine)))
            << where << ": line object";
        const int base = nHeadTopDevY(s);
        const RECT title{X(3500), 0, X(6500), base};
        const RECT caption{X(s.nLeftMargin), base, X(s.nLeftMargin + 1200), Y(s.nHeadTop)};
        const RECT asOf{X(s.nRightMargin - 1500), base, X(s.nRightMargin - 200), Y(s.nHeadTop)};
        const RECT heads{X(s.nColLeftX[0]), Y(s.nHeadTop), X(s.nColRightX[0]), Y(s.nLinesTop)};
        EXPECT_GT(countPixels(p, title, ink), 20) << where << ": title ink";
        EXPECT_GT(countPixels(p, caption, ink), 10) << where << ": caption ink";
        EXPECT_GT(countPixels(p, asOf, ink), 10) << where << ": as-of ink";
        EXPECT_GT(countPixels(p, heads, ink), 10) << where << ": column-heading ink";
        // The square on line 0: its fill inside, its outline at its edge.
        LockChartBlocks();
        const int sx = symbolX(32), sy = Y(s.lpTaskLines[0].nLineY2);
        EXPECT_TRUE(near(p, sx, sy, kit::PalettePixel(kSymbolFill), 1)) << where << ": symbol fill";
        const int half = ScaleSymbolY(100);
        EXPECT_TRUE(near(p, sx, sy - half, kit::PalettePixel(kSymbolOutline), 2)) << where << ": symbol outline";
        // Text ink inside the first column's span on line 0, none in the 0.02-inch column.
        const int ly = Y(s.lpTaskLines[0].nLineY);
        const RECT cell{X(s.nColLeftX[0]), ly - Y(150), X(s.nColRightX[0]), ly + Y(150)};
        EXPECT_GT(countPixels(p, cell, ink), 10) << where << ": cell text ink";
        const int hy = Y(s.lpTaskLines[2].nLineY);
        const RECT hidden{X(s.nColLeftX[2]), hy - Y(150), X(s.nColRightX[2]), hy + Y(150)};
        EXPECT_EQ(0, countPixels(p, hidden, ink)) << where << ": the narrow column";
        checkNewElements(p, where);
    }
    // The legend's symbol fill inside its box, the free text's background and the picture
    // under the right column's text.
    void checkNewElements(const Surface& p, const char* where) {
        SCHED& s = chart->MakeCurrent();
        const RECT legend{X(s.nLeftMargin), Y(s.nLegendTop), X(s.nRightMargin), Y(s.nLegendBottom)};
        EXPECT_GT(countPixels(p, legend, kit::PalettePixel(kSymbolFill)), 4) << where << ": legend symbol fill";
        EXPECT_GT(countPixels(p, legend, kit::PalettePixel(18)), 10) << where << ": legend text ink";
        LockFreeTexts();
        const FREETEXTOBJ& t = s.lpFreeTexts[0];
        const RECT freeBox{X(t.nFTLeft), Y(t.nFTTop), X(t.nFTRight), Y(t.nFTBottom)};
        EXPECT_GT(countPixels(p, freeBox, kit::PalettePixel(kFreeFill)), 10) << where << ": free text background";
        EXPECT_GT(countPixels(p, freeBox, kit::PalettePixel(18)), 5) << where << ": free text ink";
        LockChartBlocks();
        const int ly = Y(s.lpTaskLines[0].nLineY);
        const RECT cell{X(s.nRColLeftX[0]), ly - Y(150), X(s.nRColRightX[0]), ly + Y(150)};
        EXPECT_GT(countPixels(p, cell, PixelFromColor(kPictureColour)), 10) << where << ": picture under the cell";
        EXPECT_GT(countPixels(p, cell, kit::PalettePixel(18)), 5) << where << ": the cell's text over the picture";
    }
    // The chart x of a symbol at noon of a day.
    int symbolX(int day) {
        SCHED& s = chart->MakeCurrent();
        return X(s.nDateLeft + int((s.nDateRight - s.nDateLeft) * (day - 0.5) / s.lSpanDays));
    }
    // The connectors, links, grid, holiday and current-date line on page 1.
    void checkLineDrawing(const Surface& p, const char* where) {
        SCHED& s = chart->MakeCurrent();
        LockChartBlocks();
        const uint32_t back = kit::PalettePixel(kBack);
        const int barY = Y(s.lpTaskLines[4].nLineY2);
        const int split = lAsOfX(s);
        const int a = symbolX(60), b = symbolX(260);
        EXPECT_EQ(kit::PalettePixel(kBar), p.pixel((a + split) / 2, barY + 1)) << where << ": bar fill before the date";
        EXPECT_EQ(back, p.pixel((split + b) / 2, barY + 1)) << where << ": the background after it";
        EXPECT_TRUE(near(p, (split + b) / 2, barY - Y(int16_t(s.dLineSpacing)) / 4, kit::PalettePixel(kBar), 8))
            << where << ": the bar's outline after the date";
        // The link runs down to the bottom of the task lines at the target's date.
        EXPECT_TRUE(near(p, symbolX(200), Y(s.nLinesBottom) - 4, kit::PalettePixel(kLink), 3)) << where << ": link";
        // The grid line under line 6 across the date area, the band of line 8.
        const int gridY = Y(int16_t(s.nLinesTop + 7 * s.dLineSpacing));
        EXPECT_TRUE(near(p, X(4500), gridY, kit::PalettePixel(kGrid), 2)) << where << ": grid line";
        const int bandY = Y(int16_t(s.nLinesTop + 8.6 * s.dLineSpacing));
        EXPECT_EQ(kit::PalettePixel(kGrid), p.pixel(X(4500), bandY)) << where << ": grid band";
        // The holiday's slot at the left edge of the date area, the current-date line.
        EXPECT_EQ(kit::PalettePixel(kSilver), p.pixel(X(s.nDateLeft), Y(int16_t(s.nLinesTop + 2.5 * s.dLineSpacing))))
            << where << ": holiday";
        EXPECT_TRUE(near(p, split, Y(int16_t(s.nLinesTop + 3.5 * s.dLineSpacing)), kit::PalettePixel(kToday), 1))
            << where << ": current-date line";
    }
    bool ownHolidays = false;
    std::string path;
    std::unique_ptr<kit::ScopedChart> chart;
    HWND pane;
    std::vector<std::pair<Surface, std::string>> pictures;
};

TEST_F(EndToEnd, ScreenFitAndPrinterShowTheChart) {
    SCHED& s = chart->MakeCurrent();
    EXPECT_STREQ("Korbo Test Schedule", s.szTitle1) << "the chart was read back";
    s.nZoom = 100;
    bRelayoutLines = 1;
    const Surface full = paintPane("end_to_end_100");
    checkFacts(full, "100 %");
    checkLineDrawing(full, "100 %");
    const int cornerX = X(s.nLeftMargin), cornerY = Y(s.nHeadTop);

    s.nZoom = 200;
    const Surface doubled = paintPane("end_to_end_200");
    EXPECT_TRUE(near(doubled, 2 * cornerX, 2 * cornerY, kit::PalettePixel(kFrame)))
        << "200 %: the frame corner";

    s.nZoom = 0;
    MoveWindow(pane, 0, 0, 800, 620, TRUE);
    const Surface fit = paintPane("end_to_end_fit");
    checkFacts(fit, "fit in window");
    checkLineDrawing(fit, "fit in window");

    const Surface paper = kit::PrintPage(s);
    keep(paper, "end_to_end_printer");
    ASSERT_FALSE(paper.empty());
    checkFacts(paper, "printer");
    checkLineDrawing(paper, "printer");
    writePictures();
}

// The user's view: the built program prints the chart file to its PDF printer; the page
// rendered back shows the bar's fill before the split and the background after it, the
// holiday, the current-date line and, on the target's page, the stub of the link from
// page 1.
TEST_F(EndToEnd, TheBuiltProgramPrintsConnectorsGridAndDates) {
    namespace fs = std::filesystem;
    SCHED& s = chart->MakeCurrent();
    s.nZoom = 100;
    bRelayoutLines = 1;
    paintPane("end_to_end_layout");
    LockChartBlocks();
    const int barY = Y(s.lpTaskLines[4].nLineY2), split = lAsOfX(s);
    const int a = symbolX(60), b = symbolX(260), target = symbolX(200);
    const int left = X(s.nDateLeft), midY = Y(int16_t(s.nLinesTop + 2.5 * s.dLineSpacing));
    const int top = Y(s.nLinesTop);
    childkit::KorboSandbox box(fs::path(std::getenv("KORBO_TEST_SANDBOX")) / "line-drawing-print");
    const fs::path file = box.driveC / "lines.kq4";
    fs::copy_file(path, file, fs::copy_options::overwrite_existing);
    // The program reads its holidays from the holiday file of drive C.
    std::ofstream(box.driveC / "korbo31") << "1/1/1991\n";
    const childkit::ChildRun r = childkit::RunChild(childkit::KorboBinary(), {file.string(), "/print"}, box.Env(), 60, box.driveC);
    ASSERT_TRUE(r.exited) << r.out;
    ASSERT_EQ(0, r.code) << r.out;
    std::vector<fs::path> pdfs;
    for (const fs::path& p : box.PrintFiles())
        if (p.extension() == ".pdf") pdfs.push_back(p);
    ASSERT_EQ(1u, pdfs.size());
    const std::string info = childkit::CommandOutput("pdfinfo '" + pdfs[0].string() + "'");
    EXPECT_NE(std::string::npos, info.find("Pages:")) << info;
    const Page one = renderPdfPage(pdfs[0], 1, box.root);
    ASSERT_GT(one.width, 0);
    EXPECT_TRUE(one.near((a + split) / 2, barY + 1, kit::PalettePixel(kBar), 3)) << "bar fill before the date";
    EXPECT_FALSE(one.near((split + b) / 2, barY + 1, kit::PalettePixel(kBar), 2)) << "no fill after the date";
    EXPECT_TRUE(one.near((split + b) / 2, barY + 1, kit::PalettePixel(kBack), 2)) << "background after the date";
    EXPECT_TRUE(one.near(left, midY, kit::PalettePixel(kSilver), 4)) << "holiday";
    EXPECT_TRUE(one.near(split, midY + 40, kit::PalettePixel(kToday), 4)) << "current-date line";
    const int targetPage = 30 / std::max<int>(s.nLinesPerPage, 1) + 1;
    const Page there = renderPdfPage(pdfs[0], targetPage, box.root);
    ASSERT_GT(there.width, 0);
    EXPECT_TRUE(there.near(target, top + 10, kit::PalettePixel(kLink), 4)) << "the link's stub on page " << targetPage;
}

// The user's view of the texts and pictures: the printed PDF shows the free text with its
// page tokens expanded on every page, the legend's texts below the task lines in entry
// order, and the picture and the free text's background where they stand.
TEST_F(EndToEnd, TheBuiltProgramPrintsFreeTextsTheLegendAndPictures) {
    namespace fs = std::filesystem;
    SCHED& s = chart->MakeCurrent();
    s.nZoom = 100;
    bRelayoutLines = 1;
    paintPane("end_to_end_texts_layout");
    const int pages = ChartPageCount(s);
    ASSERT_GE(pages, 2);
    LockChartBlocks();
    LockFreeTexts();
    const FREETEXTOBJ& t = s.lpFreeTexts[0];
    const int freeX = X(t.nFTLeft) - 1, freeY = Y(t.nFTTop) - 1;
    const int pictureX = X(9400), pictureY = Y(s.lpTaskLines[0].nLineY) + Y(200);
    childkit::KorboSandbox box(fs::path(std::getenv("KORBO_TEST_SANDBOX")) / "texts-print");
    const fs::path file = box.driveC / "texts.kq4";
    fs::copy_file(path, file, fs::copy_options::overwrite_existing);
    const childkit::ChildRun r = childkit::RunChild(childkit::KorboBinary(), {file.string(), "/print"}, box.Env(), 60, box.driveC);
    ASSERT_TRUE(r.exited) << r.out;
    ASSERT_EQ(0, r.code) << r.out;
    std::vector<fs::path> pdfs;
    for (const fs::path& p : box.PrintFiles())
        if (p.extension() == ".pdf") pdfs.push_back(p);
    ASSERT_EQ(1u, pdfs.size());
    for (int page = 1; page <= 2; ++page) {
        const std::string text = childkit::CommandOutput("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                                         std::to_string(page) + " '" + pdfs[0].string() + "' -");
        const std::string sheet = "Sheet " + std::to_string(page) + " of " + std::to_string(pages);
        EXPECT_NE(std::string::npos, text.find(sheet)) << "page " << page << ":\n" << text;
        // The legend's texts in entry order across one row (a two-line entry half a line
        // higher), below the task lines.
        // The last occurrence: the symbol texts hold some of the same words.
        auto at = [&](const std::string& word) {
            const size_t p = text.rfind(word);
            if (p == std::string::npos) return std::pair<int, int>{-1, -1};
            const size_t lineStart = text.rfind('\n', p);
            const int row = int(std::count(text.begin(), text.begin() + long(p), '\n'));
            return std::pair<int, int>{row, int(p - (lineStart == std::string::npos ? 0 : lineStart + 1))};
        };
        const auto milestone = at("Milestone"), bar = at("Task bar"), review = at("Review"), joined = at("joined");
        ASSERT_GE(milestone.first, 0) << text;
        ASSERT_GE(bar.first, 0) << text;
        ASSERT_GE(review.first, 0) << text;
        EXPECT_LT(milestone.second, bar.second);
        EXPECT_LT(bar.second, review.second);
        EXPECT_LE(std::abs(milestone.first - bar.first), 1);
        EXPECT_EQ(milestone.first, review.first);
        EXPECT_GT(joined.first, bar.first) << "the second text line below the first";
        if (page == 1) {
            EXPECT_LT(at("Integration").first, milestone.first) << "the legend below the task lines";
            EXPECT_LT(at("Gamma").first, milestone.first);
        }
    }
    const Page one = renderPdfPage(pdfs[0], 1, box.root);
    ASSERT_GT(one.width, 0);
    EXPECT_TRUE(one.near(pictureX, pictureY, 0xFF000000u | PixelFromColor(kPictureColour), 3)) << "the picture";
    EXPECT_TRUE(one.near(freeX, freeY, kit::PalettePixel(kFreeFill), 2)) << "the free text's background";
}

// The user's view on the screen: the built program opens the chart; its window shows the
// picture's colour, the free text's background and the legend's symbol fill.
TEST_F(EndToEnd, TheBuiltProgramShowsFreeTextsTheLegendAndPictures) {
    namespace fs = std::filesystem;
    childkit::KorboSandbox box(fs::path(std::getenv("KORBO_TEST_SANDBOX")) / "texts-screen");
    const fs::path file = box.driveC / "screen.kq4";
    fs::copy_file(path, file, fs::copy_options::overwrite_existing);
    const fs::path shot = box.root / "frame.png";
    const childkit::ChildRun r = childkit::RunChild(
        childkit::KorboBinary(), {file.string()},
        box.Env({{"KORBO_EXIT_AFTER_MS", "3000"}, {"KORBO_SCREENSHOT", shot.string()}}), 60, box.driveC);
    ASSERT_TRUE(r.exited) << r.out;
    ASSERT_EQ(0, r.code) << r.out;
    const QImage read(QString::fromStdString(shot.string()));
    Surface img(read.width(), read.height());
    for (int y = 0; y < read.height(); ++y)
        for (int x = 0; x < read.width(); ++x) img.setPixel(x, y, 0xFF000000u | read.pixel(x, y));
    ASSERT_FALSE(img.empty()) << "no screenshot: " << r.out;
    keep(img, "end_to_end_program_window");
    writePictures();
    const RECT all{0, 0, img.width(), img.height()};
    EXPECT_GT(countPixels(img, all, PixelFromColor(kPictureColour)), 100) << "the picture";
    EXPECT_GT(countPixels(img, all, kit::PalettePixel(kFreeFill)), 20) << "the free text's background";
    EXPECT_GT(countPixels(img, all, kit::PalettePixel(kSymbolFill)), 50) << "symbol fills";
}

} // namespace
