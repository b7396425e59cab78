// Setup > Dates > Schedule Details: the chart's calendar set through STENDBOX, answered by
// the dialog driver in the C locale and in de_DE.UTF-8.
#include "tests/shell/program_fixture.h"

#include "core/dates.h"
#include "core/vert_grid.h"
#include "core/holidays.h"
#include "render/call_log.h"
#include "render/invalidate.h"
#include "render/redo_flags.h"
#include "shell/button_bar_state.h"
#include "shell/commands.h"
#include "shell/intl.h"
#include "shell/program_state.h"
#include "shell/setup_dialogs.h"
#include "tests/kit/scoped_env.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Reads the digits in base ten, so "08" and "09" from the case table give 8 and 9 to compare with
// the stored numbers.
int LeadingTime(const char* text) { return std::atoi(text); }

// Holds just month, day and year, so a start date and an end date compare equal to plain literals
// although their DATEREC fourth fields differ (1 for the start, 0 for the end in these tests).
struct Ymd {
    int m, d, y;
    bool operator==(const Ymd&) const = default;
};
// gtest finds this operator by the type's namespace and prints a failed date as 3/12/1997 instead
// of raw bytes.
std::ostream& operator<<(std::ostream& o, const Ymd& v) { return o << v.m << "/" << v.d << "/" << v.y; }
Ymd of(const DATEREC& d) { return {d.nMonth, d.nDay, d.nYear}; }

// Joins the parameter interface to the existing fixture. TestWithParam would bring in a second
// ::testing::Test base beside the one ProgramTest already has.
class ScheduleDatesTest : public kit::ProgramTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        kit::ProgramTest::SetUp();
        // setlocale returns null for a locale the machine lacks. The fatal check in SetUp then
        // keeps the test body from running in the wrong locale.
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, GetParam())) << GetParam() << " is not available";
    }
    void TearDown() override {
        // The program is ended first, while the test's locale still holds. The values put back
        // afterwards are process-wide and would otherwise carry over into the next test: locale,
        // date order, separator and the painter log.
        kit::ProgramTest::TearDown();
        std::setlocale(LC_ALL, "C");
        nIntlDate = 0;
        std::strcpy(szIntlDateSep, "/");
        bLogPainterCalls = false;
        aPainterCalls.clear();
    }
    // Looks up the active chart at each call and makes it current, which also sets lpSched. The
    // script lambdas read lpSched directly, so the chart has to have been made current before the
    // dialog runs.
    SCHED& S() { return Chart(ActiveChart()); }
    // A chart of 1997 with five-day weeks, the working day 8:00 to 17:00.
    void Chart1997() {
        // Writes the record directly instead of going through the dialog. That is why the calendar
        // is marked dirty and the span is worked out from the end date here. bModified is cleared
        // last, so a later 1 in it comes from what the test did.
        SCHED& s = S();
        s.dtStart = DATEREC{1, 1, 1997, 1};
        s.dtEnd = DATEREC{12, 31, 1997, 0};
        s.bWorkSaturdays = s.bWorkSundays = 0;
        s.nWorkStartHour = 8;
        s.nWorkStartMinute = 0;
        s.nWorkEndHour = 17;
        s.nWorkEndMinute = 0;
        s.bHourly = 0;
        s.bMinutes = 0;
        s.nFiscalYearMonth = 0;
        s.nWeekStartDay = 1;
        s.nEqualMonthDays = 28;
        bCalendarDirty = 1;
        s.lSpanDays = DayNumberFromDate(&s.dtEnd);
        s.bModified = 0;
    }
    void Dates(const std::string& start, const std::string& end) {
        // The script is queued before the command is sent, because the dialog opens and is
        // answered while Command is still running.
        kit::ExpectDialog("STENDBOX", kit::DialogScript().SetText(kDatesStart, start).SetText(kDatesEnd, end).Click(IDOK));
        Command(CMD_SCHEDULEDETAILS);
    }
    static kit::ExpectedBox Message(const std::string& text) { return kit::Box().text(text).caption("Message from Korbo"); }
};

// gtest allows only letters, digits and underscores in a test name, so "de_DE.UTF-8" is shortened
// to "de_DE" for its dot and hyphen.
INSTANTIATE_TEST_SUITE_P(Locales, ScheduleDatesTest, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "de_DE"); });

