/*
 * Paints, redraws and edits the three titles kept in the current chart's record. A page paint
 * stacks them from the lowest upward and records where the upper two end; a direct redraw in a
 * pane reads those positions back, so it needs a page paint before it. A left button press selects
 * a title and shows it inverted, while another message opens the dialog, whose OK rewrites the
 * title fields and causes a new layout.
 */
#include "render/title_lines.h"

#include "chartwin/chart_modes.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/msgbox.h"
#include "render/chart_mapping.h"
#include "render/chart_painter.h"
#include "render/chart_units.h"
#include "render/fonts.h"
#include "render/invalidate.h"
#include "render/list_items.h"
#include "render/output.h"
#include "render/redo_flags.h"
#include "render/sched_names.h"
#include "render/text_colours.h"
#include "shell/menu_state.h"

#include <cstring>
#include <string>

namespace {

constexpr int kTitleChars = 99;
const int kFontKinds[3] = {1, 2, 11};
const SELKIND kSelKinds[3] = {SEL_TITLE1, SEL_TITLE2, SEL_TITLE3};

char* titleField(SCHED& s, int line) {
    return line == 0 ? s.szTitle1 : line == 1 ? s.szTitle2 : s.szTitle3;
}

std::string titleText(SCHED& s, int line) {
    const char* t = titleField(s, line);
    // strnlen ends the copy at 99 characters even if the field holds no terminator.
    return std::string(t, strnlen(t, kTitleChars));
}

// The x of the titles for the alignment: the left margin, the middle between the margins
// or the right margin; 0 for any other alignment.
int titleX(const SCHED& s) {
    switch (s.nTitleAlign) {
    case 0:
        return LogicalToDeviceX(s.nLeftMargin);
    case 1:
        // The half width is converted by itself and added to the converted left margin: margins
        // 100 and 900 give the device values of 100 and 400 added together.
        return LogicalToDeviceX(s.nLeftMargin) +
               LogicalToDeviceX((s.nRightMargin - s.nLeftMargin) / 2);
    case 2:
        return LogicalToDeviceX(s.nRightMargin);
    default:
        return 0;
    }
}

DWORD measure(HDC dc, const std::string& text) {
    // Output kinds above OUT_PRINTER are measured on the reference context when there is one; it
    // must carry the output font for the call, or the extent would belong to another font.
    HDC m = nOutputKind > OUT_PRINTER && hdcRef ? hdcRef : dc;
    if (m != dc && hfontOut) {
        HGDIOBJ old = SelectObject(m, HGDIOBJ(hfontOut));
        const DWORD e = GetTextExtent(m, text.c_str(), static_cast<int>(text.size()));
        if (old) SelectObject(m, old);
        return e;
    }
    return GetTextExtent(m, text.c_str(), static_cast<int>(text.size()));
}

// Draws title `line` with its bottom at `bottom` (device y) during a page paint and
// returns its height (0 when the line is empty).
int paintTitle(SCHED& s, int line, int x, int bottom) {
    const std::string text = titleText(s, line);
    if (text.empty()) return 0;
    SelectChartFont(hdcOut, s.hwndChart, kFontKinds[line], 0, 0);
    const DWORD extent = measure(hdcOut, text);
    const int h = HIWORD(extent);
    SetTextColourTransparent(hdcOut, s.aTitleLineColor[line]);
    // The 20 units of lift go into the drawing position but not into the returned height, so the
    // gap does not add up from line to line: with bottom 300 and height 30 the next line's bottom
    // is 270.
    DrawTextAligned(hdcOut, text.c_str(), x, bottom - h - LogicalToDeviceY(20), extent,
                    s.nTitleAlign);
    return h;
}

void drawTitleDirect(HWND hwnd, int line, int bHighlight) {
    SCHED& s = *lpSched;
    const std::string text = titleText(s, line);
    if (text.empty()) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    SelectChartFont(dc, hwnd, kFontKinds[line], 0, 0);
    if (bHighlight == 1) {
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
    } else {
        SetTextColourOpaque(dc, s.aTitleLineColor[line]);
    }
    UINT align = TA_LEFT;
    if (s.nTitleAlign == 1) align = TA_CENTER;
    if (s.nTitleAlign == 2) align = TA_RIGHT;
    SetTextAlign(dc, TA_BOTTOM | align);
    // Page positions stay as they are and the origin moves instead: with scroll position 3 and
    // step 10, page x 130 lands at x 100 in the pane.
    SetWindowOrg(dc, s.nScrollX * nScrollStepX, s.nScrollY * nScrollStepY);
    const int bottom = line == 2 ? nHeadTopDevY(s) : s.aTitleLineY[line];
    TextOut(dc, titleX(s), bottom - LogicalToDeviceY(50), text.c_str(),
            static_cast<int>(text.size()));
    ReleaseDC(hwnd, dc);
}

void titleClick(HWND hwnd, int line, UINT message) {
    SCHED& s = *lpSched;
    if (message == WM_LBUTTONDOWN) {
        if (titleText(s, line).empty()) return;
        s.nSelKind = kSelKinds[line];
        drawTitleDirect(hwnd, line, 1);
        UpdateMenus();
        return;
    }
    if (DialogBox(HINSTANCE{}, "TITLSCREEN", s.hwndChart, TitlScreenDlgProc) == 1) {
        bRelayoutLines = bHeadingsDirty = bGridStale = 1;
        InvalidateChart();
    } else {
        drawTitleDirect(hwnd, line, 0);
        lpSched->nSelKind = -1;
    }
}

} // namespace

