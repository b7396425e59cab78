// The writer of KV400 chart files and embedded streams.
#include "files/chart_v400.h"

#include "chartwin/drawobj.h"
#include "chartwin/page_geometry.h"
#include "core/chart_blocks.h"
#include "core/chart_extent.h"
#include "core/current_chart.h"
#include "core/record_sizes.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "files/chart_write_common.h"
#include "files/codec.h"
#include "files/settings_v400.h"
#include "platform/fs.h"
#include "shell/object_coords.h"

#include <algorithm>
#include <cstring>
#include <string_view>

using namespace chartwrite;

namespace {

// Writes the current chart as the KV400 sequence of blocks, to a file or a stream. WriteChartV400
// prepares the object boxes and page geometry and runs WriteChartBodyV400, which leaves blocks 1
// to 7 to WriteLeadingBlocks and then adds the object lists, the free-text extras and the task
// links. Blocks 5 and 12 must walk the same lines and symbol positions, since the reader pairs
// them by order alone.
constexpr ChartLayout kLayout = ChartLayout::V400;

// One symbol record; a symbol number outside the chart's records writes a blank symbol,
// so that the file stays in step.
bool writeSymbol(SCHED& s, int32_t sym, HFILE h) {
    SYM1 a;
    SYM2 b;
    BlankSymbol(a, b);
    SYM3 c{};
    // Stays empty for a blank symbol. A view owns no characters, so the chart's text must stay in
    // place until PutView has written it.
    std::string_view text;
    if (sym >= 0) {
        a = s.lpSym1[sym];
        b = s.lpSym2[sym];
        c = s.lpSym3[sym];
        text = SymbolTextView(s, sym);
    }
    return WriteSymbolNumbers(a, b, c, kLayout, h) && PutView(text, kSymbolTextFieldMax, h);
}

bool writeTaskLine(SCHED& s, const ChartExtent& e, int n, HFILE h) {
    TASKLINE& t = s.lpTaskLines[n];
    for (int element = 0; element < 10; ++element)
        if (!PutView(CellTextView(s, t, element), kCellTextFieldMax, h)) return false;
    if (!WriteLineWords(t, h)) return false;
    // Left and right alternate column by column, as the reader expects: it takes value 2k as the
    // left alignment of column k and value 2k + 1 as the right, so the eighth value is the right
    // one of column 3.
    for (int k = 0; k < 5; ++k)
        if (!PutInt(t.nLeftAlign[k], h) || !PutInt(t.nRightAlign[k], h)) return false;
    // The reader remembers this number for each line, because it also tells how many link records
    // block 12 holds for that line.
    const int last = LastSymbolPosition(t);
    if (!PutInt(last, h)) return false;
    for (int p = 0; p <= last; ++p)
        if (!writeSymbol(s, e.SymbolAt(s, n, p), h)) return false;
    return true;
}

// One object list. A circle keeps its top in word 1 and its left in word 2; the file has
// left before top for every kind.
bool writeObjects(SCHED& s, DRAWOBJKIND kind, HFILE h) {
    struct List {
        int16_t SCHED::*locked;
        void (*lock)();
        void (*unlock)();
        DRAWOBJ* SCHED::*records;
        int16_t SCHED::*last;
        int32_t SCHED::*bytes;
    };
    // Indexed by kind, so the rows must keep the order of the DRAWOBJKIND values.
    static const List lists[] = {
        {&SCHED::bLineObjsLocked, LockLineObjects, UnlockLineObjects, &SCHED::lpLineObjs,
         &SCHED::nLineObjLast, &SCHED::dwBytesLineObjs},
        {&SCHED::bBoxObjsLocked, LockBoxObjects, UnlockBoxObjects, &SCHED::lpBoxObjs,
         &SCHED::nBoxObjLast, &SCHED::dwBytesBoxObjs},
        {&SCHED::bCircleObjsLocked, LockCircleObjects, UnlockCircleObjects, &SCHED::lpCircleObjs,
         &SCHED::nCircleObjLast, &SCHED::dwBytesCircleObjs},
    };
    const List& l = lists[kind];
    // The lock flag is read before l.lock() can change it, so that a list the caller already had
    // locked can be told from one locked here.
    const auto unlock = LockedWith(s.*l.locked != 0, l.unlock);
    l.lock();
    // The index is held within the memory the list really has: a last index of 9 with room for 6
    // records becomes 5.
    const int last = std::min<int>(s.*l.last, RecordsIn(s.*l.bytes, kDrawObjBytes) - 1);
    // An empty list is written as -1, and the reader's loop from 0 to that number then reads no
    // object.
    if (!PutInt(std::max(last, -1), h)) return false;
    for (int i = 0; i <= last; ++i) {
        DRAWOBJ& o = (s.*l.records)[i];
        const int words[] = {o.nDOPage(),   o.nDOLeft(kind), o.nDOTop(kind), o.nDORight(),
                             o.nDOBottom(), o.nDOColor(),    o.nDOPattern(), o.nDOEndsOrBorder()};
        for (int w : words)
            if (!PutInt(w, h)) return false;
    }
    return true;
}

// Block 12: links 3..5 of every symbol, line by line, in position order.
bool writeTaskLinks(SCHED& s, const ChartExtent& e, int L, HFILE h) {
    for (int n = 0; n <= L; ++n)
        if (!WriteLineLinksV400(s, e, n, h)) return false;
    return true;
}

} // namespace