TEST_P(ScheduleDatesTest, OpeningShowsTheCalendarInTheUsersDateOrder) {
    ASSERT_TRUE(Start());
    Chart1997();
    // Indexed by nIntlDate: 0 is month first, 1 is day first, 2 is year first.
    const char* hints[3] = {"(MM/DD/YY)", "(DD/MM/YY)", "(YY/MM/DD)"};
    for (int order = 0; order < 3; ++order) {
        nIntlDate = int16_t(order);
        kit::ExpectDialog("STENDBOX", kit::DialogScript()
                                          .ExpectText(kDatesStartHint, hints[order])
                                          .ExpectText(kDatesEndHint, hints[order])
                                          .Click(IDCANCEL));
        Command(CMD_SCHEDULEDETAILS);
    }
    // Order 1 with a dot turns 12/25/1996 into "25.12.1996". The result has to be the same in both
    // locales, since order and separator come from these two variables.
    nIntlDate = 1;
    std::strcpy(szIntlDateSep, ".");
    SCHED& s = S();
    s.dtStart = DATEREC{12, 25, 1996, 1};
    s.nEqualMonthDays = 24;
    // Only entry 0 is renamed, and the expected lists are then built from the record itself. They
    // match only if the dialog fills its lists from the chart's own names.
    std::strcpy(s.aDateNames[0].szMonthName, "Januar");
    std::strcpy(s.aDateNames[0].szWeekdayName, "Sonntag");
    std::vector<std::string> months, days;
    for (const DATENAMES& n : s.aDateNames) months.push_back(n.szMonthName);
    // The month names use the whole array, but only its first seven entries supply weekday names.
    for (size_t d = 0; d < 7; ++d) days.push_back(s.aDateNames[d].szWeekdayName);
    // Hours and minutes are shown with two digits, so the stored 8 appears as "08". Fiscal month 0
    // and week start day 1 both select entry 0, because the week day is counted from one.
    kit::ExpectDialog("STENDBOX", kit::DialogScript()
                                      .ExpectText(kDatesStart, "25.12.1996")
                                      .ExpectText(kDatesEnd, "31.12.1997")
                                      .ExpectText(kDatesMonthDays, "24")
                                      .ExpectText(kDatesStartHour, "08")
                                      .ExpectText(kDatesStartMinute, "00")
                                      .ExpectText(kDatesEndHour, "17")
                                      .ExpectText(kDatesTimeSep, ":")
                                      .ExpectItems(kDatesFiscalMonth, months)
                                      .ExpectItems(kDatesWeekStart, days)
                                      .ExpectSelection(kDatesFiscalMonth, 0)
                                      .ExpectSelection(kDatesWeekStart, 0)
                                      .Click(IDCANCEL));
    Command(CMD_SCHEDULEDETAILS);
}

