/*
 * Edits, adds, selects and paints legend entries. AddLegendEntry and LegendEntryClick put the
 * entry's index in nSelLegend and set bLegendEntryIsNew, then open LEGEDIT; its procedure fills
 * the controls from that entry and writes them back on OK alone. The lists hold only indexes,
 * which DrawLegendPaletteItem turns into pictures from the chart's palette. Everything works
 * directly on the locked chart, so each entry point tests chartReady first.
 */
#include "shell/legend_entry.h"

#include "chartwin/chart_modes.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "render/connectors.h"
#include "render/invalidate.h"
#include "render/legend.h"
#include "render/output.h"
#include "render/symbols.h"
#include "shell/menu_state.h"
#include "shell/program_state.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Has to be set before each opening of LEGEDIT: nonzero loads the stored texts, 0 leaves the text
// fields as the dialog opened them and makes Cancel take the last entry off.
int16_t bLegendEntryIsNew = 1;

namespace {

constexpr int kLastEntry = 14;
constexpr UINT kMsgMaxLegend = 19;

// Tested again after a dialog or message box too, since other messages run while it is open and
// may change the lock.
bool chartReady() { return bChartLocked && lpSched; }

// The selected entry as a usable index: without a chart, or outside 0 to 14, it is 0.
int entry() {
    if (!chartReady()) return 0;
    const int e = lpSched->nSelLegend;
    return e >= 0 && e <= kLastEntry ? e : 0;
}

// Adds the numbers 0 to count - 1 as item values, not strings; a stored pick outside that range
// selects item 0.
void fillList(HWND hdlg, int id, int count, int select) {
    SendDlgItemMessage(hdlg, id, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) SendDlgItemMessage(hdlg, id, CB_ADDSTRING, 0, LPARAM(i));
    SendDlgItemMessage(hdlg, id, CB_SETCURSEL, WPARAM(select >= 0 && select < count ? select : 0), 0);
}

// CB_GETCURSEL gives -1 when nothing is selected; that is stored as 0.
int16_t pick(HWND hdlg, int id, int count) {
    const int sel = int(SendDlgItemMessage(hdlg, id, CB_GETCURSEL, 0, 0));
    return int16_t(sel >= 0 && sel < count ? sel : 0);
}

// A field that fills all 50 bytes has no terminator, so the length is bounded before copying.
void showText(HWND hdlg, int id, const char* field) {
    const std::string text(field, strnlen(field, 50));
    SetDlgItemText(hdlg, id, text.c_str());
}

// Takes at most 49 characters. The field is zeroed first, so it ends in a terminator and keeps
// nothing of a longer earlier text.
void storeText(HWND hdlg, int id, char* field) {
    char buf[64] = {};
    GetDlgItemText(hdlg, id, buf, 50);
    std::memset(field, 0, 50);
    std::strncpy(field, buf, 49);
}

BOOL checked(HWND hdlg, int id) { return IsDlgButtonChecked(hdlg, id) == BST_CHECKED; }

void initLegEdit(HWND hdlg) {
    if (!chartReady()) return;
    SCHED& s = *lpSched;
    // Corrected in the chart itself, so that okLegEdit later stores to the same entry that was
    // shown.
    if (s.nSelLegend < 0 || s.nSelLegend > kLastEntry) s.nSelLegend = 0;
    const size_t e = size_t(s.nSelLegend);
    fillList(hdlg, kLegendSym1List, 16, s.aLegendPick.symbol1Entry()[e]);
    fillList(hdlg, kLegendSym2List, 16, s.aLegendPick.symbol2Entry()[e]);
    fillList(hdlg, kLegendConnList, 10, s.aLegendPick.connectorEntry()[e]);
    if (bLegendEntryIsNew) {
        showText(hdlg, kLegendText1, s.aLegendText1[e]);
        showText(hdlg, kLegendText2, s.aLegendText2[e]);
    }
    CheckDlgButton(hdlg, kLegendSym1Box, s.aLegendSym.symbol1Shown()[e] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hdlg, kLegendSym2Box, s.aLegendSym.symbol2Shown()[e] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hdlg, kLegendConnBox, s.aLegendSym.connectorShown()[e] ? BST_CHECKED : BST_UNCHECKED);
}

void okLegEdit(HWND hdlg) {
    if (!chartReady()) return;
    SCHED& s = *lpSched;
    const size_t e = size_t(entry());
    s.aLegendPick.symbol1Entry()[e] = pick(hdlg, kLegendSym1List, 16);
    s.aLegendPick.symbol2Entry()[e] = pick(hdlg, kLegendSym2List, 16);
    s.aLegendPick.connectorEntry()[e] = pick(hdlg, kLegendConnList, 10);
    s.aLegendSym.symbol1Shown()[e] = int16_t(checked(hdlg, kLegendSym1Box));
    s.aLegendSym.symbol2Shown()[e] = int16_t(checked(hdlg, kLegendSym2Box));
    s.aLegendSym.connectorShown()[e] = int16_t(checked(hdlg, kLegendConnBox));
    storeText(hdlg, kLegendText1, s.aLegendText1[e]);
    storeText(hdlg, kLegendText2, s.aLegendText2[e]);
}

void drawPaletteSymbol(HDC hdc, int e, const RECT& r) {
    const SCHED& s = *lpSched;
    const PALETTESYM& pal = s.aPaletteSym;
    const size_t i = size_t(e);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    const int shape = pal.shape()[i];
    const int linePattern = s.aPaletteSymPlace.aShapeLinePattern()[i];
    // Shapes up to 50 are drawn by number alone; higher ones also need the name of their outline
    // file.
    if (shape <= 50) {
        DrawSymbol(shape, hdc, x, y, 0, 0, pal.fillColor()[i], pal.marking()[i], pal.outlineColor()[i],
                   pal.markLetterPos()[i], pal.markColor()[i], pal.fillPattern()[i], pal.aMarkLetters[i],
                   linePattern);
        return;
    }
    // The outline file name is 13 bytes and may lack its terminator.
    char name[14] = {};
    std::memcpy(name, s.aPaletteSymFile[i], 13);
    DrawNamedCustomSymbol(shape, hdc, x, y, 0, 0, pal.fillColor()[i], pal.marking()[i], pal.outlineColor()[i], 0,
                          pal.markColor()[i], pal.fillPattern()[i], pal.aMarkLetters[i], name, linePattern);
}

void drawPaletteConnector(HDC hdc, int e, const RECT& r) {
    const PALETTECONN& c = lpSched->aPaletteConn;
    const size_t i = size_t(e);
    // A band of 30 x 0.5 pixels centred on the item's middle.
    constexpr double kSize = 0.5;
    // Half the band is int(7.5) = 7 pixels: with r from 4 to 26 the middle is 15 and the band
    // starts at 8.
    const int top = (r.top + r.bottom) / 2 - int(15 * kSize);
    DrawHorzConnector(c.connType()[i], hdc, 1.0, 1.0, r.left + 5, top, r.right - 5, kSize, 1, 0, 0,
                      c.fillColor()[i], 0, c.fillPattern()[i], c.linePattern()[i], c.lineColor()[i]);
}

} // namespace

