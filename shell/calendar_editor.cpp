// The holiday calendar editor window.
#include "shell/calendar_editor.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/holidays.h"
#include "core/messages.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dospath.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "render/invalidate.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

// Runs from 1 to 12 and is used less one as an index, so it must stay in that range.
int16_t nCalMonth;
int16_t nCalYear;
// Indexed by day less one and rebuilt from the holiday list by MarkMonthHolidays; the list is what
// counts.
int16_t aDayMarked[31];
// Filled while painting and read by click, so a day can be hit once the month has been painted.
RECT16 aDayCellRect[31];
HWND hwndCalOk;
HWND hwndCalCancel;
// Set once the window exists and cleared in WM_DESTROY; OpenHolidayEditor uses it to keep to one
// editor.
HWND hwndHolidayEditor;

namespace {

constexpr const char* kClassName = "CalEdit";
// The largest number of entries AddHoliday allows, which makes 298 the last usable index.
constexpr int kMaxEditorHolidays = 299;

// The names painted when no chart is locked: copied from the current chart when the
// editor is made, else a new chart's English names.
struct Names {
    char month[12][20];
    char weekday[7][20];
};
Names gNames;

const char* const kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
const char* const kEnglishWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Months and weekdays come from the same array of the chart, weekdays from its first seven
// elements with Sunday at 0. A name longer than 19 characters is cut.
void copyNames() {
    for (int i = 0; i < 12; ++i) {
        const char* m = lpSched ? lpSched->aDateNames[i].szMonthName : kEnglishMonths[i];
        lstrcpyn(gNames.month[i], m, sizeof gNames.month[i]);
    }
    for (int d = 0; d < 7; ++d) {
        const char* w = lpSched ? lpSched->aDateNames[d].szWeekdayName : kEnglishWeekdays[d];
        lstrcpyn(gNames.weekday[d], w, sizeof gNames.weekday[d]);
    }
}

const char* monthName(int month) {
    // The chart's own names are read just while it is locked; otherwise the copies serve. The
    // month counts from 1, whereas weekdayName counts from 0.
    if (lpSched && bChartLocked) return lpSched->aDateNames[month - 1].szMonthName;
    return gNames.month[month - 1];
}

const char* weekdayName(int day) {
    if (lpSched && bChartLocked) return lpSched->aDateNames[day].szWeekdayName;
    return gNames.weekday[day];
}

int daysInShownMonth() {
    // Must come before the table is read, because the length of February depends on the year
    // shown.
    SetFebruaryLength(nCalYear);
    return aMonthDays[nCalMonth - 1];
}

// Made for steps of one month: from January 1996 a delta of -1 gives December 1995. A larger step
// would still land on December or January at the year's edge.
void showMonth(HWND hwnd, int delta) {
    int m = nCalMonth + delta, y = nCalYear;
    if (m < 1) {
        m = 12;
        --y;
    } else if (m > 12) {
        m = 1;
        ++y;
    }
    nCalMonth = static_cast<int16_t>(m);
    nCalYear = static_cast<int16_t>(y);
    // The marks belong to the month shown, so they are renewed before the repaint that reads them.
    MarkMonthHolidays();
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Owns two pens and a brush for the length of a scope. Pass it by reference, as a copy would
// delete the same handles a second time.
struct Tools {
    HPEN light, shadow;
    HBRUSH face;
    Tools()
        : light(CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNHIGHLIGHT))),
          shadow(CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNSHADOW))),
          face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {}
    ~Tools() {
        DeleteObject(light);
        DeleteObject(shadow);
        DeleteObject(face);
    }
};

