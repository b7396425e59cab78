/*
 * Edits the dates, fiscal year, week start and working hours of the locked chart. Opening copies
 * the chart's fields into the controls and keeps those that Cancel must restore. Check boxes
 * change the chart at each click, while texts and lists wait for OK. OK checks and stores them in
 * stages, and a refused value shows its message and leaves the box open. The calendar is prepared
 * after the dates are accepted and before the day number of the end date is taken.
 */
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/holidays.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/week_start.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "render/redo_flags.h"
#include "shell/dialog_numbers.h"
#include "shell/intl.h"
#include "shell/program_state.h"
#include "shell/setup_dialogs.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

constexpr UINT kMsgBadStart = 109, kMsgBadEnd = 110, kMsgBadBoth = 111;
constexpr UINT kMsgMonthDays = 77;
constexpr UINT kMsgBadStartHour = 105;  // 106, 107, 108: start minute, end hour, end minute
constexpr UINT kMsgEndNotAfterStart = 115, kMsgEndPast24 = 116;
constexpr int kDateChars = 10, kDaysChars = 2, kShownTextChars = 29;
// Fiscal months stored as 50 + month name the fiscal year by its end.
constexpr int kFiscalByEnd = 50;

// What Cancel puts back: the dates, which OK may already have parsed into the chart, and the
// fields that clicks change at once. The order of the members matters, because initDialog fills
// them by position.
struct Saved {
    int16_t startMonth = 0, startDay = 0, startYear = 0;
    int16_t endMonth = 0, endDay = 0, endYear = 0;
    int16_t equalMonths = 0, fiscalAdd = 0, fiscalSub = 0, hourly = 0, minutes = 0;
    int16_t workSaturdays = 0, workSundays = 0, shadeHolidays = 0, reserved = 0;
};
Saved saved;

LPARAM textParam(const char* s) { return reinterpret_cast<LPARAM>(s); }

