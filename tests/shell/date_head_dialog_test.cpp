// Setup > Dates > Headings and the heading rows of the chart: the dialog opened by its
// command and by a double-click on a row, answered by the dialog driver, in the C locale
// and in de_DE.UTF-8; the row clicks, the inverted band and a row drawn afresh.
#include "tests/shell/program_fixture.h"

#include "chartwin/chart_modes.h"
#include "core/dates.h"
#include "render/heading_rows.h"
#include "tests/kit/scoped_env.h"
#include "platform/gdi_test.h"
#include "platform/surface.h"
#include "render/call_log.h"
#include "render/chart_mapping.h"
#include "render/invalidate.h"
#include "render/redo_flags.h"
#include "shell/button_bar_state.h"
#include "shell/commands.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"
#include "shell/setup_dialogs.h"

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs each heading test once per locale named by the parameter. A test sets the levels with
// Levels(), queues the answers for the dialog, sends the command and reads the chart back; the
// painting tests go on to Repaint() and the painter log. The queue comes first because the script
// is played while the command is still running.
class DateHeadTest : public kit::ProgramTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        kit::ProgramTest::SetUp();
        // setlocale returns null when the system lacks the locale. A fatal failure in the set-up
        // makes the test framework skip the body, so the German run cannot pass unnoticed under
        // the C locale.
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, GetParam())) << GetParam() << " is not available";
    }
    void TearDown() override {
        kit::ProgramTest::TearDown();
        // The locale and both call logs belong to the whole process. A test that stops at a failed
        // assertion in the middle of logging would otherwise leave them switched on for the next
        // one.
        std::setlocale(LC_ALL, "C");
        bLogPainterCalls = false;
        aPainterCalls.clear();
        GdiLogAll(false);
        GdiClearCallLog();
    }
    SCHED& S() { return Chart(ActiveChart()); }
    // One heading level as the chart stores it. Unit 0 means the level is unused. The format
    // counts from 1 within its unit, so unit 3 with format 1 is entry 13 of the dialog's list and
    // unit 4 with format 3 is entry 20.
    struct Level {
        int unit, format, freq, start;
    };
    // Writes the levels straight into the chart, without the dialog. The alignments are a separate
    // argument because they go by displayed row and do not move with a level; leaving them out
    // resets all four to 0.
    void Levels(std::array<Level, 4> levels, std::array<int16_t, 4> align = {0, 0, 0, 0}) {
        SCHED& s = S();
        for (size_t i = 0; i < 4; ++i) {
            s.nHeadUnit[i] = int16_t(levels[i].unit);
            s.aHeadFormat[i] = int16_t(levels[i].format);
            s.aHeadFreq[i] = int16_t(levels[i].freq);
            s.aHeadStart[i] = int16_t(levels[i].start);
        }
        s.aHeadAlign = align;
    }
    // The chart painted again, so that the row layout follows its settings.
    void Repaint() {
        SCHED& s = S();
        // UpdateWindow paints before it returns and Pump handles what is left in the queue, so the
        // new row positions can be read right after this call.
        bHeadingsDirty = bRelayoutLines = 1;
        InvalidateRect(s.hwndMainPane, nullptr, TRUE);
        UpdateWindow(s.hwndMainPane);
        Pump();
    }
    std::vector<PainterCall> CallsNamed(const std::string& name) {
        std::vector<PainterCall> out;
        for (const PainterCall& c : aPainterCalls)
            if (c.name == name) out.push_back(c);
        return out;
    }
};

// Dots and hyphens are not allowed in a test name, so "de_DE.UTF-8" is shortened to "de_DE".
INSTANTIATE_TEST_SUITE_P(Locales, DateHeadTest, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "de_DE"); });

std::vector<std::string> formatTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < kHeadFormatCount; ++i) out.push_back(HeadFormatText(i));
    return out;
}

