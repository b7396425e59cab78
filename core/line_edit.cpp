#include "core/line_edit.h"

#include "chartwin/cell_edit_commit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/cut_copy_lines.h"
#include "core/messages.h"
#include "core/paste_buffer.h"
#include "core/page_count.h"
#include "core/paste_lines.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "render/invalidate.h"

#include <algorithm>

namespace {

constexpr UINT kMsgMaxLines = 23;           // "Maximum # of lines is 8000"
constexpr UINT kMsgNoMemory = 45;           // "Problem allocating memory"
constexpr UINT kMsgNoPasteLineMemory = 80;  // "Problem allocating memory to paste line"

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

void clearSelection(SCHED& s) {
    s.nSelLineLast = -1;
    s.Select_LineNo = -1;
    s.nSelKind = -1;
}

} // namespace

BOOL PrepareInsertLine() {
    SCHED* s = chart();
    if (!s) return FALSE;
    LockChartBlocks();
    if (!s->bBlocksLocked) return FALSE;
    // Bounded by the storage as well, so that record 7999 is read below only when it exists.
    const int last = std::min<int>(s->nLastLine, s->nLineCapacity);
    if (last >= kMaxLineIndex && IsLineUsed(s->lpTaskLines[kMaxLineIndex])) {
        ShowMessageById(CurrentChartWindow(), kMsgMaxLines, kMessageStop);
        return FALSE;
    }
    if (s->nLastLine < kMaxLineIndex) {
        if (s->nLastLine + 1 > s->nLineCapacity) {
            if (!AddTaskLine()) {
                LockChartBlocks();
                ShowMessageById(CurrentChartWindow(), kMsgNoMemory, kMessageStop);
                return FALSE;
            }
            // Locked anew after the storage grew, because the insertion that follows expects
            // locked blocks.
            LockChartBlocks();
        }
        ++s->nLastLine;
    }
    ResetTaskLine(s->nLastLine);
    return TRUE;
}

BOOL InsertLineCommand(int after) {
    SCHED* s = chart();
    if (!s) return FALSE;
    if (s->Select_LineNo < 0 || s->Select_LineNo > s->nLastLine) return FALSE;
    if (!PrepareInsertLine()) return FALSE;
    s->bModified = 1;
    CommitCellEdit();
    const BOOL inserted = InsertTaskLine(after == 1 ? 1 : -1);
    UnlockChartBlocks();
    if (s->Select_LineNo > s->nPageLastLine) ++s->nCurPage;
    NormalizeLineCount(1);
    InvalidateChart();
    return inserted;
}

BOOL CutCopyLinesCommand(int copyOnly) {
    SCHED* s = chart();
    if (!s) return FALSE;
    bCopyOnly = copyOnly ? 1 : 0;
    BOOL done = FALSE;
    if (s->nSelLineLast >= 0) {
        LockChartBlocks();
        done = CutCopySelectedLines();
        UnlockChartBlocks();
        // The selection is dropped whatever the result, so a failed cut needs a new selection.
        clearSelection(*s);
    }
    s->bModified = 1;
    return done;
}

BOOL DeleteLinesCommand() {
    SCHED* s = chart();
    if (!s) return FALSE;
    // Taken before the deletion, to be compared afterwards: with the same page and page count,
    // redrawing the lines and the legend is enough.
    const int page = s->nCurPage;
    const int pages = ChartPageCount(*s);
    BOOL done = FALSE;
    if (s->nSelLineLast >= 0) {
        LockChartBlocks();
        done = DeleteSelectedLines();
        UnlockChartBlocks();
    }
    s->nSelKind = -1;
    s->Select_LineNo = -1;
    if (done) s->bModified = 1;
    if (page == s->nCurPage && pages == ChartPageCount(*s)) InvalidateLinesAndLegend();
    else InvalidateChart();
    return done;
}

BOOL PasteLinesClick(int y) {
    SCHED* s = chart();
    if (!s || s->nLastLine >= kMaxLineIndex || !LinesAvailableForPaste()) return FALSE;
    LockChartBlocks();
    if (!s->bBlocksLocked) return FALSE;
    // A paste that cannot fit is refused before the storage grows for it.
    const int n = PastePosition(y);
    // A negative position skips the limit test and is left to PasteLinesAtPoint.
    if (n >= 0 && !PasteKeepsLineLimit(n)) {
        UnlockChartBlocks();
        ShowMessageById(CurrentChartWindow(), kMsgMaxLines, kMessageStop);
        return FALSE;
    }
    // The storage is full when nLastLine equals the capacity; the test at the top keeps nLastLine
    // below 7999, so one more line stays within the limit.
    if (s->nLastLine == s->nLineCapacity && !AddTaskLine()) {
        ShowMessageById(CurrentChartWindow(), kMsgNoPasteLineMemory, kMessageStop);
        return FALSE;
    }
    LockChartBlocks();
    const BOOL pasted = PasteLinesAtPoint(y);
    UnlockChartBlocks();
    if (pasted) {
        s->bModified = 1;
        InvalidateChart();
    }
    return pasted;
}

BOOL LinesAvailableForPaste() {
    // A negative nPasteLast, its start value, means no lines even when the blocks exist.
    return nPasteLast >= 0 && PasteBufferPresent();
}
