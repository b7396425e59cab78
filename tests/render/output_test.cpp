// The mapping of chart units to devices (in 64 bits, as the original truncates), the
// screen's factors at each zoom and in fit mode, scroll ranges, re-centring, and the
// metafile passes with the end of a pass.
#include "platform/gdi_test.h"
#include "platform/mem.h"
#include "platform/wmf.h"
#include "tests/render/render_kit.h"

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

using renderkit::OutputTest;

class Mapping : public OutputTest {};

TEST_F(Mapping, AtEachZoomOnA96DpiScreen) {
    struct Case {
        int16_t zoom;
        int32_t numX, denX, denY;
        int16_t x10000, y10000;
    };
    const Case cases[] = {
        {100, 96, 909, 1176, 1056, 816},
        {75, 72, 909, 1176, 792, 612},
        {200, 192, 909, 1176, 2112, 1632},
        {50, 48, 909, 1176, 528, 408},
        {400, 384, 909, 1176, 4224, 3265},
    };
    for (const Case& c : cases) {
        S().nZoom = c.zoom;
        SetupScreenScaling(1);
        EXPECT_EQ(c.numX, S().lScaleNumX) << c.zoom;
        EXPECT_EQ(c.denX, S().lScaleDenX) << c.zoom;
        EXPECT_EQ(c.denY, S().lScaleDenY) << c.zoom;
        EXPECT_EQ(c.x10000, LogicalToDeviceX(10000)) << c.zoom;
        EXPECT_EQ(c.y10000, LogicalToDeviceY(10000)) << c.zoom;
    }
    S().nZoom = 100;
    SetupScreenScaling(1);
    EXPECT_EQ(9999, DeviceToLogicalX(1056));
    EXPECT_EQ(DT_RASDISPLAY, nDeviceTechnology);
    EXPECT_EQ(256, nDeviceColors);
    EXPECT_EQ(10000, nUnitsAcross);
}

TEST_F(Mapping, FitModeShrinksTheChartIn64Bits) {
    S().nZoom = 0;
    S().nSymbolScale = 10;
    // The height limits, on a chart larger than the window (an 11 x 8.5-inch chart fits
    // in it and keeps its 100 % factors); 32 bits would overflow (10000 x 268348).
    S().dChartWidth = 44.0;
    S().dChartHeight = 34.0;
    Client(3840, 2160);
    SetupScreenScaling(1);
    EXPECT_EQ(268348, S().lScaleNumX);
    EXPECT_EQ(960000, S().lScaleDenX);
    EXPECT_EQ(2795, LogicalToDeviceX(10000));
    EXPECT_EQ(2160, LogicalToDeviceY(10000));
    EXPECT_EQ(3840, nScrollMaxX);
    EXPECT_EQ(2160, nScrollMaxY);
    // The width limits: ScaleSymbolX's product would overflow (100 x 10 x 59345 x 96).
    S().dChartWidth = 11.0;
    S().dChartHeight = 8.5;
    Client(800, 620);
    SetupScreenScaling(1);
    EXPECT_EQ(800, LogicalToDeviceX(10000));
    EXPECT_EQ(618, LogicalToDeviceY(10000));
    EXPECT_EQ(6, ScaleSymbolX(100));
    EXPECT_EQ(6, ScaleSymbolY(100));
    EXPECT_LT(dFitRatio, 1.0);
    // A chart that fits keeps its 100 % factors.
    Client(1920, 1080);
    SetupScreenScaling(1);
    EXPECT_EQ(96, S().lScaleNumX);
    EXPECT_EQ(909, S().lScaleDenX);
    EXPECT_DOUBLE_EQ(1.0, dFitRatio);
    EXPECT_EQ(1920, nScrollMaxX);
    EXPECT_EQ(1080, nScrollMaxY);
}

TEST_F(Mapping, SymbolLengthsSampleModeAndGuards) {
    SCHED& s = S();
    // A 1200-dpi printer, symbol size 2.25.
    s.lScaleNumX = s.lScaleNumY = 1200;
    s.lScaleDenX = 909;
    s.lScaleDenY = 1176;
    dLogPixelsX = dLogPixelsY = 1200;
    s.nSymbolScale = 22;
    EXPECT_EQ(336, ScaleSymbolX(150));
    EXPECT_EQ(336, ScaleSymbolY(150));
    EXPECT_EQ(1, ScaleSymbolY(0)); // never below 1
    // Sample mode: no mapping, symbol lengths by 666 / 10000 without a minimum.
    bSampleMode = 1;
    s.bSymbolDrag = 0;
    EXPECT_EQ(1234, LogicalToDeviceX(1234));
    EXPECT_EQ(0, ScaleSymbolX(15));
    EXPECT_EQ(9, ScaleSymbolY(150));
    s.bSymbolDrag = 1;
    EXPECT_NE(1234, LogicalToDeviceX(1234));
    bSampleMode = 0;
    // A denominator that is not positive maps unchanged.
    s.lScaleDenX = 0;
    EXPECT_EQ(1234, LogicalToDeviceX(1234));
    s.lScaleNumX = -5;
    EXPECT_EQ(77, DeviceToLogicalX(77));
    // The result keeps the low 16 bits, as the original did.
    s.lScaleNumX = 100000;
    s.lScaleDenX = 1;
    EXPECT_EQ(static_cast<int16_t>(10000 * 100000 & 0xFFFF), LogicalToDeviceX(10000));
}

