// Font lists: faces of the screen and the printer in the catalogue's order, raster sizes
// with duplicates merged, the standard sizes of scalable faces at each resolution, long
// names, growth failures, the display standing in for a missing printer, and the button
// bar's face and size boxes.
#include "core/font_tables.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/font_catalogue.h"
#include "platform/mem.h"
#include "render/font_lists.h"
#include "render/fonts.h"
#include "render/style_transfer.h"
#include "shell/button_bar_state.h"
#include "tests/kit/boxes.h"
#include "tests/kit/ui_driver.h"
#include "tests/render/render_kit.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using renderkit::OutputTest;

class FontLists : public OutputTest {
protected:
    void TearDown() override {
        ClearTestFaces();
        MemFailNth(0);
        FreeFontFaceLists();
        FreeFontSizeTables();
        nScreenLastFace = nPrinterLastFace = -1;
        if (hwndButtonBar) DestroyWindow(hwndButtonBar);
        hwndButtonBar = HWND{};
        OutputTest::TearDown();
    }
    BOOL build(int16_t kind) {
        nOutputKind = kind;
        BOOL ok = BuildFontLists();
        nOutputKind = OUT_SCREEN;
        return ok;
    }
    static std::vector<std::string> faces(bool screen) {
        LockFontFaceLists();
        std::vector<std::string> v;
        const FONTFACEENTRY* f = screen ? lpScreenFontFaces : lpPrinterFontFaces;
        for (int k = 0; k <= (screen ? nScreenLastFace : nPrinterLastFace); ++k)
            v.push_back(std::string(f[k].szFace, strnlen(f[k].szFace, 60)));
        return v;
    }
    // (points, height, character height) of every size of a face.
    static std::vector<std::array<int, 3>> sizes(bool screen, const std::string& face) {
        LockFontFaceLists();
        LockFontSizeTables();
        std::vector<std::array<int, 3>> v;
        const FONTFACEENTRY* f = screen ? lpScreenFontFaces : lpPrinterFontFaces;
        const FONTSIZEENTRY* s = screen ? lpScreenFontSizes : lpPrinterFontSizes;
        for (int k = 0; k <= (screen ? nScreenLastFace : nPrinterLastFace); ++k) {
            if (std::string(f[k].szFace, strnlen(f[k].szFace, 60)) != face) continue;
            for (int32_t e = f[k].lFirstSize; e <= f[k].lLastSize; ++e)
                v.push_back({s[e].nPoints, s[e].nHeight, s[e].nCharHeight});
        }
        return v;
    }
    void buttonBar() {
        hwndButtonBar = CreateWindowHeadless("ButtonBarTest", "", HWND{});
        for (int id : {kFaceComboId, kSizeComboId})
            CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 100, 200,
                         hwndButtonBar, HMENU(static_cast<uint32_t>(id)), HINSTANCE{}, nullptr);
    }
    static std::string selected(int id) {
        HWND box = GetDlgItem(hwndButtonBar, id);
        LRESULT i = SendMessage(box, CB_GETCURSEL, 0, 0);
        if (i == CB_ERR) return "";
        char buf[100] = {};
        SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        return buf;
    }
};

TEST_F(FontLists, FacesInCatalogueOrderOnEachDevice) {
    ASSERT_TRUE(build(OUT_SCREEN));
    ASSERT_TRUE(build(OUT_PRINTER));
    EXPECT_EQ((std::vector<std::string>{"Arial", "Courier New", "Times New Roman", "Helv", "MS Sans Serif", "Tms Rmn",
                                        "Courier", "System", "Roman", "Modern"}),
              faces(true));
    EXPECT_EQ((std::vector<std::string>{"Arial", "Courier New", "Times New Roman", "Helvetica", "Roman", "Modern"}),
              faces(false));
    EXPECT_EQ(0, bFontLimitHit);
    // Building again replaces the lists.
    ASSERT_TRUE(build(OUT_SCREEN));
    EXPECT_EQ(10u, faces(true).size());
}