TEST_P(DateHeadTest, TheListsHoldTheFormatsWithTheIntlSuffixes) {
    ASSERT_TRUE(Start());
    const std::vector<std::string> texts = formatTexts();
    ASSERT_EQ(34u, texts.size());
    EXPECT_EQ("(None)", texts[0]);
    EXPECT_EQ("Yearly: Fiscal - FY1990, FY1991,...", texts[5]);
    EXPECT_EQ("Monthly: January, February,...", texts[13]);
    EXPECT_EQ("Weekly: 1, 2, 3,...52,1,2,3...", texts[20]);
    EXPECT_EQ("Hourly: 1am,2am...12pm,1pm...", texts[28]);
    EXPECT_EQ("Minutes:1,2,3 as 0.01,0.02...", texts[33]);
    // The hourly texts take their suffixes from these two buffers, so entry 28 must change from
    // "1am" to "1AM" both in HeadFormatText and in the lists the dialog fills. The buffers are
    // global and are put back at the end.
    std::strcpy(szAmText, "AM");
    std::strcpy(szPmText, "PM");
    std::vector<std::string> upper = formatTexts();
    EXPECT_EQ("Hourly: 1AM,2AM...12PM,1PM...", upper[28]);
    kit::ExpectDialog("DATEHEAD", kit::DialogScript()
                                      .ExpectItems(kHeadRowList, upper)
                                      .ExpectItems(kHeadRowList + 3, upper)
                                      .Click(IDCANCEL));
    Command(CMD_HEADINGS);
    std::strcpy(szAmText, "am");
    std::strcpy(szPmText, "pm");
}

TEST_P(DateHeadTest, OpeningShowsTheLevelsInOrderAndTheAlignmentsByRow) {
    ASSERT_TRUE(Start());
    // Levels 1 and 3 are unused, so the dialog closes the gap and shows weekly level 2 in row 1.
    // The monthly frequency 0 shows as "1". Row 1 shows alignment 2, its own entry, and not the 1
    // that stands at the weekly level's index.
    Levels({Level{3, 1, 0, 1}, Level{0, 2, 1, 1}, Level{4, 3, 2, 5}, Level{0, 1, 1, 1}}, {0, 2, 1, 0});
    // Each row has three alignment buttons, numbered kHeadRowAlign + 3 * row + alignment, so + 3 +
    // 2 is alignment 2 of row 1.
    kit::ExpectDialog("DATEHEAD", kit::DialogScript()
                                      .ExpectSelection(kHeadRowList, 13)
                                      .ExpectText(kHeadRowFreq, "1")
                                      .ExpectText(kHeadRowStart, "1")
                                      .ExpectSelection(kHeadRowList + 1, 20)
                                      .ExpectText(kHeadRowFreq + 1, "2")
                                      .ExpectText(kHeadRowStart + 1, "5")
                                      .ExpectSelection(kHeadRowList + 2, 0)
                                      .ExpectSelection(kHeadRowList + 3, 0)
                                      .ExpectChecked(kHeadRowAlign + 0, BST_CHECKED)
                                      .ExpectChecked(kHeadRowAlign + 3 + 2, BST_CHECKED)
                                      .ExpectChecked(kHeadRowAlign + 3 + 0, BST_UNCHECKED)
                                      .ExpectChecked(kHeadRowAlign + 6 + 1, BST_CHECKED)
                                      .ExpectChecked(kHeadRowAlign + 9 + 0, BST_CHECKED)
                                      .Click(IDCANCEL));
    Command(CMD_HEADINGS);
    // A level from a damaged file: unit 9 shows "(None)", format 40 of a monthly level its
    // first format; OK stores what the rows show.
    Levels({Level{9, 1, 1, 1}, Level{3, 40, 1, 1}, Level{0, 1, 1, 1}, Level{0, 1, 1, 1}});
    kit::ExpectDialog("DATEHEAD", kit::DialogScript()
                                      .ExpectSelection(kHeadRowList, 0)
                                      .ExpectSelection(kHeadRowList + 1, 13)
                                      .Click(IDOK));
    Command(CMD_HEADINGS);
    SCHED& s = S();
    // The "(None)" row is passed over when the rows are packed, so the monthly level moves from
    // level 1 to level 0 and its format 40 is stored as 1. Level 1 has nothing left and gets unit
    // 0.
    EXPECT_EQ(3, s.nHeadUnit[0]);
    EXPECT_EQ(1, s.aHeadFormat[0]);
    EXPECT_EQ(0, s.nHeadUnit[1]);
}

