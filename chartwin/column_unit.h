// The places of the ten text columns in the chart record: what moves with a column (its
// unit) and each task line's cell of it, read and written by side and index.
#pragma once

#include "chartwin/column_move.h"
#include "core/records.h"
#include "core/sched.h"

namespace columns {

// Rows of one column place. `locked` is the heap's locked pointer, which follows the
// handle while the chart blocks are locked.
struct Unit {
    float width = 0;
    HGLOBAL heap{};
    char* locked = nullptr;
    int32_t used = 0;
    int32_t bytes = 0;
    COLUMNDEF def{};
    int16_t cellAlign = 0;
};

inline bool ValidPlace(int side, int index) { return (side == 0 || side == 1) && index >= 0 && index < 5; }
inline int Element(int side, int index) { return side * 5 + index; }

inline float& Width(SCHED& s, int side, int i) { return side == 0 ? s.fLeftColWidth[i] : s.fRightColWidth[i]; }
inline COLUMNDEF& Def(SCHED& s, int side, int i) { return side == 0 ? s.aLeftCols[i] : s.aRightCols[i]; }
inline int16_t& CellAlign(SCHED& s, int side, int i) {
    return side == 0 ? s.aLeftColCellAlign[i] : s.aRightColCellAlign[i];
}

inline Unit ReadUnit(SCHED& s, int side, int i) {
    const int e = Element(side, i);
    return Unit{Width(s, side, i), s.hColumnText[e], s.lpColumnText[e], s.ColumnTextLen[e],
                s.dwBytesColumnText[e], Def(s, side, i), CellAlign(s, side, i)};
}
inline void WriteUnit(SCHED& s, int side, int i, const Unit& u) {
    const int e = Element(side, i);
    Width(s, side, i) = u.width;
    s.hColumnText[e] = u.heap;
    s.lpColumnText[e] = u.locked;
    s.ColumnTextLen[e] = u.used;
    s.dwBytesColumnText[e] = u.bytes;
    Def(s, side, i) = u.def;
    CellAlign(s, side, i) = u.cellAlign;
}

inline CELLSAVE ReadCell(const TASKLINE& t, int side, int i) {
    return side == 0 ? CELLSAVE{t.lLeftTextOff[i], t.nLeftAlign[i], t.nLeftTextLen[i]}
                     : CELLSAVE{t.lRightTextOff[i], t.nRightAlign[i], t.nRightTextLen[i]};
}
inline void WriteCell(TASKLINE& t, int side, int i, const CELLSAVE& c) {
    if (side == 0) {
        t.lLeftTextOff[i] = c.lTextOff;
        t.nLeftAlign[i] = c.nAlign;
        t.nLeftTextLen[i] = c.nTextLen;
    } else {
        t.lRightTextOff[i] = c.lTextOff;
        t.nRightAlign[i] = c.nAlign;
        t.nRightTextLen[i] = c.nTextLen;
    }
}

// Locks the chart blocks for one pass and unlocks them after it unless they were locked
// before.
class BlocksForPass {
  public:
    BlocksForPass();
    ~BlocksForPass();
    BlocksForPass(const BlocksForPass&) = delete;
    BlocksForPass& operator=(const BlocksForPass&) = delete;

  private:
    bool mine_;
};

} // namespace columns