TEST_F(FontLists, SizesOfScalableAndRasterFaces) {
    ASSERT_TRUE(build(OUT_SCREEN));
    ASSERT_TRUE(build(OUT_PRINTER));
    auto arial = sizes(true, "Arial");
    ASSERT_EQ(24u, arial.size());
    EXPECT_EQ(3, arial.front()[0]);
    EXPECT_EQ(72, arial.back()[0]);
    EXPECT_EQ((std::array<int, 3>{10, 13, -13}), arial[7]);
    auto printer = sizes(false, "Arial");
    ASSERT_EQ(24u, printer.size());
    EXPECT_EQ((std::array<int, 3>{14, 58, -58}), printer[10]);
    EXPECT_EQ((std::array<int, 3>{24, 100, -100}), printer[15]);
    // Helv reports 8 points twice; one entry is kept.
    auto helv = sizes(true, "Helv");
    std::vector<int> points;
    for (auto& e : helv) points.push_back(e[0]);
    EXPECT_EQ((std::vector<int>{8, 10, 12, 14, 18, 24}), points);
    EXPECT_EQ(-10, helv[0][2]); // the first 8-point report (10 pixels) is the one kept
    EXPECT_EQ(1u, sizes(true, "System").size());
}

TEST_F(FontLists, ALongFaceNameIsReportedAndCut) {
    CatalogueFace f;
    f.name = std::string(64, 'L');
    f.type = RASTER_FONTTYPE;
    f.family = "Liberation Sans";
    f.sizes = {{10, 13}};
    f.screen = true;
    RegisterTestFace(f);
    kit::ExpectBox("Error #FO-01", "Program Error");
    ASSERT_TRUE(build(OUT_SCREEN));
    std::vector<std::string> list = faces(true);
    ASSERT_EQ(11u, list.size());
    EXPECT_EQ(std::string(60, 'L'), list.back());
}

TEST_F(FontLists, GrowthFailuresStopTheBuild) {
    // A raster face of many sizes on both devices: its sizes outgrow the room made in
    // advance, so they are added one growth at a time.
    CatalogueFace f;
    f.name = "Many Sizes";
    f.type = RASTER_FONTTYPE;
    f.family = "Liberation Sans";
    for (int p = 6; p < 306; ++p) f.sizes.emplace_back(p, p * 4 / 3);
    f.screen = f.printer = true;
    RegisterTestFace(f);
    for (int16_t kind : {OUT_SCREEN, OUT_PRINTER}) {
        bool sawMessage = false, sawSilent = false;
        // The first allocations grow the face list, then the size table's room, then
        // each size past that room.
        for (int n = 1; n <= 16; ++n) {
            kit::AcceptAllBoxes();
            ClearMessageBoxLog();
            MemFailNth(n);
            BOOL ok = build(kind);
            MemFailNth(0);
            if (ok) {
                EXPECT_EQ(0, bFontLimitHit);
                continue;
            }
            EXPECT_EQ(1, bFontLimitHit) << n;
            // The faces the build did not reach have no sizes: no range reaches back into
            // an earlier face's entries.
            LockFontFaceLists();
            const FONTFACEENTRY* f = kind == OUT_SCREEN ? lpScreenFontFaces : lpPrinterFontFaces;
            int32_t end = -1;
            for (int k = 0; f && k <= (kind == OUT_SCREEN ? nScreenLastFace : nPrinterLastFace); ++k) {
                if (f[k].lLastSize < f[k].lFirstSize) continue;
                EXPECT_GT(f[k].lFirstSize, end) << n << " face " << k;
                end = f[k].lLastSize;
            }
            bool message = false;
            for (const MessageBoxRecord& r : MessageBoxLog()) {
                EXPECT_EQ(kind == OUT_SCREEN ? "Problems allocating memory for screen fonts"
                                             : "Problems allocating memory for printer fonts",
                          r.text);
                message = true;
            }
            (message ? sawMessage : sawSilent) = true;
        }
        EXPECT_TRUE(sawMessage) << kind; // a raster size that could not be added
        EXPECT_TRUE(sawSilent) << kind;  // a face that could not be added
    }
}

