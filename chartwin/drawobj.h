// A line, box or circle object: eight words, kept in the chart's three object lists and
// stored in chart files word by word as they are.
#pragma once

#include <array>
#include <cstdint>

// Which list an object belongs to. A circle keeps its top before its left.
enum DRAWOBJKIND { DRAWOBJ_LINE, DRAWOBJ_BOX, DRAWOBJ_CIRCLE };

struct DRAWOBJ : std::array<int16_t, 8> {
    // Words 0..7: page; left (top in a circle); top (left in a circle); right; bottom;
    // then the three attribute words in the order the attribute dialogs use.
    int16_t& nDOPage() { return (*this)[0]; }
    int16_t& nDOLeft(DRAWOBJKIND kind) { return (*this)[kind == DRAWOBJ_CIRCLE ? 2 : 1]; }
    int16_t& nDOTop(DRAWOBJKIND kind) { return (*this)[kind == DRAWOBJ_CIRCLE ? 1 : 2]; }
    int16_t& nDORight() { return (*this)[3]; }
    int16_t& nDOBottom() { return (*this)[4]; }
    int16_t& nDOColor() { return (*this)[5]; }
    int16_t& nDOPattern() { return (*this)[6]; }
    int16_t& nDOEndsOrBorder() { return (*this)[7]; }

    // The attribute words by what they mean for each kind.
    int16_t& lineColor() { return (*this)[5]; }     // line: colour
    int16_t& linePattern() { return (*this)[6]; }   // line: pattern 0..3
    int16_t& lineEnds() { return (*this)[7]; }      // line: ends 0..6
    int16_t& backColor() { return (*this)[5]; }     // box, circle: background 0..19 (19 Null)
    int16_t& borderColor() { return (*this)[6]; }   // box, circle: border colour 0..18
    int16_t& borderPattern() { return (*this)[7]; } // box, circle: pattern 0..3
};
