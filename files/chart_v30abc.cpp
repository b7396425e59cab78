/*
 * Reads three related chart layouts through one sequence, the Layout value choosing record shapes
 * and result codes. Free-form texts come before the task lines, but in KV30B and KV30C their line
 * lengths come after them, so rs carries the texts' position between the two steps. The other
 * functions run single steps on the current chart.
 */
#include "files/chart_v30abc.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/sched.h"
#include "files/chart_v30_read.h"
#include "files/load_state.h"
#include "files/template_search.h"

using namespace v30read;

namespace {

// The three versions share their steps; `layout` says where they differ.
int16_t readChart(HFILE h, Layout layout) {
    if (!bChartLocked || !lpSched) return -1;
    BeginRead(layout);
    const bool merging = bMergeChart != 0;
    // KV30B starts from the built-in defaults; the chart keeps its file.
    if (layout == Layout::V30B && !merging) ApplyBuiltInChartDefaults();
    // When merging the chart keeps its free-form texts, and the file's follow them.
    if (!merging) lpSched->nFreeTextChars = 0;
    ReadTemplateName(h);
    bCalendarDirty = 1;
    if (!merging) {
        ApplyNamedTemplate();
        // Set after the template, so the file's texts start at index 0 whatever the template load
        // left.
        lpSched->nFreeTextLast = -1;
    }
    LockFreeTexts();
    const int16_t texts = ReadFreeTexts(h);
    // Unlocked before the test, so a failed read releases the texts too.
    UnlockFreeTexts();
    if (texts < 0) return -1;
    if (ReadDates(h, layout) < 0) return -1;
    ReadTitles(h);
    switch (ReadTaskLines(h, layout)) {
    case Lines::None:
        return EndRead(1);
    case Lines::NoMemory:
        return layout == Layout::V30A ? -1 : 0;
    case Lines::Failed:
        return -1;
    case Lines::Read:
        break;
    }
    if (layout == Layout::V30A) return EndRead(0);
    LockFreeTexts();
    ReadFreeTextLines(h);
    UnlockFreeTexts();
    // ReadFreeTextLines gives 1 even when the file ends early; EndRead turns that into -1.
    return EndRead(1);
}

int16_t readTaskLine(HFILE h, int line, Layout layout) {
    // A negative line is refused here because ReadTaskLine takes it as read and drop.
    if (!bChartLocked || !lpSched || line < 0) return -1;
    rs.layout = layout;
    return ReadTaskLine(h, line, layout);
}

int16_t readFreeTexts(HFILE h, Layout layout) {
    if (!bChartLocked || !lpSched) return -1;
    rs.layout = layout;
    return ReadFreeTexts(h);
}

} // namespace

int16_t ReadChartV30A(HWND /*hwnd*/, HFILE h) {
    return readChart(h, Layout::V30A);
}
int16_t ReadChartV30B(HWND /*hwnd*/, HFILE h) {
    return readChart(h, Layout::V30B);
}
int16_t ReadChartV30C(HWND /*hwnd*/, HFILE h) {
    return readChart(h, Layout::V30C);
}

int16_t ReadFreeTextsV30A(HFILE h) {
    return readFreeTexts(h, Layout::V30A);
}
int16_t ReadFreeTextsV30B(HFILE h) {
    return readFreeTexts(h, Layout::V30B);
}
int16_t ReadFreeTextsV30C(HFILE h) {
    return readFreeTexts(h, Layout::V30C);
}

// The free-form text record is the same in the three versions.
int16_t ReadFreeTextV30A(int nIndex, HFILE h) {
    return lpSched ? ReadFreeText(nIndex, h) : -1;
}
int16_t ReadFreeTextV30B(int nIndex, HFILE h) {
    return lpSched ? ReadFreeText(nIndex, h) : -1;
}
int16_t ReadFreeTextV30C(int nIndex, HFILE h) {
    return lpSched ? ReadFreeText(nIndex, h) : -1;
}

int16_t ReadTaskLineV30A(HFILE h, int nLine) {
    return readTaskLine(h, nLine, Layout::V30A);
}
int16_t ReadTaskLineV30B(HFILE h, int nLine) {
    return readTaskLine(h, nLine, Layout::V30B);
}
int16_t ReadTaskLineV30C(HFILE h, int nLine) {
    return readTaskLine(h, nLine, Layout::V30C);
}

// The layout must match the file: a record has 16 words before its text in KV30A, 17 in KV30B and
// 23 in KV30C.
int16_t ReadSymbolV30A(int nLine, int nPosition, HFILE h) {
    return ReadSymbol(h, nLine, nPosition, true, Layout::V30A);
}
int16_t ReadSymbolV30B(int nLine, int nPosition, HFILE h) {
    return ReadSymbol(h, nLine, nPosition, true, Layout::V30B);
}
int16_t ReadSymbolV30C(int nLine, int nPosition, HFILE h) {
    return ReadSymbol(h, nLine, nPosition, true, Layout::V30C);
}

// Needs the preceding ReadFreeTexts: with freeTextBase 4 the first lengths go to text 5, and with
// freeTextCount -1 nothing is read.
int16_t ReadFreeTextLinesV30B(HFILE h) {
    return lpSched ? ReadFreeTextLines(h) : 1;
}
int16_t ReadFreeTextLinesV30C(HFILE h) {
    return lpSched ? ReadFreeTextLines(h) : 1;
}
