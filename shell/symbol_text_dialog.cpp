/*
 * Edits the text, date, time, size and label placement of one selected symbol, or the placements
 * alone when several are listed. SymTextDlgProc picks the mode from nSelSymLast: below 1 it fills
 * the fields through initOne and stores them through okOne, otherwise it leaves them unfilled and
 * OK runs okMany. While the dialog is open, the size controls exclude one another and the date and
 * minutes fields update their dependants. The date helpers pass their results through the shared
 * dtShared and szTextBuf, so these must be used before the next date call overwrites them.
 */
#include "shell/symbol_text_dialog.h"

#include "chartwin/selection.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/messages.h"
#include "core/records.h"
#include "core/sched.h"
#include "core/selection_symbols.h"
#include "core/symbol_date_text.h"
#include "core/text_store.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "render/invalidate.h"
#include "shell/dialog_numbers.h"
#include "shell/intl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kLine1 = 1500, kLine2 = 1501, kLine3 = 1502;
constexpr int kDate = 1600, kHour = 1601, kMinute = 511, kColon = 513, kTimeCaption = 125;
constexpr int kFromStart = 514, kFromStartCaption = 515;
constexpr int kOrderCaption = 139, kWeekday = 501;
constexpr int kPreset = 502, kCustom = 503, kChartSize = 510;
constexpr int kReset = 201;

struct Group {
    int first;
    int count;
};
// The value is again the button ID less first, but these runs start one higher than those of the
// defaults dialog: here 1515 is text vertical 0.
constexpr Group kTextV{1515, 4}, kTextH{1519, 3}, kDateV{1615, 4}, kDateH{1619, 3};

