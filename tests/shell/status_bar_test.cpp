// The status bar: the readout's arithmetic and texts, the page caption, menu help, the
// notices and the progress reports.
#include "tests/shell/program_fixture.h"

#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/dates.h"
#include "tests/kit/builder.h"
#include "platform/gdi_test.h"
#include "render/call_log.h"
#include "shell/commands.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"

#include <cstring>
#include <string>

namespace {

using kit::ProgramTest;

// Small positions are multiplied before dividing; larger ones are divided down to whole days
// first, so the product stays within 32 bits. Minutes switch over earlier than hours. At x 4000
// the hours are exact, 4000 * 365 * 24 / 8000 = 4380, but the minutes come from 1,460,000 / 8000 =
// 182 whole days, times 1440 = 262080.
TEST(StatusReadout, ArithmeticDividesFirstFromTheThresholdsAndNeverOverflows) {
    const struct {
        // Hours count 24 to a day whatever W is; only the minutes use W. For x 8301 the position
        // is 83,010,000 / 7000 = 11858 whole days, which gives 11858 * 24 = 284592 hours and 11858
        // * 540 = 6403320 minutes.
        int32_t x, span, w, W, hours, minutes;
    } cases[] = {
        {1000, 365, 8000, 1440, 1095, 65700},
        {4000, 365, 8000, 1440, 4380, 262080},
        {8299, 10000, 8000, 540, 248970, 5601420},
        {8301, 10000, 7000, 540, 284592, 6403320}, // not the multiply-first 284605
        {10000, 300000, 8000, 1440, 9000000, 540000000},
        {1000, 365, 0, 1440, 87600, 5256000}, // a width of 0 counts as 100
    };
    for (const auto& c : cases) {
        const ReadoutOffset o = ReadoutArithmetic(c.x, c.span, c.w, c.W);
        EXPECT_EQ(c.hours, o.hours) << c.x << " " << c.span;
        EXPECT_EQ(c.minutes, o.minutes) << c.x << " " << c.span;
    }
    // The position would be 60,000,000,000 days, far beyond 32 bits. The result must stop at the
    // limit on either side instead of wrapping to the other sign.
    const ReadoutOffset huge = ReadoutArithmetic(30000, 2000000, 1, 1440);
    EXPECT_EQ(INT32_MAX, huge.hours);
    EXPECT_EQ(INT32_MAX, huge.minutes);
    EXPECT_EQ(INT32_MIN, ReadoutArithmetic(-30000, 2000000, 1, 1440).hours);
}

// Weeks appear only when the duration is longer than one week: 5 days in a five-day week stay "5
// days", while 10 become "2 wks 0 days". The remainder follows the week length, so 8 in a
// seven-day week is 1 week and 1 day. Only exactly 1 takes the singular, hence "-1 days".
TEST(StatusReadout, DurationTexts) {
    const struct {
        int32_t d;
        int week;
        const char* text;
    } cases[] = {{7, 5, "1 wk 2 days"}, {6, 5, "1 wk 1 day"}, {10, 5, "2 wks 0 days"}, {11, 5, "2 wks 1 day"},
                 {5, 5, "5 days"},      {1, 5, "1 day"},      {0, 5, "0 days"},       {-1, 5, "-1 days"},
                 {8, 7, "1 wk 1 day"}};
    for (const auto& c : cases) EXPECT_EQ(c.text, DurationText(c.d, c.week)) << c.d << "/" << c.week;
}

// The texts drawn on the status bar since the log was cleared.
std::vector<std::string> barTexts() {
    std::vector<std::string> out;
    // Calls with an empty text are left out, so an empty result means that nothing readable was
    // drawn.
    for (const GdiCall& c : GdiCallLog())
        if (c.name == "DrawText" && !c.text.empty()) out.push_back(c.text);
    return out;
}

// Starts the whole program for each test and logs every GDI call, since the bar is judged by what
// it draws.
class StatusBarTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        GdiLogAll(true);
        // Clearing comes last, so the drawing done during start-up does not show up in the first
        // test's log.
        GdiClearCallLog();
    }
    void TearDown() override {
        // Logging is a global setting and is switched off before the program is taken down.
        GdiLogAll(false);
        ProgramTest::TearDown();
    }
    // One repaint of the bar in a mode; the texts drawn.
    std::vector<std::string> paint(int16_t mode) {
        // The mode is read at paint time, so it is set before the invalidation, and the log is
        // cleared in between. Pump then carries out the paint, and the log holds just this one.
        nStatusMode = mode;
        GdiClearCallLog();
        InvalidateRect(hwndStatusBar, nullptr, TRUE);
        Pump();
        return barTexts();
    }
};

