// Edit ▸ Cut, Copy Task Line(s) and Delete.
#include "shell/edit_commands.h"

#include "chartwin/chart_modes.h"
#include "chartwin/column_delete.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/drawobj_edit.h"
#include "chartwin/free_text.h"
#include "chartwin/edit_state.h"
#include "chartwin/pane_state.h"
#include "chartwin/hit_tests.h"
#include "chartwin/symbol_edit.h"
#include "chartwin/symbol_selection.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/line_edit.h"
#include "core/page_count.h"
#include "core/record_sizes.h"
#include "core/records.h"
#include "core/sched.h"
#include "render/invalidate.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "render/legend.h"
#include "shell/menu_state.h"

#include <algorithm>
#include <cstring>

// Closes the gap left by the selected picture by moving the later records down one place, then
// lowers nPictureLast. That field is the index of the last picture, so deleting the sole picture
// leaves it at -1. nSelPicture is not changed here.
void DeletePicture() {
    if (!ChartIsLocked()) return;
    SCHED& s = *lpSched;
    if (nSelPicture < 0 || nSelPicture > s.nPictureLast) return;
    if (nSelPicture < s.nPictureLast) {
        // The block is unlocked at the end only if it was locked here, so a caller that already
        // holds the lock keeps it.
        const bool mine = !s.bPicturesLocked;
        LockPictures();
        // Only the records the block really holds are moved.
        const int held = s.lpPictures ? RecordsIn(s.dwBytesPictures, kGraphicObjBytes) : 0;
        // With nSelPicture 1 and nPictureLast 4, a block of five records gives last 4 and moves
        // three; a block of four gives last 3 and moves two.
        const int last = std::min<int>(s.nPictureLast, held - 1);
        if (nSelPicture < last)
            std::memmove(&s.lpPictures[nSelPicture], &s.lpPictures[nSelPicture + 1],
                         static_cast<size_t>(last - nSelPicture) * sizeof(GRAPHICOBJ));
        if (mine) UnlockPictures();
    }
    --s.nPictureLast;
}

// Cuts or copies the selection according to bCopyNotCut, which the caller must set first. Returns
// 0 when no chart is locked and 1 otherwise, so 1 does not mean that something was cut or copied.
int CutOrCopySelection(HWND) {
    if (!ChartIsLocked()) return 0;
    SCHED& s = *lpSched;
    MarksModified();
    // Page and page count are taken before the cut, so that the repaint below can tell whether
    // either has moved.
    const int page = s.nCurPage;
    const int pages = ChartPageCount(s);
    // A copy stops here for kinds numbered above SEL_LINE, before a case below could delete the
    // selected object.
    if (bCopyNotCut && s.nSelKind > SEL_LINE) return 1;

    switch (s.nSelKind) {
    case SEL_LINE:
        if (s.nSelLineLast >= 0) {
            bPasteHasLines = CutCopyLinesCommand(bCopyNotCut) ? 1 : 0;
            ClearSelection();
            // The lock is checked again after the line command, before s is used any further.
            if (!ChartIsLocked()) return 1;
        }
        break;
    case SEL_SYMBOL: {
        bPasteHasLines = 0;
        const bool mine = !s.bBlocksLocked;
        LockChartBlocks();
        DeleteSymbol(s.Select_LineNo, s.nSelSymbol);
        if (mine) UnlockChartBlocks();
        s.nSelSymbol = s.nSelSymLast = s.nSelKind = s.Select_LineNo = s.nSelLineLast = -1;
        bSymSelBoxShown = 0;
        break;
    }
    case SEL_LEGEND:
        DeleteLegendEntry();
        // nSelKind stays SEL_LEGEND for now, because the repaint below tests it to redraw just the
        // legend; it is cleared at the end.
        s.nSelLegend = -1;
        break;
    case SEL_GRAPHIC:
        DeletePicture();
        s.nSelKind = -1;
        break;
    case SEL_FREETEXT:
        // Only a selected free-form text is deleted: with an object or a column selected
        // the free text pressed last is not the user's choice.
        DeleteFreeText();
        s.nSelKind = -1;
        break;
    default: break;
    }

    // A cut that leaves fewer pages keeps the current page within them.
    const int left = ChartPageCount(s);
    if (left > 0 && left < s.nCurPage && s.nCurPage > 1) s.nCurPage = static_cast<int16_t>(left);
    MarksModified();
    const int pagesNow = ChartPageCount(s);
    if (s.nSelKind == SEL_LEGEND) {
        InvalidateLegend();
    } else if (!bCopyNotCut) {
        RelayoutLines();
        // Going from five pages to three while on page 5 moves the chart to page 3, so the whole
        // chart is redrawn; the line area is enough only when page and count are both unchanged.
        if (page == s.nCurPage && pages == pagesNow) InvalidateLineArea();
        else InvalidateChart();
    }
    s.nSelKind = -1;
    UpdateMenus();
    return 1;
}

