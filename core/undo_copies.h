// The undo copies of the move and resize operations, kept in the chart record's
// aUndoMove words: for each kind of object the four words of its rectangle before the
// change and the object's index. The words are in the order the object stores them
// (a circle keeps top, left, right, bottom; a picture left, top, right, bottom). The
// layout is the program's own and is never saved.
#pragma once

#include "core/sched.h"

#include <cstdint>

struct UndoRect {
    int16_t* words;
    // The rectangle's words 0..3.
    int16_t& coord(int i) const { return words[i]; }
    int16_t& index() const { return words[4]; }
};

// Five words each, from word 0: line, box, circle, free text, picture.
inline constexpr int kUndoRectWords = 5;
inline UndoRect UndoRectAt(SCHED& s, int slot) { return UndoRect{s.aUndoMove.data() + slot * kUndoRectWords}; }
inline UndoRect aUndoLineRect(SCHED& s) { return UndoRectAt(s, 0); }
inline UndoRect aUndoBoxRect(SCHED& s) { return UndoRectAt(s, 1); }
inline UndoRect aUndoCircleRect(SCHED& s) { return UndoRectAt(s, 2); }
inline UndoRect aUndoFreeTextRect(SCHED& s) { return UndoRectAt(s, 3); }
inline UndoRect aUndoPictureRect(SCHED& s) { return UndoRectAt(s, 4); }
static_assert(5 * kUndoRectWords <= static_cast<int>(sizeof(SCHED::aUndoMove) / sizeof(int16_t)));

#include <bit>

// The column-width undo after the five rectangles: the old width (its float's bit
// pattern in two words), the side and the index of the column.
struct UndoColumnWidthCopy {
    int16_t* words;
    float width() const {
        const uint32_t bits = static_cast<uint32_t>(static_cast<uint16_t>(words[0])) |
                              static_cast<uint32_t>(static_cast<uint16_t>(words[1])) << 16;
        return std::bit_cast<float>(bits);
    }
    void setWidth(float w) const {
        const uint32_t bits = std::bit_cast<uint32_t>(w);
        words[0] = static_cast<int16_t>(bits & 0xFFFFu);
        words[1] = static_cast<int16_t>(bits >> 16);
    }
    int16_t& side() const { return words[2]; }
    int16_t& index() const { return words[3]; }
};
inline UndoColumnWidthCopy aUndoColumnWidth(SCHED& s) {
    return UndoColumnWidthCopy{s.aUndoMove.data() + 5 * kUndoRectWords};
}
static_assert(5 * kUndoRectWords + 4 <= static_cast<int>(sizeof(SCHED::aUndoMove) / sizeof(int16_t)));