TEST_P(ScheduleDatesTest, DatesAreReadInOrderAndRefusedWithTheirMessage) {
    ASSERT_TRUE(Start());
    Chart1997();
    // Moves both dates away from the ones about to be typed, so the checks below can pass only if
    // OK stored the new dates.
    S().dtStart = DATEREC{2, 3, 1997, 1};
    S().dtEnd = DATEREC{11, 30, 1997, 0};
    Dates("1/1/97", "12/31/97");
    SCHED& s = S();
    EXPECT_EQ((Ymd{1, 1, 1997}), of(s.dtStart));
    EXPECT_EQ((Ymd{12, 31, 1997}), of(s.dtEnd));
    // The span follows the end date: OK has to recompute it as the day number of 12/31/1997, or it
    // would still belong to the old end.
    EXPECT_EQ(DayNumberFromDate(&s.dtEnd), S().lSpanDays);
    EXPECT_EQ(1, S().bModified);

    // Month 13 cannot be read, and 12/31/96 lies before the start. In the last row both dates are
    // readable, but February comes before March of the same year.
    const struct {
        const char *start, *end, *message;
    } refused[] = {
        {"13/1/97", "12/31/97", "Invalid Starting Date"},
        {"1/1/97", "12/31/96", "Invalid Ending Date"},
        {"1/1/97", "11/30/97x", nullptr},
        {"x", "12/31/96", "Invalid Starting and Ending Date"},
        {"3/15/97", "2/10/97", "Invalid Ending Date"},
    };
    for (const auto& c : refused) {
        if (!c.message) continue;
        kit::ExpectBox(Message(c.message));
        // A refused OK leaves the dialog open, so the script has to end with Cancel. For 3/15/97
        // to 2/10/97 the start is valid on its own, yet it too is back at 1/1/97 when the lambda
        // looks.
        kit::ExpectDialog("STENDBOX", kit::DialogScript()
                                          .SetText(kDatesStart, c.start)
                                          .SetText(kDatesEnd, c.end)
                                          .Click(IDOK)
                                          .Do([](HWND) {
                                              // Both dates are back while the dialog stays.
                                              EXPECT_EQ((Ymd{1, 1, 1997}), of(lpSched->dtStart));
                                              EXPECT_EQ((Ymd{12, 31, 1997}), of(lpSched->dtEnd));
                                          })
                                          .Click(IDCANCEL));
        Command(CMD_SCHEDULEDETAILS);
        EXPECT_EQ((Ymd{1, 1, 1997}), of(S().dtStart)) << c.start << " " << c.end;
    }
    // An end on an earlier day of the start month is accepted.
    Dates("3/12/97", "3/10/97");
    // March against March passes, so the stored end (3/10) lies two days before the stored start
    // (3/12). Code that uses these dates cannot count on the end being the later one.
    EXPECT_EQ((Ymd{3, 12, 1997}), of(S().dtStart));
    EXPECT_EQ((Ymd{3, 10, 1997}), of(S().dtEnd));
}

TEST_P(ScheduleDatesTest, TheMonthLengthIsCheckedEvenWhenMonthsDiffer) {
    ASSERT_TRUE(Start());
    Chart1997();
    // 25 is within the limits and differs from the 28 set by Chart1997, so a refused entry that
    // got stored, or a reset to 28, would show up.
    S().nEqualMonthDays = 25;
    S().bEqualMonths = 0;
    // 19 and 29 are the nearest values outside 20 to 28. The other two are text without a number
    // and a negative number.
    for (const char* bad : {"19", "29", "ab", "-5"}) {
        kit::ExpectBox(Message("Number of days must be between 20 - 28"));
        kit::ExpectDialog("STENDBOX", kit::DialogScript()
                                          .SetText(kDatesMonthDays, bad)
                                          .Click(IDOK)
                                          .Do([](HWND) { EXPECT_EQ(25, lpSched->nEqualMonthDays); })
                                          .Click(IDCANCEL));
        Command(CMD_SCHEDULEDETAILS);
        EXPECT_EQ(25, S().nEqualMonthDays) << bad;
    }
    // An empty field is accepted without a message and stores 28. The 25 from before is still in
    // the record at this point, so the 28 can only come from this OK.
    kit::ExpectDialog("STENDBOX", kit::DialogScript().SetText(kDatesMonthDays, "").Click(IDOK));
    Command(CMD_SCHEDULEDETAILS);
    EXPECT_EQ(28, S().nEqualMonthDays);
    kit::ExpectDialog("STENDBOX", kit::DialogScript().SetText(kDatesMonthDays, "24").Click(IDOK));
    Command(CMD_SCHEDULEDETAILS);
    EXPECT_EQ(24, S().nEqualMonthDays);
}

