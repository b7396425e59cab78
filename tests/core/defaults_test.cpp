/*
 * Checks what SetNewChartDefaults, SetDefaultPalette and ResetDocumentState leave in the current
 * chart's SCHED and in the program-wide variables around it. A typical test makes a CalendarChart
 * current, puts wrong values into some fields, runs the routine and reads the fields back, so that
 * a field the routine skips still shows the wrong value. The fixture pins today's date and resets
 * the date order and the merge flag, because those globals outlive a chart. Towards the end a
 * table of SCHED fields drives one test that compares raw bytes instead of named values.
 */
#include "core/defaults.h"

#include "chartwin/edit_state.h"
#include "core/dates.h"
#include "core/palette.h"
#include "core/paste_buffer.h"
#include "core/vert_grid.h"
#include "exchange/print_setup.h"
#include "platform/print.h"
#include "render/output.h"
#include "files/load_state.h"
#include "platform/gdi_dc.h"
#include "platform/win.h"
#include "render/drawing_cache.h"
#include "render/paint_state.h"
#include "shell/cursors.h"
#include "shell/dispatch_state.h"
#include "shell/pane_background.h"
#include "tests/core/calendar_chart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

using namespace testing_calendar;

namespace {

// Only month, day and year take part, so two dates that differ in the fourth member of DATEREC
// compare equal. Going through text also makes a failed check print a readable date.
std::string Text(const DATEREC& d) {
    return std::to_string(d.nMonth) + "/" + std::to_string(d.nDay) + "/" + std::to_string(d.nYear);
}

// "Today" for every test here, restored to the system clock afterwards.
class Defaults : public ::testing::Test {
  protected:
    void SetUp() override { SetTestClock(LOCALDATE{2024, 6, 15, 9, 30, 0}); }
    void TearDown() override {
        ClearTestClock();
        // Both are globals that tests here change; left set, they would alter the date order or
        // keep the free texts in the next test.
        nIntlDate = 0;
        bMergeChart = 0;
    }
};

} // namespace

TEST_F(Defaults, DatesComeFromToday) {
    CalendarChart chart;
    struct Case {
        LOCALDATE today;
        int order;
    } cases[] = {
        {{2024, 6, 15}, 0}, {{2024, 6, 15}, 1}, {{2024, 6, 15}, 2},
        {{2050, 12, 31}, 0}, {{2051, 1, 1}, 0}, {{1951, 3, 1}, 1}, {{2100, 2, 28}, 2},
    };
    // The year, and not the date order, decides the result: a chart runs from January 1 to
    // December 31 of today's year. With today at 2051-01-01 the start is 1/1/2051 and the end
    // 12/31/2051, one day after the case that must still give 2050.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.today.year) + " order " + std::to_string(k.order));
        SetTestClock(k.today);
        nIntlDate = int16_t(k.order);
        SCHED& s = chart.MakeCurrent();
        s.bAsOfSet = 1;
        SetNewChartDefaults();
        EXPECT_EQ(Text(Date(1, 1, k.today.year)), Text(s.dtStart));
        EXPECT_EQ(Text(Date(12, 31, k.today.year)), Text(s.dtEnd));
        EXPECT_EQ(Text(Date(k.today.month, k.today.day, k.today.year)), Text(s.dtAsOf));
        EXPECT_EQ(0, s.bAsOfSet);
        // The date order is the user's setting, so the defaults must leave it as they found it.
        EXPECT_EQ(k.order, nIntlDate);
        // The start year's work-day tables are in place.
        EXPECT_EQ(k.today.year, s.nCalendarYear);
        EXPECT_EQ(31, s.aWorkDayCount[0]);
    }
}