TEST_F(FontLists, WithoutAPrinterTheDisplayStandsIn) {
    szPrinterDriver = "NOSUCH";
    szPrinterDevice = "No Such Printer";
    ASSERT_TRUE(build(OUT_PRINTER));
    EXPECT_EQ(10u, faces(false).size());
    EXPECT_EQ("Helv", faces(false)[3]);
    EXPECT_EQ((std::array<int, 3>{10, 13, -13}), sizes(false, "Arial")[7]);
}

TEST_F(FontLists, TheButtonBarBoxesShowThePrintersFaces) {
    ASSERT_TRUE(build(OUT_PRINTER));
    buttonBar();
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    std::strcpy(szCurStyleFace, "Tms Rmn"); // not a printer face, nor the start of one
    FillFontCombosFromCurrent();
    EXPECT_EQ((std::vector<std::string>{"Arial", "Courier New", "Times New Roman", "Helvetica", "Roman", "Modern"}),
              kit::ListItems(GetDlgItem(hwndButtonBar, kFaceComboId)));
    EXPECT_EQ("Arial", selected(kFaceComboId));
    EXPECT_STREQ("Arial", szCurStyleFace);
    EXPECT_EQ(24u, kit::ListItems(GetDlgItem(hwndButtonBar, kSizeComboId)).size());
    EXPECT_EQ("14", selected(kSizeComboId));
}

TEST_F(FontLists, TheChartsStyleWithFallbacksInTheBoxes) {
    ASSERT_TRUE(build(OUT_PRINTER));
    buttonBar();
    FillFontCombosFromCurrent();
    SCHED& s = S();
    std::memset(s.szChartFont, 0, sizeof s.szChartFont);
    std::strcpy(s.szChartFont, "Courier New");
    s.nChartFontSize = 12;
    struct Case {
        const char* face;
        const char* chartFace;
        bool dropArial;
        const char* endsOn;
    };
    const Case cases[] = {
        {"Times New Roman", "Courier New", false, "Times New Roman"},
        {"Tms Rmn", "Courier New", false, "Courier New"},
        {"Tms Rmn", "MS Sans Serif", false, "Arial"},
        {"Tms Rmn", "MS Sans Serif", true, "Roman"},
        // The box finds a face by the start of its name, as list boxes do.
        {"Helv", "MS Sans Serif", false, "Helvetica"},
    };
    for (const Case& c : cases) {
        FillFontCombosFromCurrent();
        if (c.dropArial) SendDlgItemMessage(hwndButtonBar, kFaceComboId, CB_DELETESTRING, 0, 0);
        std::memset(s.szChartFont, 0, sizeof s.szChartFont);
        std::strcpy(s.szChartFont, c.chartFace);
        std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
        std::strcpy(szCurStyleFace, c.face);
        CurStyleSize() = 18;
        FillFontCombosFromChart();
        EXPECT_EQ(c.endsOn, selected(kFaceComboId)) << c.face << "/" << c.chartFace;
        if (std::strcmp(c.face, "Helv") != 0) {
            EXPECT_STREQ(c.endsOn, szCurStyleFace);
            EXPECT_EQ("18", selected(kSizeComboId));
        }
    }
    // A size the face does not offer: the chart's font size.
    std::strcpy(szCurStyleFace, "Arial");
    CurStyleSize() = 13;
    FillFontCombosFromChart();
    EXPECT_EQ("12", selected(kSizeComboId));
    EXPECT_EQ(12, CurStyleSize());
}

} // namespace