TEST_P(DateHeadTest, OkPacksTheRowsIntoLevelsAndKeepsTheAlignmentsByRow) {
    ASSERT_TRUE(Start());
    Levels({Level{1, 2, 1, 1}, Level{1, 4, 1, 1}, Level{2, 6, 1, 1}, Level{5, 2, 1, 1}});
    // Rows 1 and 3 go to "(None)", leaving row 0 monthly and row 2 weekly. After OK the weekly row
    // must be in level 1 with start 5, while its alignment 1 stays at index 2. The three buttons
    // of a row exclude each other, so choosing alignment 2 clears alignment 0.
    kit::ExpectDialog("DATEHEAD", kit::DialogScript()
                                      .Select(kHeadRowList, 13)
                                      .SetText(kHeadRowFreq, "2")
                                      .Select(kHeadRowList + 1, 0)
                                      .Select(kHeadRowList + 2, 20)
                                      .SetText(kHeadRowFreq + 2, "0")
                                      .SetText(kHeadRowStart + 2, "5")
                                      .Select(kHeadRowList + 3, 0)
                                      .Click(kHeadRowAlign + 0)
                                      .Click(kHeadRowAlign + 3 + 2)
                                      .Click(kHeadRowAlign + 6 + 1)
                                      .Click(kHeadRowAlign + 9 + 0)
                                      .ExpectChecked(kHeadRowAlign + 3 + 2, BST_CHECKED)
                                      .ExpectChecked(kHeadRowAlign + 3 + 0, BST_UNCHECKED)
                                      .Click(IDOK));
    bHeadingsDirty = 0;
    Command(CMD_HEADINGS);
    SCHED& s = S();
    EXPECT_EQ((std::array<int16_t, 4>{3, 4, 0, 0}), s.nHeadUnit);
    // The formats of the levels emptied stay as they were.
    EXPECT_EQ((std::array<int16_t, 4>{1, 3, 6, 2}), s.aHeadFormat);
    // The "0" typed for the weekly row ends up as frequency 1. Negative numbers are not raised
    // this way, as the second opening shows with -3.
    EXPECT_EQ((std::array<int16_t, 4>{2, 1, 1, 1}), s.aHeadFreq);
    EXPECT_EQ((std::array<int16_t, 4>{1, 5, 1, 1}), s.aHeadStart);
    EXPECT_EQ((std::array<int16_t, 4>{0, 2, 1, 0}), s.aHeadAlign);
    // Reopened, the gap is closed; the alignments stay by row. A negative frequency is
    // stored as typed, an empty start number as 0.
    kit::ExpectDialog("DATEHEAD", kit::DialogScript()
                                      .ExpectSelection(kHeadRowList, 13)
                                      .ExpectSelection(kHeadRowList + 1, 20)
                                      .ExpectText(kHeadRowStart + 1, "5")
                                      .ExpectSelection(kHeadRowList + 2, 0)
                                      .ExpectChecked(kHeadRowAlign + 3 + 2, BST_CHECKED)
                                      .ExpectChecked(kHeadRowAlign + 6 + 1, BST_CHECKED)
                                      .SetText(kHeadRowFreq, "-3")
                                      .SetText(kHeadRowStart, "")
                                      .Click(IDOK));
    Command(CMD_HEADINGS);
    EXPECT_EQ(-3, S().aHeadFreq[0]);
    EXPECT_EQ(0, S().aHeadStart[0]);
}