TEST_F(Defaults, Palettes) {
    CalendarChart chart;
    SCHED& s = chart.MakeCurrent();
    s.aPaletteSym = {};
    s.aPaletteConn = {};
    s.aPaletteVConn = {};
    // The fill leaves no terminator in any entry, so the empty-string check below passes only if
    // the defaults write one into each of the 16 names.
    std::memset(s.aPaletteSymFile, 'x', sizeof s.aPaletteSymFile);
    SetNewChartDefaults();

    // Indexes into the colour palette that the ColourPalette test names: entry 0 is 5, Lime, entry
    // 3 is 18, Black, and entry 15 is 16, Lt. Green.
    const int16_t fills[16] = {5, 6, 4, 18, 5, 3, 7, 2, 9, 10, 8, 2, 18, 18, 18, 16};
    // The first two shapes are swapped against their position; from entry 2 on, shape and position
    // are the same.
    const int16_t shapes[16] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int e = 0; e < 16; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(fills[e], s.aPaletteSym.fillColor()[e]);
        EXPECT_EQ(shapes[e], s.aPaletteSym.shape()[e]);
        EXPECT_EQ(1, s.aPaletteSym.markLetterPos()[e]);
        EXPECT_EQ(0, s.aPaletteSym.marking()[e]);
        EXPECT_EQ(18, s.aPaletteSym.outlineColor()[e]);
        EXPECT_EQ(18, s.aPaletteSym.markColor()[e]);
        EXPECT_EQ(0, s.aPaletteSym.fillPattern()[e]);
        EXPECT_EQ(' ', s.aPaletteSym.aMarkLetters[e]);
        EXPECT_EQ(2, s.aPaletteSymPlace.aShapeDateVPlace()[e]);
        EXPECT_EQ(1, s.aPaletteSymPlace.aShapeDateHPlace()[e]);
        EXPECT_EQ(0, s.aPaletteSymPlace.aShapeTextVPlace()[e]);
        EXPECT_EQ(1, s.aPaletteSymPlace.aShapeTextHPlace()[e]);
        EXPECT_EQ(0, s.aPaletteSymPlace.aShapeLinePattern()[e]);
        EXPECT_STREQ("", s.aPaletteSymFile[e]);
    }
    const int16_t connFills[10] = {3, 2, 14, 18, 5, 6, 7, 8, 9, 10};
    for (int e = 0; e < 10; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(connFills[e], s.aPaletteConn.fillColor()[e]);
        EXPECT_EQ(e, s.aPaletteConn.connType()[e]);
        EXPECT_EQ(0, s.aPaletteConn.fillPattern()[e]);
        EXPECT_EQ(0, s.aPaletteConn.linePattern()[e]);
        // Entry 2 has a Maroon (14) line to match its fill; the other nine have Black (18) lines
        // whatever their fill is.
        EXPECT_EQ(e == 2 ? 14 : 18, s.aPaletteConn.lineColor()[e]);
    }
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(18, s.aPaletteVConn.color()[e]);
        EXPECT_EQ(e, s.aPaletteVConn.linePattern()[e]);
        EXPECT_EQ(0, s.aPaletteVConn.shape()[e]);
    }
}

TEST_F(Defaults, ColourPalette) {
    PALETTE = {};
    SetDefaultPalette();
    const char* names[] = {"White", "Aqua", "Fuschia", "Blue", "Yellow", "Lime", "Red",
                           "Silver", "Gray", "Teal", "Purple", "Navy", "Olive", "Green",
                           "Maroon", "Lt. Yellow", "Lt. Green", "Lt. Blue", "Black", "Null"};
    for (int i = 0; i < 20; ++i) EXPECT_STREQ(names[i], PALETTE.names[size_t(i)]) << i;
    EXPECT_EQ(0, PALETTE.red[16]);
    EXPECT_EQ(255, PALETTE.green[16]);
    EXPECT_EQ(128, PALETTE.blue[16]);
    // The value is packed as a COLORREF, with red in the lowest byte: red 0, green 255 and blue
    // 128 give 0x80FF00, not 0x00FF80.
    EXPECT_EQ(0x80FF00u, PaletteRGB(16));
    EXPECT_EQ(0xC0C0C0u, PaletteRGB(7));
    EXPECT_EQ(0xFFFFFFu, PaletteRGB(0));
    EXPECT_EQ(0u, PaletteRGB(18));
    // Index 19 has a name, "Null", but no colour of its own, so the last index that counts as a
    // colour is 18.
    EXPECT_EQ(0u, PaletteRGB(19)); // out of range: Black
    EXPECT_EQ(0u, PaletteRGB(-1));
}

