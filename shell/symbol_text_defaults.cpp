/*
 * Shows and stores where symbols drawn with one palette entry put their text and date. Opening the
 * dialog checks one radio button per stored value; OK reads the buttons back into the palette,
 * then ApplyPlacementDefaults copies the four placements to the symbols that use the entry. The
 * palette is part of the chart record, but the copy walks the line and symbol blocks, so those are
 * locked around it.
 */
#include "shell/symbol_text_defaults.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/records.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"

#include <algorithm>

namespace {

// A run of radio buttons with consecutive IDs. The stored value is the ID less first, so button
// 1516 in kTextV stands for 2.
struct Group {
    int first;
    int count;
};
constexpr Group kTextV{1514, 4}, kTextH{1518, 3}, kDateV{1614, 4}, kDateH{1618, 3}, kMark{1641, 3};

// The entry the dialog edits: the current one, 0 when that lies outside the palette.
int entryOf(SCHED& s) {
    // The corrected index is written back to the chart, so merely opening the dialog can change
    // it.
    if (s.nCurSymShape < 0 || s.nCurSymShape > 15) s.nCurSymShape = 0;
    return s.nCurSymShape;
}

// A value outside the group checks no button; for a placement, chosen then keeps that value on OK.
void show(HWND dlg, Group g, int value) {
    if (value >= 0 && value < g.count) CheckRadioButton(dlg, g.first, g.first + g.count - 1, g.first + value);
}

// The checked button's value; `keep` when none is checked.
int16_t chosen(HWND dlg, Group g, int16_t keep) {
    for (int i = 0; i < g.count; ++i)
        if (IsDlgButtonChecked(dlg, g.first + i) == BST_CHECKED) return static_cast<int16_t>(i);
    return keep;
}

} // namespace

void ApplyPlacementDefaults(SCHED& s, int e) {
    if (e < 0 || e > 15 || !s.lpTaskLines || !s.lpSymMap || !s.lpSym1) return;
    const PALETTESYMPLACE& p = s.aPaletteSymPlace;
    const int16_t dateV = p.aShapeDateVPlace()[e], dateH = p.aShapeDateHPlace()[e];
    const int16_t textV = p.aShapeTextVPlace()[e], textH = p.aShapeTextHPlace()[e];
    const int lastLine = std::min<int>(s.nLastLine, s.nLineCapacity);
    for (int n = 0; n <= lastLine; ++n) {
        const int last = LastSymbolPosition(s.lpTaskLines[n]);
        const SYMMAP& row = s.lpSymMap[n];
        for (int q = 0; q <= last; ++q) {
            const int32_t sym = row.aSymbolNo[q];
            // Numbers outside the symbol table are skipped before they can index lpSym1.
            if (sym < 0 || sym > s.nLastSymbol) continue;
            SYM1& a = s.lpSym1[sym];
            // A match loses any placements it had been given individually.
            if (a.nSymShape != e) continue;
            a.nDateVPlace = dateV;
            a.nDateHPlace = dateH;
            a.nTextVPlace = textV;
            a.nTextHPlace = textH;
        }
    }
}

BOOL DSymTextDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        LockCurrentChart();
        if (!bChartLocked || !lpSched) return TRUE;
        SCHED& s = *lpSched;
        const int e = entryOf(s);
        const PALETTESYMPLACE& p = s.aPaletteSymPlace;
        show(dlg, kTextV, p.aShapeTextVPlace()[e]);
        show(dlg, kTextH, p.aShapeTextHPlace()[e]);
        show(dlg, kDateV, p.aShapeDateVPlace()[e]);
        show(dlg, kDateH, p.aShapeDateHPlace()[e]);
        const int mark = s.aPaletteSym.markLetterPos()[e];
        // Anything but 0 to 2 shows as 1, which is also what OK stores when no button is checked.
        show(dlg, kMark, mark >= 0 && mark <= 2 ? mark : 1);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK) return FALSE;
    LockCurrentChart();
    if (bChartLocked && lpSched) {
        SCHED& s = *lpSched;
        const int e = entryOf(s);
        PALETTESYMPLACE& p = s.aPaletteSymPlace;
        p.aShapeTextVPlace()[e] = chosen(dlg, kTextV, p.aShapeTextVPlace()[e]);
        p.aShapeTextHPlace()[e] = chosen(dlg, kTextH, p.aShapeTextHPlace()[e]);
        p.aShapeDateVPlace()[e] = chosen(dlg, kDateV, p.aShapeDateVPlace()[e]);
        p.aShapeDateHPlace()[e] = chosen(dlg, kDateH, p.aShapeDateHPlace()[e]);
        s.aPaletteSym.markLetterPos()[e] = chosen(dlg, kMark, 1);
        LockChartBlocks();
        ApplyPlacementDefaults(s, e);
        UnlockChartBlocks();
    }
    EndDialog(dlg, 1);
    return TRUE;
}