TEST_F(StatusBarTest, MenuHelpShowsTheCommandsTextInOneBox) {
    // The message goes to the frame, which passes the choice on to the bar. The bar draws only at
    // the next Pump, so clearing the log in between loses nothing.
    SendMessage(hwndFrame, WM_MENUSELECT, CMD_NEW, 0);
    GdiClearCallLog();
    Pump();
    EXPECT_EQ(std::vector<std::string>{"Start a new file"}, barTexts());
    // One sunken box at left b/8 from y b/8 to b - b/8, as wide as the text plus b/3.
    RECT client;
    GetClientRect(hwndStatusBar, &client);
    const int b = client.bottom;
    HDC dc = GetDC(hwndStatusBar);
    SIZE text{};
    // The 16 is the length of the text. It is measured in the bar's own device context, so that it
    // matches the width the paint used.
    GetTextExtentPoint(dc, "Start a new file", 16, &text);
    ReleaseDC(hwndStatusBar, dc);
    std::vector<std::vector<int>> corners;
    for (const GdiCall& c : GdiCallsNamed("LineTo")) corners.push_back(c.args);
    // One LineTo for each side of the box. With a bar 24 high, the first corner is at 3,3, the
    // right edge at 3 + text width + 8 and the bottom at 21.
    ASSERT_EQ(4u, corners.size());
    EXPECT_EQ((std::vector<int>{b / 8, b / 8}), corners[0]);
    EXPECT_EQ((std::vector<int>{b / 8 + text.cx + b / 3, b / 8}), corners[1]);
    EXPECT_EQ((std::vector<int>{b / 8 + text.cx + b / 3, b - b / 8}), corners[2]);
    // Neither number has a help text, so the bar shows nothing rather than the text of the
    // previous command.
    for (int id : {100, 3}) {
        SendMessage(hwndFrame, WM_MENUSELECT, static_cast<WPARAM>(id), 0);
        GdiClearCallLog();
        Pump();
        EXPECT_TRUE(barTexts().empty()) << id;
    }
    // After the menu the next paint shows the page caption again.
    EXPECT_EQ(std::vector<std::string>{"Page 1 of 1"}, paint(kStatusPageDisplay));
}

// Lines count from 0, so a last line of 20 means 21 lines and needs a second page at 20 a page,
// while 39 still fits on two. A page length of 0 must not lead to a division by zero; the last row
// expects 2 pages for it.
TEST_F(StatusBarTest, ThePageCaptionCountsPagesAsThePrintJobDoes) {
    const struct {
        int16_t last, perPage, page;
        const char* text;
    } cases[] = {{44, 20, 1, "Page 1 of 3"}, {39, 20, 2, "Page 2 of 2"}, {20, 20, 1, "Page 1 of 2"},
                 {10, 0, 1, "Page 1 of 2"}};
    for (const auto& c : cases) {
        SCHED& s = Chart(ActiveChart());
        s.nLastLine = c.last;
        s.nLinesPerPage = c.perPage;
        s.nCurPage = c.page;
        EXPECT_EQ(std::vector<std::string>{c.text}, paint(1)) << c.text;
    }
    SCHED& s = Chart(ActiveChart());
    // The words of the caption come from the chart record, so a chart can carry them in another
    // language.
    std::strcpy(s.szPageWord, "Seite");
    std::strcpy(s.szOfWord, "von");
    s.nLastLine = 44;
    s.nLinesPerPage = 20;
    s.nCurPage = 1;
    EXPECT_EQ(std::vector<std::string>{"Seite 1 von 3"}, paint(kStatusPageDisplay));
}

