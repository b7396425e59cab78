/*
 * Lets the user choose unit, format, frequency, start and alignment for up to four date heading
 * rows, and handles the mouse on those rows. A button press selects a row and inverts its band;
 * another mouse message opens the dialog, and a result of 1 has the chart laid out again. The
 * format lists and the chart record are tied together by one entry numbering, converted in both
 * directions here. Three check boxes write to the chart at once and are undone by Cancel, while
 * everything else is written at OK. All of it needs a locked current chart.
 */
#include "chartwin/chart_modes.h"
#include "chartwin/panes.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "platform/gdi.h"
#include "render/chart_mapping.h"
#include "render/heading_rows.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "render/fonts.h"
#include "render/sched_names.h"
#include "render/text_colours.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"
#include "shell/setup_dialogs.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The order is part of the data: entries are grouped by unit and numbered as kUnitBase and
// kUnitFormats expect. A text added or moved here means changing those tables and
// kHourlySuffixEntry too.
const char* const kFormatTexts[kHeadFormatCount] = {
    "(None)",
    "Yearly: 1990, 1991, ...",
    "Yearly: 90, 91, ...",
    "Yearly: '90, '91, ...",
    "Yearly: 1, 2, 3,...",
    "Yearly: Fiscal - FY1990, FY1991,...",
    "Quarterly: I, II, III,...",
    "Quarterly: 1, 2, 3, 4, 1, 2...",
    "Quarterly: First, Second,...",
    "Quarterly: Q1, Q2, Q3,...",
    "Quarterly: 1Q'90, 2Q'90,...",
    "Quarterly: Q1'90, Q2'90,...",
    "Quarterly: 1, 2, 3, 4, 5, 6...",
    "Monthly: January, February,...",
    "Monthly: 1, 2, 3,...12,1",
    "Monthly: JAN'90, FEB'90,...",
    "Monthly: 1'90, 2'90,...",
    "Monthly: 1, 2, 3,...12,13",
    "Weekly: 2, 9,... (Wk. Start Day)",
    "Weekly: 2, 9,... (Wk. End Day)",
    "Weekly: 1, 2, 3,...52,1,2,3...",
    "Weekly: 1, 2, 3,...52,53,54...",
    "Weekly: 1, 2, 3,...52 (ISO Weeks)",
    "Daily: 29, 30, 31,...1, 2",
    "Daily: Sunday, Monday,...",
    "Daily: 1,2,..30, 31,32,34...",
    "Hourly: 1,2... 23,24",
    "Hourly: 1,2... 12,1,2..",
    nullptr, // built from the intl suffixes
    "Hourly:0100,0200,...2400,0100...",
    "Hourly:1,2,3,...24,25,26...",
    "Minutes:1,2,3,...59,60,1...",
    "Minutes:1,2,3,...59,60,61...",
    "Minutes:1,2,3 as 0.01,0.02...",
};
// This is unit 6, format 3: the base 25 plus 3.
constexpr int kHourlySuffixEntry = 28;

// The list entry before a unit's first format, and the number of its formats (units 0..7).
constexpr int kUnitBase[8] = {0, 0, 5, 12, 17, 22, 25, 30};
// Each base from unit 2 on is the previous base plus the previous unit's count, for example 5 + 7
// = 12 for unit 3.
constexpr int kUnitFormats[8] = {0, 5, 7, 5, 5, 3, 5, 3};

// The unit and format of a list entry (entry 0 and anything outside the list: unit 0).
void unitOfEntry(int index, int16_t* unit, int16_t* format) {
    *unit = 0;
    *format = 0;
    if (index < 1 || index >= kHeadFormatCount) return;
    // The search runs from the highest unit down, so the first base below the index is the right
    // one. Entry 28 is not above 30 but is above 25, giving unit 6, format 3; entry 5 is not above
    // 5, so it stays with unit 1 as format 5.
    for (int u = 7; u >= 1; --u)
        if (index > kUnitBase[u]) {
            *unit = static_cast<int16_t>(u);
            *format = static_cast<int16_t>(index - kUnitBase[u]);
            return;
        }
}

// The length is bounded by the array size, so a suffix that fills its array without a terminator
// is not read past its end.
std::string suffix(const char* s, size_t size) { return std::string(s, strnlen(s, size)); }

