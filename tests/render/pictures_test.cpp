// Imported pictures on the chart: drawn stretched into their boxes on the screen, the
// printer and an exported metafile, found again by name when their path is gone, shown on
// their pages, in their pass, as outlines, and redrawn by a small repaint.
#include "core/chart_blocks.h"
#include "core/sched.h"
#include "exchange/print_job.h"
#include "exchange/print_job_state.h"
#include "files/settings_v400.h"
#include "exchange/print_setup.h"
#include "shell/frame_state.h"
#include "platform/gdi_test.h"
#include "platform/image.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "render/pictures.h"
#include "shell/file_state.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/paint_pass.h"
#include "tests/kit/picture_files.h"
#include "tests/kit/scoped_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr COLORREF kGreen = RGB(0, 200, 0);

// Compares channel by channel, so stretching and colour conversion may shift a value a little:
// with the default tolerance a green of 200 passes from 176 to 224.
bool near(uint32_t pixel, COLORREF c, int tolerance = 24) {
    const COLORREF p = ColorFromPixel(pixel);
    return std::abs(GetRValue(p) - GetRValue(c)) <= tolerance && std::abs(GetGValue(p) - GetGValue(c)) <= tolerance &&
           std::abs(GetBValue(p) - GetBValue(c)) <= tolerance;
}

class Pictures : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        // The test's name is part of the path, so tests do not share files. Whatever an earlier
        // run left there is removed first.
        dir = fs::path(::testing::TempDir()) /
              (std::string("korbo_pictures_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "graphics");
        fs::create_directories(dir / "charts");
        fs::create_directories(dir / "c" / "korbo" / "pics");
        // DOS paths on C: lead into this folder for as long as drive lives; TearDown ends that
        // with the reset.
        drive = std::make_unique<kit::ScopedEnv>("KORBO_DRIVE_C", (dir / "c").c_str());
        std::strcpy(szGraphicsDir, (dir / "graphics").c_str());
        std::strcpy(szChartsDir, (dir / "charts").c_str());
        // Pictures loaded by an earlier test must not answer for the files of this one.
        ImageClearCache();
    }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        szGraphicsDir[0] = szChartsDir[0] = 0;
        // The print scales are globals that one test halves, so they are put back to full size
        // here.
        fPrintScaleX = fPrintScaleY = 1.0f;
        drive.reset();
        kit::PaintTest::TearDown();
        fs::remove_all(dir);
    }
    std::string file(const std::string& rel, const std::vector<uint8_t>& bytes) {
        return kit::WriteBytes((dir / rel).string(), bytes);
    }
    // Repaints the pane, or just rc, and returns how many pictures were drawn. The log is cleared
    // first and runs only during the paint, so earlier calls are not counted.
    int draws(const RECT* rc = nullptr) {
        GdiClearCallLog();
        GdiLogAll(true);
        kit::PaintPane(pane, rc);
        GdiLogAll(false);
        return int(GdiCallsNamed("ImageDraw").size());
    }
    const Surface& screen() { return *GetWindowSurface(pane); }
    fs::path dir;
    std::unique_ptr<kit::ScopedEnv> drive;
};