TEST_F(Mapping, AChartHeightOfZeroCountsAsTheDefault) {
    for (double h : {0.0, -1.0}) {
        S().dChartHeight = h;
        S().dChartWidth = 0.0;
        SetupScreenScaling(1);
        EXPECT_EQ(1176, S().lScaleDenY) << h;
        EXPECT_EQ(909, S().lScaleDenX) << h;
        EXPECT_EQ(816, LogicalToDeviceY(10000));
    }
    EXPECT_EQ(0, SaturateToInt32(std::nan("")));
    EXPECT_EQ(INT32_MAX, SaturateToInt32(1e300));
    EXPECT_EQ(INT32_MIN, SaturateToInt32(-1e300));
    EXPECT_EQ(-2, SaturateToInt32(-2.9));
}

class Scrolling : public OutputTest {};

TEST_F(Scrolling, MaximaInScrollSteps) {
    struct Case {
        int16_t zoom;
        int w, h;
        int16_t maxX, maxY;
    };
    const Case cases[] = {
        {100, 800, 600, 132, 54}, {100, 400, 300, 82, 34}, {200, 800, 600, 164, 68},
        {50, 800, 600, 66, 27},   {0, 800, 600, 800, 600},
    };
    for (const Case& c : cases) {
        S().nZoom = c.zoom;
        Client(c.w, c.h);
        SetupScreenScaling(1);
        EXPECT_EQ(c.maxX, nScrollMaxX) << c.zoom << " " << c.w;
        EXPECT_EQ(c.maxY, nScrollMaxY) << c.zoom << " " << c.w;
    }
}

TEST_F(Scrolling, TheViewportScrollsRecentresAndSetsTheOrigin) {
    SCHED& s = S();
    HWND pane = Chart().mainPane;
    // Fit: nothing scrolls.
    s.nZoom = 0;
    s.nScrollX = s.nScrollY = 7;
    EXPECT_TRUE(SetupScreenViewport(pane));
    EXPECT_EQ(0, s.nScrollX);
    EXPECT_EQ(0, s.nScrollY);
    EXPECT_EQ(0u, GetWindowOrg(hdcOut));
    int lo = -1, hi = -1;
    RECT client;
    GetScrollRange(pane, SB_HORZ, &lo, &hi);
    EXPECT_EQ(800, hi); // the client width the set-up found
    // 200 %: the ranges and the origin in scroll steps (the scroll bars now shown take
    // their room from the client area).
    s.nZoom = 200;
    s.nScrollX = 3;
    s.nScrollY = 2;
    EXPECT_TRUE(SetupScreenViewport(pane));
    GetClientRect(pane, &client);
    EXPECT_EQ(MAKELONG(24, 30), GetWindowOrg(hdcOut));
    GetScrollRange(pane, SB_VERT, &lo, &hi);
    EXPECT_EQ(static_cast<int>(816.0 / 15 * 2 - client.bottom / 15), hi);
    // Re-centring on the chart's top-left corner never scrolls to a negative position.
    s.bRecentre = 1;
    ptZoomCentre = POINT{0, 0};
    EXPECT_TRUE(SetupScreenViewport(pane));
    EXPECT_EQ(0, s.nScrollX);
    EXPECT_EQ(0, s.nScrollY);
    EXPECT_EQ(0, s.bRecentre);
    // On the centre of the chart: half the chart minus half the window, in steps.
    s.bRecentre = 1;
    ptZoomCentre = POINT{5000, 5000};
    SetupScreenViewport(pane);
    GetClientRect(pane, &client);
    EXPECT_EQ((1056 - client.right / 2) / 8, s.nScrollX);
    EXPECT_EQ((816 - client.bottom / 2) / 15, s.nScrollY);
    EXPECT_EQ(s.nScrollX, s.nScrollXRight);
    EXPECT_EQ(s.nScrollY, s.nScrollYSaved);
    // The viewport made the pane's clip region and the edit background brush.
    RECT box;
    EXPECT_EQ(SIMPLEREGION, GetRgnBox(hClipRegion, &box));
    EXPECT_EQ(client.right, box.right);
    EXPECT_TRUE(hbrEditBack);
}

class Passes : public OutputTest {
protected:
    std::string sandbox() const { return std::getenv("KORBO_TEST_SANDBOX"); }
};

