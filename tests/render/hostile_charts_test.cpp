// Small charts with damaged fields painted on the screen, the printer, a metafile file and
// the clipboard's memory metafile: nothing may crash, read or write out of bounds, or
// show a box the painter does not show for such a chart (the zero-span error is its only
// report).
#include "chartwin/drawobj.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "platform/wmf.h"
#include "render/chart_geometry.h"
#include "render/chart_painter.h"
#include "render/output.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A chart with lines, symbols, links, texts, headings and objects to damage.
void buildChart(SCHED& s) {
    kit::SetUpPlainChart(s);
    kit::ChartBuilder b;
    for (int line = 0; line < 30; ++line)
        b.Symbols(line, 3);
    for (int line = 0; line + 25 < 40; ++line)
        b.Link(line, 0, line + 25, 1, line % 4);
    b.Cell(0, 0, 0, "Cell").Cell(3, 1, 0, "Right");
    std::strcpy(s.szTitle1, "Title");
    std::strcpy(s.szTitle3, "Third");
    s.nHeadUnit = {1, 3, 4, 5};
    s.bHeadBottom = 1;
    s.bShowPageNumber = s.bShowAsOfDate = 1;
    std::strcpy(s.aLeftCols[0].szColHead1, "Task");
    std::strcpy(s.aRightCols[0].szColHead2, "Owner");
    s.fRightColWidth[0] = 1.0f;
    s.dLegendHeight = 0.5;
}

void addObjects(SCHED& s, int count) {
    for (int type = 0; type < 3; ++type) {
        int16_t SCHED::*last[] = {&SCHED::nLineObjLast, &SCHED::nBoxObjLast,
                                  &SCHED::nCircleObjLast};
        for (int i = 0; i < count; ++i) {
            ++(s.*last[type]);
            UnlockLineObjects();
            UnlockBoxObjects();
            UnlockCircleObjects();
            const BOOL grown = type == 0   ? GrowLineObjects()
                               : type == 1 ? GrowBoxObjects()
                                           : GrowCircleObjects();
            ASSERT_TRUE(grown);
        }
        LockLineObjects();
        LockBoxObjects();
        LockCircleObjects();
        DRAWOBJ* list = type == 0 ? s.lpLineObjs : type == 1 ? s.lpBoxObjs : s.lpCircleObjs;
        for (int i = 0; i < count; ++i) {
            const int16_t v = int16_t(i * 97 - 32000);
            static_cast<std::array<int16_t, 8>&>(list[i]) = {1,
                                                             v,
                                                             int16_t(-v),
                                                             32767,
                                                             -32768,
                                                             int16_t(i % 25 - 3),
                                                             int16_t(i % 9 - 2),
                                                             int16_t(i % 9 - 1)};
        }
        s.nSelLineObj = s.nSelBoxObj = s.nSelCircleObj = 3;
    }
}

struct Damage {
    const char* name;
    std::function<void(SCHED&)> apply;
};