void DrawLegendPaletteItem(HWND /*hwndDlg*/, const DRAWITEMSTRUCT* d, int inset) {
    if (!d || !d->hDC || !chartReady()) return;
    RECT r = d->rcItem;
    InflateRect(&r, -inset, -inset);
    // Set again with each item painted; LegEditDlgProc returns it to 0 on both OK and Cancel.
    bSampleMode = 1;
    const int item = int(d->itemID);
    const int id = int(d->CtlID);
    if ((id == kLegendSym1List || id == kLegendSym2List) && item >= 0 && item <= 15)
        drawPaletteSymbol(d->hDC, item, r);
    else if (id == kLegendConnList && item >= 0 && item <= 9)
        drawPaletteConnector(d->hDC, item, r);
}

BOOL LegEditDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        initLegEdit(hdlg);
        return TRUE;
    case WM_MEASUREITEM:
        // Item -1 is the combo box's own selection field, lower than the rows of its list.
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
            m->itemHeight = m->itemID == UINT(-1) ? 25 : 30;
        return TRUE;
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Item -1 means there is nothing to draw. Changes of selection or focus alone are not
        // painted.
        if (d && d->itemID != UINT(-1) && d->itemAction == ODA_DRAWENTIRE) DrawLegendPaletteItem(hdlg, d, 4);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        if (id == IDOK) {
            okLegEdit(hdlg);
            bSampleMode = 0;
            EndDialog(hdlg, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            bSampleMode = 0;
            // Undoes the increment of AddLegendEntry: from 3 back to 2, or from 0 to -1, which
            // means no entries.
            if (!bLegendEntryIsNew && chartReady() && lpSched->nLegendLast >= 0) --lpSched->nLegendLast;
            EndDialog(hdlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Entries belong to one column only when their X is exactly equal, and a tie goes to the lower
// index. With entries at (100,50), (100,80) and (400,50), a click at (120,75) picks column 100,
// then compares the distances 25 and 5 and returns 1. With one entry or none the result is 0.
int LegendHitTest(int x, int y) {
    if (!chartReady()) return 0;
    const SCHED& s = *lpSched;
    const int last = s.nLegendLast > kLastEntry ? kLastEntry : s.nLegendLast;
    if (last <= 0) return 0;
    int best = 0;
    long nearest = -1;
    for (int i = 0; i <= last; ++i) {
        const long d = std::labs(long(x) - s.aLegendEntryX[size_t(i)]);
        if (nearest < 0 || d < nearest) nearest = d, best = i;
    }
    const int column = s.aLegendEntryX[size_t(best)];
    int result = 0;
    nearest = -1;
    for (int i = 0; i <= last; ++i) {
        if (s.aLegendEntryX[size_t(i)] != column) continue;
        const long d = std::labs(long(y) - s.aLegendEntryY[size_t(i)]);
        if (nearest < 0 || d < nearest) nearest = d, result = i;
    }
    return result;
}

int LegendEntryClick(HWND hwnd, int x, int y, UINT msg) {
    if (!chartReady() || lpSched->nLegendLast < 0) return 0;
    lpSched->nSelLegend = int16_t(LegendHitTest(x, y));
    lpSched->nSelKind = SEL_LEGEND;
    // Only a press stops at selecting; any other message that reaches this point opens the dialog.
    if (msg == WM_LBUTTONDOWN) {
        DrawLegendEntryText(hwnd, 1);
        UpdateMenus();
        return 1;
    }
    bLegendEntryIsNew = 1;
    if (DialogBox(hInstance, "LEGEDIT", lpSched->hwndChart, LegEditDlgProc) == 1 && chartReady()) {
        InvalidateLegend();
        // The edited entry is part of the chart: closing it asks to save.
        lpSched->bModified = 1;
    }
    return 1;
}

void AddLegendEntry(HWND hwndOwner) {
    if (!chartReady()) return;
    SCHED& s = *lpSched;
    s.nSelKind = SEL_LEGEND;
    if (s.nLegendLast < -1) s.nLegendLast = -1;
    ++s.nLegendLast;
    // Indexes run from 0 to 14, so fifteen entries fit. The next one raises nLegendLast to 15,
    // which is set back to 14 after the message.
    if (s.nLegendLast > kLastEntry) {
        ShowMessageById(hwndOwner, kMsgMaxLegend, kMessageStop);
        if (chartReady()) lpSched->nLegendLast = kLastEntry;
        return;
    }
    s.nSelLegend = s.nLegendLast;
    bLegendEntryIsNew = 0;
    if (DialogBox(hInstance, "LEGEDIT", s.hwndChart, LegEditDlgProc) == 1 && chartReady()) InvalidateLegend();
}