TEST_F(StatusBarTest, OneInvalidationGivesOnePaintThoughEveryPaintInvalidatesTheBar) {
    // Start-up has painted the bar already, so the test compares with this count and not with
    // zero.
    const int before = GetWindowPaintCount(hwndStatusBar);
    InvalidateRect(hwndStatusBar, nullptr, TRUE);
    EXPECT_FALSE(Pump());
    EXPECT_EQ(before + 1, GetWindowPaintCount(hwndStatusBar));
    // A paint that left the bar invalid would be repeated here and raise the count again.
    EXPECT_FALSE(Pump());
    EXPECT_EQ(before + 1, GetWindowPaintCount(hwndStatusBar));
}

TEST_F(StatusBarTest, NoticesShowOnceThenTheCaption) {
    SCHED& s = Chart(ActiveChart());
    // A fixed clock makes the time in the notice predictable. The single digits 5 and 9 show that
    // minutes and seconds are padded to two places.
    SetTestClock(LOCALDATE{2026, 12, 27, 14, 5, 9});
    std::strcpy(s.szFileName, "c:\\korbo\\plan.kq4");
    s.bHasFileName = 1;
    EXPECT_EQ(std::vector<std::string>{"File saved: c:\\korbo\\plan.kq4 at 14:05:09"}, paint(kNoticeChartSaved));
    // Painting a notice sets the mode back to the page caption, which is why a notice is seen once
    // only.
    EXPECT_EQ(kStatusPageDisplay, nStatusMode);
    EXPECT_EQ(std::vector<std::string>{"Page 1 of 1"}, paint(nStatusMode));
    EXPECT_EQ(std::vector<std::string>{"File not saved. "}, paint(kNoticeChartNotSaved));
    EXPECT_EQ(std::vector<std::string>{"Schedule Object is now on the Clipboard.  Use Paste Special... to retrieve."},
              paint(kStatusOleClipboard));
    EXPECT_EQ(std::vector<std::string>{"Chart (metafile only) is now on the Clipboard"},
              paint(kStatusMetafileClipboard));
    s.bHasFileName = 0;
    // A chart without a file name has nothing to report as saved, so the notice stays empty.
    EXPECT_TRUE(paint(kNoticeChartSaved).empty());
    ClearTestClock();
}

TEST_F(StatusBarTest, TheSamplesShowTheDefaultsOfNewDrawingObjects) {
    RECT client;
    GetClientRect(hwndStatusBar, &client);
    // Repeats the bar's layout sums: c is the margin and m the middle of the box. A height of 24
    // gives c = 3 and m = 3 + 18 / 2 = 12.
    const int b = client.bottom, w = client.right, c = b / 8, m = c + (b - 2 * c) / 2;
    SCHED& s = Chart(ActiveChart());
    bLogPainterCalls = true;
    const struct {
        // The value selects which ends get a head and how long it is: 3 gives both ends heads of
        // length 7, 5 gives only the left end one of length 15, and 0 gives none.
        int16_t ends;
        std::vector<std::vector<int32_t>> heads; // from, tip, length, filled
    } lines[] = {
        {3, {{2 * c, m, w / 5, m, 7, 1}, {w / 5, m, 2 * c, m, 7, 1}}},
        {5, {{w / 5, m, 2 * c, m, 15, 1}}},
        {0, {}},
    };
    for (const auto& l : lines) {
        s.aLineObjDefaults = {6, 1, l.ends}; // Red, pen kind 1
        aPainterCalls.clear();
        paint(kStatusLineSample);
        std::vector<std::vector<int32_t>> heads;
        for (const PainterCall& p : aPainterCalls)
            if (p.name == "DrawArrowHead") heads.push_back(p.args);
        EXPECT_EQ(l.heads, heads) << l.ends;
        bool line = false;
        // The bar's frame is drawn with LineTo as well, so the sample is picked out by its end
        // point and its red pen.
        for (const GdiCall& g : GdiCallsNamed("LineTo"))
            line = line || (g.args == std::vector<int>{w / 5, m} && g.penInfo.lopnColor == RGB(255, 0, 0));
        EXPECT_TRUE(line) << "the sample line in the default's colour";
    }
    bLogPainterCalls = false;
    s.aBoxObjDefaults = {19, 18, 0};
    paint(kStatusBoxSample);
    const std::vector<GdiCall> boxes = GdiCallsNamed("Rectangle");
    ASSERT_FALSE(boxes.empty());
    // The last rectangle is the sample itself; others may come before it in the same paint.
    EXPECT_EQ(HBRUSH(GetStockObject(NULL_BRUSH).id), boxes.back().brush) << "fill 19: no fill";
}