// What the dialog keeps from opening to its end.
struct DateHeadState {
    // The chart's values at opening, which Cancel puts back because the check boxes change the
    // chart directly.
    int16_t headTop = 0, headBottom = 0, monthAlign = 0;
    // The alignments work the other way round: clicks change this copy, and the chart receives it
    // at OK.
    std::array<int16_t, 4> align{};
};
// One instance serves every opening and is refilled by WM_INITDIALOG, so two of these dialogs
// cannot be open at once.
DateHeadState dlgState;

LPARAM textParam(const char* s) { return reinterpret_cast<LPARAM>(s); }

// Each row owns three consecutive button ids, so row 2 starts at kHeadRowAlign + 6. A stored value
// outside 0..2 leaves all three unchecked.
void checkAlignment(HWND hdlg, int row) {
    const int first = kHeadRowAlign + 3 * row;
    const int a = dlgState.align[static_cast<size_t>(row)];
    for (int i = 0; i < 3; ++i) CheckDlgButton(hdlg, first + i, a == i ? BST_CHECKED : BST_UNCHECKED);
}

void initDialog(HWND hdlg) {
    SCHED& s = *lpSched;
    for (int row = 0; row < 4; ++row) {
        dlgState.align[static_cast<size_t>(row)] = s.aHeadAlign[static_cast<size_t>(row)];
        checkAlignment(hdlg, row);
    }
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < kHeadFormatCount; ++i)
            SendDlgItemMessage(hdlg, kHeadRowList + row, CB_ADDSTRING, 0, textParam(HeadFormatText(i)));
        SendDlgItemMessage(hdlg, kHeadRowList + row, CB_SETCURSEL, 0, 0);
    }
    dlgState.headTop = s.bHeadTop;
    dlgState.headBottom = s.bHeadBottom;
    dlgState.monthAlign = s.nMonthAlign;
    CheckDlgButton(hdlg, kHeadShowTop, s.bHeadTop ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hdlg, kHeadMonthAlign, s.nMonthAlign ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hdlg, kHeadShowBottom, s.bHeadBottom ? BST_CHECKED : BST_UNCHECKED);
    struct Row {
        int unit = 0, format = 0, freq = 1, start = 1;
    } rows[4];
    int next = 0;
    // Levels without a unit are skipped and the used ones move up: units 0, 3, 0, 2 fill the first
    // two rows with 3 and 2. The remaining rows keep the defaults of no unit, frequency 1 and
    // start 1.
    for (size_t level = 0; level < 4; ++level) {
        if (s.nHeadUnit[level] <= 0) continue;
        Row& r = rows[next++];
        r.unit = s.nHeadUnit[level];
        r.format = s.aHeadFormat[level];
        r.freq = s.aHeadFreq[level] == 0 ? 1 : s.aHeadFreq[level];
        r.start = s.aHeadStart[level];
    }
    for (int row = 0; row < 4; ++row) {
        SetDlgItemInt(hdlg, kHeadRowFreq + row, static_cast<UINT>(rows[row].freq), TRUE);
        SetDlgItemInt(hdlg, kHeadRowStart + row, static_cast<UINT>(rows[row].start), TRUE);
        SendDlgItemMessage(hdlg, kHeadRowList + row, CB_SETCURSEL,
                           static_cast<WPARAM>(HeadFormatIndex(rows[row].unit, rows[row].format)), 0);
    }
}

// Writes the rows back to the chart. All levels are emptied first, so those beyond the last used
// row end up without a unit.
void okDialog(HWND hdlg) {
    SCHED& s = *lpSched;
    for (size_t level = 0; level < 4; ++level) {
        s.nHeadUnit[level] = 0;
        s.aHeadStart[level] = 1;
        s.aHeadFreq[level] = 1;
    }
    size_t next = 0;
    for (int row = 0; row < 4; ++row) {
        LRESULT index = SendDlgItemMessage(hdlg, kHeadRowList + row, CB_GETCURSEL, 0, 0);
        // A list with no selection counts as "(None)".
        if (index == CB_ERR) index = 0;
        int16_t unit, format;
        unitOfEntry(static_cast<int>(index), &unit, &format);
        BOOL ok = FALSE;
        const auto start = static_cast<int16_t>(GetDlgItemInt(hdlg, kHeadRowStart + row, &ok, TRUE));
        auto freq = static_cast<int16_t>(GetDlgItemInt(hdlg, kHeadRowFreq + row, &ok, TRUE));
        // GetDlgItemInt gives 0 for a field that holds no number, so an empty frequency becomes 1
        // as well; a start of 0 is kept.
        if (freq == 0) freq = 1;
        // Rows set to "(None)" take up no level: if only rows 0 and 2 are used, they become levels
        // 0 and 1.
        if (unit <= 0) continue;
        s.nHeadUnit[next] = unit;
        s.aHeadFormat[next] = format;
        s.aHeadFreq[next] = freq;
        s.aHeadStart[next] = start;
        ++next;
    }
    for (size_t row = 0; row < 4; ++row) s.aHeadAlign[row] = dlgState.align[row];
    bHeadingsDirty = 1;
}

