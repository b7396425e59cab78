// Lines and links can come from damaged files: random values in nLastSym, link lines
// and positions, connector targets and text references must not make any line-editing
// operation crash or read outside a block (the sanitizer build checks the reads). The
// results are not checked.
#include "core/cut_copy_lines.h"
#include "core/line_edit.h"
#include "core/paste_lines.h"
#include "tests/core/line_edit_random_chart.h"
#include "tests/kit/boxes.h"
#include "tests/kit/line_layout.h"
#include "tests/kit/link_graph.h"
#include "tests/kit/snapshot.h"

namespace {

using namespace linetest;

int16_t wild16(std::mt19937& rng) {
    static const int16_t special[] = {-32768, -200, -2, -1, 0, 1, 127, 128, 999, 7999, 8000, 32767};
    switch (rng() % 3) {
    case 0: return special[rng() % std::size(special)];
    case 1: return static_cast<int16_t>(rng() % 140) ;
    default: return static_cast<int16_t>(rng());
    }
}

int32_t wild32(std::mt19937& rng) {
    static const int32_t special[] = {INT32_MIN, -1, 0, 1, 2, 40, 49, 50, 1 << 20, INT32_MAX};
    return rng() % 2 ? special[rng() % std::size(special)] : static_cast<int32_t>(rng());
}

// Writes random values into the chart's line and symbol records.
void damage(std::mt19937& rng) {
    SCHED& s = *lpSched;
    LockChartBlocks();
    for (int n = 0; n <= s.nLastLine; ++n) {
        TASKLINE& t = s.lpTaskLines[n];
        if (rng() % 3 == 0) t.nLastSym = wild16(rng);
        for (int i = 0; i < 5; ++i) {
            if (rng() % 6 == 0) t.lLeftTextOff[static_cast<size_t>(i)] = wild32(rng);
            if (rng() % 6 == 0) t.nLeftTextLen[static_cast<size_t>(i)] = wild16(rng);
            if (rng() % 6 == 0) t.lRightTextOff[static_cast<size_t>(i)] = wild32(rng);
            if (rng() % 6 == 0) t.nRightTextLen[static_cast<size_t>(i)] = wild16(rng);
        }
    }
    for (int32_t sym = 0; sym <= s.nLastSymbol; ++sym) {
        SYM2& b = s.lpSym2[sym];
        TaskLinkRef links[kLinksPerSymbol];
        SymbolLinks(s, sym, links);
        for (auto& l : links) {
            if (rng() % 4 == 0) *l.line = wild16(rng);
            if (rng() % 4 == 0) *l.pos = wild16(rng);
        }
        if (rng() % 4 == 0) b.nNextSym = wild16(rng);
        if (rng() % 4 == 0) b.nNextSym2 = wild16(rng);
        if (rng() % 5 == 0) b.nSymTextOff = wild32(rng);
        if (rng() % 5 == 0) b.nSymTextLen = wild16(rng);
    }
    UnlockChartBlocks();
}

void randomSelection(std::mt19937& rng) {
    SCHED& s = *lpSched;
    const int count = 1 + static_cast<int>(rng() % 50);
    for (int i = 0; i < count; ++i)
        s.aSelLines[static_cast<size_t>(i)] = rng() % 5 ? static_cast<int16_t>(rng() % (s.nLastLine + 1)) : wild16(rng);
    s.nSelLineLast = static_cast<int16_t>(count - 1);
    s.Select_LineNo = rng() % 4 ? static_cast<int16_t>(rng() % (s.nLastLine + 2)) : wild16(rng);
}

void layout(SCHED& s) {
    s.nLinesTop = 0;
    s.nLinesBottom = 9250;
    s.dLineSpacing = 100;
    s.lScaleNumY = s.lScaleDenY = 1;
    kit::LayoutCurrentPage();
}

// One operation on the damaged chart.
void runOperation(int op, std::mt19937& rng) {
    SCHED& s = *lpSched;
    randomSelection(rng);
    layout(s);
    const int y = static_cast<int>(rng() % 1200) - 100;
    char text[kCellTextBuffer];
    switch (op) {
    case 0: DeleteLinesCommand(); break;
    case 1: CutCopyLinesCommand(0); break;
    case 2: CutCopyLinesCommand(1); break;
    case 3: PasteLinesClick(y); break;
    case 4: InsertLineCommand(rng() % 2 ? 1 : -1); break;
    case 5:
        LockChartBlocks();
        MoveTaskLine(wild16(rng), wild16(rng));
        MoveTaskLine(static_cast<int>(rng() % (s.nLastLine + 1)), static_cast<int>(rng() % (s.nLastLine + 1)));
        RenumberLinksForInsert(static_cast<int>(rng() % (s.nLastLine + 1)));
        UnlockChartBlocks();
        break;
    default:
        for (int n = 0; n <= s.nLastLine; ++n)
            for (int e = 0; e < 10; ++e) GetCellText(e % 5, n, text, e / 5);
        for (int32_t sym = -1; sym <= s.nLastSymbol + 1; ++sym) GetSymbolText(sym, text);
        for (int n = 0; n <= s.nLastLine; n += 3) {
            std::string t = RandomText(rng, 30);
            SetCellText(static_cast<int>(rng() % 5), n, t.data(), static_cast<int>(rng() % 2));
        }
        UnlockChartBlocks();
        break;
    }
}

// The readers of the tests must survive the damage too.
void runChecks() {
    kit::LinkGraph();
    kit::CaptureChart();
}

TEST(LineEditBadState, DamagedLinesAndLinksNeverCrashAnOperation) {
    kit::AcceptAllBoxes();
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        // Each operation on a freshly damaged chart, with a buffer filled from it...
        for (int op = 0; op < 7; ++op) {
            kit::ScopedChart chart;
            BuildRandomChart(seed, {.minLines = 6, .maxLines = 14, .maxSymbols = 4, .links = 25});
            SelectLines(RandomSelection(rng, chart->nLastLine, 3));
            CutCopyLinesCommand(1);
            damage(rng);
            runOperation(op, rng);
            // ...and a buffer cut from the damaged chart.
            CutCopyLinesCommand(0);
            runOperation(3, rng);
            runChecks();
        }
        // Then all of them, one after another, on one chart.
        kit::ScopedChart chart;
        BuildRandomChart(seed + 1000, {.minLines = 6, .maxLines = 14, .maxSymbols = 4, .links = 25});
        for (int round = 0; round < 20; ++round) {
            damage(rng);
            runOperation(static_cast<int>(rng() % 7), rng);
        }
        runChecks();
    }
}

} // namespace