void drawCell(HDC dc, int i, const Tools& t) {
    const RECT16& r = aDayCellRect[i];
    bool marked = aDayMarked[i] != 0;
    // A holiday is drawn sunken with grey digits, another day raised with normal ones. The cell is
    // inset by 2 pixels on each side, and the arguments run left, right, bottom, top.
    DrawDayCell(dc, r.left + 2, r.right - 2, r.bottom - 2, r.top + 2, t.light, t.shadow, t.face, !marked, i + 1,
                !marked);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = rc.right, h = rc.bottom;
    // The margin, the cell size and the top of the grid follow the window: 400 by 400 gives m =
    // 50, u = 40, c = 42 and t = 60. Cells are square, so the rows also advance by c.
    int m = w / 8, u = h / 10, c = (w - 2 * m) / 7, t = u + u / 2;
    // A system colour index plus one stands for a brush of that colour and needs no deleting.
    FillRect(dc, &rc, HBRUSH(COLOR_BTNFACE + 1));
    Tools tools;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    char title[40];
    wsprintf(title, "%s %d", monthName(nCalMonth), static_cast<int>(nCalYear));
    int tw = LOWORD(GetTextExtent(dc, title, lstrlen(title)));
    TextOut(dc, m + ((w - 2 * m) - tw) / 2, 3, title, lstrlen(title));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    for (int d = 0; d < 7; ++d) {
        // Four bytes leave room for three letters, so Sunday is headed "Sun".
        char head[4] = {};
        lstrcpyn(head, weekdayName(d), sizeof head);
        int hw = LOWORD(GetTextExtent(dc, head, lstrlen(head)));
        TextOut(dc, m + d * c + c / 2 - hw / 2, t - static_cast<int>(1.1 * lineHeight), head, lstrlen(head));
    }
    int days = daysInShownMonth();
    // The column of the first day, 0 being Sunday. If the month starts in column 3, the 4th fills
    // column 6 and the 5th opens the next row in column 0.
    int column = CalcWeekday(nCalMonth, 1, nCalYear);
    int top = t;
    for (int i = 0; i < days; ++i) {
        // Kept for click and for the redraw of a single cell. The members are given in the order
        // left, right, top, bottom.
        int x = m + column * c;
        aDayCellRect[i] = RECT16{static_cast<int16_t>(x), static_cast<int16_t>(x + c), static_cast<int16_t>(top),
                                 static_cast<int16_t>(top + c)};
        drawCell(dc, i, tools);
        if (++column > 6) {
            column = 0;
            top += c;
        }
    }
    EndPaint(hwnd, &ps);
}

void click(HWND hwnd, POINT p) {
    // Limits the search to the month shown, since the last rectangles may remain from a longer
    // month.
    int days = daysInShownMonth();
    int hit = -1;
    for (int i = 0; i < days && hit < 0; ++i) {
        const RECT16& r = aDayCellRect[i];
        // The borders are excluded, so a click on the line between two days hits neither, and a
        // rectangle of zeros cannot be hit.
        if (r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom) hit = i;
    }
    if (hit < 0) return;
    // The list changes first; the marks then follow the list, so a day never shows as a
    // holiday that is not stored.
    bool removed = false;
    if (nLastHoliday >= 0 && lpHolidays) {
        for (int k = 0; k <= nLastHoliday; ++k) {
            HOLIDAY& e = lpHolidays[k];
            if (e.nHolMonth == nCalMonth && e.nHolYear == nCalYear && e.nHolDay == hit + 1) {
                // A year of -1 marks the entry for RemoveMarkedHoliday, which then closes the gap
                // in the list.
                e.nHolYear = -1;
                RemoveMarkedHoliday();
                removed = true;
            }
        }
    }
    // Passes the index from 0, to which AddHoliday adds one. If the list is full nothing is
    // stored, and the rebuilt marks show the day unchanged.
    if (!removed) AddHoliday(nCalYear, nCalMonth, hit);
    MarkMonthHolidays();
    HDC dc = GetDC(hwnd);
    Tools tools;
    SetBkMode(dc, TRANSPARENT);
    // One cell is redrawn directly, which avoids erasing and painting the whole window.
    drawCell(dc, hit, tools);
    ReleaseDC(hwnd, dc);
}

void command(HWND hwnd, int id) {
    if (id == IDOK) WriteHolidayFile(hwnd);
    else if (id == IDCANCEL) ReadHolidayFile();
    // Posted rather than sent, so the window is not destroyed while its button is still handling
    // the click.
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    // With no chart open there is nothing to redraw.
    if (hwndCurrentChart && IsWindow(hwndCurrentChart)) InvalidateLineArea();
}