TEST_F(Pictures, EachFormatOnTheScreenThePrinterAndAMetafile) {
    SCHED& s = S();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        COLORREF colour;
    } cases[] = {{"two.png", kit::PictureBytes("PNG", 40, 30, kGreen, kGreen), kGreen},
                 {"pic.bmp", kit::PictureBytes("BMP", 16, 8, kGreen, kGreen), kGreen},
                 {"pic8.pcx", kit::Pcx8Bytes(10, 6, kGreen), kGreen},
                 {"pic1.pcx", kit::Pcx1Bytes(20, 5), RGB(0, 0, 0)},
                 {"pic.wmf", kit::WmfBytes(kGreen, true), kGreen}};
    kit::UseTestPrinter(300);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the picture list, so each format is drawn alone and no earlier picture covers or
        // replaces it.
        s.nPictureLast = -1;
        kit::AddPicture(s, file(c.name, c.bytes), 2000, 2000, 4000, 4000);
        kit::PaintPane(pane);
        // 3000, 3000 is the middle of the box from 2000 to 4000. The second point, at 4200, lies
        // just right of it and must not have the colour, which shows that the picture stays in its
        // box.
        EXPECT_TRUE(near(screen().pixel(LogicalToDeviceX(3000), LogicalToDeviceY(3000)), c.colour));
        EXPECT_FALSE(near(screen().pixel(LogicalToDeviceX(4200), LogicalToDeviceY(3000)), c.colour));

        Surface page = kit::PrintPage(s);
        EXPECT_TRUE(near(page.pixel(LogicalToDeviceX(3000), LogicalToDeviceY(3000)), c.colour));

        const std::vector<uint8_t> wmf = kit::PaintMetafile(s, (dir / "export.wmf").string());
        bool found = false;
        // A metafile picture leaves other records in the export than the bitmap formats do, so the
        // record number to look for depends on the file's ending.
        const uint16_t wanted = std::string(c.name).ends_with(".wmf") ? 0x041B : 0x0F43;
        // Walks the records after the 18-byte header. Each begins with its size in 16-bit words,
        // four bytes long, followed by its two-byte function number.
        for (size_t pos = 18; pos + 6 <= wmf.size();) {
            const uint32_t size = uint32_t(wmf[pos] | wmf[pos + 1] << 8 | wmf[pos + 2] << 16 | wmf[pos + 3] << 24);
            // Size and function alone take three words. A smaller size means damaged data, and a
            // size of 0 would keep the loop on the same spot for ever.
            if (size < 3) break;
            if (uint16_t(wmf[pos + 4] | wmf[pos + 5] << 8) == wanted) found = true;
            pos += size_t(size) * 2;
        }
        EXPECT_TRUE(found) << "the picture's records are in the exported file";
    }
}

// The fallback name is the part after the last slash of either kind. Up to 13 characters it is
// kept whole, from 14 to 29 it is cut to the first 13, and from 30 on there is none. A path
// without a folder before the name gives an empty name too.
TEST(PictureFallbackName, TheNameRules) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"C:\\KORBO\\PICS\\LOGO.PCX", "LOGO.PCX"},
                 {"/home/ann/pics/logo.png", "logo.png"},
                 {"ab", ""},
                 {"logo.pcx", ""},
                 {"\\logo.pcx", ""},
                 {"C:\\a\\abcdefghijklmnopqrstuvwxyz.pcx", ""},            // 30: none
                 {"C:\\a\\abcdefghijklmnopqrstuvw.pcx", "abcdefghijklm"}, // 27: cut
                 {"C:\\a\\abcdefghijklmnopqrstuvwxy.pcx", "abcdefghijklm"}, // 29: cut
                 {"C:\\a\\", ""},
                 {"C:", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, PictureFallbackName(c.path)) << c.path;
    }
}

TEST_F(Pictures, FoundAgainInTheGraphicsThenTheChartsFolder) {
    SCHED& s = S();
    const std::vector<uint8_t> green = kit::Pcx8Bytes(4, 4, kGreen);
    kit::AddPicture(s, "C:\\OLD\\PLACE\\LOGO.PCX", 2000, 2000, 4000, 4000);
    EXPECT_EQ(0, draws()) << "nothing found: left out, no box";
    file("charts/LOGO.PCX", green);
    // Clears what the failed attempt may have left, so that the file just written is looked for
    // afresh.
    ImageClearCache();
    EXPECT_EQ(1, draws()) << "the charts folder";
    // Red here against green in the charts folder, so the pixel tells which of the two files was
    // used.
    file("graphics/LOGO.PCX", kit::Pcx8Bytes(4, 4, RGB(200, 0, 0)));
    kit::PaintPane(pane);
    EXPECT_TRUE(near(screen().pixel(LogicalToDeviceX(3000), LogicalToDeviceY(3000)), RGB(200, 0, 0)))
        << "the graphics folder comes first";

    // A DOS path under the drive-C folder is found under its own path.
    file("c/korbo/pics/logo.pcx", green);
    // The whole record is wiped, so nothing found for the old path carries over to the new one.
    kit::Picture(s, 0) = GRAPHICOBJ{};
    s.nPictureLast = -1;
    // The file on disk is in lower case and the path in upper case. The red LOGO.PCX is still in
    // the graphics folder, so green proves that the picture's own path comes before the search by
    // name.
    kit::AddPicture(s, "C:\\KORBO\\PICS\\LOGO.PCX", 2000, 2000, 4000, 4000);
    kit::PaintPane(pane);
    EXPECT_TRUE(near(screen().pixel(LogicalToDeviceX(3000), LogicalToDeviceY(3000)), kGreen));

    // Names: up to 13 whole, 14 to 29 by their first 13, 30 and more only under their path.
    s.nPictureLast = -1;
    // The file's name is exactly the first 13 letters, without an ending, which is what the
    // 27-character name is cut to. The 30-character name has no fallback and must not find it.
    file("graphics/abcdefghijklm", green);
    kit::AddPicture(s, "C:\\GONE\\abcdefghijklmnopqrstuvw.pcx", 2000, 2000, 4000, 4000); // 27
    EXPECT_EQ(1, draws());
    s.nPictureLast = -1;
    kit::AddPicture(s, "C:\\GONE\\abcdefghijklmnopqrstuvwxyz.pcx", 2000, 2000, 4000, 4000); // 30
    EXPECT_EQ(0, draws());
}