TEST_P(ScheduleDatesTest, WeekStartAndFiscalMonth) {
    ASSERT_TRUE(Start());
    Chart1997();
    // For list entry e the stored day is e + 1 and the index is (e + 6) % 7: entry 0 gives 1 and
    // 6, entry 1 gives 2 and 0, entry 6 gives 7 and 5.
    const struct {
        int entry, day, index;
    } days[] = {{0, 1, 6}, {1, 2, 0}, {6, 7, 5}};
    for (const auto& c : days) {
        kit::ExpectDialog("STENDBOX", kit::DialogScript().Select(kDatesWeekStart, c.entry).Click(IDOK));
        Command(CMD_SCHEDULEDETAILS);
        EXPECT_EQ(c.day, S().nWeekStartDay);
        EXPECT_EQ(c.index, S().nWeekStartIndex);
    }
    // A fiscal month of the by-end naming keeps its naming; a damaged one opens on January.
    S().nFiscalYearMonth = 55;
    // 55 is 50 for the naming plus month entry 5. Selecting entry 7 below changes only the month
    // part and gives 57.
    kit::ExpectDialog("STENDBOX", kit::DialogScript().ExpectSelection(kDatesFiscalMonth, 5).Click(IDOK));
    Command(CMD_SCHEDULEDETAILS);
    EXPECT_EQ(55, S().nFiscalYearMonth);
    kit::ExpectDialog("STENDBOX", kit::DialogScript().Select(kDatesFiscalMonth, 7).Click(IDOK));
    Command(CMD_SCHEDULEDETAILS);
    EXPECT_EQ(57, S().nFiscalYearMonth);
    // Neither value maps to one of the twelve months: -7 is negative, and 70 less 50 would be
    // entry 20. Week start day 12 is likewise beyond 7. OK without touching the lists writes the
    // repaired values 0 and 1 back.
    for (int16_t damaged : {int16_t(-7), int16_t(70)}) {
        S().nFiscalYearMonth = damaged;
        S().nWeekStartDay = 12;
        kit::ExpectDialog("STENDBOX", kit::DialogScript()
                                          .ExpectSelection(kDatesFiscalMonth, 0)
                                          .ExpectSelection(kDatesWeekStart, 0)
                                          .Click(IDOK));
        Command(CMD_SCHEDULEDETAILS);
        EXPECT_EQ(0, S().nFiscalYearMonth);
        EXPECT_EQ(1, S().nWeekStartDay);
    }
}

TEST_P(ScheduleDatesTest, TheWorkingDayIsCheckedFieldByField) {
    ASSERT_TRUE(Start());
    Chart1997();
    // Both flags are on so that the hour and the minute fields are enabled and can be filled in.
    S().bHourly = 1;
    S().bMinutes = 1;
    // 24:00 is allowed as an end but 24:30 is not, although 30 is a valid minute. Equal times are
    // refused, and 09:30 to 09:15 shows that minutes count when the hours are equal. A field's
    // message repeats the text as typed, even when it is empty.
    const struct {
        const char *sh, *sm, *eh, *em;
        const char* message; // null: stored
    } cases[] = {
        {"08", "00", "08", "00", "Ending time must be after Beginning Time"},
        {"00", "00", "24", "30", "Ending time can be no greater than 24:00"},
        {"25", "00", "17", "00", "Invalid Starting Hour, Use 0 to 24.  Value entered: 25"},
        {"", "00", "17", "00", "Invalid Starting Hour, Use 0 to 24.  Value entered: "},
        {"08", "60", "17", "00", "Invalid Starting Minute, Use 0 to 59.  Value entered: 60"},
        {"08", "00", "x", "00", "Invalid Ending Hour, Use 0 to 24.  Value entered: x"},
        {"08", "00", "17", "75", "Invalid Ending Minute, Use 0 to 59.  Value entered: 75"},
        {"09", "30", "09", "15", "Ending time must be after Beginning Time"},
        {"00", "00", "24", "00", nullptr},
        {"07", "15", "16", "45", nullptr},
    };
    for (const auto& c : cases) {
        // A copy, not a reference: S() returns the live record, which the dialog writes to, so a
        // reference would compare the record with itself.
        const SCHED before = S();
        if (c.message) kit::ExpectBox(Message(c.message));
        kit::DialogScript script;
        script.SetText(kDatesStartHour, c.sh)
            .SetText(kDatesStartMinute, c.sm)
            .SetText(kDatesEndHour, c.eh)
            .SetText(kDatesEndMinute, c.em)
            .Click(IDOK);
        // Only a refused OK leaves the dialog open and needs a Cancel. An accepted one has already
        // closed it.
        if (c.message) script.Click(IDCANCEL);
        kit::ExpectDialog("STENDBOX", script);
        Command(CMD_SCHEDULEDETAILS);
        if (c.message) {
            // In the 00:00 to 24:30 row, a start hour of 0 and an end minute of 30 would stand
            // here if the refused entry had been kept. The record must still hold 8 and 0.
            EXPECT_EQ(before.nWorkStartHour, S().nWorkStartHour) << c.message;
            EXPECT_EQ(before.nWorkEndMinute, S().nWorkEndMinute) << c.message;
        } else {
            EXPECT_EQ(LeadingTime(c.sh), S().nWorkStartHour);
            EXPECT_EQ(LeadingTime(c.sm), S().nWorkStartMinute);
            EXPECT_EQ(LeadingTime(c.eh), S().nWorkEndHour);
            EXPECT_EQ(LeadingTime(c.em), S().nWorkEndMinute);
        }
    }
}