TEST_P(DateHeadTest, TheCheckBoxesActAtOnceAndCancelPutsThemBack) {
    ASSERT_TRUE(Start());
    SCHED& s = S();
    s.bHeadTop = 1;
    s.bHeadBottom = 0;
    s.nMonthAlign = 0;
    Levels({Level{3, 1, 1, 1}, Level{0, 1, 1, 1}, Level{0, 1, 1, 1}, Level{0, 1, 1, 1}});
    s.bModified = 0;
    kit::ExpectDialog("DATEHEAD", kit::DialogScript()
                                      .Click(kHeadShowTop)
                                      .Click(kHeadShowBottom)
                                      .Click(kHeadMonthAlign)
                                      .ExpectChecked(kHeadShowTop, BST_UNCHECKED)
                                      .ExpectChecked(kHeadShowBottom, BST_CHECKED)
                                      .ExpectChecked(kHeadMonthAlign, BST_CHECKED)
                                      .Do([](HWND) {
                                          // This runs while the dialog is still open and reads the
                                          // live chart, so it sees the clicks applied before any
                                          // OK.
                                          EXPECT_EQ(0, lpSched->bHeadTop);
                                          EXPECT_EQ(1, lpSched->bHeadBottom);
                                          EXPECT_EQ(1, lpSched->nMonthAlign);
                                      })
                                      .Select(kHeadRowList, 0)
                                      .Click(IDCANCEL));
    Command(CMD_HEADINGS);
    // After Cancel the three settings are back. The "(None)" chosen in row 0 is dropped as well,
    // so level 0 still has unit 3.
    SCHED& t = S();
    EXPECT_EQ(1, t.bHeadTop);
    EXPECT_EQ(0, t.bHeadBottom);
    EXPECT_EQ(0, t.nMonthAlign);
    EXPECT_EQ(3, t.nHeadUnit[0]);
    EXPECT_EQ(0, t.bModified);
}

TEST_P(DateHeadTest, TheCommandShowsItsButtonDownAndRedrawsAfterOk) {
    ASSERT_TRUE(Start());
    SCHED& s = S();
    s.bModified = 0;
    const int invalidations = nChartInvalidations;
    std::string faceDuring;
    // Notes the last logged button face from inside the dialog. An empty log gives an empty
    // string, which fails the comparison with "headdn" instead of calling back() on an empty list.
    kit::ExpectDialog("DATEHEAD", kit::DialogScript()
                                      .Do([&](HWND) { faceDuring = BarFaceLog().empty() ? "" : BarFaceLog().back().face; })
                                      .Click(IDCANCEL));
    Command(CMD_HEADINGS);
    EXPECT_EQ("headdn", faceDuring);
    ASSERT_FALSE(BarFaceLog().empty());
    EXPECT_EQ("headup", BarFaceLog().back().face);
    EXPECT_EQ(0, S().bModified);
    EXPECT_EQ(invalidations, nChartInvalidations);

    bRelayoutLines = bHeadingsDirty = 0;
    // OK marks the chart modified and redraws it even when no control was touched.
    kit::ExpectDialog("DATEHEAD", kit::DialogScript().Click(IDOK));
    Command(CMD_HEADINGS);
    EXPECT_EQ(1, S().bModified);
    EXPECT_EQ(1, bGridStale);
    EXPECT_GT(nChartInvalidations, invalidations);
    EXPECT_EQ("headup", BarFaceLog().back().face);
}