TEST_F(Defaults, NewChartValues) {
    CalendarChart chart;
    SCHED& s = chart.MakeCurrent();
    // These four fields get values unlike their defaults, to show that the defaults overwrite what
    // an earlier chart left.
    std::strcpy(s.szChartFont, "Courier");
    s.nWeekStartDay = 3;
    s.bObjectsOnPage = 0;
    s.lSpanDays = 12;
    SetNewChartDefaults();
    EXPECT_STREQ("Arial", s.szChartFont);
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ("Arial", s.aLeftCols[size_t(i)].szColFont);
        EXPECT_STREQ("Arial", s.aRightCols[size_t(i)].szColFont);
        EXPECT_EQ(10, s.aLeftCols[size_t(i)].nColFontSize);
        EXPECT_EQ(99, s.aRightCols[size_t(i)].nColColor);
        EXPECT_EQ(1, s.aRightCols[size_t(i)].nColHeadAlign);
    }
    // Only the first left column has a width. The other nine still get their fonts, sizes and
    // colours, so they are ready once they are given one.
    EXPECT_FLOAT_EQ(3.0f, s.fLeftColWidth[0]);
    for (int i = 1; i < 5; ++i) EXPECT_FLOAT_EQ(0.0f, s.fLeftColWidth[size_t(i)]);
    for (float w : s.fRightColWidth) EXPECT_FLOAT_EQ(0.0f, w);
    EXPECT_EQ(300, s.lSpanDays);
    EXPECT_EQ(2024, s.nCalendarYear);
    EXPECT_EQ(1, s.bObjectsOnPage);
    EXPECT_EQ(0, s.nWeekStartDay);
    EXPECT_STREQ("DEFAULT.KTP", s.szTemplateName);
    EXPECT_STREQ("Page", s.szPageWord);
    EXPECT_STREQ("of", s.szOfWord);
    // One table serves two lists: months use entries 0 to 11, while weekdays use entries 0 to 6
    // and end with Saturday. From entry 7 on, a weekday name has nothing to hold and must be
    // empty.
    EXPECT_STREQ("January", s.aDateNames[0].szMonthName);
    EXPECT_STREQ("Dec", s.aDateNames[11].szMonthShort);
    EXPECT_STREQ("S", s.aDateNames[6].szWeekdayLetter);
    EXPECT_STREQ("Saturday", s.aDateNames[6].szWeekdayName);
    EXPECT_STREQ("", s.aDateNames[7].szWeekdayName);
    // This is the index of the last line, counted from 0, so 6 goes with the seven lines per page
    // below.
    EXPECT_EQ(6, s.nLastLine);
    EXPECT_EQ(7, s.nLinesPerPage);
    // In these index and kind fields -1 stands for none, because 0 is a valid first entry.
    EXPECT_EQ(-1, s.nLastSymbol);
    EXPECT_EQ(-1, s.nUndoKind);
    EXPECT_EQ(-1, s.nSelKind);
    EXPECT_EQ(-1, s.Select_LineNo);
    EXPECT_EQ(-1, s.nSelSymbol);
    EXPECT_EQ(24, s.aTitleLineSize[0]);
    EXPECT_EQ(18, s.aTitleLineSize[2]);
    EXPECT_EQ(12, s.aSymFontSize[0]);
    EXPECT_EQ(0, s.aSymFontSize[1]);
    EXPECT_EQ(12, s.aSymFontSize[2]);
    // The move undo: words 1-24 and 27-32 unused.
    for (int i = 0; i < 36; ++i) EXPECT_EQ((i < 24 || (i >= 26 && i < 32)) ? -1 : 0, s.aUndoMove[size_t(i)]) << i;
    EXPECT_STREQ("Arial", s.UndoColumnDef.szColFont);
    EXPECT_EQ(12, s.UndoColumnDef.nColFontSize);
    // Grids: nothing shown, every line each unit, in Black.
    const VERTGRIDWORDS monthly = VertGridWords(s, GRID_MONTHLY);
    EXPECT_EQ(0, *monthly.shown);
    EXPECT_EQ(1, *monthly.workFlag);
    EXPECT_EQ(1, *monthly.frequency);
    EXPECT_EQ(18, *monthly.color);
    EXPECT_EQ(1, s.nHourHeadWork);
    EXPECT_EQ(18, s.aHorzGrid.color());
    // The month lengths are a program-wide table and not part of SCHED, but the defaults fill it
    // too.
    EXPECT_EQ(31, aMonthDays[0]);
}