void create(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = rc.right, h = rc.bottom;
    int bw = w / 5, bh = h / 11;
    // The buttons sit at the lower right: a client of 400 by 440 gives 80 by 40 buttons at y 360,
    // OK at x 240 and Cancel at x 120.
    int x = w - 2 * bw, y = h - 2 * bh;
    HINSTANCE inst(static_cast<uint32_t>(GetWindowWord(hwnd, GWW_HINSTANCE)));
    hwndCalOk = CreateWindow("BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, x, y, bw, bh,
                             hwnd, HMENU(IDOK), inst, nullptr);
    hwndCalCancel = CreateWindow("BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                 x - bw - bw / 2, y, bw, bh, hwnd, HMENU(IDCANCEL), inst, nullptr);
    copyNames();
    // Opens at the month in which the chart starts, or at today's month without a chart.
    if (lpSched) {
        nCalMonth = lpSched->dtStart.nMonth;
        nCalYear = lpSched->dtStart.nYear;
    } else {
        LOCALDATE today = GetLocalDate();
        nCalMonth = static_cast<int16_t>(today.month);
        nCalYear = static_cast<int16_t>(today.year);
    }
    // The month indexes the name and length tables, so a value out of range from the chart must
    // not get through.
    if (nCalMonth < 1 || nCalMonth > 12) nCalMonth = 1;
    // Until the first paint fills the rectangles, a click then hits nothing.
    std::memset(aDayCellRect, 0, sizeof aDayCellRect);
    MarkMonthHolidays();
    // The thumb rests in the middle of three positions, so there is room to scroll either way.
    SetScrollRange(hwnd, SB_VERT, 0, 2, FALSE);
    SetScrollPos(hwnd, SB_VERT, 1, FALSE);
}

bool exists(const std::string& native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0;
}

} // namespace

LRESULT CalEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: create(hwnd); return 0;
    case WM_SIZE: return 0;
    // Returns without DefWindowProc because the painting is already complete; the cases that break
    // go on to it.
    case WM_PAINT: paint(hwnd); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_PRIOR) showMonth(hwnd, -1);
        else if (wParam == VK_NEXT) showMonth(hwnd, +1);
        break;
    case WM_VSCROLL:
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
        case SB_PAGEUP: showMonth(hwnd, -1); break;
        case SB_LINEDOWN:
        case SB_PAGEDOWN: showMonth(hwnd, +1); break;
        // Dragging the thumb and the end of scrolling change no month.
        default: break;
        }
        // The bar works as a spinner.
        SetScrollPos(hwnd, SB_VERT, 1, TRUE);
        break;
    case WM_LBUTTONDOWN: click(hwnd, MAKEPOINT(lParam)); break;
    case WM_COMMAND: command(hwnd, LOWORD(wParam)); break;
    case WM_DESTROY:
        if (hwndHolidayEditor == hwnd) hwndHolidayEditor = HWND{};
        break;
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void DrawDayCell(HDC hdc, int left, int right, int bottom, int top, HPEN hpenLight, HPEN hpenShadow,
                 HBRUSH hbrFace, BOOL bRaised, int nDay, BOOL bNormalText) {
    RECT r{left, top, right, bottom};
    FillRect(hdc, &r, hbrFace);
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    // Light on the left and top edges makes the cell look raised; exchanging the pens makes it
    // look pressed.
    HPEN first = bRaised ? hpenLight : hpenShadow;
    HPEN second = bRaised ? hpenShadow : hpenLight;
    HPEN old = SelectObject(hdc, first);
    MoveTo(hdc, left, bottom);
    LineTo(hdc, left, top);
    LineTo(hdc, right, top);
    SelectObject(hdc, second);
    MoveTo(hdc, left, bottom);
    LineTo(hdc, right, bottom);
    LineTo(hdc, right, top);
    // The caller deletes its pens later, so neither may stay selected in the context.
    SelectObject(hdc, old);
    char text[8];
    wsprintf(text, "%d", nDay);
    SetTextColor(hdc, GetSysColor(bNormalText ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    // A pressed cell shifts its number by one pixel to the right and down.
    if (!bRaised) OffsetRect(&r, 1, 1);
    DrawText(hdc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetBkMode(hdc, oldMode);
}

void MarkMonthHolidays() {
    // Clearing first removes the marks of the month shown before. With nLastHoliday at -1 the list
    // is empty and the loop does not run.
    std::memset(aDayMarked, 0, sizeof aDayMarked);
    if (!lpHolidays) return;
    for (int k = 0; k <= nLastHoliday; ++k) {
        const HOLIDAY& e = lpHolidays[k];
        // The range test keeps the index between 0 and 30 whatever day the list holds.
        if (e.nHolMonth == nCalMonth && e.nHolYear == nCalYear && e.nHolDay >= 1 && e.nHolDay <= 31)
            aDayMarked[e.nHolDay - 1] = 1;
    }
}

void AddHoliday(int nYear, int nMonth, int nDayIndex) {
    // Silently does nothing when the list is absent or full.
    if (!lpHolidays || nLastHoliday + 1 >= kMaxEditorHolidays) return;
    ++nLastHoliday;
    lpHolidays[nLastHoliday] = HOLIDAY{static_cast<int16_t>(nYear), static_cast<int16_t>(nMonth),
                                       static_cast<int16_t>(nDayIndex + 1)};
}

void RemoveMarkedHoliday() {
    if (nLastHoliday < 0 || !lpHolidays) return;
    for (int k = 0; k <= nLastHoliday; ++k) {
        if (lpHolidays[k].nHolYear != -1) continue;
        if (k == nLastHoliday) {
            --nLastHoliday;
            return;
        }
        // Moves the entries behind k down by one: with k = 2 and a last index of 5, three entries
        // move and the last index becomes 4. The areas overlap, hence memmove.
        std::memmove(&lpHolidays[k], &lpHolidays[k + 1], sizeof(HOLIDAY) * static_cast<size_t>(nLastHoliday - k));
        --nLastHoliday;
    }
}

BOOL WriteHolidayFile(HWND owner) {
    char path[236];
    GetPrivateProfileString("Korbo 4.0", "holidays", "c:\\korbo31", path, sizeof path, "Korbo.Ini");
    std::string target = MapDosPath(path);
    // The new lines go to a file of their own beside the holiday file first.
    std::string temp;
    // Tries the suffixes .$01 to .$99 and takes the first name not in use. If none is free, temp
    // stays empty and the failure is reported below.
    for (int n = 1; n < 100 && temp.empty(); ++n) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, ".$%02d", n);
        if (!exists(target + suffix)) temp = target + suffix;
    }
    HFILE f = temp.empty() ? HFILE_ERROR : _lcreat(temp.c_str(), 0);
    if (f == HFILE_ERROR) {
        ShowMessageById(owner, 46, kMessagePlain);
        return FALSE;
    }
    bool ok = true;
    for (int k = 0; lpHolidays && k <= nLastHoliday && ok; ++k) {
        // FormatDate takes its date from dtShared and leaves the text in szTextBuf, so the
        // previous contents of both are lost.
        dtShared.nMonth = lpHolidays[k].nHolMonth;
        dtShared.nDay = lpHolidays[k].nHolDay;
        dtShared.nYear = lpHolidays[k].nHolYear;
        FormatDate();
        std::string line = szTextBuf;
        line += '\n';
        // A short write counts as a failure and ends the loop.
        ok = _lwrite(f, line.data(), static_cast<UINT>(line.size())) == line.size();
    }
    // The file is closed before it is renamed, and a failure on closing counts as a failed write.
    if (_lclose(f) == HFILE_ERROR) ok = false;
    // The old holiday file stays in place until the new one is complete; on failure the temporary
    // file is removed and the old one is kept.
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        std::remove(temp.c_str());
        ShowMessageById(owner, 29, kMessagePlain);
        return FALSE;
    }
    return TRUE;
}

