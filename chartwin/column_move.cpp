#include "chartwin/column_move.h"

#include "chartwin/column_unit.h"
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "platform/mem.h"
#include "platform/msgbox.h"
#include "shell/program_state.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace columns {

BlocksForPass::BlocksForPass() : mine_(bChartLocked && lpSched && !lpSched->bBlocksLocked) { LockChartBlocks(); }
BlocksForPass::~BlocksForPass() {
    if (mine_) UnlockChartBlocks();
}

} // namespace columns

using namespace columns;

namespace {

constexpr UINT kMsgNoMemory = 45;

SCHED* chart() { return bChartLocked ? lpSched : nullptr; }

bool zeroWidth(const SCHED& s, int side, int i) {
    return side == 0 ? s.nColLeftX[i] == s.nColRightX[i] : s.nRColLeftX[i] == s.nRColRightX[i];
}

// Where each place takes its rows from, as places 0..9 of the state before the move:
// `from` gives the unit and the cells; `settingsFrom` the width, definition and cell
// alignment (different only at the emptied place of a move into a side with room, which
// is then also cleared).
struct Plan {
    std::array<int, 10> from{};
    std::array<int, 10> settingsFrom{};
    int cleared = -1;
    Plan() {
        for (int k = 0; k < 10; ++k) from[k] = settingsFrom[k] = k;
    }
    void take(int side, int i, int fromSide, int fromIndex) {
        from[Element(side, i)] = settingsFrom[Element(side, i)] = Element(fromSide, fromIndex);
    }
};

// The source side closes its gap toward the date area: indexes 0..3 get the units other
// than d in their order, starting at index `first`.
void closeGap(Plan& p, int S, int d, int first) {
    int k = first;
    for (int i = 0; i < 5; ++i)
        if (i != d) p.take(S, k++, S, i);
}

void showMoveBox(const SCHED& s, int S, int d, int T, int c) {
    const char* format = "Side %d, Column %d moved to Side %d, Column %d";
    const int n = std::snprintf(nullptr, 0, format, S, d, T, c);
    std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, S, d, T, c);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    MessageBox(s.hwndMainPane, text.c_str(), "Column Move", MB_OK);
}

// The edit of one line's cell of the edited place, on the line's copy of its cells.
inline void editCell(const ColumnLineEdit& e, const CellSaveBlock& block, size_t l, int32_t& off, int16_t& align,
                     int16_t& len) {
    if (e.kind == ColumnLineEdit::KeepAndEmpty) {
        if (l < e.records) block.set(l, CELLSAVE{off, align, len});
        off = -1;
        len = 0;
        return;
    }
    if (l < e.records) {
        const CELLSAVE c = block.get(l);
        align = c.nAlign;
        off = c.lTextOff;
        len = c.nTextLen;
        // A cell that would reach outside the restored text is kept empty.
        if (off >= 1 && len > 0 && int64_t{off} + len - 1 <= e.used) return;
    }
    off = -1;
    len = 0;
}

} // namespace

void EditColumnLines(const ColumnLineEdit& edit) {
    SCHED* ps = chart();
    if (!ps || !ValidPlace(edit.side, edit.index) || edit.kind == ColumnLineEdit::None) return;
    SCHED& s = *ps;
    BlocksForPass pass;
    const CellSaveBlock block{edit.block};
    const int n = s.bBlocksLocked ? ColumnLinesToPass() : 0;
    for (int l = 0; l < n; ++l) {
        CELLSAVE c = ReadCell(s.lpTaskLines[l], edit.side, edit.index);
        editCell(edit, block, static_cast<size_t>(l), c.lTextOff, c.nAlign, c.nTextLen);
        WriteCell(s.lpTaskLines[l], edit.side, edit.index, c);
    }
}

int ColumnLinesToPass() {
    const SCHED* s = chart();
    if (!s || !s->hTaskLines) return 0;
    return std::max(0, std::min<int>(s->nLastLine, TaskLineRecords() - 1) + 1);
}

int16_t MoveColumn(int16_t toSide, int16_t toColumn, int16_t fromSide, int16_t fromColumn) {
    return MoveColumnWithLines(toSide, toColumn, fromSide, fromColumn, ColumnLineEdit{});
}

