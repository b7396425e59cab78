// A chart fixture for the line-editing tests: lines named by their first left cell,
// selections, and reading back texts, links and the paste buffer.
#pragma once

#include "chartwin/chart_modes.h"
#include "core/cut_copy_lines.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/paste_buffer.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/text_store.h"
#include "tests/kit/builder.h"
#include "tests/kit/chart_fixture.h"
#include "tests/kit/line_layout.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace linetest {

// The text of a cell (element 0..9) of line n of the current chart.
inline std::string CellText(int n, int element = 0) {
    char buffer[kCellTextBuffer];
    if (!GetCellText(element % 5, n, buffer, element / 5)) return "<none>";
    return buffer;
}

// The first left cell of lines 0..nLastLine; leaves the task blocks unlocked.
inline std::vector<std::string> LineNames() {
    std::vector<std::string> out;
    for (int n = 0; n <= lpSched->nLastLine; ++n) out.push_back(CellText(n));
    UnlockChartBlocks();
    return out;
}

// Names "L0", "L1", ... for the listed numbers and "" for the rest up to `count`.
inline std::vector<std::string> Names(std::initializer_list<int> numbers, int count) {
    std::vector<std::string> out;
    for (int n : numbers) out.push_back("L" + std::to_string(n));
    while (static_cast<int>(out.size()) < count) out.push_back("");
    return out;
}

// Target line and position of link `slot` (1..5) of the symbol at (line, pos).
inline std::pair<int, int> LinkTarget(int line, int pos, int slot = 1) {
    SCHED& s = *lpSched;
    LockChartBlocks();
    int32_t sym = SymbolAt(s, line, pos);
    std::pair<int, int> out{-2, -2};
    if (sym >= 0) {
        TaskLinkRef links[kLinksPerSymbol];
        SymbolLinks(s, sym, links);
        out = {*links[slot - 1].line, *links[slot - 1].pos};
    }
    UnlockChartBlocks();
    return out;
}

// The selection of lines, in the given order.
inline void Select(std::initializer_list<int> lines) {
    SCHED& s = *lpSched;
    int i = 0;
    for (int n : lines) s.aSelLines[static_cast<size_t>(i++)] = static_cast<int16_t>(n);
    s.nSelLineLast = static_cast<int16_t>(i - 1);
    s.nSelKind = SEL_LINE;
    s.Select_LineNo = i ? s.aSelLines[0] : -1;
}
inline void SelectRange(int first, int last) {
    SCHED& s = *lpSched;
    for (int n = first; n <= last; ++n) s.aSelLines[static_cast<size_t>(n - first)] = static_cast<int16_t>(n);
    s.nSelLineLast = static_cast<int16_t>(last - first);
    s.nSelKind = SEL_LINE;
    s.Select_LineNo = static_cast<int16_t>(first);
}

struct LineEditTest : kit::ChartTest {
    // The current chart: the fixture's, or a chart the test made current.
    SCHED& Cur() { return *lpSched; }
    // Lines 0..last named "L<n>" in their first left cell, each with `symbols` symbols,
    // then the line count normalised.
    void Fill(int last, int symbols = 1) {
        kit::ChartBuilder b;
        b.Lines(last);
        for (int n = 0; n <= last; ++n) {
            b.Cell(n, 0, 0, "L" + std::to_string(n));
            if (symbols) b.Symbols(n, symbols);
        }
        Normalize();
    }
    void Normalize() {
        NormalizeLineCount(1);
        if (Cur().nLastLine < Cur().nLineCapacity) SetTaskLineCapacity(Cur().nLastLine);
        UnlockChartBlocks();
    }
    TASKLINE& Line(int n) { return Cur().lpTaskLines[n]; }

    // Lines laid out one hundred units apart from 50 at a scale of 1:1 without scrolling,
    // so that line i of the current page has its centre at device y 50 + 100 i.
    void Layout() {
        SCHED& s = Cur();
        s.nLinesTop = 0;
        s.nLinesBottom = 9250;
        s.dLineSpacing = 100;
        s.lScaleNumY = s.lScaleDenY = 1;
        s.nScrollY = 0;
        kit::LayoutCurrentPage();
    }

    // Makes lines 0..last exist, reset, with nLastLine = last, in one growth.
    void GrowLines(int last) {
        SCHED& s = Cur();
        const int from = s.nLineCapacity + 1;
        ASSERT_TRUE(SetTaskLineCapacity(last));
        LockChartBlocks();
        for (int n = from; n <= last; ++n) ResetTaskLine(n);
        UnlockChartBlocks();
        s.nLastLine = static_cast<int16_t>(last);
    }

    // Copies the listed lines into the paste buffer.
    void CopyToBuffer(std::initializer_list<int> lines);
};

inline void LineEditTest::CopyToBuffer(std::initializer_list<int> lines) {
    Select(lines);
    bCopyOnly = 1;
    LockChartBlocks();
    ASSERT_TRUE(::CutCopySelectedLines());
    UnlockChartBlocks();
    Cur().nSelLineLast = -1;
    Cur().Select_LineNo = -1;
}

} // namespace linetest