// The field is a reference into the chart record, so the change takes effect before OK is pressed.
void flip(HWND hdlg, int id, int16_t& field) {
    field = field ? 0 : 1;
    CheckDlgButton(hdlg, id, field ? BST_CHECKED : BST_UNCHECKED);
}

// The band of upper row n (1..4) and its level; false when the row layout holds no such row.
bool rowBand(const SCHED& s, int n, int* top, int* bottom, int* level) {
    // nHeadLevels is the index of the last row, not a count: with 1, rows 1 and 2 exist. The
    // outputs are left unset when the result is false.
    if (n < 1 || n > 4 || s.nHeadLevels < 0 || s.nHeadLevels > 3 || n - 1 > s.nHeadLevels) return false;
    *top = GetUpperHeadingRowY(n - 1, 0);
    *bottom = GetUpperHeadingRowY(n - 1, 1);
    // The level is used as an index into four-element arrays, so a value outside 0..3 becomes 3.
    const int l = s.aHeadLevelTop[static_cast<size_t>(n - 1)];
    *level = l < 0 || l > 3 ? 3 : l;
    return true;
}

constexpr SELKIND kRowSelKinds[4] = {SEL_HEADROW1, SEL_HEADROW2, SEL_HEADROW3, SEL_HEADROW4};

// Only clicks to the right of xLeft count. n runs from 1 to 4, because it indexes kRowSelKinds as
// n - 1.
void rowClick(HWND hwnd, int n, UINT message, int x, int xLeft) {
    if (!bChartLocked || !lpSched) return;
    if (!(x > xLeft)) return;
    if (message == WM_LBUTTONDOWN) {
        lpSched->nSelKind = kRowSelKinds[n - 1];
        RedrawHeadingRow(1, hwnd, n);
        UpdateMenus();
        return;
    }
    if (DialogBox(HINSTANCE{}, "DATEHEAD", lpSched->hwndChart, DateHeadDlgProc) != 1) return;
    // Messages are still handled while the modal dialog is up, so the chart is checked again
    // before it is used.
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    s.nSelKind = SEL_NONE;
    if (s.bFrozen) {
        LayoutPanes();
    } else {
        bRelayoutLines = bHeadingsDirty = bGridStale = 1;
        InvalidateChart();
    }
    // The headings changed: the chart asks to be saved.
    s.bModified = 1;
}

} // namespace

// Entry 28 is built in a static buffer that the next request for it overwrites. With the suffixes
// am and pm it reads "Hourly: 1am,2am...12pm,1pm...".
const char* HeadFormatText(int index) {
    if (index < 0 || index >= kHeadFormatCount) return "";
    if (index != kHourlySuffixEntry) return kFormatTexts[index];
    static char built[80];
    const std::string am = suffix(szAmText, sizeof szAmText), pm = suffix(szPmText, sizeof szPmText);
    std::snprintf(built, sizeof built, "Hourly: 1%s,2%s...12%s,1%s...", am.c_str(), am.c_str(), pm.c_str(),
                  pm.c_str());
    return built;
}

// The reverse of unitOfEntry: unit 6, format 3 gives 28. An unknown unit gives entry 0, and an
// unknown format falls back to the unit's first, so unit 4, format 9 gives 18.
int HeadFormatIndex(int unit, int format) {
    if (unit < 1 || unit > 7) return 0;
    if (format < 1 || format > kUnitFormats[unit]) format = 1;
    return kUnitBase[unit] + format;
}