TEST_P(ScheduleDatesTest, HourlyAndMinuteDetailEnableTheTimeFields) {
    ASSERT_TRUE(Start());
    Chart1997();
    // The controls that are disabled while Hourly is off, the two labels included.
    const std::vector<int> times = {kDatesStartHour, kDatesStartMinute, kDatesEndHour, kDatesEndMinute,
                                    kDatesMinutes, kDatesStartTimeLabel, kDatesEndTimeLabel};
    // Only builds up the script. Its steps and checks run in this order once Command opens the
    // dialog further down.
    kit::DialogScript off;
    for (int id : times) off.ExpectEnabled(id, false);
    // A click notification sent for the disabled Minute box must be ignored: the box stays
    // unticked and the record keeps 0.
    off.Notify(kDatesMinutes, BN_CLICKED).ExpectChecked(kDatesMinutes, BST_UNCHECKED).Do([](HWND) {
        EXPECT_EQ(0, lpSched->bMinutes);
    });
    off.Click(kDatesHourly);
    // Hourly alone enables the hours, the labels and the Minute box. The two minute fields stay
    // disabled until Minute is ticked as well.
    for (int id : {kDatesStartHour, kDatesEndHour, kDatesMinutes, kDatesStartTimeLabel, kDatesEndTimeLabel})
        off.ExpectEnabled(id, true);
    off.ExpectEnabled(kDatesStartMinute, false).ExpectEnabled(kDatesEndMinute, false);
    off.Click(kDatesMinutes).ExpectEnabled(kDatesStartMinute, true).ExpectEnabled(kDatesEndMinute, true);
    // The check boxes write to the record as soon as they are clicked, before OK.
    off.Do([](HWND) {
        EXPECT_EQ(1, lpSched->bHourly);
        EXPECT_EQ(1, lpSched->bMinutes);
    });
    // Unticking Hourly: 00:00 to 24:00 shown, the stored day unchanged, Minute off too.
    off.Click(kDatesHourly)
        .ExpectText(kDatesStartHour, "00")
        .ExpectText(kDatesStartMinute, "00")
        .ExpectText(kDatesEndHour, "24")
        .ExpectText(kDatesEndMinute, "00")
        .ExpectChecked(kDatesMinutes, BST_UNCHECKED)
        .ExpectEnabled(kDatesStartHour, false)
        .Do([](HWND) {
            EXPECT_EQ(0, lpSched->bHourly);
            EXPECT_EQ(0, lpSched->bMinutes);
            EXPECT_EQ(8, lpSched->nWorkStartHour);
            EXPECT_EQ(17, lpSched->nWorkEndHour);
        })
        .Click(IDOK);
    kit::ExpectDialog("STENDBOX", off);
    Command(CMD_SCHEDULEDETAILS);
    // OK with Hourly off does not store the 00:00 to 24:00 on display. The 8 and 17 stay in the
    // record, so ticking Hourly again later can bring the old working day back.
    EXPECT_EQ(8, S().nWorkStartHour);
    EXPECT_EQ(17, S().nWorkEndHour);
    // Opened with both on: the four fields enabled.
    S().bHourly = 1;
    S().bMinutes = 1;
    kit::DialogScript on;
    for (int id : times) on.ExpectEnabled(id, true);
    kit::ExpectDialog("STENDBOX", on.Click(IDCANCEL));
    Command(CMD_SCHEDULEDETAILS);
}