TEST_F(Defaults, TheStandInsOfTheOtherWindows) {
    CalendarChart chart;
    SCHED& s = chart.MakeCurrent();
    hcurWait = HCURSOR(501);
    hcurArrow = HCURSOR(502);
    // The shown cursor differs from both the wait and the arrow cursor. Getting 77 back therefore
    // proves that the earlier cursor was restored, and not that the arrow was simply set.
    hcurShown = HCURSOR(77);
    nCursorChanges = 0;
    // The PDF printer is kept; the new chart's device mode follows its landscape page.
    szPrinterDriver = "PDF";
    szPrinterDevice = "PDF Printer";
    szPrinterPort = "FILE:";
    // The page starts as portrait, so the landscape orientation read back from the printer block
    // must come from the new chart's page.
    s.bLandscape = 0;
    bInsertMode = 1;
    nToolboxPending = nMousePending = nPictureEditState = nInPlaceEditPending = 5;
    nHitTestDistance = 3;
    bSymbolDragArmed = bConnectNextSymbol = bPasteArmed = bSavePending = bPrintCancelled = 1;
    s.bSymbolDrag = 1;
    nPagePaintMode = 4;
    bPaintAreaFrame = 0;
    nOutputRightEdge = nOutputRightEdge2 = 1;
    bMenuStateDirty = bRedrawTitleBlock = 1;
    fCustomScaleX = fCustomScaleY = 2.5f;
    // The work regions only need to be non-null here, while hClipRegion is a real region; the
    // defaults must leave all three handles empty.
    hConnWorkRgn1 = hConnWorkRgn2 = HRGN(9);
    hClipRegion = CreateRectRgn(0, 0, 10, 10);

    SetNewChartDefaults();

    EXPECT_EQ(HCURSOR(77), hcurShown); // the hourglass was shown, and the cursor restored
    // One change shows the hourglass and one puts the old cursor back.
    EXPECT_EQ(2, nCursorChanges);
    DEVMODE dm;
    ASSERT_TRUE(ReadDevModeBlock(hPrinterDevMode, &dm));
    EXPECT_EQ(DMORIENT_LANDSCAPE, dm.dmOrientation);
    // A DEVMODE member counts only when its bit in dmFields is set, so the orientation value alone
    // would not be enough.
    EXPECT_TRUE(dm.dmFields & DM_ORIENTATION);
    EXPECT_EQ(0, bInsertMode);
    EXPECT_EQ(-1, nToolboxPending);
    EXPECT_EQ(-1, nMousePending);
    EXPECT_EQ(-1, nPictureEditState);
    EXPECT_EQ(-1, nInPlaceEditPending);
    EXPECT_EQ(9999, nHitTestDistance);
    // Each of the five flags was set to 1, so a sum of 0 shows them cleared, though a failure does
    // not tell which one was left.
    EXPECT_EQ(0, bSymbolDragArmed + bConnectNextSymbol + bPasteArmed + bSavePending + bPrintCancelled);
    EXPECT_EQ(0, s.bSymbolDrag);
    EXPECT_EQ(0, nPagePaintMode);
    EXPECT_EQ(1, bPaintAreaFrame);
    EXPECT_EQ(9250, nOutputRightEdge);
    EXPECT_EQ(9250, nOutputRightEdge2);
    EXPECT_EQ(0, bMenuStateDirty);
    EXPECT_EQ(0, bRedrawTitleBlock);
    EXPECT_FLOAT_EQ(1.0f, fCustomScaleX);
    EXPECT_FLOAT_EQ(1.0f, fCustomScaleY);
    EXPECT_FALSE(hConnWorkRgn1 || hConnWorkRgn2 || hClipRegion);
    // The printer blocks and the measuring DC are held in globals and would outlive the chart.
    // They are released and their handles emptied here so that later tests start without a
    // printer.
    GlobalFree(hPrinterDevMode);
    GlobalFree(hPrinterDevNames);
    hPrinterDevMode = hPrinterDevNames = HGLOBAL{};
    DeleteDC(hdcMeasure);
    hdcMeasure = HDC{};
    szPrinterDriver = szPrinterDevice = szPrinterPort = "";
}