// Has to succeed before OpenHolidayEditor can create its window.
BOOL RegisterCalEditClass(HINSTANCE inst) {
    WNDCLASS wc;
    wc.style = 0;
    wc.lpfnWndProc = CalEditWndProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc);
}

HWND OpenHolidayEditor(HWND hwndOwner) {
    // Month, marks and rectangles are globals, so a second window would share them; the existing
    // one is brought to the front instead.
    if (IsWindow(hwndHolidayEditor)) {
        BringWindowToTop(hwndHolidayEditor);
        return hwndHolidayEditor;
    }
    int w = GetSystemMetrics(SM_CXFULLSCREEN);
    HINSTANCE inst(static_cast<uint32_t>(GetWindowWord(hwndOwner, GWW_HINSTANCE)));
    // Position and size follow the screen width alone: 800 gives a window at (200, 100), 360 wide
    // and 400 high.
    HWND hwnd = CreateWindow(kClassName, "Holiday Calendar Editor", WS_POPUP | WS_CAPTION | WS_VSCROLL, w / 4, w / 8,
                             static_cast<int>((w / 2) * 0.9), w / 2, hwndOwner, HMENU{}, inst, nullptr);
    if (!hwnd) return HWND{};
    ShowWindow(hwnd, SW_SHOWNORMAL);
    BringWindowToTop(hwnd);
    hwndHolidayEditor = hwnd;
    return hwnd;
}