TEST_P(DateHeadTest, APaintAndAPrintDrawWhatTheDialogSet) {
    ClearTestPrinters(); // the PDF printer is the default printer
    const std::filesystem::path folder = DriveC() / "heads";
    std::filesystem::remove_all(folder);
    kit::ScopedEnv env("KORBO_PRINT_DIR", folder.string().c_str());
    ASSERT_TRUE(Start());
    SCHED& s = S();
    s.dtStart = DATEREC{1, 1, 1997, 1};
    // The date record runs month, day, year, so this is March 31, 1997. The span is derived from
    // the end date and has to be set after it, or it would still measure the old chart.
    s.dtEnd = DATEREC{3, 31, 1997, 0};
    bCalendarDirty = 1;
    s.lSpanDays = DayNumberFromDate(&s.dtEnd);
    s.bHeadTop = 1;
    s.bHeadBottom = 0;
    // The dialog replaces the three yearly levels with one monthly and one weekly row. Any yearly
    // drawing in the paint afterwards would mean that a level kept its old unit.
    Levels({Level{1, 1, 1, 1}, Level{1, 1, 1, 1}, Level{1, 1, 1, 1}, Level{0, 1, 1, 1}});
    kit::ExpectDialog("DATEHEAD", kit::DialogScript()
                                      .Select(kHeadRowList, 13)
                                      .SetText(kHeadRowFreq, "1")
                                      .Select(kHeadRowList + 1, 0)
                                      .Select(kHeadRowList + 2, 20)
                                      .SetText(kHeadRowFreq + 2, "0")
                                      .SetText(kHeadRowStart + 2, "5")
                                      .Click(IDOK));
    Command(CMD_HEADINGS);
    aPainterCalls.clear();
    bLogPainterCalls = true;
    Repaint();
    bLogPainterCalls = false;
    const auto months = CallsNamed("DrawMonthlyHeading");
    const auto weeks = CallsNamed("DrawWeeklyHeading");
    ASSERT_FALSE(months.empty());
    ASSERT_FALSE(weeks.empty());
    // row, unit, format, grid, frequency, start
    EXPECT_EQ((std::vector<int32_t>{0, 3, 1, 0, 1, 1}), std::vector<int32_t>(months[0].args.begin(), months[0].args.begin() + 6));
    // Row 2 of the dialog is drawn as row 1 once the gap is closed, and its frequency 0 has become
    // 1. The arguments left out of the comparison are the row's vertical positions.
    EXPECT_EQ((std::vector<int32_t>{1, 4, 3, 0, 1, 5}), std::vector<int32_t>(weeks[0].args.begin(), weeks[0].args.begin() + 6));
    EXPECT_TRUE(CallsNamed("DrawYearlyHeading").empty());

    // Show at Bottom adds the two rows again below, in mirror order.
    kit::ExpectDialog("DATEHEAD", kit::DialogScript().Click(kHeadShowBottom).Click(IDOK));
    Command(CMD_HEADINGS);
    aPainterCalls.clear();
    bLogPainterCalls = true;
    Repaint();
    bLogPainterCalls = false;
    std::vector<std::pair<std::string, int32_t>> rows;
    for (const PainterCall& c : aPainterCalls)
        if (c.name == "DrawMonthlyHeading" || c.name == "DrawWeeklyHeading") rows.emplace_back(c.name, c.args[0]);
    // One paint must draw exactly four rows: monthly 0 and weekly 1 at the top, then weekly 0 and
    // monthly 1 at the bottom. The row number starts again from 0 in the lower block.
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ(std::make_pair(std::string("DrawWeeklyHeading"), 0), rows[2]);
    EXPECT_EQ(std::make_pair(std::string("DrawMonthlyHeading"), 1), rows[3]);

    // Printed: the month names on page 1; none once the row is "(None)".
    auto printed = [&] {
        std::filesystem::remove_all(folder);
        Command(CMD_PRINTALL);
        std::vector<std::filesystem::path> files;
        // Iterating over a folder that does not exist would throw; this way a print that wrote
        // nothing is reported by the count below.
        if (std::filesystem::exists(folder))
            for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
        // A non-fatal check, because the fatal ones return without a value and this function
        // returns text.
        EXPECT_EQ(1u, files.size());
        std::string text;
        if (files.empty()) return text;
        // Reads the text of page 1 through a pipe. If the tool is not installed the text is empty,
        // and the search for "January" in the first print fails, so the later check that the name
        // is gone cannot hide it.
        if (FILE* p = popen(("pdftotext -f 1 -l 1 '" + files[0].string() + "' - 2>/dev/null").c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
            pclose(p);
        }
        return text;
    };
    const std::string with = printed();
    EXPECT_NE(std::string::npos, with.find("January")) << with;
    EXPECT_NE(std::string::npos, with.find("March")) << with;
    kit::ExpectDialog("DATEHEAD", kit::DialogScript().Select(kHeadRowList, 0).Click(IDOK));
    Command(CMD_HEADINGS);
    const std::string without = printed();
    EXPECT_EQ(std::string::npos, without.find("January")) << without;
    EXPECT_EQ(std::string::npos, without.find("March")) << without;
}

// ---- The heading rows of the pane ----

class HeadingRowTest : public DateHeadTest {
protected:
    // Levels 0 and 1 in use (monthly and weekly), shown at the top, laid out by a paint.
    void TwoRows() {
        SCHED& s = S();
        s.dtStart = DATEREC{1, 1, 1997, 1};
        s.dtEnd = DATEREC{12, 31, 1997, 0};
        bCalendarDirty = 1;
        s.lSpanDays = DayNumberFromDate(&s.dtEnd);
        s.bHeadTop = 1;
        s.bHeadBottom = 0;
        Levels({Level{3, 1, 1, 1}, Level{4, 3, 1, 5}, Level{0, 1, 1, 1}, Level{0, 1, 1, 1}});
        Repaint();
        S().bModified = 0;
        // nHeadLevels is the index of the last row and not a count, so two rows give 1.
        ASSERT_EQ(1, S().nHeadLevels);
    }
    // Computes the device rectangle that a redraw of the row covers. Rows count from 1 here and in
    // RedrawHeadingRow but from 0 in GetUpperHeadingRowY, whose second argument picks the top (0)
    // or the bottom (1). The bottom edge is exclusive, so the separator line at that height stays
    // outside the band.
    RECT Band(int row) {
        SCHED& s = S();
        return RECT{LogicalToDeviceX(s.nDateLeft) + 1,
                    LogicalToDeviceY(int16_t(GetUpperHeadingRowY(row - 1, 0))) + 1,
                    LogicalToDeviceX(s.nDateRight) - 2, LogicalToDeviceY(int16_t(GetUpperHeadingRowY(row - 1, 1)))};
    }
    std::vector<uint32_t> Pixels() {
        const Surface* img = GetWindowSurface(S().hwndMainPane);
        return img ? std::vector<uint32_t>(img->data(), img->data() + img->width() * img->height())
                   : std::vector<uint32_t>{};
    }
    int Width() { return GetWindowSurface(S().hwndMainPane)->width(); }
};

// A derived fixture inherits the parameter type but not the instantiation, so these tests need
// their own. The tests of the base fixture are not run again by it.
INSTANTIATE_TEST_SUITE_P(Locales, HeadingRowTest, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "de_DE"); });