TEST_F(Defaults, BackgroundBecomesWhite) {
    struct Case {
        const char* what;
        bool mainPane;
        int16_t colour;
        // Read only as a yes or no: nonzero means that the pane's background brush must be
        // replaced.
        int hookCalls;
    } cases[] = {
        {"red with a main pane", true, 6, 1},
        {"red without a main pane", false, 6, 0},
        {"already White", true, 0, 0},
        {"out of range with a main pane", true, 99, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CalendarChart chart(true, k.mainPane);
        SCHED& s = chart.MakeCurrent();
        s.nBackColor = k.colour;
        HWND pane = chart.mainPane;
        // The brush colour is deliberately unrelated to nBackColor. In the "already White" case it
        // must survive, which shows that the defaults compare the stored colour index and do not
        // look at the brush itself.
        if (pane) SetChartPaneBackground(pane, RGB(1, 2, 3));
        const DWORD before = pane ? GetClassWord(pane, GCW_HBRBACKGROUND) : 0;
        SetNewChartDefaults();
        EXPECT_EQ(0, s.nBackColor);
        // Without a main pane there is no brush to look at; the case only has to reset the colour
        // without failing.
        if (!pane) continue;
        const DWORD after = GetClassWord(pane, GCW_HBRBACKGROUND);
        COLORREF colour = 0;
        // BrushColor succeeds only for a live brush, so this also shows that the pane has not been
        // left with a deleted one.
        ASSERT_TRUE(BrushColor(HBRUSH(static_cast<uint32_t>(after)), &colour));
        if (k.hookCalls) {
            EXPECT_NE(before, after);
            EXPECT_EQ(RGB(255, 255, 255), colour);
            EXPECT_FALSE(BrushColor(HBRUSH(static_cast<uint32_t>(before)), &colour)) << "the replaced brush is deleted";
        } else {
            EXPECT_EQ(before, after);
        }
    }
}

TEST_F(Defaults, MergingKeepsTheFreeTexts) {
    CalendarChart chart;
    SCHED& s = chart.MakeCurrent();
    // The values are set again in each round, since the round without merging clears them. While
    // merging, the last index and the character count must survive because the texts already in
    // the chart are kept; the selection is dropped either way.
    for (int merging : {1, 0}) {
        SCOPED_TRACE(merging);
        s.nFreeTextLast = 2;
        s.nFreeTextChars = 40;
        s.nSelFreeText = 1;
        bMergeChart = int16_t(merging);
        SetNewChartDefaults();
        EXPECT_EQ(merging ? 2 : -1, s.nFreeTextLast);
        EXPECT_EQ(merging ? 40 : 0, s.nFreeTextChars);
        EXPECT_EQ(-1, s.nSelFreeText);
    }
}

TEST_F(Defaults, EmptyThePasteBufferAndKeepFileAndBlocks) {
    CalendarChart chart;
    SCHED& s = chart.MakeCurrent();
    // A filled paste buffer: its blocks stay until the next cut, copy or close.
    hPasteLines = GlobalAlloc(GHND, 366);
    dwBytesPasteLines = 366;
    nPasteLast = 0;
    nPasteColumnTextLast.fill(7);
    bPasteLocked = 1;
    std::strcpy(s.szFileName, "c:\\korbo\\plan.kq4");
    s.bHasFileName = 1;
    s.bIsTemplate = 1;
    // A plain copy: it holds the same handles and sizes, not copies of the blocks. It is taken
    // before the undo blocks exist, as those are expected to change.
    const SCHED before = s;
    // Blocks kept for undoing a column delete are freed.
    s.hUndoColumnText = GlobalAlloc(GHND, 50);
    s.hUndoColumnText2 = GlobalAlloc(GHND, 64);
    // The second block is left locked, so the defaults have to free a locked block and also clear
    // the pointer into it.
    s.lpUndoColCells = static_cast<BYTE*>(GlobalLock(s.hUndoColumnText2));
    // The count includes the two undo blocks and the paste block. Exactly two fewer afterwards
    // means that the undo blocks went and nothing else was lost or added on balance.
    const int blocks = MemLiveBlocks();

    SetNewChartDefaults();

    EXPECT_EQ(-1, nPasteLast);
    EXPECT_EQ(0, bPasteLocked);
    for (int32_t n : nPasteColumnTextLast) EXPECT_EQ(0, n);
    EXPECT_TRUE(hPasteLines);
    EXPECT_EQ(blocks - 2, MemLiveBlocks());
    EXPECT_FALSE(s.hUndoColumnText);
    EXPECT_FALSE(s.hUndoColumnText2);
    EXPECT_EQ(nullptr, s.lpUndoColCells);
    EXPECT_STREQ(before.szFileName, s.szFileName);
    EXPECT_EQ(1, s.bHasFileName);
    EXPECT_EQ(1, s.bIsTemplate);
    // The defaults empty the chart by resetting its counts and last indexes, not by giving up
    // storage. Handles, byte sizes and line capacity must stay as they were, since they describe
    // blocks that are still allocated.
    EXPECT_EQ(before.hTaskLines, s.hTaskLines);
    EXPECT_EQ(before.dwBytesTaskLines, s.dwBytesTaskLines);
    EXPECT_EQ(before.dwBytesSymMap, s.dwBytesSymMap);
    EXPECT_EQ(before.dwBytesSym1, s.dwBytesSym1);
    EXPECT_EQ(before.dwBytesColumnText, s.dwBytesColumnText);
    EXPECT_EQ(before.hColumnText, s.hColumnText);
    EXPECT_EQ(before.dwBytesFreeTexts, s.dwBytesFreeTexts);
    EXPECT_EQ(before.dwBytesPictures, s.dwBytesPictures);
    EXPECT_EQ(before.nLineCapacity, s.nLineCapacity);
}

namespace {

// Only DEFAULT_VALUE and DEFAULT_TODAY lead to a check in EveryFieldWithADefaultIsSet; the other
// kinds keep a field out of it.
enum DefaultKind { DEFAULT_VALUE, DEFAULT_TODAY, DEFAULT_COMPUTED, DEFAULT_ALLOCATED, DEFAULT_AT_CREATION, DEFAULT_NONE };

// Describes one SCHED field without its type: the name for messages, the letters and default kind
// for filtering, and a function that finds the field's bytes in a given SCHED.
struct FieldInfo {
    const char* name;
    const char* kinds;
    DefaultKind defaultKind;
    std::span<std::byte> (*bytes)(SCHED&);
};

// The lambda captures nothing, so it converts to the plain function pointer in FieldInfo. The
// expansion ends with a comma, which lets the included list be a bare sequence of SCHED_FIELD
// lines; the macro must be defined before the include and is dropped right after it.
#define SCHED_FIELD(field, kinds, def)                                                                     \
    FieldInfo{#field, kinds, def, [](SCHED& s) { return std::span<std::byte>(std::as_writable_bytes(std::span(&s.field, 1))); }},
const FieldInfo kFields[] = {
#include "tests/core/sched_fields.inc"
};
#undef SCHED_FIELD

// A field the defaults set: a setting, saved value, editing state or layout value whose
// default is a value (or today's date).
bool SetByDefaults(const FieldInfo& f) {
    const std::string kinds = f.kinds;
    // One matching letter is enough, whatever other letters the field carries.
    const bool ours = kinds.find_first_of("PFEC") != std::string::npos;
    return ours && (f.defaultKind == DEFAULT_VALUE || f.defaultKind == DEFAULT_TODAY);
}

} // namespace

TEST_F(Defaults, EveryFieldWithADefaultIsSet) {
    size_t checked = 0;
    for (const FieldInfo& f : kFields) checked += SetByDefaults(f);
    // Guards against an empty or wrongly tagged table, with which the loops below would check
    // nothing and still pass.
    ASSERT_GT(checked, 250u);

    CalendarChart fresh;
    SetNewChartDefaults();
    // A copy, so it keeps the defaults of an untouched chart while the second chart is spoiled and
    // reset.
    const SCHED reference = fresh.MakeCurrent();

    CalendarChart used;
    SCHED& s = used.MakeCurrent();
    SetNewChartDefaults();
    // Every such field gets a value that differs from its default.
    for (const FieldInfo& f : kFields) {
        if (!SetByDefaults(f)) continue;
        const std::span<std::byte> field = f.bytes(s);
        // The accessor takes a non-const SCHED, hence the cast; the reference must only be read
        // through it.
        const std::span<std::byte> ref = f.bytes(const_cast<SCHED&>(reference));
        // Two patterns are needed because a default could happen to equal the first. A two-byte
        // field whose default is 0x5A5A would look unchanged after the first fill, so it gets
        // 0xA5A5 instead.
        for (unsigned char pattern : {0x5A, 0xA5}) {
            std::memset(field.data(), pattern, field.size());
            if (std::memcmp(field.data(), ref.data(), field.size()) != 0) break;
        }
        ASSERT_NE(0, std::memcmp(field.data(), ref.data(), field.size())) << f.name;
    }
    // This second run is the one under test: a field it does not write still holds the pattern.
    // The comparison covers all bytes of a field, including any padding in it.
    SetNewChartDefaults();
    // Names are collected instead of stopping at the first, so one run lists the fields that were
    // missed.
    std::vector<std::string> differing;
    for (const FieldInfo& f : kFields) {
        if (!SetByDefaults(f)) continue;
        const std::span<std::byte> field = f.bytes(s);
        const std::span<std::byte> ref = f.bytes(const_cast<SCHED&>(reference));
        if (std::memcmp(field.data(), ref.data(), field.size()) != 0) differing.push_back(f.name);
    }
    EXPECT_TRUE(differing.empty()) << "not set by the defaults: " << ::testing::PrintToString(differing);
}

TEST_F(Defaults, ResetDocumentState) {
    CalendarChart chart;
    SCHED& s = chart.MakeCurrent();
    SetNewChartDefaults();
    // As with the defaults, merging spares only the free texts' last index and count; the other
    // values below are reset in both rounds, so they are spoiled anew in each.
    for (int merging : {1, 0}) {
        SCOPED_TRACE(merging);
        s.nFreeTextLast = 3;
        s.nFreeTextChars = 25;
        s.nSelFreeText = 2;
        s.nEditLine = 4;
        s.nLastSymbol = 30;
        s.nPictureLast = 1;
        s.nSymTextLast = 90;
        s.nSelSymbol = 2;
        s.Select_LineNo = 5;
        s.nCurPage = 4;
        s.nLeftMargin = 1;
        s.nRightMargin = 2;
        s.bRoundCorners = 1;
        s.lHeadWork = 8;
        std::strcpy(s.szTitle1, "One");
        std::strcpy(s.szTitle3, "Three");
        bInsertMode = 1;
        bPasteArmed = 1;
        // The index used for Black is itself a variable; 3 is Blue in the default palette, and the
        // reset must bring back 18.
        nColorBlack = 3;
        aMonthDays.fill(20);
        bMergeChart = int16_t(merging);

        ResetDocumentState();

        EXPECT_EQ(merging ? 3 : -1, s.nFreeTextLast);
        EXPECT_EQ(merging ? 25 : 0, s.nFreeTextChars);
        EXPECT_EQ(-1, s.nSelFreeText);
        EXPECT_EQ(-1, s.nEditLine);
        EXPECT_EQ(-1, s.nLastSymbol);
        EXPECT_EQ(-1, s.nPictureLast);
        EXPECT_EQ(-1, s.nSymTextLast);
        EXPECT_EQ(-1, s.nSelSymbol);
        EXPECT_EQ(-1, s.Select_LineNo);
        EXPECT_EQ(1, s.nCurPage);
        EXPECT_EQ(800, s.nLeftMargin);
        // The same value that the defaults give nOutputRightEdge.
        EXPECT_EQ(9250, s.nRightMargin);
        EXPECT_EQ(0, s.bRoundCorners);
        EXPECT_EQ(0, s.lHeadWork);
        EXPECT_STREQ("", s.szTitle1);
        EXPECT_STREQ("", s.szTitle3);
        EXPECT_EQ(0, bInsertMode);
        EXPECT_EQ(0, bPasteArmed);
        EXPECT_EQ(18, nColorBlack);
        EXPECT_EQ(31, aMonthDays[0]);
        // February gets 28 days even though the test clock stands in 2024, a leap year, so the
        // table holds the lengths of a common year.
        EXPECT_EQ(28, aMonthDays[1]);
    }
}