bool WriteLineLinksV400(SCHED& s, const ChartExtent& e, int n, HFILE h) {
    // Taken the same way as in writeTaskLine; if the two differed, the links after this line would
    // go to the wrong symbols.
    const int last = LastSymbolPosition(s.lpTaskLines[n]);
    for (int p = 0; p <= last; ++p) {
        const int32_t sym = e.SymbolAt(s, n, p);
        SYM3 c{};
        // A position without a valid symbol still writes its nine words, with lines and positions
        // of -1 for no link. A line whose last position is 2 therefore always takes 27 words.
        c.nLink3Line = c.nLink3Sym = c.nLink4Line = c.nLink4Sym = c.nLink5Line = c.nLink5Sym = -1;
        if (sym >= 0) c = s.lpSym3[sym];
        const int words[] = {c.nLink3Line, c.nLink3Sym, c.nLink3Style, c.nLink4Line, c.nLink4Sym,
                             c.nLink4Style, c.nLink5Line, c.nLink5Sym, c.nLink5Style};
        for (int w : words)
            if (!PutInt(w, h)) return false;
    }
    return true;
}

bool WriteTaskLineV400(SCHED& s, const ChartExtent& e, int n, HFILE h) { return writeTaskLine(s, e, n, h); }

int16_t WriteFreeTextsV400(FREETEXTOBJ* texts, HFILE h) {
    return WriteFreeTexts(texts, "  ", h);
}
int16_t WriteFreeTextLinesV400(FREETEXTOBJ* texts, HFILE h) {
    return WriteFreeTextLines(texts, h);
}
int16_t WriteFreeTextExtrasV400(FREETEXTOBJ* texts, HFILE h) {
    return WriteFreeTextExtras(texts, kLayout, h);
}

int16_t WriteChartBodyV400(HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    SCHED& s = *lpSched;
    // Blocks 1 to 7.
    const int L = WriteLeadingBlocks(kTagV400, WriteSettingsV400, writeTaskLine, "  ", h);
    if (L < 0) return -1;
    // Blocks 8 to 11.
    for (DRAWOBJKIND kind : {DRAWOBJ_LINE, DRAWOBJ_BOX, DRAWOBJ_CIRCLE})
        if (!writeObjects(s, kind, h)) return -1;
    if (WriteChartFreeTextExtras(kLayout, h) < 0) return -1;
    // Block 12.
    const bool blocksWereLocked = s.bBlocksLocked != 0;
    LockChartBlocks();
    // The flag is tested first because locking can fail; the extent and the links are only touched
    // once the blocks are locked. L is the last line's index, so line L is included.
    const bool ok = s.bBlocksLocked && writeTaskLinks(s, CurrentChartExtent(s), L, h);
    // Blocks that were locked on entry stay locked for the caller.
    if (!blocksWereLocked) UnlockChartBlocks();
    return ok ? 0 : -1;
}

int16_t WriteChartV400(HFILE h) {
    if (!bChartLocked || !lpSched) return -1;
    ObjectsToPageCoords();
    RestorePageGeometry();
    // Only a file goes through the buffered writer; for a stream the body runs directly.
    const int16_t result = bWriteToStream ? WriteChartBodyV400(h) : WriteChartBuffered(WriteChartBodyV400, h);
    // Done whatever the result, so a failed save does not leave a frozen chart with page-relative
    // boxes.
    if (lpSched->bFrozen) ObjectsToAreaCoords();
    return result;
}