// Finds the inversions in the GDI log. The nine logged arguments are StretchBlt's without its two
// device contexts: target x, y, width and height first, the raster operation last. Each inversion
// adds left, top, right and bottom, so x 10 with width 30 gives right 40, and a second inversion
// would fail a comparison with one band.
std::vector<int> bandOfLoggedInverts() {
    std::vector<int> out;
    for (const GdiCall& c : GdiCallsNamed("StretchBlt"))
        if (c.args.size() == 9 && static_cast<DWORD>(c.args[8]) == DSTINVERT)
            out.insert(out.end(), {c.args[0], c.args[1], c.args[0] + c.args[2], c.args[1] + c.args[3]});
    return out;
}

TEST_P(HeadingRowTest, APressRightOfTheColumnsSelectsAndInvertsTheRow) {
    ASSERT_TRUE(Start());
    TwoRows();
    SCHED& s = S();
    const HWND pane = s.hwndMainPane;
    // The press must lie strictly to the right of this edge: x 40 does nothing, x 41 selects the
    // row.
    const int xLeft = 40;
    GdiClearCallLog();
    GdiLogAll(true);
    DateHeadRow2Click(pane, WM_LBUTTONDOWN, xLeft, xLeft);
    EXPECT_TRUE(bandOfLoggedInverts().empty());
    EXPECT_NE(SEL_HEADROW2, S().nSelKind);

    const std::vector<uint32_t> before = Pixels();
    const int menus = nUpdateMenusCalls;
    DateHeadRow2Click(pane, WM_LBUTTONDOWN, xLeft + 1, xLeft);
    GdiLogAll(false);
    EXPECT_EQ(SEL_HEADROW2, S().nSelKind);
    EXPECT_GT(nUpdateMenusCalls, menus);
    const RECT band = Band(2);
    // An empty band would let the pixel count below pass by comparing 0 with 0.
    ASSERT_LT(band.top, band.bottom);
    EXPECT_EQ((std::vector<int>{band.left, band.top, band.right, band.bottom}), bandOfLoggedInverts());
    const std::vector<uint32_t> after = Pixels();
    ASSERT_EQ(before.size(), after.size());
    const int w = Width();
    // Counts the pixels in the band that became their exact complement, and those outside that
    // changed at all. Inside, the mask leaves the top byte out of the comparison.
    int inverted = 0, changedOutside = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const int x = int(i) % w, y = int(i) / w;
        const bool inside = x >= band.left && x < band.right && y >= band.top && y < band.bottom;
        if (inside) inverted += (after[i] & 0xFFFFFF) == (~before[i] & 0xFFFFFF);
        else changedOutside += after[i] != before[i];
    }
    EXPECT_EQ((band.right - band.left) * (band.bottom - band.top), inverted);
    EXPECT_EQ(0, changedOutside);
    // Inverted again, the pixels are back exactly.
    RedrawHeadingRow(1, pane, 2);
    EXPECT_EQ(before, Pixels());
    EXPECT_EQ(0, S().bModified);
}