constexpr const char* kPresetTexts[] = {"none", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00", "2.25"};
// Runs parallel to kPresetTexts. The selected index of the preset box is used directly as an index
// here, so both arrays and the box must keep the same order; index 0 means no preset.
constexpr float kPresetSizes[] = {0.0f, 0.50f, 0.75f, 1.00f, 1.25f, 1.50f, 1.75f, 2.00f, 2.25f};
constexpr int kPresetCount = 9;

// Set while the procedure itself writes a field: its notifications are not the user's.
bool bWriting = false;

SCHED* chart() {
    LockCurrentChart();
    return bChartLocked ? lpSched : nullptr;
}

// Setting an edit field's text sends EN_CHANGE before the call returns, so raising the flag just
// around the call is enough to hide it from the command handler.
void write(HWND dlg, int id, const char* text) {
    bWriting = true;
    SetDlgItemText(dlg, id, text);
    bWriting = false;
}

std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Reads at most limit characters; the buffer has one more for the terminator, and the result is
// then cut at the first zero byte.
std::string itemText(HWND dlg, int id, int limit) {
    std::string buf(static_cast<size_t>(limit) + 1, '\0');
    GetDlgItemText(dlg, id, buf.data(), limit + 1);
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

void show(HWND dlg, Group g, int value) {
    if (value >= 0 && value < g.count) CheckRadioButton(dlg, g.first, g.first + g.count - 1, g.first + value);
}

// The checked button's value; `keep` when none is checked.
int16_t chosen(HWND dlg, Group g, int16_t keep) {
    for (int i = 0; i < g.count; ++i)
        if (IsDlgButtonChecked(dlg, g.first + i) == BST_CHECKED) return static_cast<int16_t>(i);
    return keep;
}

// A symbol's own placement word, or its palette entry's default when the word is negative
// (-1 when the entry lies outside the palette).
int effective(int16_t own, int shape, const std::array<int16_t, 16>& defaults) {
    // With own -1 and shape 3 the result is defaults[3]; with own 2 the palette is not consulted.
    // A result of -1 makes show leave the group unchecked.
    if (own >= 0) return own;
    return shape >= 0 && shape <= 15 ? defaults[static_cast<size_t>(shape)] : -1;
}

// The weekday of the date field in the chart's long weekday names; empty unless the field
// holds three numbers. Two-digit years: up to 50 in the 2000s, the rest in the 1900s.
void showWeekday(HWND dlg) {
    SCHED* s = chart();
    const std::string text = itemText(dlg, kDate, 10);
    if (!s || SplitDateText(text.c_str()) != 0) {
        write(dlg, kWeekday, "");
        return;
    }
    // SplitDateText has left the parts in dtShared. The order of the two tests matters: 50 becomes
    // 2050 and passes the second untouched, 51 fails the first and becomes 1951, and a four-digit
    // year is changed by neither.
    int year = dtShared.nYear;
    if (year <= 50) year += 2000;
    if (year < 100) year += 1900;
    const int wd = CalcWeekday(dtShared.nMonth, dtShared.nDay, year);
    // The extra zero byte ends the name even when it fills its whole field in the chart record.
    char name[sizeof(DATENAMES::szWeekdayName) + 1] = {};
    std::memcpy(name, s->aDateNames[static_cast<size_t>(wd)].szWeekdayName, sizeof(DATENAMES::szWeekdayName));
    write(dlg, kWeekday, name);
}

// Goes through dtShared because FormatDate takes its date there and leaves the text in szTextBuf.
// As write hides the change, callers must refresh the weekday themselves.
void fillDateFields(HWND dlg, const DATEREC& date, int hour, int minute) {
    dtShared = date;
    FormatDate();
    write(dlg, kDate, szTextBuf);
    write(dlg, kHour, twoDigits(hour).c_str());
    write(dlg, kMinute, twoDigits(minute).c_str());
}

void initOne(HWND dlg, SCHED& s) {
    SendDlgItemMessage(dlg, kLine1, EM_LIMITTEXT, 60, 0);
    SendDlgItemMessage(dlg, kLine2, EM_LIMITTEXT, 60, 0);
    // Two line feeds and 60 + 60 + 57 characters are the 179 a symbol's text keeps.
    SendDlgItemMessage(dlg, kLine3, EM_LIMITTEXT, 57, 0);
    static constexpr const char* kOrders[] = {"(MM/DD/YY)", "(DD/MM/YY)", "(YY/MM/DD)"};
    write(dlg, kOrderCaption, kOrders[nIntlDate == 1 || nIntlDate == 2 ? nIntlDate : 0]);
    for (const char* t : kPresetTexts) SendDlgItemMessage(dlg, kPreset, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendDlgItemMessage(dlg, kPreset, CB_SETCURSEL, 0, 0);
    CheckDlgButton(dlg, kChartSize, BST_CHECKED);

    LockChartBlocks();
    const int32_t sym = SelectedSingleSymbol(s);
    // Without a single selected symbol the symbol's fields stay blank, but the weekday and the
    // enabling of the time fields below are still handled.
    if (sym >= 0 && s.lpSym2 && s.lpSym3) {
        char text[180] = {};
        GetSymbolText(sym, text);
        const int ids[] = {kLine1, kLine2, kLine3};
        const char* p = text;
        // Splits the stored text at line feeds: "Plan\n\nEnd" fills the first and third fields and
        // leaves the second empty. A line longer than 61 characters carries on in the next field.
        for (int i = 0; i < 3 && *p; ++i) {
            const char* end = std::strchr(p, '\n');
            const size_t len = std::min<size_t>(end ? static_cast<size_t>(end - p) : std::strlen(p), 61);
            write(dlg, ids[i], std::string(p, len).c_str());
            p += len;
            if (*p == '\n') ++p;
        }
        const SYM1& a = s.lpSym1[sym];
        const SYM2& b = s.lpSym2[sym];
        const int minute = static_cast<int16_t>(s.lpSym3[sym].lSymMinute & 0xFFFF);
        if (a.nSymMonth <= 0) {
            ShowMessageById(dlg, 69, kMessagePlain);
        } else {
            fillDateFields(dlg, DATEREC{a.nSymMonth, a.nSymDay, a.nSymYear, a.nSymDayNo}, a.nSymHour, minute);
            write(dlg, kColon, ":");
        }
        // A size within the limits is the symbol's own. Any other value, such as the 0 that okOne
        // stores for the chart size, leaves the chart size box checked.
        if (b.fSymSize >= 0.1f && b.fSymSize <= 5.0f) {
            CheckDlgButton(dlg, kChartSize, BST_UNCHECKED);
            int preset = 0;
            // Compared with a tolerance because the stored size is a float. A size that matches no
            // preset, such as 1.10, goes to the custom field with two decimals.
            for (int i = 1; i < kPresetCount; ++i)
                if (std::fabs(b.fSymSize - kPresetSizes[i]) < 0.001f) preset = i;
            if (preset > 0) SendDlgItemMessage(dlg, kPreset, CB_SETCURSEL, static_cast<WPARAM>(preset), 0);
            else write(dlg, kCustom, FixedText(b.fSymSize, 2).c_str());
        }
        const PALETTESYMPLACE& pal = s.aPaletteSymPlace;
        show(dlg, kTextV, effective(a.nTextVPlace, a.nSymShape, pal.aShapeTextVPlace()));
        show(dlg, kTextH, effective(a.nTextHPlace, a.nSymShape, pal.aShapeTextHPlace()));
        show(dlg, kDateV, effective(a.nDateVPlace, a.nSymShape, pal.aShapeDateVPlace()));
        show(dlg, kDateH, effective(a.nDateHPlace, a.nSymShape, pal.aShapeDateHPlace()));
        if (s.bHourly && s.bMinutes && (s.nSymDateFormat == 6 || s.nSymDateFormat == 7)) {
            // Day numbers count from 1 and a day has 1440 minutes. Day 3 at 9:30 with work
            // starting at 8:00 gives 2 * 1440 + 540 + 30 - 480 = 2970.
            const long minutes = (static_cast<long>(a.lSymDayNo) - 1) * 1440 + a.nSymHour * 60L + minute -
                                 (s.nWorkStartHour * 60L + s.nWorkStartMinute);
            write(dlg, kFromStart, std::to_string(minutes).c_str());
        }
    }
    // Needed here because filling the date field through write does not trigger the EN_CHANGE
    // handler.
    showWeekday(dlg);
    if (!s.bHourly)
        for (int id : {kTimeCaption, kHour, kMinute}) EnableWindow(GetDlgItem(dlg, id), FALSE);
    if (!(s.bHourly && s.bMinutes && (s.nSymDateFormat == 6 || s.nSymDateFormat == 7)))
        for (int id : {kFromStart, kFromStartCaption}) {
            ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
            EnableWindow(GetDlgItem(dlg, id), FALSE);
        }
}

// A number field of the time: its value when it reads as a whole number within 0..max.
bool timeField(HWND dlg, int id, int max, int* value) {
    BOOL ok = FALSE;
    // The unsigned read makes a minus sign or a blank field fail, so one upper limit completes the
    // range check.
    const UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
    if (!ok || v > static_cast<UINT>(max)) return false;
    *value = static_cast<int>(v);
    return true;
}

// OK with one symbol. Everything is checked before anything is stored, so a refused
// field leaves the chart as it was and the dialog open.
bool okOne(HWND dlg, SCHED& s) {
    LockChartBlocks();
    const int32_t sym = SelectedSingleSymbol(s);
    // With no single symbol there is nothing to store, and returning true lets the dialog close.
    if (sym < 0 || !s.lpSym2 || !s.lpSym3) return true;

    std::string text;
    for (int id : {kLine1, kLine2, kLine3}) {
        const std::string line = itemText(dlg, id, 60);
        // Empty lines are dropped, so text in the first and third fields is stored as two lines
        // and reopens in the first and second.
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line;
    }
    DATEREC date{};
    if (ParseDate(itemText(dlg, kDate, 10).c_str(), &date, 0, TRUE) != 0) {
        MessageBox(dlg, "Invalid Date", "Message From Korbo", MB_OK);
        return false;
    }
    // Without hourly dates the time fields are disabled, and the symbol gets 0:00.
    int hour = 0, minute = 0;
    if (s.bHourly) {
        if (!timeField(dlg, kHour, 24, &hour)) {
            ShowMessageByIdWithText(dlg, 112, kMessagePlain, itemText(dlg, kHour, 20).c_str());
            return false;
        }
        if (!timeField(dlg, kMinute, 59, &minute)) {
            ShowMessageByIdWithText(dlg, 113, kMessagePlain, itemText(dlg, kMinute, 20).c_str());
            return false;
        }
    }
    float size = 0.0f;
    if (IsDlgButtonChecked(dlg, kChartSize) != BST_CHECKED) {
        const LRESULT preset = SendDlgItemMessage(dlg, kPreset, CB_GETCURSEL, 0, 0);
        // A preset takes precedence over the custom field. Index 0 and the -1 for no selection
        // both fall through to the typed number.
        if (preset >= 1 && preset < kPresetCount) {
            size = kPresetSizes[preset];
        } else {
            // Both limits are accepted as written: they compare in single precision.
            size = static_cast<float>(LeadingDecimal(itemText(dlg, kCustom, 9).c_str()));
            if (size < 0.1f) {
                MessageBox(dlg, "Size less than .1 not allowed", "Korbo", MB_OK);
                return false;
            }
            if (size > 5.0f) {
                MessageBox(dlg, "Size greater than 5.0 not allowed", "Korbo", MB_OK);
                return false;
            }
        }
    }

    s.bModified = 1;
    SetSymbolText(sym, text.c_str());
    // The blocks are locked again after the text is stored and before a reference into lpSym1 is
    // taken. Keep a below this call, so that it does not rest on an earlier value of the pointer.
    LockChartBlocks();
    SYM1& a = s.lpSym1[sym];
    // Reset ignores the radio buttons and copies the palette values. A shape outside the palette
    // has no defaults, so its placements stay as they are.
    if (IsDlgButtonChecked(dlg, kReset) == BST_CHECKED) {
        if (a.nSymShape >= 0 && a.nSymShape <= 15) {
            const PALETTESYMPLACE& pal = s.aPaletteSymPlace;
            const auto e = static_cast<size_t>(a.nSymShape);
            a.nTextVPlace = pal.aShapeTextVPlace()[e];
            a.nTextHPlace = pal.aShapeTextHPlace()[e];
            a.nDateVPlace = pal.aShapeDateVPlace()[e];
            a.nDateHPlace = pal.aShapeDateHPlace()[e];
        }
    } else {
        // The buttons showed effective values, so OK turns an inherited placement into an explicit
        // one: own -1 with default 2 is stored as 2. Later palette lookups no longer affect it.
        a.nTextVPlace = chosen(dlg, kTextV, a.nTextVPlace);
        a.nTextHPlace = chosen(dlg, kTextH, a.nTextHPlace);
        a.nDateVPlace = chosen(dlg, kDateV, a.nDateVPlace);
        a.nDateHPlace = chosen(dlg, kDateH, a.nDateHPlace);
    }
    if (ApplySymbolDateText(date, hour, minute)) {
        if (s.bDependencyMode || NeedsLineAreaRedraw()) InvalidateLineArea();
        else InvalidateLineBand();
    }
    LockChartBlocks();
    s.lpSym2[sym].fSymSize = size;
    return true;
}

// OK with several symbols listed: the four placements chosen go to every listed symbol.
void okMany(HWND dlg, SCHED& s) {
    LockChartBlocks();
    // The list's last index is held within the array, whatever the chart record says.
    const int last = std::min<int>(s.nSelSymLast, static_cast<int>(s.aSelSymLine.size()) - 1);
    int highest = 0;
    for (int i = 0; i <= last; ++i) {
        const int line = s.aSelSymLine[static_cast<size_t>(i)];
        const int32_t sym = SymbolAtPosition(s, line, s.aSelSymIndex[static_cast<size_t>(i)]);
        if (sym < 0) continue;
        highest = std::max(highest, line);
        SYM1& a = s.lpSym1[sym];
        // No button is checked when this mode opens, so a group the user leaves alone keeps each
        // symbol's own value.
        a.nTextVPlace = chosen(dlg, kTextV, a.nTextVPlace);
        a.nTextHPlace = chosen(dlg, kTextH, a.nTextHPlace);
        a.nDateVPlace = chosen(dlg, kDateV, a.nDateVPlace);
        a.nDateHPlace = chosen(dlg, kDateH, a.nDateHPlace);
    }
    s.bModified = 1;
    InvalidateLineRange(0, highest);
    // The list and the selection are emptied once the redraw range has been worked out from them.
    s.nSelSymLast = -1;
    s.nSelSymbol = s.Select_LineNo = s.nSelKind = -1;
}

// The minutes from the start typed into 514: the date and time they fall on.
void fromStartChanged(HWND dlg) {
    const long n = static_cast<long>(LeadingDecimal(itemText(dlg, kFromStart, 12).c_str()));
    // Passes both whole hours and total minutes: 135 gives 2 and 135. The results come back in
    // dtShared, nSharedHour and nSharedMinute; the minutes field is not rewritten, so typing is
    // not disturbed.
    DateFromChartOffset(n / 60, TRUE, n);
    fillDateFields(dlg, dtShared, nSharedHour, nSharedMinute);
    showWeekday(dlg);
}

void spin(HWND dlg, int code) {
    if (code != SB_LINEUP && code != SB_LINEDOWN) return;
    const double v = std::clamp(LeadingDecimal(itemText(dlg, kCustom, 9).c_str()) + (code == SB_LINEUP ? 0.1 : -0.1),
                                0.1, 5.0);
    // Deliberately not write: the EN_CHANGE must reach the kCustom case, which unchecks the chart
    // size and clears the preset. From 1.25 one step up gives 1.35, and 5.00 stays at 5.00.
    SetDlgItemText(dlg, kCustom, FixedText(v, 2).c_str());
}

} // namespace

BOOL SymTextDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        CheckDlgButton(dlg, kReset, BST_UNCHECKED);
        SCHED* s = chart();
        if (s && s->nSelSymLast < 1) initOne(dlg, *s);
        return TRUE;
    }
    case WM_VSCROLL: spin(dlg, LOWORD(wParam)); return TRUE;
    case WM_COMMAND: break;
    default: return FALSE;
    }
    const int id = LOWORD(wParam);
    // The control ID comes from wParam but the notification code from the upper half of lParam, so
    // the message must arrive packed that way.
    const UINT code = HIHALF(lParam);
    switch (id) {
    case IDOK: {
        SCHED* s = chart();
        if (s && s->nSelSymLast >= 1) okMany(dlg, *s);
        else if (s && !okOne(dlg, *s)) return TRUE;
        EndDialog(dlg, 1);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dlg, 0); return TRUE;
    case kDate:
        if (code == EN_CHANGE && !bWriting) showWeekday(dlg);
        return TRUE;
    case kFromStart:
        if (code == EN_CHANGE && !bWriting) fromStartChanged(dlg);
        return TRUE;
    case kPreset:
        if (code == CBN_SELCHANGE && SendDlgItemMessage(dlg, kPreset, CB_GETCURSEL, 0, 0) > 0) {
            CheckDlgButton(dlg, kChartSize, BST_UNCHECKED);
            // Must go through write: an unhidden EN_CHANGE would run the kCustom case and set the
            // preset just chosen back to 0.
            write(dlg, kCustom, "");
        }
        return TRUE;
    case kCustom:
        if (code == EN_CHANGE && !bWriting) {
            CheckDlgButton(dlg, kChartSize, BST_UNCHECKED);
            SendDlgItemMessage(dlg, kPreset, CB_SETCURSEL, 0, 0);
        }
        return TRUE;
    case kChartSize:
        if (code == BN_CLICKED && IsDlgButtonChecked(dlg, kChartSize) == BST_CHECKED) {
            SendDlgItemMessage(dlg, kPreset, CB_SETCURSEL, 0, 0);
            write(dlg, kCustom, "");
        }
        return TRUE;
    default: return FALSE;
    }
}