TEST_F(StatusBarTest, ProgressReportsDrawTheirFrameOnce) {
    const struct {
        UINT command;
        LPARAM value;
        const char* text;
    } cases[] = {{CMD_IMPORTPROGRESS, 12, "Importing Line: 12"},
                 {CMD_IMPORTDONE, 0, "Import Complete"},
                 {CMD_SORTPROGRESS, 7, "Sorting Line: 7"},
                 {CMD_SORTPROGRESS, -1, "Sort Complete"}};
    for (const auto& c : cases) {
        GdiClearCallLog();
        // Progress reports draw inside the message, without waiting for a paint, so the texts can
        // be read without a Pump. For sorting, a value of -1 means the end and not a line number.
        SendMessage(hwndStatusBar, WM_COMMAND, c.command, c.value);
        EXPECT_EQ(std::vector<std::string>{c.text}, barTexts());
    }
    // The same kind again: no new frame (no lines drawn).
    GdiClearCallLog();
    SendMessage(hwndStatusBar, WM_COMMAND, CMD_SORTPROGRESS, 8);
    EXPECT_TRUE(GdiCallsNamed("LineTo").empty());
}

TEST_F(StatusBarTest, TheReadoutShowsWeekdayDateTimeAndDuration) {
    SCHED& s = Chart(ActiveChart());
    s.bHourly = 0;
    bShowCalcDate = 0;
    // Resetting what was drawn last makes the bar draw its frames again.
    nStatusLastDrawn = 0;
    xDatePointer = 0;
    GdiClearCallLog();
    SendMessage(hwndStatusBar, WM_COMMAND, CMD_STATUSREADOUT, 0);
    // A chart that is not hourly has no time text, and without the calculated date there is no
    // duration. Further down both are switched on, which makes four texts.
    EXPECT_EQ(2u, barTexts().size()) << "weekday and date";
    EXPECT_EQ(kStatusReadoutDrawn, nStatusLastDrawn);
    const DATEREC date = dtShared;
    EXPECT_GT(date.nYear, 1900) << "the readout's date stays in dtShared";
    // Drawn again: the frames are not drawn a second time.
    GdiClearCallLog();
    SendMessage(hwndStatusBar, WM_COMMAND, CMD_STATUSREADOUT, 0);
    EXPECT_TRUE(GdiCallsNamed("LineTo").empty());

    s.bHourly = 1;
    bShowCalcDate = 1;
    lDurationAnchor = 1;
    nStatusLastDrawn = 0;
    GdiClearCallLog();
    SendMessage(hwndStatusBar, WM_COMMAND, CMD_STATUSREADOUT, 0);
    EXPECT_EQ(4u, barTexts().size());
    // Without an anchor the duration text is empty, and barTexts leaves empty texts out, so the
    // count drops from 4 to 3.
    lDurationAnchor = -1;
    GdiClearCallLog();
    SendMessage(hwndStatusBar, WM_COMMAND, CMD_STATUSREADOUT, 0);
    EXPECT_EQ(3u, barTexts().size()) << "no anchor: no duration text";
    bShowCalcDate = 0;
}