TEST_F(Pictures, PagesPassesAndOutlines) {
    SCHED& s = S();
    const std::string path = file("p.pcx", kit::Pcx8Bytes(4, 4, kGreen));
    s.nLastLine = 39; // 2 pages of 20
    kit::AddPicture(s, path, 1000, 1000, 2000, 2000, 1);
    kit::AddPicture(s, path, 3000, 1000, 4000, 2000, 2);
    kit::AddPicture(s, path, 5000, 1000, 6000, 2000, 5); // past the last page
    const int allPages = kit::AddPicture(s, path, 7000, 1000, 8000, 2000, 2);
    kit::Picture(s, allPages).bPicAllPages = 1;
    s.nCurPage = 1;
    EXPECT_EQ(3, draws()) << "page 1, page 5 of 2 and the one on all pages";
    s.nCurPage = 2;
    // Page 2's own picture takes the place of page 1's. The one set to page 5 still counts, since
    // a page past the end does not hide a picture.
    EXPECT_EQ(3, draws());

    s.bOutlineGraphics = 1;
    GdiClearCallLog();
    GdiLogAll(true);
    kit::PaintPane(pane);
    GdiLogAll(false);
    EXPECT_TRUE(GdiCallsNamed("ImageDraw").empty());
    int outlines = 0;
    // Rectangles are also drawn for other things, so only those whose top left corner is that of
    // the picture at 3000, 1000 are counted.
    for (const GdiCall& c : GdiCallsNamed("Rectangle"))
        if (c.args.size() == 4 && c.args[0] == LogicalToDeviceX(3000) && c.args[1] == LogicalToDeviceY(1000)) ++outlines;
    EXPECT_EQ(2, outlines) << "a hatched outline in both passes, also of another page's picture";

    kit::UseTestPrinter(300);
    Surface page = kit::PrintPage(s);
    // Outlines are still switched on here. The point lies in the picture shown on all pages, so it
    // does not matter which page is printed.
    EXPECT_TRUE(near(page.pixel(LogicalToDeviceX(7500), LogicalToDeviceY(1500)), kGreen))
        << "printing draws the pictures themselves";
}

TEST_F(Pictures, BackgroundUnderTheTextForegroundOverIt) {
    SCHED& s = S();
    const std::string path = file("p.pcx", kit::Pcx8Bytes(4, 4, kGreen));
    // The picture covers the whole chart and starts as a background picture, set by the last
    // argument.
    const int i = kit::AddPicture(s, path, 0, 0, 10000, 10000, 1, true);
    // Paints once and returns the places of the last ImageDraw and the last LineTo in the call
    // log, or -1 where there was none.
    auto order = [&] {
        GdiClearCallLog();
        GdiLogAll(true);
        kit::PaintPane(pane);
        GdiLogAll(false);
        int image = -1, lastLine = -1, k = 0;
        for (const GdiCall& c : GdiCallLog()) {
            if (c.name == "ImageDraw") image = k;
            if (c.name == "LineTo") lastLine = k;
            ++k;
        }
        return std::pair{image, lastLine};
    };
    auto [bg, lines] = order();
    // Without this check a picture that was not drawn at all would pass the next comparison with
    // its -1.
    ASSERT_GE(bg, 0);
    EXPECT_LT(bg, lines) << "a background picture comes before the chart's lines";
    kit::Picture(s, i).bPicBackground = 0;
    auto [fg, lines2] = order();
    EXPECT_GT(fg, lines2) << "a foreground picture comes after them";
}

