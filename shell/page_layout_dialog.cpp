/*
 * Shows a chart's page layout in a dialog, reads the edited fields back into the chart and lays
 * the chart out again. PageLayoutCommand runs the dialog; LayoutDlgProc calls FillLayoutFields at
 * opening and ReadLayoutFields on OK, and only a result of 1 leads on to the relayout. Lengths are
 * stored in inches and converted at the edge of the dialog. The line count and orientation at
 * opening are kept in file-level variables, so that OK can tell what has changed.
 */
#include "chartwin/page_padding.h"
#include "chartwin/panes.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/formatters.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/printer_setup.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "render/redo_flags.h"
#include "shell/command_rules.h"
#include "shell/commands.h"
#include "shell/dialog_numbers.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/setup_dialogs.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The most characters read back from a length field and from the lines field: "27.93" is read as
// "27.9".
constexpr int kLengthChars = 4, kLinesChars = 3;

// Set at WM_INITDIALOG and compared in ReadLayoutFields, which adjusts the current page and pads
// lines only when the count differs.
int16_t linesAtOpening = 0;
// The orientation picked in the dialog; the chart's own bLandscape is compared with it on OK.
int16_t chosenLandscape = 0;

double unitFactor() { return nIntlMeasure == 1 ? 2.54 : 1.0; }

// FormatReal2's text without its second decimal (when it has one to lose).
std::string oneDecimal(double v) {
    char buf[24];
    FormatReal2(v, buf);
    std::string t = szTextBuf;
    // A text of 8 or more characters is kept whole.
    if (!t.empty() && t.size() < 8) t.pop_back();
    return t;
}

// Chart size, margins, legend and the paper at opening: truncated to one decimal.
std::string formA(double v) { return oneDecimal(std::trunc(10.0 * (v + 0.01) * unitFactor()) / 10.0); }
// The paper after an orientation click.
std::string formBPaper(double v) { return oneDecimal((v + 0.005) * unitFactor()); }
// The printable area: three decimals with the last cut; "?" for nothing printable.
std::string formBUsable(double v) {
    const double w = (v + 0.005) * unitFactor();
    // The negated test also turns a NaN into "?".
    if (!(w > 0.01)) return "?";
    std::string t = FixedText(w, 3);
    if (!t.empty()) t.pop_back();
    return t;
}
// Column widths.
std::string formC(double v) { return FixedText(v * unitFactor(), 2); }

void set(HWND hdlg, int id, const std::string& text) { SetDlgItemText(hdlg, id, text.c_str()); }

// chars must stay below 16, the size of buf, as one more place goes to the terminating zero.
std::string fieldText(HWND hdlg, int id, int chars) {
    char buf[16] = {};
    GetDlgItemText(hdlg, id, buf, chars + 1);
    return buf;
}

// swap means that the wanted orientation differs from the one the printer sizes are held in, so
// width and height trade places for both the paper and the printable area. clicked selects the
// rounding used after an orientation click.
void showPaper(HWND hdlg, bool swap, bool clicked) {
    const double pw = swap ? dPrinterPaperHeight : dPrinterPaperWidth;
    const double ph = swap ? dPrinterPaperWidth : dPrinterPaperHeight;
    set(hdlg, kLayoutPaperWidth, clicked ? formBPaper(pw) : formA(pw));
    set(hdlg, kLayoutPaperHeight, clicked ? formBPaper(ph) : formA(ph));
    set(hdlg, kLayoutUsableWidth, formBUsable(swap ? dPrinterUsableHeight : dPrinterUsableWidth));
    set(hdlg, kLayoutUsableHeight, formBUsable(swap ? dPrinterUsableWidth : dPrinterUsableHeight));
}

void orientationClicked(HWND hdlg, int16_t landscape) {
    if (!lpSched) return;
    chosenLandscape = landscape;
    // The held sizes belong to the chart's present orientation. Paper of 8.5 by 11 on a portrait
    // chart shows as 11 by 8.5 once landscape is clicked, and unswapped again after a click on
    // portrait.
    showPaper(hdlg, landscape != lpSched->bLandscape, true);
}

} // namespace

