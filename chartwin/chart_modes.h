// The chart window's tool modes, selection kinds and undo kinds, as held in the chart
// record's nTool, nSelKind and nUndoKind.
#pragma once

#include <cstdint>

enum TOOLMODE : int16_t {
    TOOL_SELECT = 0,  // lines, symbols, texts
    TOOL_OBJECTS = 1, // pick line, box and circle objects
    TOOL_TEXT = 2,    // free-form text
    TOOL_LINE = 3,    // draw a line object
    TOOL_BOX = 4,
    TOOL_CIRCLE = 5,
};

enum SELKIND : int16_t {
    SEL_NONE = -1,
    SEL_LINE = 1,
    SEL_SYMBOL = 2,
    SEL_LEGEND = 3,
    SEL_TITLE1 = 4,
    SEL_TITLE2 = 5,
    SEL_HEADROW1 = 6,
    SEL_HEADROW2 = 7,
    SEL_PAGENUMBER = 8,
    SEL_ASOFDATE = 9,
    SEL_HEADROW3 = 10,
    SEL_TITLE3 = 11,
    SEL_COLHEADING = 12,
    SEL_HEADROW4 = 15,
    SEL_BOTTOMROW1 = 21,
    SEL_BOTTOMROW2 = 22,
    SEL_BOTTOMROW3 = 23,
    SEL_BOTTOMROW4 = 24,
    SEL_GRAPHIC = 25,
    SEL_FREETEXT = 30,
    SEL_LINEOBJ = 31,
    SEL_BOXOBJ = 32,
    SEL_CIRCLEOBJ = 33,
    SEL_COLUMN = 40,
};

enum UNDOKIND : int16_t {
    UNDO_NONE = -1,
    UNDO_SYMBOLMOVE = 0,
    UNDO_LINEMOVE = 1,
    UNDO_BOXMOVE = 2,
    UNDO_CIRCLEMOVE = 3,
    UNDO_FREETEXTMOVE = 4,
    UNDO_GRAPHICMOVE = 5,
    UNDO_COLUMNWIDTH = 6,
    UNDO_COLUMNDELETE = 7,
    UNDO_FREETEXTDELETE = 8,
    UNDO_SYMBOLDELETE = 9,
};