TEST_F(Pictures, ASmallRepaintInsideALargePictureRedrawsIt) {
    SCHED& s = S();
    kit::AddPicture(s, file("p.pcx", kit::Pcx8Bytes(4, 4, kGreen)), 1000, 1000, 9000, 9000);
    kit::PaintPane(pane);
    // This rectangle lies wholly inside the picture and touches none of its edges, so the picture
    // must be found by overlap, not by its corners or border.
    const RECT small{400, 300, 420, 320};
    EXPECT_EQ(1, draws(&small));
    EXPECT_TRUE(near(screen().pixel(410, 310), kGreen));
    const RECT outside{1040, 800, 1050, 810};
    EXPECT_EQ(0, draws(&outside));
}

TEST_F(Pictures, PrintScalesTakeTheWidthFromTheVerticalScale) {
    SCHED& s = S();
    kit::AddPicture(s, file("p.pcx", kit::Pcx8Bytes(4, 4, kGreen)), 1000, 1000, 3000, 2000);
    kit::UseTestPrinter(300);
    fPrintScaleX = fPrintScaleY = 0.5f;
    // These two settings outlast the test, so they are kept here and put back after the print job.
    const int16_t scaling = nPrintScaling, noDialog = bPrintNoDialog;
    nPrintScaling = PRSCALE_CUSTOM;
    bPrintNoDialog = 1;
    nPrintFirstPage = nPrintLastPage = 1;
    GdiClearCallLog();
    GdiLogAll(true);
    PrintChart(hwndFrame);
    GdiLogAll(false);
    nPrintScaling = scaling;
    bPrintNoDialog = noDialog;
    const std::vector<GdiCall> calls = GdiCallsNamed("ImageDraw");
    // Stops here if the picture was not drawn exactly once, because the arguments are read from
    // the first call.
    ASSERT_EQ(1u, calls.size());
    const int left = calls[0].args[0], top = calls[0].args[1], right = calls[0].args[2];
    // The box is 2000 units wide and its top lies at 1000 units, so twice top is 2000 units in the
    // vertical scale. Twice left is the same length in the horizontal scale, and the width must
    // differ from that.
    EXPECT_NEAR(2 * top, right - left, 2) << "the width is the device height of 2000 units";
    EXPECT_GT(std::abs(2 * left - (right - left)), 4) << "not the device width";
}

TEST_F(Pictures, HostileRecordsAreSkipped) {
    SCHED& s = S();
    const std::string path = file("p.pcx", kit::Pcx8Bytes(4, 4, kGreen));
    const std::string longPath(255, '\\');
    // The paths cover an empty one, one that fills the field, a bare drive, a missing file, a real
    // one, and names of 29 and 30 characters, on both sides of the limit for a fallback name.
    for (const std::string& p : {std::string(), longPath, std::string("C:"), std::string("C:\\KORBO\\X.PCX"), path,
                                 std::string("C:\\a\\") + std::string(29, 'n'), std::string("C:\\a\\") + std::string(30, 'n')}) {
        for (int page : {-1, 0, 999}) {
            s.nPictureLast = -1;
            // The box runs backwards, from 9000 to 1000, and the next picture's box reaches far
            // outside the chart. The pages are negative, zero and far past the end.
            const int i = kit::AddPicture(s, p, 9000, 9000, 1000, 1000, page);
            kit::AddPicture(s, path, -5000, 20000, 32000, -32000, page);
            // With the 255-character path the field now holds no zero at all, so reading it must
            // stop at the field's size.
            kit::Picture(s, i).szPicPath[255] = 'x'; // no terminator
            kit::PaintPane(pane);
        }
    }
    s.nPictureLast = 300; // past the block
    kit::PaintPane(pane);
    // The test passes by getting through all the paints and leaving no image open, also where
    // loading or drawing was given up halfway.
    EXPECT_EQ(0, ImageOpenCount());
}

} // namespace