// Needs a valid lpSched, which LayoutDlgProc checks first.
void FillLayoutFields(HWND hdlg) {
    const SCHED& s = *lpSched;
    set(hdlg, kLayoutWidth, formA(s.dChartWidth));
    set(hdlg, kLayoutHeight, formA(s.dChartHeight));
    showPaper(hdlg, false, false);
    // Without a printer device mode neither orientation button is checked.
    if (hPrinterDevMode) CheckDlgButton(hdlg, s.bLandscape ? kLayoutLandscape : kLayoutPortrait, BST_CHECKED);
    set(hdlg, kLayoutMarginTop, formA(s.fMarginTop));
    set(hdlg, kLayoutMarginBottom, formA(s.fMarginBottom));
    set(hdlg, kLayoutMarginRight, formA(s.fMarginRight));
    set(hdlg, kLayoutMarginLeft, formA(s.fMarginLeft));
    for (int i = 0; i < 5; ++i) set(hdlg, kLayoutLeftCol + i, formC(s.fLeftColWidth[static_cast<size_t>(i)]));
    // FormatInteger leaves its text in szTextBuf, so the next line must follow before another
    // formatter runs.
    FormatInteger(s.nLinesPerPage);
    SetDlgItemText(hdlg, kLayoutLines, szTextBuf);
    for (int i = 0; i < 5; ++i) set(hdlg, kLayoutRightCol + i, formC(s.fRightColWidth[static_cast<size_t>(i)]));
    set(hdlg, kLayoutLegend, formA(s.dLegendHeight));
}

// Stores the fields in an order that matters: the chart size is final before it is copied to the
// paper size and before it limits the legend, and the lines per page are in range before they
// divide the line count. Needs a valid lpSched.
void ReadLayoutFields(HWND hdlg) {
    SCHED& s = *lpSched;
    const double f = unitFactor();
    // The fallback for an empty field is returned as given, without conversion, so callers pass it
    // in inches.
    auto length = [&](int id, double empty) {
        const std::string t = fieldText(hdlg, id, kLengthChars);
        return t.empty() ? empty : LeadingDecimal(t.c_str()) / f;
    };
    // 1-3. Chart size and margins.
    s.dChartWidth = length(kLayoutWidth, 11.0 / f);
    s.dChartHeight = length(kLayoutHeight, 8.5 / f);
    auto margin = [&](int id) {
        const std::string t = fieldText(hdlg, id, kLengthChars);
        const double v = t.empty() ? 0.5 : LeadingDecimal(t.c_str()) / f;
        // The minimum applies after conversion to inches: "0.2" in centimetres is about 0.079 and
        // becomes 0.1.
        return static_cast<float>(v < 0.1 ? 0.1 : v);
    };
    s.fMarginTop = margin(kLayoutMarginTop);
    s.fMarginBottom = margin(kLayoutMarginBottom);
    s.fMarginLeft = margin(kLayoutMarginLeft);
    s.fMarginRight = margin(kLayoutMarginRight);
    // A size out of range falls back to the default and not to the nearest limit: a width of 400
    // inches becomes 11, not 300.
    if (s.dChartWidth < 1.0 || s.dChartWidth > 300.0) s.dChartWidth = 11.0;
    if (s.dChartHeight < 1.0 || s.dChartHeight > 300.0) s.dChartHeight = 8.5;
    // 4. Without a device mode the paper is the chart.
    if (!hPrinterDevMode) {
        dPrinterPaperWidth = s.dChartWidth;
        dPrinterPaperHeight = s.dChartHeight;
    }
    // 5. Column widths, the ones in use packed toward the date area.
    auto columns = [&](int firstId, std::array<float, 5>& widths) {
        size_t next = 0;
        std::array<float, 5> out{};
        for (int i = 0; i < 5; ++i) {
            const double w = length(firstId + i, 0.0);
            // Empty, zero and negative widths are skipped and the rest close up in order: 0, 1.5,
            // 0, 2, 0 is stored as 1.5, 2, 0, 0, 0.
            if (w > 0) out[next++] = static_cast<float>(w);
        }
        widths = out;
    };
    columns(kLayoutLeftCol, s.fLeftColWidth);
    columns(kLayoutRightCol, s.fRightColWidth);
    // 6. Lines per page.
    const std::string lines = fieldText(hdlg, kLayoutLines, kLinesChars);
    int n = lines.empty() ? 7 : LeadingInteger(lines.c_str());
    // The limits 2..300 also keep the division by nLinesPerPage below from dividing by zero.
    if (n > 300) n = 300;
    if (n < 2) n = 2;
    s.nLinesPerPage = static_cast<int16_t>(n);
    // 7-8. A new page length: the current page within the pages, the lines of one page.
    if (s.nLinesPerPage != linesAtOpening) {
        // nLastLine counts from 0: with a last line of 20 and 7 lines per page, 20 / 7 + 1 gives 3
        // pages.
        const int pages = s.nLastLine / s.nLinesPerPage + 1;
        if (s.nCurPage > pages) s.nCurPage = static_cast<int16_t>(pages);
        if (s.nLinesPerPage > s.nLastLine) {
            PadLinesToPage();
            s.nLastLine = s.nLineCapacity;
        }
    }
    NormalizeLineCount(1);
    // 9. Legend height, at most 40 per cent of the chart.
    const std::string legend = fieldText(hdlg, kLayoutLegend, kLengthChars);
    double h = legend.empty() ? 0.0 : LeadingDecimal(legend.c_str()) / f;
    // For a chart 8.5 high the limit is 3.4, so a legend of 5 is stored as 3.4.
    if (h > 0.4 * s.dChartHeight) h = 0.4 * s.dChartHeight;
    if (h < 0) h = 0;
    s.dLegendHeight = h;
}