int16_t MoveColumnWithLines(int16_t toSide, int16_t toColumn, int16_t fromSide, int16_t fromColumn,
                            const ColumnLineEdit& edit) {
    const int T = toSide, c = toColumn, S = fromSide, d = fromColumn;
    if (!chart() || !ValidPlace(T, c) || !ValidPlace(S, d)) return 0;
    if (bDiagBoxes) {
        showMoveBox(*chart(), S, d, T, c);
        if (!chart()) return 0;
    }
    SCHED& s = *chart();

    // The units of all ten places before anything changes.
    std::array<Unit, 10> snap;
    for (int k = 0; k < 10; ++k) snap[k] = ReadUnit(s, k / 5, k % 5);

    Plan plan;
    HGLOBAL crossing{}; // the moved column's cells, kept for a move into a full side
    if (T == S) {
        int order[5];
        int n = 0;
        for (int i = 0; i < 5; ++i)
            if (i != d) order[n++] = i;
        for (int k = 4; k > c; --k) order[k] = order[k - 1];
        order[c] = d;
        for (int i = 0; i < 5; ++i) plan.take(S, i, S, order[i]);
    } else {
        int z = -1; // the target side's outermost zero-width place
        for (int i = 0; i < 5; ++i)
            if (zeroWidth(s, T, i)) z = i;
        if (z >= 0) {
            if (z >= c) {
                plan.take(T, c, S, d);
                for (int i = c + 1; i <= z; ++i) plan.take(T, i, T, i - 1);
            } else {
                for (int i = z; i <= c - 2; ++i) plan.take(T, i, T, i + 1);
                plan.take(T, c - 1, S, d);
            }
            closeGap(plan, S, d, 0);
            // The outermost source place becomes empty; it holds the heap and the cells of
            // the column that gave way, so that nothing is lost.
            const int empty = Element(S, 4);
            plan.from[empty] = Element(T, z);
            plan.settingsFrom[empty] = Element(S, 4);
            plan.cleared = empty;
        } else {
            const int lines = ColumnLinesToPass();
            crossing = GlobalAlloc(GHND, static_cast<DWORD>(lines) * kCellSaveBytes);
            BYTE* saved = crossing ? static_cast<BYTE*>(GlobalLock(crossing)) : nullptr;
            if (saved) GlobalUnlock(crossing);
            if (!saved) {
                if (crossing) GlobalFree(crossing);
                ShowMessageById(s.hwndMainPane, kMsgNoMemory, kMessagePlain);
                return 0;
            }
            if (c == 4) {
                plan.take(S, 0, T, 0);
                closeGap(plan, S, d, 1);
                for (int i = 0; i < 4; ++i) plan.take(T, i, T, i + 1);
                plan.take(T, 4, S, d);
            } else {
                closeGap(plan, S, d, 0);
                plan.take(S, 4, T, 4);
                for (int i = c + 1; i < 5; ++i) plan.take(T, i, T, i - 1);
                plan.take(T, c, S, d);
            }
        }
    }

    for (int k = 0; k < 10; ++k) {
        Unit u = snap[plan.from[k]];
        const Unit& set = snap[plan.settingsFrom[k]];
        u.width = set.width;
        u.def = set.def;
        u.cellAlign = set.cellAlign;
        if (k == plan.cleared) {
            u.width = 0.0f;
            std::fill(std::begin(u.def.szColHead1), std::end(u.def.szColHead1), '\0');
            std::fill(std::begin(u.def.szColHead2), std::end(u.def.szColHead2), '\0');
        }
        WriteUnit(s, k / 5, k % 5, u);
    }

    {
        // One pass over the lines: each line's cells take the same permutation as the
        // units; a move into a full side keeps the crossing cell in its record first.
        BlocksForPass pass;
        BYTE* saved = crossing ? static_cast<BYTE*>(GlobalLock(crossing)) : nullptr;
        const CellSaveBlock block{saved};
        const size_t records = saved ? GlobalSize(crossing) / kCellSaveBytes : 0;
        const int moved = Element(T, c), movedFrom = Element(S, d);
        int changed[10], sources[10], nChanged = 0;
        for (int k = 0; k < 10; ++k)
            if (plan.from[k] != k) changed[nChanged] = k, sources[nChanged++] = plan.from[k];
        const int n = s.bBlocksLocked ? ColumnLinesToPass() : 0;
        const int edited = ValidPlace(edit.side, edit.index) ? Element(edit.side, edit.index) : -1;
        const CellSaveBlock editBlock{edit.block};
        for (int l = 0; l < n; ++l) {
            TASKLINE& line = s.lpTaskLines[l];
            int32_t off[10];
            int16_t len[10], align[10];
            for (int i = 0; i < 5; ++i) {
                off[i] = line.lLeftTextOff[i], len[i] = line.nLeftTextLen[i], align[i] = line.nLeftAlign[i];
                off[5 + i] = line.lRightTextOff[i], len[5 + i] = line.nRightTextLen[i],
                        align[5 + i] = line.nRightAlign[i];
            }
            if (edited >= 0 && edit.kind != ColumnLineEdit::None) {
                editCell(edit, editBlock, static_cast<size_t>(l), off[edited], align[edited], len[edited]);
                if (nChanged == 0 || plan.from[edited] == edited)
                    WriteCell(line, edit.side, edit.index, CELLSAVE{off[edited], align[edited], len[edited]});
            }
            const bool keep = saved && static_cast<size_t>(l) < records;
            if (keep) block.set(static_cast<size_t>(l), CELLSAVE{off[movedFrom], align[movedFrom], len[movedFrom]});
            for (int j = 0; j < nChanged; ++j) {
                const int k = changed[j];
                CELLSAVE cell{off[sources[j]], align[sources[j]], len[sources[j]]};
                if (keep && k == moved) cell = block.get(static_cast<size_t>(l));
                WriteCell(line, k / 5, k % 5, cell);
            }
        }
        if (saved) GlobalUnlock(crossing);
    }
    if (crossing) GlobalFree(crossing);
    return 1;
}