namespace {

void onCut(HWND frame, UINT, LPARAM) {
    bCopyNotCut = 0;
    MarksModified();
    RelayoutLines();
    CutOrCopySelection(frame);
}

void onCopyLines(HWND frame, UINT, LPARAM) {
    EndsEditing();
    bCopyNotCut = 1;
    CutOrCopySelection(frame);
    MarksModified();
}

void onDelete(HWND frame, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    MarksModified();
    SCHED& s = *lpSched;
    switch (s.nSelKind) {
    case SEL_LINE:
        RelayoutLines();
        DeleteLinesCommand();
        break;
    case SEL_SYMBOL: {
        const bool mine = !s.bBlocksLocked;
        LockChartBlocks();
        DeleteSelectedSymbols();
        if (mine) UnlockChartBlocks();
        s.nSelKind = s.Select_LineNo = s.nSelSymbol = s.nSelSymLast = -1;
        break;
    }
    case SEL_LEGEND:
        // An earlier Copy leaves the flag at 1, which could make the shared routine return before
        // it deletes the entry.
        bCopyNotCut = 0;
        CutOrCopySelection(frame);
        break;
    case SEL_GRAPHIC:
        DeletePicture();
        InvalidateChart();
        break;
    case SEL_FREETEXT: {
        const bool mine = !s.bFreeTextsLocked;
        LockFreeTexts();
        DeleteFreeText();
        if (mine && ChartIsLocked()) UnlockFreeTexts();
        nActiveFreeText = -1;
        InvalidateChart();
        break;
    }
    case SEL_LINEOBJ:
        // The first argument picks the kind of drawing object: 1 for a line, 2 for a box, 3 for a
        // circle.
        DeleteDrawObject(1, s.nSelLineObj, s.hwndMainPane);
        s.nSelLineObj = -1;
        break;
    case SEL_BOXOBJ:
        DeleteDrawObject(2, s.nSelBoxObj, s.hwndMainPane);
        s.nSelBoxObj = -1;
        break;
    case SEL_CIRCLEOBJ:
        DeleteDrawObject(3, s.nSelCircleObj, s.hwndMainPane);
        s.nSelCircleObj = -1;
        break;
    case SEL_COLUMN:
        DeleteColumn(s.nSelColSide, s.nSelColIndex);
        // The chart is checked again after the column is deleted, and from here on it is reached
        // through lpSched instead of s.
        if (!ChartIsLocked()) return;
        lpSched->nSelColSide = lpSched->nSelColIndex = lpSched->nSelKind = -1;
        Relayout();
        InvalidateChart();
        break;
    default: break;
    }
}

} // namespace

void RegisterCutCopyDeleteCommands() {
    RegisterCommand(CMD_CUT, onCut);
    RegisterCommand(CMD_COPYLINES, onCopyLines);
    RegisterCommand(CMD_DELETE, onDelete);
}