BOOL LayoutDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    // With no chart there is nothing to fill or read; the closing buttons end the dialog with 0,
    // which PageLayoutCommand takes as no change.
    if (!bChartLocked || !lpSched) {
        if (message == WM_COMMAND) {
            const int id = LOWORD(static_cast<DWORD>(wParam));
            if (id == kLayoutOk || id == kLayoutCancel || id == IDCANCEL) EndDialog(hdlg, 0);
        }
        return message == WM_INITDIALOG;
    }
    SCHED& s = *lpSched;
    switch (message) {
    case WM_INITDIALOG:
        linesAtOpening = s.nLinesPerPage;
        FillLayoutFields(hdlg);
        SetFocus(GetDlgItem(hdlg, kLayoutWidth));
        if (!hPrinterDevMode)
            for (int id : {kLayoutPortrait, kLayoutLandscape, kLayoutOrientGroup})
                EnableWindow(GetDlgItem(hdlg, id), FALSE);
        // Starting from the chart's own orientation means that OK without an orientation click
        // applies none. The reset is needed because the variable outlives the dialog.
        chosenLandscape = s.bLandscape;
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        // The notification code comes in the high half of lParam and the control id in the low
        // word of wParam.
        const UINT code = HIHALF(lParam);
        switch (id) {
        case kLayoutPortrait:
        case kLayoutLandscape:
            if (code != BN_CLICKED || !hPrinterDevMode) return FALSE;
            orientationClicked(hdlg, id == kLayoutLandscape ? 1 : 0);
            return TRUE;
        case kLayoutOk:
            bHeadingsDirty = 1;
            s.bModified = 1;
            ReadLayoutFields(hdlg);
            // The argument is 0 for landscape and 1 for portrait, the opposite of chosenLandscape.
            // The comparison leaves an unchanged orientation alone.
            if (hPrinterDevMode && chosenLandscape != s.bLandscape) ApplyLayoutOrientation(chosenLandscape ? 0 : 1);
            EndDialog(hdlg, 1);
            return TRUE;
        case kLayoutCancel:
        case IDCANCEL: // the Esc key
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

void PageLayoutCommand(HWND /*hwnd*/) {
    if (!bChartLocked || !lpSched) return;
    // 1-2. The chart is marked modified whatever the answer.
    lpSched->bModified = 1;
    if (DialogBox(HINSTANCE{}, "LAYOUT", lpSched->hwndChart, LayoutDlgProc) != 1) return;
    // The chart is checked again after the dialog has run, before lpSched is used.
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    // 3. Relayout, and the current page within the pages.
    bRelayoutLines = bGridStale = bHeadingsDirty = 1;
    const int pages = ChartPageCount(s);
    if (s.nCurPage > pages) s.nCurPage = static_cast<int16_t>(pages);
    // The lower limit comes last, so the current page is at least 1 even for a page count of 0.
    if (s.nCurPage < 1) s.nCurPage = 1;
    // 4. The panes again, or the zoom again so that the scaling is recomputed.
    if (s.bFrozen) {
        LayoutPanes();
    } else {
        // Stays 0 for an nZoom not listed below, and then no command is sent.
        UINT zoom = 0;
        switch (s.nZoom) {
        case 0: zoom = CMD_ZOOMFIT; break;
        case 50: zoom = CMD_ZOOM50; break;
        case 75: zoom = CMD_ZOOM75; break;
        case 100: zoom = CMD_ZOOM100; break;
        case 200: zoom = CMD_ZOOM200; break;
        case 400: zoom = CMD_ZOOM400; break;
        default: break;
        }
        // SendMessage returns only after the frame has handled the command, so the steps below
        // work on the rezoomed chart.
        if (zoom) SendMessage(hwndFrame, WM_COMMAND, zoom, 0);
    }
    if (!bChartLocked || !lpSched) return;
    // 5. A chart of fewer lines than a page gets the lines of one.
    bRelayoutLines = bGridStale = bHeadingsDirty = 1;
    if (lpSched->nLinesPerPage > lpSched->nLastLine + 1) {
        // Both bounds are read before the loop, so a change of nLastLine while lines are added
        // does not alter the number of calls.
        const int from = lpSched->nLastLine, to = lpSched->nLinesPerPage;
        for (int i = from; i <= to; ++i) AddTaskLine();
    }
    // 6.
    lpSched->bModified = 1;
    LayoutPanes();
}