TEST_P(HeadingRowTest, ARowDrawnAfreshGoesThroughItsLevelsDrawer) {
    ASSERT_TRUE(Start());
    TwoRows();
    SCHED& s = S();
    const RECT band = Band(2);
    aPainterCalls.clear();
    bLogPainterCalls = true;
    GdiClearCallLog();
    GdiLogAll(true);
    // The first argument chooses the kind of redraw: 0 clears the band and draws the row again, 1
    // inverts what is there.
    RedrawHeadingRow(0, s.hwndMainPane, 2);
    GdiLogAll(false);
    bLogPainterCalls = false;
    const auto fills = GdiCallsNamed("FillRect");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ((std::vector<int>{band.left, band.top, band.right, band.bottom}), fills[0].args);
    const auto weeks = CallsNamed("DrawWeeklyHeading");
    ASSERT_EQ(1u, weeks.size());
    // The last two arguments are the row's top and bottom in logical units; Band() converts the
    // same two values to device pixels.
    EXPECT_EQ((std::vector<int32_t>{1, 4, 3, 0, 1, 5, GetUpperHeadingRowY(1, 0), GetUpperHeadingRowY(1, 1)}), weeks[0].args);
    EXPECT_TRUE(CallsNamed("DrawMonthlyHeading").empty());
    // The separator along the band's bottom, from the innermost left column to the right
    // edge of the date area.
    const auto lines = GdiCallsNamed("LineTo");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(LogicalToDeviceX(s.nDateRight), lines.back().args[0]);
    EXPECT_EQ(band.bottom, lines.back().args[1]);

    // Frozen: drawn on the heading pane.
    Command(CMD_FREEZE);
    SCHED& f = S();
    ASSERT_EQ(1, f.bFrozen);
    Repaint();
    ASSERT_GE(S().nHeadLevels, 0);
    const Surface* head = GetWindowSurface(S().hwndHeadPane);
    ASSERT_NE(nullptr, head);
    const std::vector<uint32_t> headBefore(head->data(), head->data() + head->width() * head->height());
    const std::vector<uint32_t> mainBefore = Pixels();
    // The call still names the main pane. While the chart is frozen the inversion must land on the
    // heading pane instead, and the main pane's pixels must stay as they were.
    RedrawHeadingRow(1, S().hwndMainPane, 1);
    head = GetWindowSurface(S().hwndHeadPane);
    EXPECT_NE(headBefore, std::vector<uint32_t>(head->data(), head->data() + head->width() * head->height()));
    EXPECT_EQ(mainBefore, Pixels());
}

