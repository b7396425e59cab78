/*
 * Reads a chart whose settings come from a named template. The template is applied before the
 * dates and titles are read, so the file's own values win over it. The steps follow the file's
 * field order and share rs and the sticky short-read flag.
 */
#include "files/chart_v30.h"

#include "core/current_chart.h"
#include "core/dates.h"
#include "core/sched.h"
#include "files/chart_v30_read.h"
#include "files/load_state.h"

using namespace v30read;

int16_t ReadChartV30(HWND /*hwnd*/, HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    BeginRead(Layout::V30);
    const bool merging = bMergeChart != 0;
    bCalendarDirty = 1;
    ReadTemplateName(h);
    if (!merging) ApplyNamedTemplate();
    if (ReadDates(h, Layout::V30) < 0) return -1;
    ReadTitles(h);
    // The file has no free-form texts.
    if (!merging) lpSched->nFreeTextLast = -1;
    switch (ReadTaskLines(h, Layout::V30)) {
    case Lines::None:
        return EndRead(1);
    case Lines::NoMemory:
        return 0;
    case Lines::Failed:
        return -1;
    case Lines::Read:
        break;
    }
    return EndRead(0);
}

int16_t ReadTaskLineV30(HFILE h, int nLine) {
    if (!bChartLocked || !lpSched || nLine < 0) return -1;
    // No BeginRead runs on this path, and reportNoMemory picks its message box by rs.layout.
    rs.layout = Layout::V30;
    return ReadTaskLine(h, nLine, Layout::V30);
}

int16_t ReadSymbolV30(int nLine, int nSlot, HFILE h) {
    return ReadSymbol(h, nLine, nSlot, true, Layout::V30);
}
