// Small charts with damaged fields painted on the screen, the printer, a metafile file and
// the clipboard's memory metafile: nothing may crash, read or write out of bounds, or
// show a box the painter does not show for such a chart (the zero-span error is its only
// report).
#include "chartwin/drawobj.h"
#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/holidays.h"
#include "core/records.h"
#include "core/sched.h"
#include "platform/gdi_test.h"
#include "platform/msgbox.h"
#include "platform/win.h"
#include "platform/wmf.h"
#include "render/chart_geometry.h"
#include "render/chart_painter.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "shell/program_state.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/picture_files.h"
#include "tests/kit/boxes.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A chart with lines, symbols, links, texts, headings and objects to damage.
void buildChart(SCHED& s) {
    // The blocks are filled in dependency order: the symbols come first, since the texts and links
    // below refer to them by line and position.
    kit::SetUpPlainChart(s);
    kit::ChartBuilder b;
    for (int line = 0; line < 30; ++line)
        b.Symbols(line, 3);
    for (int line = 0; line < 30; line += 4)
        b.SymbolText(line, 1, "Text\nof two lines");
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

// Adds the same number of lines, boxes and circles. Each type goes through two phases: grow the
// block one object at a time, then lock it and fill the records through the pointer.
void addObjects(SCHED& s, int count) {
    for (int type = 0; type < 3; ++type) {
        // A pointer to member picks the last-index field by type, so one loop serves the three
        // lists.
        int16_t SCHED::*last[] = {&SCHED::nLineObjLast, &SCHED::nBoxObjLast,
                                  &SCHED::nCircleObjLast};
        for (int i = 0; i < count; ++i) {
            // The last index is raised before the grow call, and the blocks are unlocked first
            // because a block may move when it grows. List pointers are therefore read only after
            // the locks below.
            ++(s.*last[type]);
            UnlockLineObjects();
            UnlockBoxObjects();
            UnlockCircleObjects();
            const BOOL grown = type == 0   ? GrowLineObjects()
                               : type == 1 ? GrowBoxObjects()
                                           : GrowCircleObjects();
            // A failed assertion returns from this helper only; the test that called it carries
            // on.
            ASSERT_TRUE(grown);
        }
        LockLineObjects();
        LockBoxObjects();
        LockCircleObjects();
        DRAWOBJ* list = type == 0 ? s.lpLineObjs : type == 1 ? s.lpBoxObjs : s.lpCircleObjs;
        for (int i = 0; i < count; ++i) {
            // The value climbs by 97 and wraps at 16 bits: object 667 gets 32699, while object 668
            // would get 32796 and becomes -32740. The list so covers both ends of the coordinate
            // range.
            const int16_t v = int16_t(i * 97 - 32000);
            // The record is written as its eight 16-bit values in one go. The last three run just
            // past both ends of small ranges: -3 to 21, -2 to 6 and -1 to 7.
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

// Spreads the chart's symbols over the palette entries, with texts and labels shown.
void spreadPalette(SCHED& s) {
    LockChartBlocks();
    for (int32_t n = 0; n <= s.nLastSymbol; ++n) {
        // Symbol n takes palette entry n % 16, so sixteen symbols in a row reach each entry once.
        // Damage to an entry that no symbol uses would not be painted.
        s.lpSym1[n].nSymShape = int16_t(n % 16);
        s.lpSym1[n].nDateVPlace = int16_t(n % 3);
        s.lpSym1[n].nTextVPlace = int16_t(n % 3);
    }
    s.nSymDateFormat = 2;
}

// Two connectors from every symbol of the first 30 lines, in palette entries 0..9.
void addConnectors(SCHED& s) {
    kit::ChartBuilder b;
    for (int line = 0; line < 30; ++line) {
        b.Connector(line, 0, 1, line % 10);
        b.Connector(line, 0, 2, (line + 3) % 10);
        b.Connector(line, 1, 2, (line + 5) % 10);
    }
    // The builder may leave the blocks unlocked or moved, so they are locked again for callers
    // that write through the pointers.
    LockChartBlocks();
    (void)s;
}

// 300 holidays from 1899 to 2101, 30 February among them; a list made here is freed
// before the test's chart is.
bool bOwnHolidays = false;
void fillHolidays() {
    // The list is made only when there is none, and the flag records that it belongs to this test,
    // so the clean-up frees that list and no other.
    if (!lpHolidays) bOwnHolidays = AllocHolidayTables();
    for (int k = 0; k < kMaxHolidays; ++k) {
        // Spreads the years evenly with integer division: the first entry gets 1899 and the last
        // exactly 2101.
        const int year = 1899 + k * 202 / (kMaxHolidays - 1);
        // Every fifth entry falls on day 30 whatever its month, so entry 25 becomes 30 February.
        lpHolidays[k] = {int16_t(year), int16_t(k % 12 + 1), int16_t(k % 5 == 0 ? 30 : k % 31 + 1)};
    }
    // Two fixed dates in 1991 replace whatever the spread gave: one that does not exist and one on
    // the first day of the year.
    lpHolidays[7] = {1991, 2, 30};
    lpHolidays[8] = {1991, 1, 1};
    // The field holds the index of the last entry, not the count.
    nLastHoliday = kMaxHolidays - 1;
}

// The name serves twice: in failure messages and, with other characters turned into underscores,
// as the test's name. Two names must therefore still differ after that replacement.
struct Damage {
    const char* name;
    std::function<void(SCHED&)> apply;
};

// Each row is applied alone to a freshly built chart, before its pane exists. A row that writes
// through a block pointer locks the blocks first. The row's position is the test parameter, so
// rows can be added anywhere without touching the tests.
const Damage kDamages[] = {
    {"chart size 0", [](SCHED& s) { s.dChartWidth = s.dChartHeight = 0; }},
    {"chart size -1", [](SCHED& s) { s.dChartWidth = s.dChartHeight = -1; }},
    {"margins beyond the chart",
     [](SCHED& s) { s.fMarginLeft = s.fMarginRight = s.fMarginTop = s.fMarginBottom = 40; }},
    {"huge columns",
     [](SCHED& s) {
         // Each side mixes a width far too large with a negative one, so sums of widths can run
         // out of range in both directions.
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
         // Month 13 and day 40 at the start, month 0 and day 0 at the end, and a year that puts
         // the end before the start, so a span worked out from them is meaningless.
         s.dtStart = {13, 40, 0, 0};
         s.dtEnd = {0, 0, -5, 0};
         s.dtAsOf = {99, 99, 99, 0};
     }},
    {"symbol numbers negative and huge",
     [](SCHED& s) {
         LockChartBlocks();
         // One number below zero, one far beyond the symbols of the chart, and the smallest 32-bit
         // value, which has no positive counterpart to negate to.
         s.lpSymMap[0].aSymbolNo[0] = -7;
         s.lpSymMap[1].aSymbolNo[1] = 1 << 30;
         s.lpSymMap[2].aSymbolNo[2] = INT32_MIN;
     }},
    {"last symbol 999 and -5",
     [](SCHED& s) {
         // The last position bounds loops over a line's symbols: 999 would run far past the three
         // placed there, and -5 lies below any position.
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
         // A page number above the first multiplies the negative line count, so the first line of
         // the page comes out negative too.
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
         // The fills cover the whole arrays, terminator included. Code that copies or measures
         // these texts has to stop at the array's size, because no zero byte ends them.
         std::memset(s.szTitle2, 'x', sizeof s.szTitle2);
         std::memset(s.szPageWord, 'P', sizeof s.szPageWord);
         std::memset(s.szOfWord, 'o', sizeof s.szOfWord);
         std::memset(s.aLeftCols[1].szColHead1, 'h', sizeof s.aLeftCols[1].szColHead1);
         // Gives the second left column a width, so its unterminated heading has room to be drawn.
         s.fLeftColWidth[1] = 0.5f;
     }},
    {"1001 drawing objects", [](SCHED& s) { addObjects(s, 1001); }},
    {"palette shapes",
     [](SCHED& s) {
         // One shape for each of the sixteen entries, mixing negative, very large and ordinary
         // numbers.
         const int16_t shapes[] = {-1, 39, 51, 51, 99, 32767, 60, 27, 41, 98, 50, 52, 17, 23, 37, 29};
         for (int e = 0; e < 16; ++e) s.aPaletteSym.shape()[size_t(e)] = shapes[e];
         // The file names of four entries are damaged in different ways: empty, backslashes with
         // no terminator, a path that climbs out of its folder, and bytes of 0xFF with no
         // terminator.
         std::memset(s.aPaletteSymFile[2], 0, sizeof s.aPaletteSymFile[2]);
         std::memset(s.aPaletteSymFile[3], '\\', sizeof s.aPaletteSymFile[3]);
         std::strcpy(s.aPaletteSymFile[4], "..\\..\\X");
         std::memset(s.aPaletteSymFile[11], 0xFF, sizeof s.aPaletteSymFile[11]);
         // Runs last so that symbols refer to all the damaged entries.
         spreadPalette(s);
     }},
    {"palette colours, patterns, markings and letters",
     [](SCHED& s) {
         // The same four values go to fill, outline and mark, each shifted by one: entry 0 gets
         // -3, 19 and 99. An entry thus rarely fails for one colour alone, and each role sees all
         // four values.
         const int16_t colours[] = {-3, 19, 99, 18};
         for (int e = 0; e < 16; ++e) {
             s.aPaletteSym.shape()[size_t(e)] = int16_t(e * 2 % 39);
             s.aPaletteSym.fillColor()[size_t(e)] = colours[e % 4];
             s.aPaletteSym.outlineColor()[size_t(e)] = colours[(e + 1) % 4];
             s.aPaletteSym.markColor()[size_t(e)] = colours[(e + 2) % 4];
             s.aPaletteSym.fillPattern()[size_t(e)] = int16_t(e % 2 ? -1 : 13);
             // Entries cycle through -1, 9 and a number from 0 to 8, so entry 0 gets -1, entry 1
             // gets 9 and entry 2 gets 2.
             s.aPaletteSym.marking()[size_t(e)] = int16_t(e % 3 == 0 ? -1 : e % 3 == 1 ? 9 : e % 9);
             s.aPaletteSym.markLetterPos()[size_t(e)] = int16_t(e % 5 - 2);
             // Steps of 17 take the letters from 0 at entry 0 to 255 at entry 15.
             s.aPaletteSym.aMarkLetters[size_t(e)] = char(e * 17);
             s.aPaletteSymPlace.aShapeLinePattern()[size_t(e)] = int16_t(e % 2 ? -1 : 9);
         }
         spreadPalette(s);
     }},
    {"mark letters across 0..255",
     [](SCHED& s) {
         // Control characters, the space and its neighbours, and the upper half of the byte range.
         // Where plain char is signed, letters from 128 up arrive negative, which matters to code
         // that uses them as an index or a width.
         const int letters[] = {0, 1, 9, 10, 13, 31, 32, 33, 65, 127, 128, 160, 200, 250, 254, 255};
         for (int e = 0; e < 16; ++e) {
             s.aPaletteSym.marking()[size_t(e)] = int16_t(e % 9);
             s.aPaletteSym.shape()[size_t(e)] = int16_t(e);
             s.aPaletteSym.markLetterPos()[size_t(e)] = int16_t(e % 3);
             s.aPaletteSym.aMarkLetters[size_t(e)] = char(letters[e]);
         }
         spreadPalette(s);
     }},
    {"placements",
     [](SCHED& s) {
         // Eight values, three of them the ordinary 0, 1 and 2. The four palette placements read
         // the list at offsets 0 to 3, so entry 0 gets -2, 3, 11 and 13.
         const int16_t places[] = {-2, 3, 11, 13, 99, 0, 1, 2};
         for (int e = 0; e < 16; ++e) {
             s.aPaletteSymPlace.aShapeDateVPlace()[size_t(e)] = places[e % 8];
             s.aPaletteSymPlace.aShapeDateHPlace()[size_t(e)] = places[(e + 1) % 8];
             s.aPaletteSymPlace.aShapeTextVPlace()[size_t(e)] = places[(e + 2) % 8];
             s.aPaletteSymPlace.aShapeTextHPlace()[size_t(e)] = places[(e + 3) % 8];
         }
         LockChartBlocks();
         // The symbols' own placements are damaged as well, at offsets 0, 3, 5 and 6. Symbol 0
         // gets -2 and 13 vertically, 0 and 1 horizontally, so good and bad values meet in one
         // symbol.
         for (int32_t n = 0; n <= s.nLastSymbol; ++n) {
             SYM1& y = s.lpSym1[n];
             y.nSymShape = int16_t(n % 16);
             y.nDateVPlace = places[n % 8];
             y.nTextVPlace = places[(n + 3) % 8];
             y.nDateHPlace = places[(n + 5) % 8];
             y.nTextHPlace = places[(n + 6) % 8];
         }
         s.nLabelSpacing = 99;
         s.nSymDateFormat = int16_t(-9);
     }},
    {"symbol sizes",
     [](SCHED& s) {
         // NaN compares false with everything, so a range test that only asks for too small or too
         // large lets it through. The other sizes are infinite, negative, tiny and large.
         const float own[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -1.0f, 0.05f, 6.0f, 5.0f};
         LockChartBlocks();
         for (int32_t n = 0; n <= s.nLastSymbol; ++n) s.lpSym2[n].fSymSize = own[n % 6];
         // The chart's own size is NaN too, so falling back to it from a symbol's size does not
         // give a usable number.
         s.dSymbolSize = std::nan("");
     }},
    {"chart symbol size 1e9", [](SCHED& s) { s.dSymbolSize = 1e9; }},
    {"chart symbol size -1", [](SCHED& s) { s.dSymbolSize = -1; }},
    {"chart symbol size 0", [](SCHED& s) { s.dSymbolSize = 0; }},
    {"hours, minutes and days out of range",
     [](SCHED& s) {
         LockChartBlocks();
         // Hours and minutes step together, so 25 pairs with -1 and -1 with 70000, which does not
         // fit 16 bits; the other two pairs are valid. Days repeat every five symbols, so within
         // twenty symbols each pair meets each day.
         const int16_t hours[] = {25, -1, 12, 0};
         const int32_t minutes[] = {-1, 70000, 59, 0};
         const int32_t days[] = {-4, 0, 366, 100000, 3};
         for (int32_t n = 0; n <= s.nLastSymbol; ++n) {
             s.lpSym1[n].nSymHour = hours[n % 4];
             s.lpSym3[n].lSymMinute = minutes[n % 4];
             s.lpSym1[n].lSymDayNo = days[n % 5];
             s.lpSym1[n].nSymYear = int16_t(n % 2 ? 1990 : 1992);
             // Months run from -1 to 5, so two out of every seven symbols hold a month below
             // January.
             s.lpSym1[n].nSymMonth = int16_t(n % 7 - 1);
         }
         s.bMinutes = 1;
         s.nSymDateFormat = 7;
     }},
    {"working window 8-8",
     [](SCHED& s) {
         // A window of no hours: any scale that divides by its length would divide by zero.
         s.nWorkStartHour = s.nWorkEndHour = 8;
         s.bMinutes = 1;
         s.nSymDateFormat = 6;
     }},
    {"symbol map entries and last positions",
     [](SCHED& s) {
         LockChartBlocks();
         // A negative number, the first number past the last symbol, and one that would turn
         // negative if cut to 16 bits.
         s.lpSymMap[3].aSymbolNo[0] = -5;
         s.lpSymMap[4].aSymbolNo[1] = s.nLastSymbol + 1;
         s.lpSymMap[5].aSymbolNo[2] = 40000;
         s.lpTaskLines[6].nLastSym = 128;
         s.lpTaskLines[7].nLastSym = 999;
         // Palette entries run from 0 to 15, so -1 and 16 are the nearest numbers outside on each
         // side.
         s.lpSym1[0].nSymShape = -1;
         s.lpSym1[1].nSymShape = 16;
         s.lpSym1[2].nSymShape = 32767;
     }},
    {"line offsets of 9999 days",
     [](SCHED& s) {
         LockChartBlocks();
         for (int line = 0; line < 30; ++line) {
             // Direction and sign vary separately: odd and even lines differ in direction, and
             // every third line has +9999 days while the others have -9999. Within six lines each
             // combination occurs.
             s.lpTaskLines[line].nDateOffsetDir = int16_t(line % 2);
             s.lpTaskLines[line].nDateOffsetDays = int16_t(line % 3 == 0 ? 9999 : -9999);
         }
         s.bSymbolsDateSensitive = 1;
     }},
    {"cells of breaks, tabs and 0xFF",
     [](SCHED& s) {
         const char fills[] = {'\r', '\n', '\t', char(0xFF)};
         kit::ChartBuilder b;
         int line = 0;
         for (int len : {1, 2, 399})
             for (char c : fills) {
                 std::string t(size_t(len), c);
                 // One printable letter in the middle of the long run, so the text is not made of
                 // breaks or blanks alone.
                 if (len == 399) t[200] = 'x';
                 b.Cell(line % 30, line % 2, line % 3, t);
                 ++line;
             }
         b.Cell(20, 0, 0, "");
         // Widths are set after the cells: ordinary, barely above zero, very wide and zero, so the
         // same kinds of text are wrapped in very different room.
         s.fRightColWidth = {1.0f, 0.021f, 50.0f, 0, 0};
         s.fLeftColWidth = {0.021f, 0, 2.0f, 0, 0};
     }},
    {"alignments",
     [](SCHED& s) {
         s.aLeftColCellAlign = {-2, 3, 99, 1, 2};
         s.aRightColCellAlign = {99, -2, 3, 0, 0};
         LockChartBlocks();
         for (int line = 0; line < 30; ++line) {
             // The varying column moves to the second place on the right side, and the other
             // columns keep fixed values, so each line mixes valid and invalid alignments.
             s.lpTaskLines[line].nLeftAlign = {int16_t(line % 5 - 2), 3, 99, -2, 0};
             s.lpTaskLines[line].nRightAlign = {99, int16_t(line % 4), -2, 3, 1};
             s.lpTaskLines[line].nTextColor = int16_t(line % 3 == 0 ? -3 : line % 3 == 1 ? 19 : 99);
         }
         // Adds one text to a right column and one to a left column, since an alignment shows only
         // where there is text to place.
         kit::ChartBuilder().Cell(1, 1, 0, "Aligned\ttext").Cell(2, 0, 1, "x");
     }},
    {"connector palette styles, patterns, pens and colours",
     [](SCHED& s) {
         // The connectors must exist before the palette is damaged: they are spread over the ten
         // entries, so each damaged entry is drawn.
         addConnectors(s);
         const int16_t styles[] = {-1, 27, 99, 100, 126, 127, 128, 32767, 124, 1};
         const int16_t patterns[] = {-1, 12, 3, 0, 11};
         const int16_t pens[] = {-1, 4, 1, 3};
         const int16_t colours[] = {-3, 19, 99, 6};
         for (size_t e = 0; e < 10; ++e) {
             s.aPaletteConn.connType()[e] = styles[e];
             // The lists have different lengths, so the entries combine differently: entry 0 pairs
             // pattern -1 with pen -1, while entry 4 pairs pattern 11 with pen -1.
             s.aPaletteConn.fillPattern()[e] = patterns[e % 5];
             s.aPaletteConn.linePattern()[e] = pens[e % 4];
             s.aPaletteConn.fillColor()[e] = colours[e % 4];
             s.aPaletteConn.lineColor()[e] = colours[(e + 1) % 4];
         }
         s.bConnectorsDateSensitive = 1;
         s.dtAsOf = {6, 1, 1991, 0};
     }},
    {"every connector style split at the date",
     [](SCHED& s) {
         addConnectors(s);
         // Steps through the styles by three and adds 100 to every third entry: entries 0 to 3 get
         // 100, 3, 6 and 109. The as-of date below lets date-sensitive drawing split them.
         for (size_t e = 0; e < 10; ++e) s.aPaletteConn.connType()[e] = int16_t(e * 3 % 27 + (e % 3 == 0 ? 100 : 0));
         s.bConnectorsDateSensitive = 1;
         s.dtAsOf = {3, 1, 1991, 0};
     }},
    {"connector targets and equal positions",
     [](SCHED& s) {
         addConnectors(s);
         LockChartBlocks();
         // The two targets of a symbol are read two places apart, so symbol 0 gets -1 and 3, and
         // symbol 2 gets 3 and -32768.
         const int16_t targets[] = {-1, 0, 3, 200, -32768, 32767};
         for (int32_t n = 0; n <= s.nLastSymbol; ++n) {
             s.lpSym2[n].nNextSym = targets[n % 6];
             s.lpSym2[n].nNextSym2 = targets[(n + 2) % 6];
             // Style 9 is the last of the ten palette entries and 10 the first beyond them. Odd
             // symbols get -1 and 10, even ones 9 and 32767.
             s.lpSym2[n].nNextStyle = int16_t(n % 2 ? -1 : 9);
             s.lpSym2[n].nNextStyle2 = int16_t(n % 2 ? 10 : 32767);
         }
         s.lpSym1[s.lpSymMap[2].aSymbolNo[1]].lSymDayNo = s.lpSym1[s.lpSymMap[2].aSymbolNo[0]].lSymDayNo;
     }},
    {"vertical palette shapes -1 and 9",
     [](SCHED& s) {
         s.aPaletteVConn.shape() = {-1, 9, 8, 7};
         s.aPaletteVConn.color() = {-3, 99, 19, 18};
         s.aPaletteVConn.linePattern() = {-1, 4, 2, 99};
     }},
    {"as-of before the start with offsets",
     [](SCHED& s) {
         // The date lies years before the chart, and the line offsets of 9999 days move the
         // symbols by decades on two lines out of three; the remaining lines stay unshifted for
         // comparison.
         s.dtAsOf = {6, 1, 1980, 0};
         addConnectors(s);
         LockChartBlocks();
         for (int line = 0; line < 30; ++line) {
             s.lpTaskLines[line].nDateOffsetDir = int16_t(line % 2);
             s.lpTaskLines[line].nDateOffsetDays = int16_t(line % 3 ? 9999 : 0);
         }
         s.bConnectorsDateSensitive = 1;
     }},
    {"as-of after the end, span 0",
     [](SCHED& s) {
         s.dtAsOf = {6, 1, 2030, 0};
         addConnectors(s);
         LockChartBlocks();
         for (int line = 0; line < 30; ++line) {
             s.lpTaskLines[line].nDateOffsetDir = int16_t(line % 2);
             s.lpTaskLines[line].nDateOffsetDays = 9999;
         }
         s.bConnectorsDateSensitive = 1;
         // With no days in the span, turning the late date into a position cannot simply divide by
         // the span.
         s.lSpanDays = 0;
     }},
    {"grid types and overrides",
     [](SCHED& s) {
         s.aHorzGrid = {1, 99, 99, 1, 1, 1};
         s.bLineGuides = 1;
         LockChartBlocks();
         const int16_t types[] = {-1, 5, 99, 4, 2};
         const int16_t flags[] = {-2, 2, 99, 0, 1};
         for (int line = 0; line < 30; ++line) {
             TASKLINE& t = s.lpTaskLines[line];
             t.nGridStyle = types[line % 5];
             t.nGridColor = int16_t(line % 2 ? 19 : -3);
             t.nGridDate = flags[line % 5];
             t.nGridLeft = flags[(line + 1) % 5];
             t.nGridRight = flags[(line + 2) % 5];
         }
     }},
    {"grid bands with 1 line a page", [](SCHED& s) {
         s.aHorzGrid = {1, 4, 3, 0, 1, 1};
         // One line on a page leaves no room for a band of several lines.
         s.nLinesPerPage = 1;
     }},
    {"grid bands with 300 lines a page", [](SCHED& s) {
         s.aHorzGrid = {1, 4, 3, 0, 1, 1};
         s.bLineGuides = 1;
         // Far more lines than the chart has symbols for, so lines and guides are packed closely
         // or run past the stored ones.
         s.nLinesPerPage = 300;
     }},
    {"300 holidays from 1899 to 2101",
     [](SCHED& s) {
         s.bShadeHolidays = 1;
         // The holiday list is global, not part of the chart, which is why the test empties it at
         // its end.
         fillHolidays();
     }},
    {"current-date widths and types",
     [](SCHED& s) {
         s.bShowCurDateLine = 1;
         // The width, the style and the colour are all out of range together here; the two entries
         // that follow take them in other combinations.
         s.nCurDateLineWidth = 99;
         s.nCurDateLineStyle = 7;
         s.nCurDateLineColor = -3;
         s.dtAsOf = {6, 1, 1991, 0};
     }},
    {"current-date width -1 type -1",
     [](SCHED& s) {
         s.bShowCurDateLine = 1;
         s.nCurDateLineWidth = -1;
         s.nCurDateLineStyle = -1;
         s.nCurDateLineColor = 99;
     }},
    {"current-date width 6 type 3",
     [](SCHED& s) {
         s.bShowCurDateLine = 1;
         s.nCurDateLineWidth = 6;
         s.nCurDateLineStyle = 3;
         s.dtAsOf = {12, 31, 1991, 0};
     }},
    {"free texts of every damage",
     [](SCHED& s) {
         // The name contains the very words that are replaced in texts. Putting it in place of
         // &filename yields &filename and &date again, so a replacement that rescans its own
         // result would not end. The window title below does the same.
         std::strcpy(s.szFileName, "plans/&filename&date.kq4");
         SetWindowText(s.hwndChart, "&filename &curpage &maxpage");
         const int offsets[] = {-1, 30000, 0};
         const int lengths[] = {0, 999, 1000, 8};
         const int lasts[] = {-1, 39, 40, 999, 1};
         const int lineLens[] = {-5, 398, 32767, 3};
         const int pages[] = {-2, 0, 999, -1, 1};
         const int colours[] = {-3, 19, 99};
         const int sizes[] = {0, 999};
         // One running number drives the remaining fields, each with its own cycle, so the sixty
         // boxes of 3 offsets, 4 lengths and 5 last lines differ in colour, page and size as well.
         int k = 0;
         for (int off : offsets)
             for (int len : lengths)
                 for (int last : lasts) {
                     const int i = kit::AddFreeText(s, {"&filename &date", "&sysdate", "&curpage of &maxpage"},
                                                    500 + 90 * (k % 80), 2000 + 50 * (k % 60), 1500, 2500,
                                                    pages[k % 5]);
                     // A negative index means no further box could be added; the ones made so far
                     // stay and are painted.
                     if (i < 0) return;
                     FREETEXTOBJ& t = kit::FreeText(s, i);
                     // Zero stands for keeping the offset the box was given when it was added, so
                     // the last twenty boxes combine a good offset with the other damage.
                     if (off != 0) t.nFTTextOff = int16_t(off);
                     t.nFTTextLen = int16_t(len);
                     t.nFTLastTextLine = int16_t(last);
                     t.aFTLineLen.fill(int16_t(lineLens[k % 4]));
                     t.nFTBackColor = int16_t(colours[k % 3]);
                     t.nFTTextColor = int16_t(colours[(k + 1) % 3]);
                     t.nFTFontSize = int16_t(sizes[k % 2]);
                     // Alignments run from -1 to 2, one step below zero at the low end.
                     t.nFTAlign = int16_t(k % 4 - 1);
                     t.bFTBorder = int16_t(k % 2);
                     t.bFTTransparent = int16_t(k % 3 == 0);
                     // The font name is filled to its full size, so no terminator ends it.
                     if (k % 5 == 0) std::memset(t.szFTFont, 'F', sizeof t.szFTFont);
                     ++k;
                 }
     }},
    {"pictures of every damage",
     [](SCHED& s) {
         // 128 bytes with only the first one set and nothing after them: the file starts like a
         // PCX picture but gives no size and no picture data.
         std::vector<uint8_t> pcx(128, 0);
         pcx[0] = 0x0A;
         const std::string sandbox = std::getenv("KORBO_TEST_SANDBOX");
         const std::string garbage = kit::WriteBytes(sandbox + "/garbage.pcx", pcx);
         const std::string good = kit::WriteBytes(sandbox + "/good.pcx", kit::Pcx8Bytes(6, 4, RGB(0, 200, 0)));
         // The paths cover an empty name, 255 backslashes, a bare drive, files that do not exist,
         // a good and a broken picture, and two names one character apart in length, 34 and 35
         // with the folder.
         const std::string paths[] = {"", std::string(255, '\\'), "C:", "C:\\KORBO\\PICS\\NONE.PCX", good, garbage,
                                      "C:\\a\\" + std::string(29, 'n'), "C:\\a\\" + std::string(30, 'n'),
                                      "/nonexistent/native/path.png"};
         const int pages[] = {-1, 0, 999, 1};
         int k = 0;
         for (const std::string& path : paths)
             for (int page : pages) {
                 // Odd pictures have their right edge left of their left edge and their bottom
                 // above their top. The good file is among the paths, so real picture data also
                 // meets such a rectangle.
                 const bool inverted = k % 2 == 1;
                 const int i = kit::AddPicture(s, path, inverted ? 6000 : 1000 + 100 * k, inverted ? 6000 : 1000,
                                               inverted ? 1000 : 12000, k % 3 == 0 ? -500 : 3000, page, k % 2 == 0);
                 if (i < 0) return;
                 kit::Picture(s, i).bPicAllPages = int16_t(k % 4 == 0);
                 // The path is overwritten after the picture is added, and 256 letters leave no
                 // terminator within them.
                 if (k % 7 == 0) std::memset(kit::Picture(s, i).szPicPath, 'p', 256);
                 ++k;
             }
         s.bOutlineGraphics = 0;
     }},
    {"pictures in outline",
     [](SCHED& s) {
         // The five pages run from -1 to 3, so some pictures belong to no page.
         for (int k = 0; k < 5; ++k) kit::AddPicture(s, "C:\\NONE.PCX", 1000 * k, 1000, 1000 * k + 800, 2000, k - 1);
         s.bOutlineGraphics = 1;
     }},
    {"legends of every damage",
     [](SCHED& s) {
         // The three numbers of an entry each start at or near -1 and follow cycles of their own,
         // so entry 0 has -1 in all three and later entries mix negative and ordinary values.
         for (int m = 0; m < 15; ++m) {
             kit::AddLegendEntry(s, m % 18 - 1, (m * 7) % 18 - 1, m % 11 - 1, "&filename");
             std::memset(s.aLegendText1[m], 'L', 50);
             // Odd entries get a second text of fifty ampersands with no terminator: the sign that
             // starts a replaced word, with no word after it.
             if (m % 2) std::memset(s.aLegendText2[m], '&', 50);
         }
         // Three picks outside the sixteen palette entries. The same cells are switched on in
         // aLegendSym below, so the picks are not left unused.
         s.aLegendPick[0][3] = -1;
         s.aLegendPick[1][4] = 16;
         s.aLegendPick[2][5] = 99;
         s.aLegendSym[0][3] = s.aLegendSym[1][4] = s.aLegendSym[2][5] = 1;
         // The last index says 40 although fifteen entries were filled, so a loop that trusts it
         // leaves the filled ones behind.
         s.nLegendLast = 40;
         s.nLegendCols = 11;
         s.dLegendHeight = 1e9;
         s.bLegendFrame = 1;
     }},
    {"legend columns -1 and height 0.05",
     [](SCHED& s) {
         for (int m = 0; m < 3; ++m) kit::AddLegendEntry(s, m, -1, m, "x");
         // Only three entries were added, so the indexes from 3 to 15 refer to empty ones.
         s.nLegendLast = 15;
         s.nLegendCols = -1;
         s.dLegendHeight = 0.05;
     }},
    {"legend height -1 and last -1",
     [](SCHED& s) {
         s.nLegendLast = -1;
         s.dLegendHeight = -1;
         s.bLegendFrame = 1;
     }},
    {"column widths 0, 0.021 and 50",
     [](SCHED& s) {
         s.fLeftColWidth = {0, 0.021f, 50.0f, 0, 0};
         s.fRightColWidth = {50.0f, 0, 0.021f, 0, 0};
         kit::ChartBuilder().Cell(1, 0, 1, "narrow").Cell(1, 0, 2, "wide").Cell(1, 1, 0, "right");
     }},
};

// The parameter is a position in kDamages, not the damage itself, which keeps the parameter a
// plain number for the name generator below.
class HostileCharts : public ::testing::TestWithParam<size_t> {};

// Every invalidator for the selections and pages that can be left behind, each followed by
// the repaint it asks for.
void invalidateEverything(SCHED& s, const std::vector<HWND>& panes) {
    // The selection and page are kept aside because the loops overwrite them, and the passes after
    // this call must see the chart as its damage left it.
    const int16_t line = s.Select_LineNo, page = s.nCurPage;
    // Three selections, none, the first line and one past the last, times three pages make nine
    // rounds.
    for (int16_t sel : {int16_t(-1), int16_t(0), int16_t(s.nLastLine + 1)})
        for (int16_t cur : {int16_t(0), int16_t(9999), int16_t(1)}) {
            s.Select_LineNo = sel;
            s.nCurPage = cur;
            // The selected heading column changes with the line: side 0 and column 4 when no line
            // is selected, otherwise side 1 and column 9.
            nSelHeadSide = int16_t(sel < 0 ? 0 : 1);
            nSelHeadColumn = int16_t(sel < 0 ? 4 : 9);
            InvalidateLineBand();
            InvalidateLineBandPanes();
            InvalidateLineBandChart();
            // The range reaches 30000 lines past the selection, well beyond the last line, so the
            // band has to be cut to what exists.
            InvalidateLineRange(sel, sel + 30000);
            InvalidateLinesAndLegend();
            InvalidateColumnHeadings();
            // Set again in each round, just before the title call that it affects.
            bTitleRectOnly = 1;
            InvalidateTitleBlock();
            InvalidateDateHeadings();
            InvalidateLineAreaPanes();
            InvalidateLineArea();
            InvalidateLeftColumns();
            InvalidateLegend();
            InvalidateColumnBlock(0);
            InvalidateColumnBlock(1);
            InvalidateChart();
            // UpdateWindow paints at once, so each round is drawn with its own selection and page
            // and not later with the restored ones.
            for (HWND p : panes) UpdateWindow(p);
        }
    s.Select_LineNo = line;
    s.nCurPage = page;
    // No column heading stays selected, and the title flag goes back to 0, since these are globals
    // that the next test would inherit.
    nSelHeadSide = nSelHeadColumn = -1;
    bTitleRectOnly = 0;
}

// Takes one damage through layout, screen, frozen panes, printer, file and clipboard in turn, on
// the same chart. Fields mended by an early pass stay mended for the later ones, so the order
// decides which output meets the raw damage first.
TEST_P(HostileCharts, PaintOnEveryOutputWithoutHarm) {
    const Damage& d = kDamages[GetParam()];
    kit::PreparePrinterAndFonts();
    kit::AcceptAllBoxes();
    // Held by pointer so that the chart can be destroyed at a chosen point of the clean-up, not at
    // the end of the scope.
    auto chart = std::make_unique<kit::ScopedChart>();
    SCHED& s = **chart;
    buildChart(s);
    d.apply(s);
    HWND pane = kit::CreateMainPane(s, 640, 480);
    // The layout without painting, before any pass has mended the fields.
    ClearMessageBoxLog();
    // The layout is called outside a paint pass, so the pane being drawn is set by hand.
    hwndDrawPane = pane;
    ComputeChartGeometry(pane);
    EXPECT_TRUE(MessageBoxLog().empty()) << d.name;
    for (int zoom : {100, 0, 200}) {
        s.nZoom = int16_t(zoom);
        ClearMessageBoxLog();
        kit::PaintPane(pane);
        for (const MessageBoxRecord& box : MessageBoxLog())
            EXPECT_EQ("Error #GR-03", box.text) << d.name;
        // The log is cleared before each repaint, so this limit holds for each zoom on its own.
        EXPECT_LE(MessageBoxLog().size(), 1u) << d.name << ": one report a repaint at most";
    }
    // Recognised by its name: if the row in the table is renamed, this has to change with it, or
    // the slow passes run for it too.
    const bool manyObjects = std::string(d.name) == "1001 drawing objects";
    if (!manyObjects) invalidateEverything(s, {pane});
    // The four panes of a frozen chart at every zoom, and a two-colour printer (the many
    // objects of one chart cost most there; they have no frozen or colour rule of their
    // own and take the unfrozen passes above).
    if (!manyObjects) {
        HWND panes[3];
        for (HWND& p : panes) p = kit::CreateMainPane(s, 320, 240);
        s.hwndMainPane = pane;
        s.hwndLeftPane = panes[0];
        s.hwndHeadPane = panes[1];
        s.hwndCornerPane = panes[2];
        s.bFrozen = 1;
        for (int zoom : {100, 0, 200}) {
            s.nZoom = int16_t(zoom);
            // The log is cleared for each pane, so a message names the pass that caused it. Only
            // the text is checked here, not how many boxes came.
            for (HWND p : {pane, panes[0], panes[1], panes[2]}) {
                ClearMessageBoxLog();
                kit::PaintPane(p);
                for (const MessageBoxRecord& box : MessageBoxLog())
                    EXPECT_EQ("Error #GR-03", box.text) << d.name << " frozen";
            }
        }
        invalidateEverything(s, {pane, panes[0], panes[1], panes[2]});
        // The chart lets go of the panes before they are destroyed, so the printer and metafile
        // passes below do not reach for windows that are gone.
        s.bFrozen = 0;
        s.hwndLeftPane = s.hwndHeadPane = s.hwndCornerPane = HWND{};
        for (HWND p : panes) DestroyWindow(p);
        s.nZoom = 100;
    }
    ClearMessageBoxLog();
    kit::PrintPage(s);
    EXPECT_LE(MessageBoxLog().size(), 1u) << d.name;
    const std::string path = std::string(std::getenv("KORBO_TEST_SANDBOX")) + "/hostile.wmf";
    ClearMessageBoxLog();
    kit::PaintMetafile(s, path);
    EXPECT_LE(MessageBoxLog().size(), 1u) << d.name;
    // The test metafile, written in the working folder: the sandbox for the pass.
    {
        // The folder is restored right after the pass, since the working folder belongs to the
        // whole process and later tests rely on it.
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(std::getenv("KORBO_TEST_SANDBOX"));
        ClearMessageBoxLog();
        nOutputKind = OUT_TESTMETA;
        PaintChart(s.hwndChart);
        // The output kind is global: left as it was, the next pass would draw to the metafile
        // instead of the screen.
        nOutputKind = OUT_SCREEN;
        std::filesystem::current_path(here);
        EXPECT_LE(MessageBoxLog().size(), 1u) << d.name;
    }
    // The clipboard's memory metafile.
    ClearMessageBoxLog();
    nOutputKind = OUT_CLIPMETA;
    PaintChart(s.hwndChart);
    nOutputKind = OUT_SCREEN;
    EXPECT_TRUE(hMetafileClip) << d.name;
    // The finished metafile is handed over in the global, so the test deletes it. Clearing the
    // handle afterwards keeps the next case from passing its check on an old one.
    if (hMetafileClip) DeleteMetaFile(hMetafileClip);
    hMetafileClip = HMETAFILE{};
    EXPECT_LE(MessageBoxLog().size(), 1u) << d.name;
    if (!manyObjects) {
        kit::UseTestPrinter(300, 2);
        ClearMessageBoxLog();
        kit::PrintPage(s);
        EXPECT_LE(MessageBoxLog().size(), 1u) << d.name;
        // A pen plotter with a printing offset: the clipped connector road.
        kit::UseTestPlotter(300, 0.25);
        ClearMessageBoxLog();
        kit::PrintPage(s);
        // The plotter may also report errors of its own, so messages are checked by their text and
        // not by their number.
        for (const MessageBoxRecord& box : MessageBoxLog())
            EXPECT_TRUE(box.text == "Error #GR-03" || box.text.starts_with("Error #PL-")) << d.name << ": " << box.text;
        // Puts the default test printer back for the cases that follow.
        kit::UseTestPrinter();
    }
    DestroyWindow(pane);
    // The holiday list outlives the chart, so it is emptied after each case; a list made by the
    // test is freed before the chart is destroyed.
    nLastHoliday = -1;
    if (bOwnHolidays) FreeHolidayTables();
    bOwnHolidays = false;
    // The chart goes first and the printer blocks last.
    chart.reset();
    kit::ReleasePrinterBlocks();
}

INSTANTIATE_TEST_SUITE_P(Damages, HostileCharts, ::testing::Range(size_t(0), std::size(kDamages)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // Test names may hold only letters, digits and underscores, so other
                             // characters are replaced: "chart size -1" becomes "chart_size__1",
                             // which still differs from "chart_size_0".
                             std::string name = kDamages[info.param].name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Repeated passes over a chart with symbols of every kind leave no pen, brush, font or
// region behind.
TEST(HostileChartsRepeated, NoObjectLeftAfterAHundredPasses) {
    kit::PreparePrinterAndFonts();
    kit::AcceptAllBoxes();
    auto chart = std::make_unique<kit::ScopedChart>();
    SCHED& s = **chart;
    buildChart(s);
    for (int e = 0; e < 16; ++e) {
        // Steps of three spread the shapes from 0 to 39; entry 14 wraps round to 2.
        s.aPaletteSym.shape()[size_t(e)] = int16_t(e * 3 % 40);
        s.aPaletteSym.marking()[size_t(e)] = int16_t(e % 9);
        s.aPaletteSym.aMarkLetters[size_t(e)] = char('A' + e);
    }
    // Entry 5 is replaced by a shape that takes its drawing from a file, with a file name that is
    // not there, so that road is repeated as well.
    s.aPaletteSym.shape()[5] = 51;
    std::strcpy(s.aPaletteSymFile[5], "NONE.SYM");
    spreadPalette(s);
    HWND pane = kit::CreateMainPane(s, 640, 480);
    // One pass runs before the counting, so objects that are made once and kept are already part
    // of the starting figures.
    kit::PaintPane(pane);
    const GdiCount kinds[] = {GdiCount::Pen, GdiCount::Brush, GdiCount::Font, GdiCount::Region};
    int before[4];
    for (int k = 0; k < 4; ++k) before[k] = GdiObjectCounters(kinds[k]).live;
    for (int pass = 0; pass < 100; ++pass) {
        // Cycles through the three zooms, because fonts and pens sized for one zoom have to be
        // given up at the next.
        s.nZoom = int16_t(pass % 3 == 0 ? 100 : pass % 3 == 1 ? 0 : 200);
        kit::PaintPane(pane);
    }
    // Ends on a pass at zoom 100, so the final count is not taken while objects for another zoom
    // are held.
    s.nZoom = 100;
    kit::PaintPane(pane);
    // Fewer live objects than at the start are fine, only growth fails. An object left behind on
    // each pass would add about a hundred.
    for (int k = 0; k < 4; ++k) EXPECT_LE(GdiObjectCounters(kinds[k]).live, before[k]) << k;
    DestroyWindow(pane);
    nLastHoliday = -1;
    if (bOwnHolidays) FreeHolidayTables();
    bOwnHolidays = false;
    chart.reset();
    kit::ReleasePrinterBlocks();
}

} // namespace
