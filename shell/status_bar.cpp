/*
 * Draws the status bar along two paths. A paint message shows what nStatusMode asks for, a text
 * box or a sample of an object's default look, and then sets the mode back to the page caption.
 * Command messages draw the pointer readout or a progress line straight onto the window, without a
 * paint. Both paths record what they drew in nStatusLastDrawn, so a repeated readout or progress
 * line refreshes its text and leaves the frames alone. The readout passes its date and time
 * through shared globals, which must be filled before the texts are formatted.
 */
#include "shell/status_bar.h"

#include "chartwin/pane_state.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/page_count.h"
#include "core/records.h"
#include "core/sched.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/res.h"
#include "render/chart_mapping.h"
#include "render/connectors.h"
#include "render/output.h"
#include "render/pens.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/status_notice.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int kMaxHelpText = 200;
constexpr int kSolidPen = 0;
constexpr int kSolidBrush = 10;
// Fill colours from this index up mean no fill; drawSample then selects the null brush.
constexpr int kNullColour = 19;

// The resources of one paint or readout, deleted when it ends.
struct BarTools {
    // The drawing functions put the old pen or brush back before returning, because an object
    // still selected into a device context must not be deleted.
    HBRUSH face;
    HPEN shadow;
    HPEN highlight;
    BarTools()
        : face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))),
          shadow(CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNSHADOW))),
          highlight(CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNHIGHLIGHT))) {}
    ~BarTools() {
        DeleteObject(face);
        DeleteObject(shadow);
        DeleteObject(highlight);
    }
    // A copy would delete the same handles twice.
    BarTools(const BarTools&) = delete;
    BarTools& operator=(const BarTools&) = delete;
};

// The bar's geometry: client height b, width w.
struct BarGeometry {
    // With b = 24 the top is 3, the bottom 21 and the inset 8.
    int b = 0;
    int w = 0;
    int top() const { return b / 8; }
    int bottom() const { return b - b / 8; }
    int inset() const { return b / 3; }
};

BarGeometry geometryOf(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return BarGeometry{rc.bottom - rc.top, rc.right - rc.left};
}

// A sunken frame: shadow on the left and top, highlight on the right and bottom.
void sunkenFrame(HDC dc, const BarTools& tools, const RECT& r) {
    // The pen position carries over between calls, so the highlight half starts at the top right
    // corner without another move.
    HGDIOBJ old = SelectObject(dc, tools.shadow);
    MoveTo(dc, r.left, r.bottom);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    SelectObject(dc, tools.highlight);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.left, r.bottom);
    SelectObject(dc, old);
}

void boxText(HDC dc, const BarTools& tools, RECT r, const std::string& text) {
    // One pixel inside the frame: the fill wipes the old text and spares the border.
    RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FillRect(dc, &inside, tools.face);
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &inside, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    SetBkMode(dc, mode);
}

int textWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// One box at left b/8, as wide as the text plus b/3.
void singleBox(HDC dc, const BarTools& tools, const BarGeometry& g, const std::string& text) {
    // With b = 24 and a text 100 wide the box runs from 3 to 3 + 100 + 8 = 111.
    const RECT r{g.top(), g.top(), g.top() + textWidth(dc, text) + g.inset(), g.bottom()};
    sunkenFrame(dc, tools, r);
    boxText(dc, tools, r, text);
}

// A text field of a record that may lack its terminator.
template <size_t N> std::string fieldText(const char (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n]) ++n;
    return std::string(field, n);
}

std::string decimal(long value) { return wsprintfString("%ld", value); }

std::string clockText() {
    // Read once, so hour, minute and second belong to the same moment.
    const LOCALDATE now = GetLocalDate();
    return wsprintfString("%02d:%02d:%02d", now.hour, now.minute, now.second);
}

// Locks first, then tests; after true the caller may read through lpSched.
bool chartCurrent() {
    LockCurrentChart();
    return bChartLocked && lpSched;
}

