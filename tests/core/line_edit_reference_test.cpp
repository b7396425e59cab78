// The one-pass forms of delete, cut and paste against a plain reference that follows
// the steps one line at a time: the free-line queue with a link pass per moved line, a
// link pass per cut line, and the link rule and a one-line move per pasted line.
#include "core/cut_copy_lines.h"
#include "core/free_line_queue.h"
#include "core/paste_lines.h"
#include "tests/core/line_edit_random_chart.h"
#include "tests/kit/invariants.h"
#include "tests/kit/line_layout.h"
#include "tests/kit/snapshot.h"

#include <sstream>

namespace {

using namespace linetest;

// ---- The reference ----

template <typename F> void forEachLinkOnUnmarkedLines(SCHED& s, F f) {
    // f gets each link's line and position by reference, so it can rewrite the link in place.
    for (int n = 0; n <= s.nLastLine; ++n) {
        // The bound comes from LastSymbolPosition and not from nLastSym, because a marked line
        // holds kLineDeleteMark there, which is no symbol position.
        for (int p = 0; p <= LastSymbolPosition(s.lpTaskLines[n]); ++p) {
            TaskLinkRef links[kLinksPerSymbol];
            SymbolLinks(s, s.lpSymMap[n].aSymbolNo[p], links);
            for (auto& l : links) f(*l.line, *l.pos);
        }
    }
}

void refMoveTaskLine(SCHED& s, int dest, int src) {
    forEachLinkOnUnmarkedLines(s, [&](int16_t& line, int16_t&) {
        if (line == src) line = static_cast<int16_t>(dest);
    });
    TASKLINE& d = s.lpTaskLines[dest];
    const TASKLINE& f = s.lpTaskLines[src];
    d.nLastSym = f.nLastSym;
    bool text = false;
    for (int i = 0; i < 5; ++i) text = text || f.lLeftTextOff[i] >= 0 || f.lRightTextOff[i] >= 0;
    // A source with neither symbols nor texts hands over nothing but its nLastSym; the other
    // fields of dest stay as they are.
    if (LastSymbolPosition(f) < 0 && !text) return;
    // The vertical coordinates belong to the place and not to the contents, so dest gets its own
    // back after the whole record is assigned.
    const int16_t y = d.nLineY, y2 = d.nLineY2;
    d = f;
    d.nLineY = y;
    d.nLineY2 = y2;
    // Symbols keep their numbers, so the map entries are all that is copied; the caller resets src
    // afterwards.
    for (int p = 0; p <= LastSymbolPosition(d); ++p) s.lpSymMap[dest].aSymbolNo[p] = s.lpSymMap[src].aSymbolNo[p];
}

void refRemoveDeletedLines(SCHED& s) {
    ResetLineQueue();
    // Links to marked lines have to go before the first move, because afterwards the same number
    // can name a surviving line.
    for (int D = 0; D <= s.nLastLine; ++D) {
        if (s.lpTaskLines[D].nLastSym != kLineDeleteMark) continue;
        forEachLinkOnUnmarkedLines(s, [&](int16_t& line, int16_t& pos) {
            if (line == D) line = pos = -1;
        });
    }
    int removed = 0;
    for (int j = 0; j <= s.nLastLine; ++j) {
        if (s.lpTaskLines[j].nLastSym == kLineDeleteMark) {
            PushLineQueue(j);
            ++removed;
            ResetTaskLine(j);
            continue;
        }
        // The queue holds line numbers below j in rising order, so a line moves up to the first
        // gap. Before the first marked line it is empty and lines stay where they are.
        const int c = PopLineQueue();
        if (c == kFreeLineQueueEmpty) continue;
        refMoveTaskLine(s, c, j);
        PushLineQueue(j);
        ResetTaskLine(j);
    }
    const int oldLast = s.nLastLine;
    s.nLastLine = static_cast<int16_t>(s.nLastLine - removed);
    for (int j = s.nLastLine + 1; j <= oldLast; ++j) ResetTaskLine(j);
    if (s.nLastLine < s.nLinesPerPage - 1) {
        s.nLastLine = static_cast<int16_t>(s.nLinesPerPage - 1);
    } else if (s.nCurPage > 1 && s.nCurPage - 1 > nHighestDeletedLine / s.nLinesPerPage) {
        --s.nCurPage;
    }
    s.nSelLineLast = s.Select_LineNo = s.nSelKind = -1;
}

// What follows a removal: normalising, shrinking and keeping the page within the pages.
void refFinishRemoval(SCHED& s) {
    NormalizeLineCount(1);
    UnlockChartBlocks();
    if (s.nLastLine < s.nLineCapacity) SetTaskLineCapacity(s.nLastLine);
    const int pages = (s.nLastLine + s.nLinesPerPage) / s.nLinesPerPage;
    s.nCurPage = static_cast<int16_t>(std::clamp<int>(s.nCurPage, 1, pages));
}

// Marks the selected lines and leaves the links to them to refRemoveDeletedLines. The lock taken
// here is released in refFinishRemoval.
void refDelete(SCHED& s) {
    LockChartBlocks();
    nHighestDeletedLine = -1;
    for (int i = 0; i <= s.nSelLineLast; ++i) {
        const int L = s.aSelLines[static_cast<size_t>(i)];
        s.lpTaskLines[L].nLastSym = kLineDeleteMark;
        nHighestDeletedLine = static_cast<int16_t>(std::max<int>(nHighestDeletedLine, L));
    }
    refRemoveDeletedLines(s);
    refFinishRemoval(s);
}

void refCut(SCHED& s) {
    // Buffered by the copy form of the routine; then each cut line clears the links to
    // it in a pass of its own before it is reset and marked.
    bCopyOnly = 1;
    LockChartBlocks();
    ASSERT_TRUE(CutCopySelectedLines());
    bCopyOnly = 0;
    nHighestDeletedLine = -1;
    for (int i = 0; i <= s.nSelLineLast; ++i) {
        const int L = s.aSelLines[static_cast<size_t>(i)];
        // Lines cut earlier in this loop are already marked and passed over. After the loop no
        // link on a remaining line names a cut line.
        forEachLinkOnUnmarkedLines(s, [&](int16_t& line, int16_t& pos) {
            if (line == L) line = pos = -1; // clearing a link empties line and position
        });
        ResetTaskLine(L);
        s.lpTaskLines[L].nLastSym = kLineDeleteMark;
        nHighestDeletedLine = static_cast<int16_t>(std::max<int>(nHighestDeletedLine, L));
    }
    refRemoveDeletedLines(s);
    refFinishRemoval(s);
}

void refPaste(SCHED& s, int y) {
    LockChartBlocks();
    int n = PastePosition(y);
    ASSERT_GE(n, 0);
    while (s.nLineCapacity < s.nLastLine + nPasteLast + 1) ASSERT_TRUE(AddTaskLine());
    LockChartBlocks();
    for (int k = 0; k <= nPasteLast; ++k) {
        forEachLinkOnUnmarkedLines(s, [&](int16_t& line, int16_t&) {
            if (line >= n) ++line;
        });
        ASSERT_EQ(1, InsertPasteLine(k, n));
        ++s.nLastLine;
        ++n;
    }
    NormalizeLineCount(1);
    UnlockPasteBuffer();
}

// ---- The comparison ----

// The paste buffer's contents.
std::string DescribeBuffer() {
    std::ostringstream os;
    LockPasteBuffer();
    os << "lines " << nPasteLast << " symbols " << nLastPasteSym << "\n";
    for (int k = 0; k <= nPasteLast; ++k) {
        const PASTELINE& b = lpPasteLines[k];
        os << "line " << k << " last " << b.nLastSym << " grid " << b.nGridStyle << " " << b.nGridColor;
        char text[kCellTextBuffer];
        // Five cells on each of two sides: e = 7 asks for cell 2 of the second side.
        for (int e = 0; e < 10; ++e) {
            GetPasteCellText(e % 5, k, text, e / 5);
            os << " [" << text << "]";
        }
        // Text offsets and buffer symbol numbers are followed but not printed, so buffers with the
        // same contents stored at different places compare equal.
        for (int p = 0; p <= b.nLastSym; ++p) {
            const PASTESYM& e = lpPasteSyms[b.aPasteSymNo[p]];
            os << " {" << e.nSymShape << " " << e.nNextSym << " " << e.nNextSym2 << " "
               << (e.nPasteTextOff < 0 ? "" : std::string(lpPasteSymText + e.nPasteTextOff, e.nPasteTextLen)) << "}";
        }
        os << "\n";
    }
    UnlockPasteBuffer();
    return os.str();
}

// Two charts from one seed, equal at the start. BuildRandomChart fills the current chart, hence
// MakeCurrent before each call; ref is current afterwards.
struct Pair {
    kit::ScopedChart fast, ref;
    explicit Pair(unsigned seed) {
        fast.MakeCurrent();
        BuildRandomChart(seed);
        ref.MakeCurrent();
        BuildRandomChart(seed);
    }
};

// Scale 1 and no scrolling, the same for both charts, so one click position must lead to the same
// line in each.
void layout(SCHED& s) {
    s.nLinesTop = 0;
    s.nLinesBottom = 9250;
    s.dLineSpacing = 100;
    s.lScaleNumY = s.lScaleDenY = 1;
    s.nScrollY = 0;
    kit::LayoutCurrentPage();
}

// Steps build on each other: the pair is made once per seed, and each step edits what the steps
// before it left.
TEST(LineEditReference, OnePassFormsEqualTheLineByLineSteps) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Pair charts(seed);
        std::mt19937 rng(seed * 7919u);
        // A failed ASSERT inside a reference helper returns from that helper alone, so the loop
        // condition is what ends the run.
        for (int step = 0; step < 12 && !testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            const int last = charts.fast->nLastLine;
            const std::vector<int> sel = RandomSelection(rng, last, 1 + static_cast<int>(rng() % 12));
            const unsigned op = rng() % 3;
            if (op == 0) {
                for (kit::ScopedChart* c : {&charts.fast, &charts.ref}) {
                    c->MakeCurrent();
                    SelectLines(sel);
                }
                charts.fast.MakeCurrent();
                LockChartBlocks();
                ASSERT_TRUE(DeleteSelectedLines());
                UnlockChartBlocks();
                charts.ref.MakeCurrent();
                refDelete(*charts.ref);
            } else if (op == 1) {
                charts.fast.MakeCurrent();
                SelectLines(sel);
                bCopyOnly = 0;
                LockChartBlocks();
                ASSERT_TRUE(CutCopySelectedLines());
                UnlockChartBlocks();
                // The charts share one paste buffer, so its contents are taken as text before the
                // reference cut fills it again.
                const std::string buffer = DescribeBuffer();
                charts.ref.MakeCurrent();
                SelectLines(sel);
                refCut(*charts.ref);
                EXPECT_EQ(buffer, DescribeBuffer());
            } else {
                const int y = static_cast<int>(rng() % 900) - 50;
                // Ranges from -1, no selected line, to last: with last = 13 the remainder is 0 to
                // 14 and pick is -1 to 13.
                const int pick = static_cast<int>(rng() % static_cast<unsigned>(last + 2)) - 1;
                // The second copy replaces the first, so both pastes use the lines copied from
                // ref. The previous step has shown the charts equal.
                for (kit::ScopedChart* c : {&charts.fast, &charts.ref}) {
                    c->MakeCurrent();
                    SelectLines(sel);
                    bCopyOnly = 1;
                    LockChartBlocks();
                    ASSERT_TRUE(CutCopySelectedLines());
                    UnlockChartBlocks();
                    layout(**c);
                    (*c)->nSelLineLast = -1;
                    (*c)->Select_LineNo = static_cast<int16_t>(pick);
                    if ((*c)->nPageFirstLine > (*c)->nLastLine) (*c)->nCurPage = 1, layout(**c);
                }
                charts.fast.MakeCurrent();
                LockChartBlocks();
                ASSERT_TRUE(PasteLinesAtPoint(y));
                UnlockChartBlocks();
                charts.ref.MakeCurrent();
                refPaste(*charts.ref, y);
            }
            charts.fast.MakeCurrent();
            const kit::Snapshot fast = kit::CaptureChart();
            kit::CheckChartInvariants({.pageRule = true});
            charts.ref.MakeCurrent();
            EXPECT_SAME_CHART(kit::CaptureChart(), fast) << "operation " << op;
        }
        charts.fast.MakeCurrent();
    }
}

} // namespace