void check(HWND hdlg, int id, int16_t on) { CheckDlgButton(hdlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
void enable(HWND hdlg, int id, bool on) { EnableWindow(GetDlgItem(hdlg, id), on ? TRUE : FALSE); }

// Pads to two digits: 7 gives 07, 24 stays 24 and -5 gives -05.
std::string twoDigits(int v) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
    std::string t(buf, r.ptr);
    if (t.size() < 2) t.insert(0, 1, '0');
    return v < 0 ? "-" + t : t;
}

// Used by Cancel and also by a refused date on OK, so both return to the dates the box was opened
// with.
void putBackDates(SCHED& s) {
    s.dtStart.nMonth = saved.startMonth;
    s.dtStart.nDay = saved.startDay;
    s.dtStart.nYear = saved.startYear;
    s.dtEnd.nMonth = saved.endMonth;
    s.dtEnd.nDay = saved.endDay;
    s.dtEnd.nYear = saved.endYear;
}

void showDate(HWND hdlg, int id, const DATEREC& d) {
    // A month of zero or less stands for no date, and the field is left untouched.
    if (d.nMonth <= 0) return;
    // FormatDate takes its input from dtShared and leaves its text in szTextBuf; both are shared,
    // so the text must be used before anything else formats.
    dtShared = d;
    FormatDate();
    SetDlgItemText(hdlg, id, szTextBuf);
}

// The list entry that shows the stored fiscal month.
int fiscalEntry(int month) {
    if (month >= 0 && month <= 11) return month;
    if (month >= kFiscalByEnd && month <= kFiscalByEnd + 11) return month - kFiscalByEnd;
    return 0;
}

// Everything is disabled first and then enabled as the flags allow, so no earlier state survives.
// The minute fields need both flags, because minutes only count within hourly charts.
void enableTimes(HWND hdlg, const SCHED& s) {
    for (int id : {kDatesStartHour, kDatesStartMinute, kDatesEndHour, kDatesEndMinute, kDatesMinutes,
                   kDatesStartTimeLabel, kDatesEndTimeLabel})
        enable(hdlg, id, false);
    if (s.bHourly == 1) {
        for (int id : {kDatesStartHour, kDatesEndHour, kDatesMinutes, kDatesStartTimeLabel, kDatesEndTimeLabel})
            enable(hdlg, id, true);
        if (s.bMinutes == 1) {
            enable(hdlg, kDatesStartMinute, true);
            enable(hdlg, kDatesEndMinute, true);
        }
    }
}

void initDialog(HWND hdlg) {
    SCHED& s = *lpSched;
    // Taken before any control is filled or clicked; the values must be listed in the order of the
    // members of Saved.
    saved = Saved{s.dtStart.nMonth, s.dtStart.nDay, s.dtStart.nYear, s.dtEnd.nMonth, s.dtEnd.nDay,
                  s.dtEnd.nYear, s.bEqualMonths, s.bFiscalYearAdd1, s.bFiscalYearSub1, s.bHourly,
                  s.bMinutes, s.bWorkSaturdays, s.bWorkSundays, s.bShadeHolidays, s.nStEndReserved};
    check(hdlg, kDatesFiscalAdd, s.bFiscalYearAdd1);
    check(hdlg, kDatesFiscalSub, s.bFiscalYearSub1);
    check(hdlg, kDatesHourly, s.bHourly);
    check(hdlg, kDatesMinutes, s.bMinutes);
    check(hdlg, kDatesEqualMonths, s.bEqualMonths);
    check(hdlg, kDatesWorkSaturdays, s.bWorkSaturdays);
    check(hdlg, kDatesWorkSundays, s.bWorkSundays);
    check(hdlg, kDatesShadeHolidays, s.bShadeHolidays);
    const char* hint = nIntlDate == 1 ? "(DD/MM/YY)" : nIntlDate == 2 ? "(YY/MM/DD)" : "(MM/DD/YY)";
    SetDlgItemText(hdlg, kDatesStartHint, hint);
    SetDlgItemText(hdlg, kDatesEndHint, hint);
    FormatInteger(s.nEqualMonthDays);
    SetDlgItemText(hdlg, kDatesMonthDays, szTextBuf);
    showDate(hdlg, kDatesStart, s.dtStart);
    showDate(hdlg, kDatesEnd, s.dtEnd);
    for (const DATENAMES& n : s.aDateNames) {
        // The length is bounded because a name may fill its array without a terminator.
        const std::string name(n.szMonthName, strnlen(n.szMonthName, sizeof n.szMonthName));
        SendDlgItemMessage(hdlg, kDatesFiscalMonth, CB_ADDSTRING, 0, textParam(name.c_str()));
    }
    SendDlgItemMessage(hdlg, kDatesFiscalMonth, CB_SETCURSEL, static_cast<WPARAM>(fiscalEntry(s.nFiscalYearMonth)), 0);
    // Weekday names sit in the same rows as the month names, and only the first seven rows are
    // read for them.
    for (size_t d = 0; d < 7; ++d) {
        const DATENAMES& n = s.aDateNames[d];
        const std::string name(n.szWeekdayName, strnlen(n.szWeekdayName, sizeof n.szWeekdayName));
        SendDlgItemMessage(hdlg, kDatesWeekStart, CB_ADDSTRING, 0, textParam(name.c_str()));
    }
    // Days are stored from 1 and list entries count from 0, so day 7 selects entry 6; a stored day
    // outside 1 to 7 shows as day 1.
    const int day = s.nWeekStartDay >= 1 && s.nWeekStartDay <= 7 ? s.nWeekStartDay : 1;
    SendDlgItemMessage(hdlg, kDatesWeekStart, CB_SETCURSEL, static_cast<WPARAM>(day - 1), 0);
    SetDlgItemText(hdlg, kDatesStartHour, twoDigits(s.nWorkStartHour).c_str());
    SetDlgItemText(hdlg, kDatesStartMinute, twoDigits(s.nWorkStartMinute).c_str());
    SetDlgItemText(hdlg, kDatesEndHour, twoDigits(s.nWorkEndHour).c_str());
    SetDlgItemText(hdlg, kDatesEndMinute, twoDigits(s.nWorkEndMinute).c_str());
    const std::string sep(szTimeSep, strnlen(szTimeSep, sizeof szTimeSep));
    SetDlgItemText(hdlg, kDatesTimeSep, sep.c_str());
    enableTimes(hdlg, s);
}

// Switching off also clears the minutes flag and shows the whole day, 00:00 to 24:00. Switching on
// enables the hour fields and the minutes box; the minute fields wait for minutesClicked.
void hourlyClicked(HWND hdlg, SCHED& s) {
    if (s.bHourly == 0) {
        s.bHourly = 1;
    } else {
        s.bHourly = 0;
        s.bMinutes = 0;
        // Only the field texts change here; the chart's working hours are written by okDialog
        // alone.
        SetDlgItemText(hdlg, kDatesStartHour, "00");
        SetDlgItemText(hdlg, kDatesEndHour, "24");
        SetDlgItemText(hdlg, kDatesStartMinute, "00");
        SetDlgItemText(hdlg, kDatesEndMinute, "00");
    }
    check(hdlg, kDatesHourly, s.bHourly);
    check(hdlg, kDatesMinutes, s.bMinutes);
    if (s.bHourly == 0) {
        for (int id : {kDatesStartHour, kDatesStartMinute, kDatesEndHour, kDatesEndMinute, kDatesMinutes,
                       kDatesStartTimeLabel, kDatesEndTimeLabel})
            enable(hdlg, id, false);
    } else {
        for (int id : {kDatesStartHour, kDatesEndHour, kDatesMinutes, kDatesStartTimeLabel, kDatesEndTimeLabel})
            enable(hdlg, id, true);
    }
}

void minutesClicked(HWND hdlg, SCHED& s) {
    // Minutes can be switched on only while hourly is on; in the other cases the click ends with
    // them off and both minute fields at 00.
    if (s.bMinutes == 0 && s.bHourly == 1) {
        s.bMinutes = 1;
    } else {
        s.bMinutes = 0;
        SetDlgItemText(hdlg, kDatesStartMinute, "00");
        SetDlgItemText(hdlg, kDatesEndMinute, "00");
    }
    check(hdlg, kDatesMinutes, s.bMinutes);
    enable(hdlg, kDatesStartMinute, s.bMinutes == 1);
    enable(hdlg, kDatesEndMinute, s.bMinutes == 1);
}

std::string fieldText(HWND hdlg, int id, int chars) {
    char buf[64] = {};
    // The count passed includes the terminator, hence the extra one; chars must stay below the
    // buffer's 64.
    GetDlgItemText(hdlg, id, buf, chars + 1);
    return buf;
}

// OK, step by step; false while the dialog stays open.
bool okDialog(HWND hdlg) {
    SCHED& s = *lpSched;
    // 1-2.
    if (s.bShadeHolidays) ReadHolidayFile();
    bHeadingsDirty = bRelayoutLines = bCalendarDirty = 1;
    s.bModified = 1;
    // 3-4. The dates.
    const std::string start = fieldText(hdlg, kDatesStart, kDateChars);
    const std::string end = fieldText(hdlg, kDatesEnd, kDateChars);
    // Both dates are parsed before anything is reported, so that one message can cover two bad
    // fields. The results go straight into the chart.
    const bool startBad = ParseDialogDate(start.c_str(), &s.dtStart, 0, TRUE) < 0;
    bool endBad = ParseDialogDate(end.c_str(), &s.dtEnd, 0, TRUE) < 0;
    // Year and month are compared: a start in March and an end in February of the same year are
    // refused as a bad end date.
    if (!endBad && (s.dtEnd.nYear < s.dtStart.nYear ||
                    (s.dtEnd.nYear == s.dtStart.nYear && s.dtEnd.nMonth < s.dtStart.nMonth)))
        endBad = true;
    if (startBad || endBad) {
        // Parsing has already written to the chart, so the opening dates must return before the
        // box stays open.
        putBackDates(s);
        ShowMessageById(hdlg, startBad && endBad ? kMsgBadBoth : startBad ? kMsgBadStart : kMsgBadEnd,
                        kMessagePlain);
        return false;
    }
    // 5. The calendar of the new dates.
    s.nCalendarYear = -1;
    // The year field is set to -1, which matches no start year, before this call. The day number
    // of the end date is taken only afterwards, so the order must stay.
    PrepareCalendarYear(s.dtStart.nYear);
    s.lSpanDays = DayNumberFromDate(&s.dtEnd);
    // 6. The month length.
    const std::string days = fieldText(hdlg, kDatesMonthDays, kDaysChars);
    // An empty field counts as 28. At most two characters are read, so the value tested below
    // comes from those alone.
    const int n = days.empty() ? 28 : LeadingInteger(days.c_str());
    if (n < 20 || n > 28) {
        ShowMessageById(hdlg, kMsgMonthDays, kMessagePlain);
        return false;
    }
    s.nEqualMonthDays = static_cast<int16_t>(n);
    // 7. Fiscal month and week start; a list without a selection leaves its field.
    const LRESULT month = SendDlgItemMessage(hdlg, kDatesFiscalMonth, CB_GETCURSEL, 0, 0);
    if (month >= 0 && month <= 11) {
        // The way the year is named is kept while the month changes: with 53 stored, choosing
        // entry 5 gives 55, and with 3 stored it gives 5.
        const bool byEnd = s.nFiscalYearMonth >= kFiscalByEnd && s.nFiscalYearMonth <= kFiscalByEnd + 11;
        s.nFiscalYearMonth = static_cast<int16_t>(month + (byEnd ? kFiscalByEnd : 0));
    }
    const LRESULT day = SendDlgItemMessage(hdlg, kDatesWeekStart, CB_GETCURSEL, 0, 0);
    if (day >= 0 && day <= 6) s.nWeekStartDay = static_cast<int16_t>(day + 1);
    // Called even when the list has no selection, and after the start day is stored.
    SetWeekStartIndex(s);
    // 8. The working day.
    if (s.bHourly == 1) {
        // The order is tied to the limits and to the message numbers: field i is reported with
        // message 105 + i, so a bad end hour, i = 2, gives 107.
        const int ids[4] = {kDatesStartHour, kDatesStartMinute, kDatesEndHour, kDatesEndMinute};
        // Hour 24 is accepted so that a working day can end at midnight.
        const UINT limits[4] = {24, 59, 24, 59};
        UINT v[4] = {};
        for (int i = 0; i < 4; ++i) {
            BOOL ok = FALSE;
            v[i] = GetDlgItemInt(hdlg, ids[i], &ok, FALSE);
            if (!ok || v[i] > limits[i]) {
                // The text is read again as typed, so that the message can quote what could not be
                // used as a number.
                const std::string text = fieldText(hdlg, ids[i], kShownTextChars);
                ShowMessageByIdWithText(hdlg, kMsgBadStartHour + static_cast<UINT>(i), kMessagePlain, text.c_str());
                return false;
            }
        }
        // With equal hours the minutes decide: 08:30 to 08:30 is refused, 08:30 to 08:31 passes.
        if (v[2] < v[0] || (v[2] == v[0] && v[1] >= v[3])) {
            ShowMessageById(hdlg, kMsgEndNotAfterStart, kMessagePlain);
            return false;
        }
        // 24:00 is the latest end; 24:15 would lie in the next day.
        if (v[2] == 24 && v[3] > 0) {
            ShowMessageById(hdlg, kMsgEndPast24, kMessagePlain);
            return false;
        }
        // The four values are stored together after the last check, so a refusal never leaves a
        // half-changed working day.
        s.nWorkStartHour = static_cast<int16_t>(v[0]);
        s.nWorkStartMinute = static_cast<int16_t>(v[1]);
        s.nWorkEndHour = static_cast<int16_t>(v[2]);
        s.nWorkEndMinute = static_cast<int16_t>(v[3]);
    }
    return true;
}

// Restores what clicks and an earlier refused OK may have changed in the chart.
void cancelDialog(SCHED& s) {
    putBackDates(s);
    s.bEqualMonths = saved.equalMonths;
    s.bFiscalYearAdd1 = saved.fiscalAdd;
    s.bFiscalYearSub1 = saved.fiscalSub;
    s.bHourly = saved.hourly;
    s.bMinutes = saved.minutes;
    s.bWorkSaturdays = saved.workSaturdays;
    s.bWorkSundays = saved.workSundays;
    s.bShadeHolidays = saved.shadeHolidays;
    s.nStEndReserved = saved.reserved;
}

} // namespace