TEST_P(HeadingRowTest, AStaleRowIsNeitherInvertedNorDrawn) {
    ASSERT_TRUE(Start());
    TwoRows();
    SCHED& s = S();
    aPainterCalls.clear();
    bLogPainterCalls = true;
    GdiClearCallLog();
    GdiLogAll(true);
    // Two rows exist, so 3 is the first number past them; 0 and 9 lie outside the four possible
    // rows as well.
    RedrawHeadingRow(1, s.hwndMainPane, 3);
    RedrawHeadingRow(0, s.hwndMainPane, 3);
    RedrawHeadingRow(0, s.hwndMainPane, 0);
    RedrawHeadingRow(0, s.hwndMainPane, 9);
    // A last-row index that is too high or negative must stop the redraw even for rows 1 and 2,
    // which could be drawn a moment ago.
    for (int16_t levels : {int16_t(7), int16_t(-7), int16_t(5)}) {
        s.nHeadLevels = levels;
        RedrawHeadingRow(0, s.hwndMainPane, 1);
        RedrawHeadingRow(1, s.hwndMainPane, 2);
    }
    s.nHeadLevels = 1;
    s.aHeadLevelTop[1] = 8; // a level outside 0..3 is read as 3
    RedrawHeadingRow(0, s.hwndMainPane, 2);
    GdiLogAll(false);
    bLogPainterCalls = false;
    // The one fill belongs to the last call: the band of row 2 is cleared and no drawer follows. A
    // second fill would mean that one of the earlier calls got past its range check.
    EXPECT_EQ(1u, GdiCallsNamed("FillRect").size());
    EXPECT_TRUE(bandOfLoggedInverts().empty());
    // Level 3 is unused: its unit 0 draws nothing.
    EXPECT_TRUE(CallsNamed("DrawWeeklyHeading").empty());
    EXPECT_TRUE(CallsNamed("DrawMonthlyHeading").empty());
}

TEST_P(HeadingRowTest, ADoubleClickOpensTheDialogAndOkMarksTheChart) {
    ASSERT_TRUE(Start());
    TwoRows();
    SCHED& s = S();
    const HWND pane = s.hwndMainPane;
    DateHeadRow2Click(pane, WM_LBUTTONDOWN, 50, 40);
    ASSERT_EQ(SEL_HEADROW2, S().nSelKind);
    kit::ExpectDialog("DATEHEAD", kit::DialogScript().Click(IDCANCEL));
    DateHeadRow2Click(pane, WM_LBUTTONDBLCLK, 50, 40);
    EXPECT_EQ(SEL_HEADROW2, S().nSelKind);
    EXPECT_EQ(0, S().bModified);

    const int invalidations = nChartInvalidations;
    kit::ExpectDialog("DATEHEAD", kit::DialogScript().Click(IDOK));
    DateHeadRow2Click(pane, WM_LBUTTONDBLCLK, 50, 40);
    EXPECT_EQ(SEL_NONE, S().nSelKind);
    EXPECT_EQ(1, S().bModified);
    EXPECT_GT(nChartInvalidations, invalidations);
    // The other rows' clicks select their kinds.
    DateHeadRow1Click(pane, WM_LBUTTONDOWN, 50, 40);
    EXPECT_EQ(SEL_HEADROW1, S().nSelKind);
    // Only two rows are laid out, yet the clicks for rows 3 and 4 still set their kinds. Such a
    // selection is harmless on screen because RedrawHeadingRow leaves a row past the last one
    // alone.
    DateHeadRow3Click(pane, WM_LBUTTONDOWN, 50, 40);
    EXPECT_EQ(SEL_HEADROW3, S().nSelKind);
    DateHeadRow4Click(pane, WM_LBUTTONDOWN, 50, 40);
    EXPECT_EQ(SEL_HEADROW4, S().nSelKind);
}

} // namespace