void drawSample(HDC dc, const BarTools& tools, const BarGeometry& g, int16_t mode) {
    if (!chartCurrent()) return;
    const SCHED& s = *lpSched;
    const int b = g.b, w = g.w, c = b / 8;
    // The circle gets a square frame, 3 to 21 each way when b = 24; the line and box frames are a
    // fifth of the bar wide.
    const RECT frame = mode == kStatusCircleSample ? RECT{c, c, b - c, b - c} : RECT{c, c, c + w / 5, b - c};
    sunkenFrame(dc, tools, frame);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    if (mode == kStatusLineSample) {
        const int colour = s.aLineObjDefaults[0], kind = s.aLineObjDefaults[1], ends = s.aLineObjDefaults[2];
        const int m = c + (b - 2 * c) / 2;
        HPEN oldPen = SelectChartPen(dc, kind, colour);
        MoveTo(dc, 2 * c, m);
        LineTo(dc, w / 5, m);
        // The heads are drawn with a solid pen, whatever the line's own style. The pen restored at
        // the end is the one saved before the first selection.
        SelectChartPen(dc, kSolidPen, colour);
        HBRUSH oldBrush = SelectChartBrush(dc, kSolidBrush, colour);
        // Values 4 to 6 repeat 1 to 3 with longer heads: ends = 5 gives length 15 and kind3 = 2. A
        // kind3 of 3 draws both heads, and values outside 1 to 6 draw none.
        const int length = ends >= 4 && ends <= 6 ? 15 : 7;
        const int kind3 = ends >= 4 ? ends - 3 : ends;
        if (ends >= 1 && ends <= 6) {
            if (kind3 == 1 || kind3 == 3) DrawArrowHead(dc, 2 * c, m, w / 5, m, length, 1);
            if (kind3 == 2 || kind3 == 3) DrawArrowHead(dc, w / 5, m, 2 * c, m, length, 1);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    } else {
        const auto& d = mode == kStatusBoxSample ? s.aBoxObjDefaults : s.aCircleObjDefaults;
        const int fill = d[0], border = d[1], kind = d[2];
        HPEN oldPen = SelectChartPen(dc, kind, border);
        HGDIOBJ oldBrush = fill < kNullColour ? HGDIOBJ(SelectChartBrush(dc, kSolidBrush, fill))
                                              : SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (mode == kStatusBoxSample) Rectangle(dc, 2 * c, c + 3, w / 5, b - c - 3);
        else Ellipse(dc, 2 * c, 2 * c, b - 2 * c, b - 2 * c);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
    SetBkMode(dc, oldMode);
}

// The text of a single-box mode; empty draws nothing.
std::string modeText(int16_t mode) {
    switch (mode) {
    case kStatusMenuHelp: {
        // Ids up to 100 have no help text, which leaves the bar blank.
        if (nMenuHelpId <= 100) return {};
        char buf[kMaxHelpText + 1] = {};
        if (LoadString(hInstance, static_cast<UINT>(nMenuHelpId), buf, sizeof buf) <= 0) return {};
        return buf;
    }
    case kNoticeChartSaved:
    case kNoticeChartNotSaved:
    case kNoticeTemplateSaved:
    case kNoticeTemplateNotSaved: {
        // All four notices need a chart with a file name, even the two that do not print one.
        if (!chartCurrent() || !lpSched->bHasFileName) return {};
        const SCHED& s = *lpSched;
        // The clock is read while painting, so the time shown is that of the paint.
        if (mode == kNoticeChartSaved) return "File saved: " + fieldText(s.szFileName) + " at " + clockText();
        if (mode == kNoticeTemplateSaved)
            return "Template saved: " + fieldText(s.szTemplateName) + " at " + clockText();
        return mode == kNoticeChartNotSaved ? "File not saved. " : "Template not saved. ";
    }
    case kStatusOleClipboard:
    case kStatusMetafileClipboard: {
        // Zeroed first, so a string that cannot be loaded gives an empty text and no box.
        char buf[kMaxHelpText + 1] = {};
        LoadString(hInstance, mode == kStatusOleClipboard ? 117 : 99, buf, sizeof buf);
        return buf;
    }
    default:
        return PageCaptionText();
    }
}

void paintBar(HWND hwnd) {
    // Every paint redraws the whole bar.
    InvalidateRect(hwnd, nullptr, TRUE);
    PAINTSTRUCT ps;
    // The invalidation has to precede this call, which clips drawing to the invalid area and has
    // the background erased. Otherwise old text outside that area would remain.
    HDC dc = BeginPaint(hwnd, &ps);
    const BarTools tools;
    const BarGeometry g = geometryOf(hwnd);
    const int16_t mode = nStatusMode;
    int16_t drawn = mode;
    if (mode == kStatusLineSample || mode == kStatusBoxSample || mode == kStatusCircleSample) {
        drawSample(dc, tools, g, mode);
    } else {
        // The range test depends on the notice and clipboard modes being numbered in one run. A
        // mode outside it is drawn, and recorded, as the page caption.
        const bool known = mode == kStatusMenuHelp || (mode >= kNoticeChartSaved && mode <= kStatusMetafileClipboard);
        if (!known) drawn = kStatusPageDisplay;
        const std::string text = modeText(mode);
        if (!text.empty()) singleBox(dc, tools, g, text);
    }
    nStatusLastDrawn = drawn;
    // A one-time display gives way to the page caption at the next paint.
    nStatusMode = kStatusPageDisplay;
    EndPaint(hwnd, &ps);
}

// ---- the readout ----

int workMinutesOf(const SCHED& s) {
    // From 8:30 to 17:00 this gives 9 * 60 + 0 - 30 = 510.
    return (s.nWorkEndHour - s.nWorkStartHour) * 60 + s.nWorkEndMinute - s.nWorkStartMinute;
}

int weekLengthOf(const SCHED& s) { return 5 + (s.bWorkSaturdays ? 1 : 0) + (s.bWorkSundays ? 1 : 0); }

std::string timeText(const SCHED& s, int hour, int minute) {
    if (s.bHourly != 1) return {};
    // Hours 0 and 12 both show as 12, and 13 shows as 1; the suffix changes at 12.
    int h12 = hour % 12;
    if (h12 == 0) h12 = 12;
    const std::string suffix = hour >= 12 ? fieldText(szPmText) : fieldText(szAmText);
    return wsprintfString(" %d%s%02d", h12, fieldText(szTimeSep).c_str(), minute) + " " + suffix;
}

std::string minutesText(int32_t minutes, bool withPoint) {
    if (!withPoint) return decimal(minutes);
    // Padding to three digits leaves one in front of the point: 5 becomes "005" and then "0.05",
    // while 1234 becomes "12.34".
    std::string t = wsprintfString("%03ld", static_cast<long>(minutes));
    t.insert(t.size() - 2, ".");
    return t;
}

} // namespace

// Needs a current chart, as lpSched is used without a test. A symbol that cannot be found falls
// back to the pointer position.
ReadoutTexts ComputeReadoutTexts(bool fromSymbol) {
    SCHED& s = *lpSched;
    ReadoutTexts t;
    int32_t minutes = 0;
    int32_t dayNo = 0;
    bool symbolFound = false;
    if (fromSymbol) {
        // Blocks are unlocked below only if they were locked here, so a caller's own lock
        // survives.
        const bool locked = s.bBlocksLocked;
        if (!locked) LockChartBlocks();
        const int line = s.Select_LineNo, pos = s.nSelSymbol;
        if (s.lpSymMap && s.lpSym1 && s.lpSym3 && line >= 0 && line < s.nLineCapacity && pos >= 0 &&
            pos < kSymbolsPerLine) {
            const int32_t number = s.lpSymMap[line].aSymbolNo[static_cast<size_t>(pos)];
            // The same number indexes both symbol tables, so it must lie below both counts, which
            // are derived from the byte sizes.
            const int32_t count1 = s.dwBytesSym1 / static_cast<int32_t>(sizeof(SYM1));
            const int32_t count3 = s.dwBytesSym3 / static_cast<int32_t>(sizeof(SYM3));
            if (number >= 0 && number < count1 && number < count3) {
                const SYM1& sym = s.lpSym1[number];
                dtShared = DATEREC{sym.nSymMonth, sym.nSymDay, sym.nSymYear, sym.nSymDayNo};
                nSharedHour = sym.nSymHour;
                nSharedMinute = static_cast<int16_t>(s.lpSym3[number].lSymMinute);
                dayNo = sym.lSymDayNo;
                // Working minutes since the start of day 1. With a 510-minute day from 8:30, day 3
                // at 9:15 gives 2 * 510 + 555 - 510 = 1065. The sum is made in 64 bits and
                // clamped, so a large day number cannot wrap.
                const int64_t m = (static_cast<int64_t>(dayNo) - 1) * workMinutesOf(s) + sym.nSymHour * 60 +
                                  nSharedMinute - (s.nWorkStartHour * 60 + s.nWorkStartMinute);
                minutes = static_cast<int32_t>(std::clamp<int64_t>(m, std::numeric_limits<int32_t>::min(),
                                                                   std::numeric_limits<int32_t>::max()));
                symbolFound = true;
            }
        }
        if (!locked) UnlockChartBlocks();
    }
    if (!symbolFound) {
        minutes = ReadoutFromPointer();
        // Put back after the call, so the texts use this date whatever the call does to the shared
        // one.
        const DATEREC date = dtShared;
        dayNo = DayNumberFromDate(&date);
        dtShared = date;
    }
    // Copied before FormatDate, which works through shared variables; the time and weekday below
    // must not depend on what it leaves there.
    const DATEREC date = dtShared;
    const int hour = nSharedHour, minute = nSharedMinute;

    switch (s.nSymDateFormat) {
    case 5: t.date = decimal(dayNo); break;
    case 6: t.date = minutesText(minutes, false); break;
    case 7: t.date = minutesText(minutes, true); break;
    default:
        FormatDate();
        t.date = fieldText(szTextBuf);
        break;
    }
    dtShared = date;
    t.time = timeText(s, hour, minute);
    const int weekday = CalcWeekday(date.nMonth, date.nDay, date.nYear);
    if (weekday >= 0 && weekday < 7) t.weekday = fieldText(s.aDateNames[static_cast<size_t>(weekday)].szWeekdayName);
    if (fromSymbol && symbolFound) t.duration = " ";
    else if (lDurationAnchor >= 0 && bShowCalcDate)
        t.duration = DurationText(static_cast<int32_t>(static_cast<int64_t>(dayNo) - lDurationAnchor), weekLengthOf(s));
    return t;
}

namespace {

void drawReadout(HWND hwnd) {
    if (!chartCurrent()) return;
    const SCHED& s = *lpSched;
    HDC dc = GetDC(hwnd);
    const BarTools tools;
    const BarGeometry g = geometryOf(hwnd);
    const std::string ampm = lstrlen(szAmText) >= lstrlen(szPmText) ? fieldText(szAmText) : fieldText(szPmText);
    // The longest expected texts set the widths, so the boxes keep their places while the values
    // change.
    const std::array<std::string, 4> samples = {"WEDNESDAY", "22/22/1922", "12" + fieldText(szTimeSep) + "00 " + ampm,
                                                "999 WEEKS, 6 DAYS"};
    const bool hourly = s.bHourly == 1;
    std::array<RECT, 4> boxes{};
    std::array<bool, 4> shown = {true, true, hourly, bShowCalcDate != 0};
    int left = g.inset();
    // A hidden box takes no room. With an inset of 8 and a first sample 90 wide, that box spans 8
    // to 106 and the next starts at 114.
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!shown[i]) continue;
        const int width = textWidth(dc, samples[i]) + g.inset();
        boxes[i] = RECT{left, g.top(), left + width, g.bottom()};
        left = boxes[i].right + g.inset();
    }
    // Frames and background are redrawn just when something else was on the bar, which avoids
    // flicker as the pointer moves.
    if (nStatusLastDrawn != kStatusReadoutDrawn) {
        RECT all{0, 0, g.w, g.b};
        FillRect(dc, &all, tools.face);
        for (size_t i = 0; i < boxes.size(); ++i)
            if (shown[i]) sunkenFrame(dc, tools, boxes[i]);
    }
    const bool fromSymbol = bReadoutFromSymbol != 0;
    const ReadoutTexts t = ComputeReadoutTexts(fromSymbol);
    // The request for a symbol's readout holds for one drawing; the next follows the pointer
    // unless it is set again.
    bReadoutFromSymbol = 0;
    const std::array<const std::string*, 4> texts = {&t.weekday, &t.date, &t.time, &t.duration};
    for (size_t i = 0; i < boxes.size(); ++i)
        if (shown[i]) boxText(dc, tools, boxes[i], *texts[i]);
    nStatusLastDrawn = kStatusReadoutDrawn;
    ReleaseDC(hwnd, dc);
}

