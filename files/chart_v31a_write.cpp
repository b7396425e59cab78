// The writer of KV31A chart files.
#include "files/chart_v31a.h"

#include "chartwin/page_geometry.h"
#include "core/chart_blocks.h"
#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/chart_write_common.h"
#include "files/codec.h"
#include "files/settings_v31a.h"
#include "files/settings_v400.h"
#include "platform/fs.h"
#include "shell/object_coords.h"

using namespace chartwrite;

namespace {

// Puts the current chart out field by field through the shared chartwrite helpers, which are given
// this layout and the version's own settings and task-line writers. WriteChartV31A prepares page
// geometry and object boxes, then hands WriteChartBodyV31A to the buffered writer; the body does
// the leading blocks first and the free-text extras last. A failed write stops the work at once
// and travels up as false or -1.
constexpr ChartLayout kLayout = ChartLayout::V31A;

// One symbol record; a symbol number outside the chart's records writes a blank symbol,
// so that the file stays in step.
bool writeSymbol(const SCHED& s, int32_t sym, HFILE h) {
    SYM1 a;
    SYM2 b;
    BlankSymbol(a, b);
    char text[kSymbolTextBuffer] = {};
    if (sym >= 0) {
        a = s.lpSym1[sym];
        b = s.lpSym2[sym];
        GetSymbolText(sym, text);
    }
    // The third record goes in empty because this layout stores neither the minute nor links 3 to
    // 5.
    return WriteSymbolNumbers(a, b, SYM3{}, kLayout, h) && PutText(text, kSymbolTextFieldMax, h);
}

bool writeTaskLine(SCHED& s, const ChartExtent& e, int n, HFILE h) {
    char text[kCellTextBuffer];
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < 5; ++column) {
            // Emptied for each cell, so that the text of the cell before cannot be written twice.
            text[0] = '\0';
            GetCellText(column, n, text, side);
            if (!PutText(text, kCellTextFieldMax, h)) return false;
        }
    TASKLINE& t = s.lpTaskLines[n];
    if (!WriteLineWords(t, h)) return false;
    // The number tells the reader how many symbol records follow: 2 means three, for positions 0
    // to 2, and a negative number means none.
    const int last = LastSymbolPosition(t);
    if (!PutInt(last, h)) return false;
    for (int p = 0; p <= last; ++p)
        if (!writeSymbol(s, e.SymbolAt(s, n, p), h)) return false;
    return true;
}

} // namespace

int16_t WriteFreeTextsV31A(FREETEXTOBJ* texts, HFILE h) {
    return WriteFreeTexts(texts, " ", h);
}
int16_t WriteFreeTextLinesV31A(FREETEXTOBJ* texts, HFILE h) {
    return WriteFreeTextLines(texts, h);
}
int16_t WriteFreeTextExtrasV31A(FREETEXTOBJ* texts, HFILE h) {
    return WriteFreeTextExtras(texts, kLayout, h);
}

int16_t WriteChartBodyV31A(HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    if (WriteLeadingBlocks(kTagV31A, WriteSettingsV31A, writeTaskLine, " ", h) < 0) return -1;
    return WriteChartFreeTextExtras(kLayout, h) < 0 ? -1 : 0;
}

int16_t WriteChartV31A(HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    RestorePageGeometry();
    ObjectsToPageCoords();
    const int16_t result = WriteChartBuffered(WriteChartBodyV31A, h);
    // Runs after a failed write too, which is why the result is held back until here.
    if (lpSched->bFrozen) ObjectsToAreaCoords();
    return result;
}
