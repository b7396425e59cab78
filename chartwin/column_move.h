// Moving a text column, with everything that belongs to it, to another place on its own
// side or across the date area. A column's unit (width, text heap with its used length,
// allocated size and locked pointer, definition, cell alignment) and its cell in every
// task line travel together; texts are never copied.
#pragma once

#include "platform/base.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// One line's cell of one column, as the column move and the column-delete undo keep it.
struct CELLSAVE {
    int32_t lTextOff; // -1 no text
    int16_t nAlign;   // -1 the column's alignment
    int16_t nTextLen;
};
static_assert(sizeof(CELLSAVE) == 8);
inline constexpr int32_t kCellSaveBytes = 8;

// A block of CELLSAVE records reached through a byte pointer: record i read and written
// whole, wherever the block lies.
struct CellSaveBlock {
    BYTE* bytes;
    CELLSAVE get(size_t i) const {
        CELLSAVE c;
        std::memcpy(&c, bytes + i * sizeof(CELLSAVE), sizeof c);
        return c;
    }
    void set(size_t i, const CELLSAVE& c) const { std::memcpy(bytes + i * sizeof(CELLSAVE), &c, sizeof c); }
};

// Moves column fromSide/fromColumn to toSide/toColumn (sides 0 left, 1 right; indexes
// 0..4 outward from the date area). 1 when done; 0 after message 45 when a move into a
// full side cannot have its temporary block (nothing changed). Neither redraws nor marks
// the chart modified. Arguments outside those ranges do nothing (0).
int16_t MoveColumn(int16_t toSide, int16_t toColumn, int16_t fromSide, int16_t fromColumn);

// What a column operation does to one place's cell in every line within the same pass as
// its move, before the cells move: none; keep the cell in record l of `block` and empty it
// (a delete); or put record l back, an empty cell past the block's `records` or for a
// record that would reach past `used` (an undo).
struct ColumnLineEdit {
    enum Kind { None, KeepAndEmpty, Restore } kind = None;
    int side = -1, index = -1;
    BYTE* block = nullptr;
    size_t records = 0;
    int32_t used = 0;
};
// MoveColumn with that edit of every line inside its one pass over the lines.
int16_t MoveColumnWithLines(int16_t toSide, int16_t toColumn, int16_t fromSide, int16_t fromColumn,
                            const ColumnLineEdit& edit);
// The edit alone, in a pass of its own (for a column that does not move).
void EditColumnLines(const ColumnLineEdit& edit);

// How many task lines a pass over the cells covers: lines 0..nLastLine, within the line
// block (0 without a chart or lines).
int ColumnLinesToPass();