TEST_P(ScheduleDatesTest, CancelPutsBackItsListAndOnlyItsList) {
    ASSERT_TRUE(Start());
    Chart1997();
    SCHED& s = S();
    // Known starting values for fields that Chart1997 leaves alone, so that "put back" below has
    // something definite to mean.
    s.bShadeHolidays = 0;
    s.bFiscalYearAdd1 = 0;
    s.nStEndReserved = 7;
    // Takes the count as a number now. It must be the same after Cancel, which means that neither
    // the clicks nor the restore invalidated the chart.
    const int invalidations = nChartInvalidations;
    kit::ExpectDialog("STENDBOX", kit::DialogScript()
                                      .Click(kDatesWorkSaturdays)
                                      .Click(kDatesShadeHolidays)
                                      .Click(kDatesFiscalAdd)
                                      .Click(kDatesFiscalSub)
                                      .Click(kDatesEqualMonths)
                                      .Click(kDatesWorkSundays)
                                      .Do([](HWND) {
                                          // The clicks are already in the record while the dialog
                                          // is open, so Cancel really has something to undo. Add
                                          // is still 1 after Sub was clicked: ticking one does not
                                          // clear the other.
                                          EXPECT_EQ(1, lpSched->bWorkSaturdays);
                                          EXPECT_EQ(1, lpSched->bShadeHolidays);
                                          EXPECT_EQ(1, lpSched->bFiscalYearAdd1);
                                          // No control is clicked for this field. Changing it
                                          // behind the dialog's back shows that Cancel restores it
                                          // from a saved value, 7.
                                          lpSched->nStEndReserved = 99;
                                      })
                                      .Click(IDCANCEL));
    Command(CMD_SCHEDULEDETAILS);
    SCHED& t = S();
    EXPECT_EQ(0, t.bWorkSaturdays);
    EXPECT_EQ(0, t.bWorkSundays);
    EXPECT_EQ(0, t.bShadeHolidays);
    EXPECT_EQ(0, t.bFiscalYearAdd1);
    EXPECT_EQ(0, t.bFiscalYearSub1);
    EXPECT_EQ(0, t.bEqualMonths);
    EXPECT_EQ(7, t.nStEndReserved);
    EXPECT_EQ(0, t.bModified);
    EXPECT_EQ(invalidations, nChartInvalidations);

    // A partial OK (new dates, fiscal March, a bad end hour), then Cancel: the dates go
    // back, the fiscal month stays.
    t.bHourly = 1;
    // With Hourly on, the end hour is checked, and 30 is above 24. The dates and the fiscal month
    // are stored before that check fails, which is how a refused OK can leave changes in the
    // record.
    kit::ExpectBox(Message("Invalid Ending Hour, Use 0 to 24.  Value entered: 30"));
    kit::ExpectDialog("STENDBOX", kit::DialogScript()
                                      .SetText(kDatesStart, "2/1/97")
                                      .SetText(kDatesEnd, "6/30/97")
                                      .Select(kDatesFiscalMonth, 2)
                                      .SetText(kDatesEndHour, "30")
                                      .Click(IDOK)
                                      .Do([](HWND) { EXPECT_EQ((Ymd{2, 1, 1997}), of(lpSched->dtStart)); })
                                      .Click(IDCANCEL));
    Command(CMD_SCHEDULEDETAILS);
    EXPECT_EQ((Ymd{1, 1, 1997}), of(S().dtStart));
    EXPECT_EQ((Ymd{12, 31, 1997}), of(S().dtEnd));
    // List entry 2 is March. The fiscal month is not among the fields Cancel restores, so it keeps
    // the value from the refused OK.
    EXPECT_EQ(2, S().nFiscalYearMonth);
}