TEST_F(Passes, KindThreeWritesACompleteMetafile) {
    ReleaseDC(Chart().mainPane, hdcOut);
    hdcOut = HDC{};
    std::string path = sandbox() + "/export.wmf";
    lstrcpyn(szExportPath, path.c_str(), sizeof szExportPath);
    nOutputKind = OUT_METAFILE;
    ASSERT_TRUE(OpenMetafileOutput(Chart().mainPane));
    EXPECT_EQ(DT_METAFILE, nDeviceTechnology);
    EXPECT_EQ(3, nDeviceColors);
    EXPECT_DOUBLE_EQ(300.0, dLogPixelsX);
    EXPECT_EQ(300, S().lScaleNumX);
    EXPECT_EQ(909, S().lScaleDenX);
    EXPECT_NEAR(300.0 / (10000.0 / 11.0), dPixelsPerUnitX, 1e-9);
    Rectangle(hdcOut, 0, 0, 3300, 2550);
    EXPECT_EQ(1, EndChartOutput(Chart().mainPane));
    EXPECT_FALSE(hdcOut);
    EXPECT_FALSE(hdcRef);
    HMETAFILE back = GetMetaFile(path.c_str());
    ASSERT_TRUE(back);
    std::vector<uint8_t> bytes = MetaFileBytes(back);
    EXPECT_EQ(1, bytes[0]); // a disk metafile carries type 1 too
    // It ends with EOF.
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0, 0, 0}), std::vector<uint8_t>(bytes.end() - 6, bytes.end()));
    DeleteMetaFile(back);
}

TEST_F(Passes, KindFiveWritesTheTestFileInTheCurrentFolder) {
    ReleaseDC(Chart().mainPane, hdcOut);
    hdcOut = HDC{};
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::path dir = std::filesystem::path(sandbox()) / "kind5";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    nOutputKind = OUT_TESTMETA;
    EXPECT_TRUE(OpenMetafileOutput(Chart().mainPane));
    EndChartOutput(Chart().mainPane);
    EXPECT_TRUE(std::filesystem::exists(dir / "999.tst"));
    std::filesystem::current_path(cwd);
}

TEST_F(Passes, KindFourKeepsTheClosedMetafile) {
    ReleaseDC(Chart().mainPane, hdcOut);
    hdcOut = CreateMetaFile(nullptr);
    hdcRef = CreatePrinterDC();
    ASSERT_TRUE(hdcRef);
    nOutputKind = OUT_CLIPMETA;
    MoveTo(hdcOut, 0, 0);
    LineTo(hdcOut, 10, 10);
    EndChartOutput(Chart().mainPane);
    ASSERT_TRUE(hMetafileClip);
    EXPECT_GT(MetaFileBytes(hMetafileClip).size(), 18u);
    EXPECT_FALSE(hdcRef);
    DeleteMetaFile(hMetafileClip);
    hMetafileClip = HMETAFILE{};
}

TEST_F(Passes, AFailedSetUpIsMarkedAndStillEndedCleanly) {
    ReleaseDC(Chart().mainPane, hdcOut);
    hdcOut = HDC{};
    int dcsBefore = GdiObjectCounters(GdiCount::DC).live;
    int regionsBefore = GdiObjectCounters(GdiCount::Region).live;
    // No metafile DC: nothing is drawn and the pass is marked.
    GdiFailNext(GdiCount::MetafileDC, 1);
    nOutputKind = OUT_METAFILE;
    EXPECT_FALSE(OpenMetafileOutput(Chart().mainPane));
    EXPECT_EQ(1, bOutputFailed);
    EXPECT_FALSE(hdcOut);
    // No printer DC: the metafile DC goes again.
    bOutputFailed = 0;
    GdiFailNext(GdiCount::DC, 1);
    EXPECT_FALSE(OpenMetafileOutput(Chart().mainPane));
    EXPECT_EQ(1, bOutputFailed);
    EXPECT_FALSE(hdcOut);
    EXPECT_EQ(0, GdiObjectCounters(GdiCount::MetafileDC).live);
    // The end of the pass deletes the reference DC and the drawing regions.
    hdcRef = CreatePrinterDC();
    hClipRegion = CreateRectRgn(0, 0, 5, 5);
    hConnWorkRgn1 = CreateRectRgn(0, 0, 5, 5);
    EXPECT_EQ(1, EndChartOutput(Chart().mainPane));
    EXPECT_FALSE(hdcRef);
    EXPECT_FALSE(hClipRegion);
    EXPECT_FALSE(hConnWorkRgn1);
    EXPECT_EQ(dcsBefore, GdiObjectCounters(GdiCount::DC).live);
    EXPECT_EQ(regionsBefore, GdiObjectCounters(GdiCount::Region).live);
}

} // namespace