const Damage kDamages[] = {
    {"chart size 0", [](SCHED& s) { s.dChartWidth = s.dChartHeight = 0; }},
    {"chart size -1", [](SCHED& s) { s.dChartWidth = s.dChartHeight = -1; }},
    {"margins beyond the chart",
     [](SCHED& s) { s.fMarginLeft = s.fMarginRight = s.fMarginTop = s.fMarginBottom = 40; }},
    {"huge columns",
     [](SCHED& s) {
         s.fLeftColWidth = {5000, 1e9f, -3, 0, 0};
         s.fRightColWidth = {-1e9f, 7, 0, 0, 0};
     }},
    {"working window backwards",
     [](SCHED& s) {
         s.nWorkStartHour = 17;
         s.nWorkEndHour = 8;
         s.bMinutes = 1;
     }},
    {"dates out of range",
     [](SCHED& s) {
         s.dtStart = {13, 40, 0, 0};
         s.dtEnd = {0, 0, -5, 0};
         s.dtAsOf = {99, 99, 99, 0};
     }},
    {"symbol numbers negative and huge",
     [](SCHED& s) {
         LockChartBlocks();
         s.lpSymMap[0].aSymbolNo[0] = -7;
         s.lpSymMap[1].aSymbolNo[1] = 1 << 30;
         s.lpSymMap[2].aSymbolNo[2] = INT32_MIN;
     }},
    {"last symbol 999 and -5",
     [](SCHED& s) {
         LockChartBlocks();
         s.lpTaskLines[0].nLastSym = 999;
         s.lpTaskLines[1].nLastSym = -5;
     }},
    {"links out of range",
     [](SCHED& s) {
         LockChartBlocks();
         for (int32_t n = 0; n <= s.nLastSymbol; ++n) {
             s.lpSym2[n].nLink1Line = int16_t(n % 3 == 0 ? 30000 : n % 3 == 1 ? -9 : 5);
             s.lpSym2[n].nLink1Sym = int16_t(n % 2 ? 500 : -2);
             s.lpSym2[n].nLink2Line = 35;
             s.lpSym2[n].nLink2Sym = 0;
             s.lpSym2[n].nLink2Style = int16_t(n % 2 ? 9 : -4);
         }
     }},
    {"title alignment 3", [](SCHED& s) { s.nTitleAlign = 3; }},
    {"title alignment -5", [](SCHED& s) { s.nTitleAlign = -5; }},
    {"heading units 9",
     [](SCHED& s) {
         s.nHeadUnit = {9, -2, 9, 0};
         s.aHeadFontColor = {25, -3, 99, 7};
     }},
    {"colours 25",
     [](SCHED& s) {
         s.nBackColor = s.nFrameColor = s.nChartTextColor = s.nPageFontColor = 25;
         s.aTitleLineColor = {25, 25, 25};
     }},
    {"colours -3",
     [](SCHED& s) {
         s.nBackColor = s.nFrameColor = s.nAsOfFontColor = -3;
         s.aLeftCols[0].nColColor = -3;
     }},
    {"span 0 stored", [](SCHED& s) { s.lSpanDays = 0; }},
    {"lines per page 0", [](SCHED& s) { s.nLinesPerPage = 0; }},
    {"lines per page -1 on page 3",
     [](SCHED& s) {
         s.nLinesPerPage = -1;
         s.nCurPage = 3;
     }},
    {"page -4", [](SCHED& s) { s.nCurPage = -4; }},
    {"heading levels damaged",
     [](SCHED& s) {
         s.nHeadLevels = 77;
         s.aHeadLevelTop = {-9, 40, 3, 3};
     }},
    {"texts unterminated",
     [](SCHED& s) {
         std::memset(s.szTitle2, 'x', sizeof s.szTitle2);
         std::memset(s.szPageWord, 'P', sizeof s.szPageWord);
         std::memset(s.szOfWord, 'o', sizeof s.szOfWord);
         std::memset(s.aLeftCols[1].szColHead1, 'h', sizeof s.aLeftCols[1].szColHead1);
         s.fLeftColWidth[1] = 0.5f;
     }},
    {"1001 drawing objects", [](SCHED& s) { addObjects(s, 1001); }},
};

class HostileCharts : public ::testing::TestWithParam<size_t> {};

TEST_P(HostileCharts, PaintOnEveryOutputWithoutHarm) {
    const Damage& d = kDamages[GetParam()];
    kit::PreparePrinterAndFonts();
    kit::AcceptAllBoxes();
    auto chart = std::make_unique<kit::ScopedChart>();
    SCHED& s = **chart;
    buildChart(s);
    d.apply(s);
    HWND pane = kit::CreateMainPane(s, 640, 480);
    // The layout without painting, before any pass has mended the fields.
    ClearMessageBoxLog();
    hwndDrawPane = pane;
    ComputeChartGeometry(pane);
    EXPECT_TRUE(MessageBoxLog().empty()) << d.name;
    for (int zoom : {100, 0, 200}) {
        s.nZoom = int16_t(zoom);
        ClearMessageBoxLog();
        kit::PaintPane(pane);
        for (const MessageBoxRecord& box : MessageBoxLog())
            EXPECT_EQ("Error #GR-03", box.text) << d.name;
        EXPECT_LE(MessageBoxLog().size(), 1u) << d.name << ": one report a repaint at most";
    }
    ClearMessageBoxLog();
    kit::PrintPage(s);
    EXPECT_LE(MessageBoxLog().size(), 1u) << d.name;
    const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/hostile.wmf";
    ClearMessageBoxLog();
    kit::PaintMetafile(s, path);
    EXPECT_LE(MessageBoxLog().size(), 1u) << d.name;
    // The clipboard's memory metafile.
    ClearMessageBoxLog();
    nOutputKind = OUT_CLIPMETA;
    PaintChart(s.hwndChart);
    nOutputKind = OUT_SCREEN;
    EXPECT_TRUE(hMetafileClip) << d.name;
    if (hMetafileClip) DeleteMetaFile(hMetafileClip);
    hMetafileClip = HMETAFILE{};
    EXPECT_LE(MessageBoxLog().size(), 1u) << d.name;
    DestroyWindow(pane);
    chart.reset();
    kit::ReleasePrinterBlocks();
}

INSTANTIATE_TEST_SUITE_P(Damages, HostileCharts, ::testing::Range(size_t(0), std::size(kDamages)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = kDamages[info.param].name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