TEST_F(StatusBarTest, TheReadoutOfADraggedSymbolShowsItsStoredDateAndTime) {
    SCHED& s = Chart(ActiveChart());
    s.bHourly = 1;
    LockChartBlocks();
    // The builder returns the symbol's position on its line. The chart blocks have to be locked
    // while it, or the test itself, works through their pointers.
    const int pos = kit::ChartBuilder().Lines(3).Symbol(1, kit::SymbolSpec{.dayNo = 3, .hour = 13, .minute = 5,
                                                                          .month = 7, .day = 4, .year = 1997});
    UnlockChartBlocks();
    ASSERT_GE(pos, 0);
    s.Select_LineNo = 1;
    s.nSelSymbol = static_cast<int16_t>(pos);
    const struct {
        // The hours cover the corners of the twelve-hour clock: 0 is shown as 12 am, 12 as 12 pm
        // and 13 as 1 pm. The minute 5 is padded to "05".
        int hour;
        const char* time;
    } hours[] = {{0, " 12:05 am"}, {12, " 12:05 pm"}, {13, " 1:05 pm"}};
    for (const auto& h : hours) {
        LockChartBlocks();
        // A position on a line is not yet a symbol. The line's map turns it into the symbol's
        // number, and that number indexes lpSym1 and lpSym3 alike.
        s.lpSym1[s.lpSymMap[1].aSymbolNo[static_cast<size_t>(pos)]].nSymHour = static_cast<int16_t>(h.hour);
        UnlockChartBlocks();
        const ReadoutTexts t = ComputeReadoutTexts(true);
        EXPECT_EQ(h.time, t.time);
        EXPECT_EQ("Friday", t.weekday);
        EXPECT_EQ(" ", t.duration);
        EXPECT_EQ(7, dtShared.nMonth);
        EXPECT_EQ(4, dtShared.nDay);
        EXPECT_EQ(1997, dtShared.nYear);
    }
    // July 4, 1997 was a Friday, so this entry of the chart's own names replaces the weekday text.
    std::strcpy(s.aDateNames[5].szWeekdayName, "Freitag");
    EXPECT_EQ("Freitag", ComputeReadoutTexts(true).weekday);
    // The date formats by day number and by minutes (5 minutes a day past the start).
    s.nWorkStartHour = 0;
    s.nWorkStartMinute = 0;
    s.nWorkEndHour = 0;
    s.nWorkEndMinute = 0;
    LockChartBlocks();
    SYM1& sym = s.lpSym1[s.lpSymMap[1].aSymbolNo[static_cast<size_t>(pos)]];
    sym.lSymDayNo = 1;
    sym.nSymHour = 0;
    s.lpSym3[s.lpSymMap[1].aSymbolNo[static_cast<size_t>(pos)]].lSymMinute = 5;
    UnlockChartBlocks();
    // The same symbol is read in three formats: 5 shows its day number, 6 its minutes, and 7 the
    // minutes divided by 100 with two decimals. So 5 minutes give "0.05" and 1234 give "12.34".
    s.nSymDateFormat = 5;
    EXPECT_EQ("1", ComputeReadoutTexts(true).date);
    s.nSymDateFormat = 6;
    EXPECT_EQ("5", ComputeReadoutTexts(true).date);
    s.nSymDateFormat = 7;
    EXPECT_EQ("0.05", ComputeReadoutTexts(true).date);
    LockChartBlocks();
    s.lpSym3[s.lpSymMap[1].aSymbolNo[static_cast<size_t>(pos)]].lSymMinute = 1234;
    UnlockChartBlocks();
    EXPECT_EQ("12.34", ComputeReadoutTexts(true).date);
    s.nSymDateFormat = 0;
    // A readout clears the flag.
    bReadoutFromSymbol = 1;
    SendMessage(hwndStatusBar, WM_COMMAND, CMD_STATUSREADOUT, 0);
    EXPECT_EQ(0, bReadoutFromSymbol);
}

} // namespace