void drawProgress(HWND hwnd, UINT command, LPARAM lParam) {
    HDC dc = GetDC(hwnd);
    const BarTools tools;
    const BarGeometry g = geometryOf(hwnd);
    // The import's end shares the kind of its progress, so its text goes into the frame already
    // drawn.
    const int16_t kind = command == CMD_SORTPROGRESS ? CMD_SORTPROGRESS : CMD_IMPORTPROGRESS;
    const std::string sample = kind == CMD_SORTPROGRESS ? "Sorting Line: 99999" : "Importing Line: 99999";
    const RECT r{g.top(), g.top(), g.top() + textWidth(dc, sample) + g.inset(), g.bottom()};
    if (nStatusLastDrawn != kind) {
        RECT all{0, 0, g.w, g.b};
        FillRect(dc, &all, tools.face);
        sunkenFrame(dc, tools, r);
    }
    // Cut to 32 bits with its sign, so that -1, the sort's end mark, is recognised.
    const long n = static_cast<long>(static_cast<int32_t>(lParam));
    std::string text;
    if (command == CMD_IMPORTPROGRESS) text = "Importing Line: " + decimal(n);
    else if (command == CMD_IMPORTDONE) text = "Import Complete";
    else text = n == -1 ? std::string("Sort Complete") : "Sorting Line: " + decimal(n);
    boxText(dc, tools, r, text);
    nStatusLastDrawn = kind;
    ReleaseDC(hwnd, dc);
}

} // namespace