BOOL StEndBoxDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a locked chart there is nothing to edit, but OK and Cancel must still close the box;
    // both then end with 0.
    if (!bChartLocked || !lpSched) {
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(hdlg, 0);
        return message == WM_INITDIALOG;
    }
    SCHED& s = *lpSched;
    switch (message) {
    case WM_INITDIALOG:
        initDialog(hdlg);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        // The notification code is taken from the high half of lParam, the control id from the low
        // word of wParam.
        const UINT code = HIHALF(lParam);
        // The chart's field is the master: it is toggled and the box is then set from it. Any
        // nonzero value becomes 0, and notifications other than a click are left unhandled.
        auto flip = [&](int16_t& field) {
            if (code != BN_CLICKED) return FALSE;
            field = field ? 0 : 1;
            check(hdlg, id, field);
            return TRUE;
        };
        switch (id) {
        case kDatesFiscalAdd: return flip(s.bFiscalYearAdd1);
        case kDatesFiscalSub: return flip(s.bFiscalYearSub1);
        case kDatesWorkSaturdays: return flip(s.bWorkSaturdays);
        case kDatesEqualMonths: return flip(s.bEqualMonths);
        case kDatesWorkSundays: return flip(s.bWorkSundays);
        case kDatesShadeHolidays: return flip(s.bShadeHolidays);
        case kDatesHourly:
            if (code != BN_CLICKED) return FALSE;
            hourlyClicked(hdlg, s);
            return TRUE;
        case kDatesMinutes:
            if (code != BN_CLICKED) return FALSE;
            minutesClicked(hdlg, s);
            return TRUE;
        case IDOK:
            // A refused OK still counts as handled; the box stays open with the user's input.
            if (!okDialog(hdlg)) return TRUE;
            EndDialog(hdlg, 1);
            // EndDialog only marks the box for closing and returns, so the chart can still be
            // updated after it.
            bCalendarDirty = 1;
            s.lSpanDays = DayNumberFromDate(&s.dtEnd);
            return TRUE;
        case IDCANCEL:
            cancelDialog(s);
            EndDialog(hdlg, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}