BOOL DateHeadDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!bChartLocked || !lpSched) {
        // Without a chart the dialog can still be closed, with the result that means no change.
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
        const UINT code = HIHALF(lParam);
        if (id >= kHeadRowAlign && id < kHeadRowAlign + 12) {
            if (code != BN_CLICKED) return FALSE;
            // An offset of 7 from kHeadRowAlign is row 2, alignment 1.
            const int row = (id - kHeadRowAlign) / 3;
            dlgState.align[static_cast<size_t>(row)] = static_cast<int16_t>((id - kHeadRowAlign) % 3);
            checkAlignment(hdlg, row);
            return TRUE;
        }
        switch (id) {
        case kHeadShowTop:
        case kHeadShowBottom:
        case kHeadMonthAlign:
            if (code != BN_CLICKED) return FALSE;
            flip(hdlg, id, id == kHeadShowTop ? s.bHeadTop : id == kHeadShowBottom ? s.bHeadBottom : s.nMonthAlign);
            return TRUE;
        case IDOK:
            okDialog(hdlg);
            EndDialog(hdlg, 1);
            return TRUE;
        case IDCANCEL:
            // Only these three need restoring; formats, frequencies, starts and alignments have
            // not reached the chart yet.
            s.bHeadTop = dlgState.headTop;
            s.bHeadBottom = dlgState.headBottom;
            s.nMonthAlign = dlgState.monthAlign;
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

void DateHeadRow1Click(HWND hwnd, UINT message, int x, int xLeft) { rowClick(hwnd, 1, message, x, xLeft); }
void DateHeadRow2Click(HWND hwnd, UINT message, int x, int xLeft) { rowClick(hwnd, 2, message, x, xLeft); }
void DateHeadRow3Click(HWND hwnd, UINT message, int x, int xLeft) { rowClick(hwnd, 3, message, x, xLeft); }
void DateHeadRow4Click(HWND hwnd, UINT message, int x, int xLeft) { rowClick(hwnd, 4, message, x, xLeft); }

// With bInvert 1 the band is inverted in place, so a second such call restores it. With any other
// value the row is erased to the background colour and drawn afresh. row counts from 1, the row
// functions below from 0.
void RedrawHeadingRow(int bInvert, HWND /*hwnd*/, int row) {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    int top = 0, bottom = 0, level = 0;
    if (!rowBand(s, row, &top, &bottom, &level)) return;
    const HWND pane = s.bFrozen ? s.hwndHeadPane : s.hwndMainPane;
    if (!pane) return;
    HDC dc = GetDC(pane);
    if (!dc) return;
    const COLORREF back = s.nBackColor >= 0 && s.nBackColor <= 18 ? PaletteColour(s.nBackColor) : RGB(255, 255, 255);
    HBRUSH brush = CreateSolidBrush(back);
    // The window origin follows the scroll position, so the chart coordinates below land in the
    // visible part of the pane.
    SetWindowOrg(dc, s.nScrollX * nScrollStepX, s.nScrollY * nScrollStepY);
    RECT band;
    // The insets keep the fill off the row's border lines; the bottom edge needs none, since
    // FillRect and BitBlt leave out the right and bottom edges.
    band.left = LogicalToDeviceX(s.nDateLeft) + 1;
    band.top = LogicalToDeviceY(static_cast<int16_t>(top)) + 1;
    band.right = LogicalToDeviceX(s.nDateRight) - 2;
    band.bottom = LogicalToDeviceY(static_cast<int16_t>(bottom));
    if (bInvert == 1) {
        // DSTINVERT uses no source, so the source DC can be null.
        BitBlt(dc, band.left, band.top, band.right - band.left, band.bottom - band.top, HDC{}, 0, 0, DSTINVERT);
        ReleaseDC(pane, dc);
        if (brush) DeleteObject(brush);
        return;
    }
    FillRect(dc, &band, brush);
    // The row drawers draw on the output DC of a pass: this DC for the time of the row.
    const HDC savedOut = hdcOut;
    const int16_t savedKind = nOutputKind;
    hdcOut = dc;
    nOutputKind = OUT_SCREEN;
    SelectChartFont(dc, pane, HeadingFontKind(level), 0, 0);
    SetTextColourTransparent(dc, aHeadColor(s)[static_cast<size_t>(level)]);
    const size_t l = static_cast<size_t>(level);
    DrawDateHeadingRow(pane, row - 1, s.nHeadUnit[l], s.aHeadFormat[l], s.aHeadFreq[l], s.aHeadStart[l],
                       GetUpperHeadingRowY(row - 1, 0), GetUpperHeadingRowY(row - 1, 1));
    SelectChartPen(dc, 4, s.nFrameColor);
    const int y = LogicalToDeviceY(static_cast<int16_t>(GetUpperHeadingRowY(row - 1, 1)));
    MoveTo(dc, LogicalToDeviceX(s.nColRightX[0]), y);
    LineTo(dc, LogicalToDeviceX(s.nDateRight), y);
    // The output DC is put back before this one is released, or later drawing would go to a
    // released DC.
    hdcOut = savedOut;
    nOutputKind = savedKind;
    ReleaseDC(pane, dc);
    if (brush) DeleteObject(brush);
}