// Scales x to the span of days. With x = 50, 30 days, width 100 and 480 work minutes the product
// is 1500, giving 360 hours and 7200 minutes.
ReadoutOffset ReadoutArithmetic(int32_t x, int32_t spanDays, int32_t dateWidth, int32_t workMinutes) {
    // Replaces a zero width, which would divide by zero.
    const int64_t w = dateWidth == 0 ? 100 : dateWidth;
    const int64_t product = static_cast<int64_t>(x) * spanDays;
    // From the limit on, the division comes first and drops its remainder: 83000050 with width 100
    // gives 830000 * 24 = 19920000, where multiplying first would give 19920012.
    const int64_t hours = product >= 83000000 ? product / w * 24 : product * 24 / w;
    const int64_t minutes = product >= 1300000 ? product / w * workMinutes : product * workMinutes / w;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return ReadoutOffset{static_cast<int32_t>(std::clamp(hours, lo, hi)),
                         static_cast<int32_t>(std::clamp(minutes, lo, hi))};
}

int32_t ReadoutFromPointer() {
    if (!bChartLocked || !lpSched) return 0;
    const SCHED& s = *lpSched;
    // The conversion gets a 16-bit value, so the product is clamped: 40000 becomes 32767, where a
    // bare cast would turn it into -25536.
    const int32_t scrolled = DeviceToLogicalX(static_cast<int16_t>(std::clamp<int32_t>(
        static_cast<int32_t>(nScrollStepX) * s.nScrollX, std::numeric_limits<int16_t>::min(),
        std::numeric_limits<int16_t>::max())));
    const int32_t x = DeviceToLogicalX(xDatePointer) + scrolled - s.nDateLeft;
    const ReadoutOffset o = ReadoutArithmetic(x, s.lSpanDays, s.nDateRight - s.nDateLeft, workMinutesOf(s));
    // Leaves the date and time in the shared variables that ComputeReadoutTexts reads next.
    DateFromChartOffset(o.hours, FALSE, o.minutes);
    return o.minutes;
}