// Works from the bottom up because a line's bottom depends on the heights below it. With the head
// top at 400, a third title 30 high and an empty second one, both stored bottoms are 370 and the
// first title moves down into the gap.
void DrawTitleLines() {
    SCHED& s = *lpSched;
    if (s.nTitleAlign < -1) s.nTitleAlign = 0;
    const int x = titleX(s);
    int bottom2 = nHeadTopDevY(s);
    bottom2 -= paintTitle(s, 2, x, nHeadTopDevY(s));
    int bottom1 = bottom2;
    bottom1 -= paintTitle(s, 1, x, bottom2);
    paintTitle(s, 0, x, bottom1);
    s.aTitleLineY[0] = TruncToWord(bottom1);
    s.aTitleLineY[1] = TruncToWord(bottom2);
}

void DrawTitleLine1(HWND hwnd, int bHighlight) {
    drawTitleDirect(hwnd, 0, bHighlight);
}
void DrawTitleLine2(HWND hwnd, int bHighlight) {
    drawTitleDirect(hwnd, 1, bHighlight);
}
void DrawTitleLine3(HWND hwnd, int bHighlight) {
    drawTitleDirect(hwnd, 2, bHighlight);
}
void TitleLine1Click(HWND hwnd, UINT message) {
    titleClick(hwnd, 0, message);
}
void TitleLine2Click(HWND hwnd, UINT message) {
    titleClick(hwnd, 1, message);
}
void TitleLine3Click(HWND hwnd, UINT message) {
    titleClick(hwnd, 2, message);
}

BOOL TitlScreenDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    SCHED& s = *lpSched;
    switch (message) {
    case WM_INITDIALOG:
        // Here -1 is reset too, since no radio button stands for it.
        if (s.nTitleAlign < 0 || s.nTitleAlign > 2) s.nTitleAlign = 0;
        CheckRadioButton(hdlg, IDC_TITLELEFT, IDC_TITLERIGHT, IDC_TITLELEFT + s.nTitleAlign);
        for (int line = 0; line < 3; ++line) {
            const std::string text = titleText(s, line);
            if (!text.empty()) SetDlgItemText(hdlg, IDC_TITLE1 + line, text.c_str());
            // The limit of 99 plus the terminator matches the 100 bytes that IDOK reads, so typed
            // text is not cut there.
            SendDlgItemMessage(hdlg, IDC_TITLE1 + line, EM_LIMITTEXT, kTitleChars, 0);
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_TITLELEFT:
        case IDC_TITLECENTER:
        case IDC_TITLERIGHT:
            // The three button ids are consecutive, so the difference is the alignment: 1604 -
            // 1603 gives 1, centred.
            s.nTitleAlign = int16_t(LOWORD(wParam) - IDC_TITLELEFT);
            CheckRadioButton(hdlg, IDC_TITLELEFT, IDC_TITLERIGHT, LOWORD(wParam));
            return TRUE;
        case IDOK:
            s.bModified = 1;
            for (int line = 0; line < 3; ++line) {
                char* field = titleField(s, line);
                // The size of the first field serves for the three of them, so they must stay
                // equally long.
                std::memset(field, 0, sizeof s.szTitle1);
                GetDlgItemText(hdlg, IDC_TITLE1 + line, field, kTitleChars + 1);
            }
            EndDialog(hdlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(hdlg, 0);
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}