TEST_P(ScheduleDatesTest, OkWithShadedHolidaysReadsTheHolidayFileAgain) {
    ASSERT_TRUE(Start());
    Chart1997();
    // The default holiday file, written after start-up read it.
    const std::filesystem::path file = DriveC() / "korbo31";
    // The temporary stream is closed at the end of this statement, so the line is on disk before
    // the dialog's OK reads the file.
    std::ofstream(file) << "7/4/1997\n";
    S().bShadeHolidays = 1;
    std::string faceDuring;
    // The lambda runs inside Command below and records the newest button bar face while the dialog
    // is still open. An empty log gives an empty string, which fails the comparison instead of
    // reading past the log.
    kit::ExpectDialog("STENDBOX", kit::DialogScript()
                                      .Do([&](HWND) { faceDuring = BarFaceLog().empty() ? "" : BarFaceLog().back().face; })
                                      .Click(IDOK));
    const int invalidations = nChartInvalidations;
    Command(CMD_SCHEDULEDETAILS);
    EXPECT_EQ("tbschedn", faceDuring);
    EXPECT_EQ(1, S().bModified);
    EXPECT_GT(nChartInvalidations, invalidations);
    bool found = false;
    // nLastHoliday is the index of the last entry, not a count, so the loop includes it.
    for (int i = 0; i <= nLastHoliday; ++i)
        found = found || (lpHolidays[i].nHolMonth == 7 && lpHolidays[i].nHolDay == 4 && lpHolidays[i].nHolYear == 1997);
    EXPECT_TRUE(found);
    // The fixture's SetUp removes only the two settings files, so a holiday file left here would
    // be read by later tests.
    std::filesystem::remove(file);
}

TEST_P(ScheduleDatesTest, ANewSpanReachesThePainterAndThePrintedHeadings) {
    ClearTestPrinters(); // the PDF printer is the default printer
    const std::filesystem::path folder = DriveC() / "dates";
    // Output of an earlier run is removed, and the print folder is set before the program starts.
    std::filesystem::remove_all(folder);
    kit::ScopedEnv env("KORBO_PRINT_DIR", folder.string().c_str());
    ASSERT_TRUE(Start());
    Chart1997();
    SCHED& s = S();
    // Start and end on the same day make a one-day span, for which the painter must not draw a
    // monthly grid. The dates are written directly, so the span has to be updated by hand.
    s.dtStart = DATEREC{6, 2, 1997, 1};
    s.dtEnd = DATEREC{6, 2, 1997, 0};
    s.lSpanDays = DayNumberFromDate(&s.dtEnd);
    s.bHeadTop = 1;
    s.nHeadUnit = {1, 3, 0, 0};
    s.aHeadFormat = {1, 1, 1, 1};
    s.aHeadFreq = {1, 1, 1, 1};
    // The monthly grid: its call comes only once the span holds more than a day.
    *VertGridWords(s, GRID_MONTHLY).shown = 1;
    // Forces one full repaint and counts the monthly grid calls in it. The log is emptied first
    // and switched off afterwards, so painting between two calls of the lambda is not counted.
    auto monthlyGrid = [&] {
        aPainterCalls.clear();
        bLogPainterCalls = true;
        bHeadingsDirty = bRelayoutLines = 1;
        InvalidateRect(S().hwndMainPane, nullptr, TRUE);
        // UpdateWindow paints the invalidated pane at once instead of leaving it to the queue.
        // Pump then handles whatever the painting posted, while the log is still on.
        UpdateWindow(S().hwndMainPane);
        Pump();
        bLogPainterCalls = false;
        int n = 0;
        for (const PainterCall& c : aPainterCalls) n += c.name == "DrawMonthlyGridLines";
        return n;
    };
    EXPECT_EQ(0, monthlyGrid());
    // The same repaint is measured before and after this OK. Only the dates changed in between, so
    // the grid calls that appear come from the new span.
    Dates("1/1/97", "12/31/97");
    EXPECT_GT(monthlyGrid(), 0);

    // Emptied again so that the text gathered below comes only from the print command that
    // follows.
    std::filesystem::remove_all(folder);
    Command(CMD_PRINTALL);
    std::string text;
    // Joins the text of each file that was printed. If nothing was printed, or pdftotext is not
    // installed, the text stays empty and the checks below fail with a readable message.
    if (std::filesystem::exists(folder))
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (FILE* p = popen(("pdftotext '" + e.path().string() + "' - 2>/dev/null").c_str(), "r")) {
                char buf[512];
                size_t n;
                while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
                pclose(p);
            }
    // The three-letter names checked after this match both forms, since "Jan" is also the
    // beginning of "January".
    EXPECT_NE(std::string::npos, text.find("1997")) << text;
    // January to December, in full where the month is wide enough, else shortened.
    for (const char* month : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
        EXPECT_NE(std::string::npos, text.find(month)) << month << "\n" << text;
}

} // namespace