std::string DurationText(int32_t d, int weekLength) {
    // Guards the division below against a zero week length.
    if (weekLength <= 0) weekLength = 5;
    // A full week still counts in days: with five-day weeks 5 gives "5 days", 6 gives "1 wk 1 day"
    // and 12 gives "2 wks 2 days". Negative values stay in days too.
    if (d > weekLength) {
        const int32_t weeks = d / weekLength, days = d - weeks * weekLength;
        return wsprintfString("%ld %s %ld %s", static_cast<long>(weeks), weeks == 1 ? "wk" : "wks",
                              static_cast<long>(days), days == 1 ? "day" : "days");
    }
    return wsprintfString(d == 1 ? "%ld day" : "%ld days", static_cast<long>(d));
}

std::string PageCaptionText() {
    if (!chartCurrent()) return "No Chart Open";
    const SCHED& s = *lpSched;
    return fieldText(s.szPageWord) + " " + decimal(s.nCurPage) + " " + fieldText(s.szOfWord) + " " +
           decimal(ChartPageCount(s));
}

LRESULT StatusWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        paintBar(hwnd);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CMD_STATUSREADOUT: drawReadout(hwnd); break;
        case CMD_IMPORTPROGRESS:
        case CMD_IMPORTDONE:
        case CMD_SORTPROGRESS: drawProgress(hwnd, LOWORD(wParam), lParam); break;
        default: break;
        }
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void ShowStatusPageDisplay() {
    // Set before the bar is invalidated, so the paint that follows finds the new mode.
    nStatusMode = kStatusPageDisplay;
    InvalidateStatusBar();
}
