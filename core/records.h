// The records kept in a chart's growable blocks: task lines, the symbol map, the three
// parallel symbol records, free-form text objects and imported pictures.
#pragma once

#include <array>
#include <cstdint>

// Line numbers run from 0 to 7999; a line holds symbols at positions 0 to 127.
constexpr int kMaxLineIndex = 7999;
constexpr int kMaxSymbolPosition = 127;
constexpr int kSymbolsPerLine = 128;
// nLastSym of a line that is being deleted.
constexpr int16_t kLineDeleteMark = 999;
// Number of task links a symbol can hold.
constexpr int kLinksPerSymbol = 5;

// One task line. Column index 0 of each side is the column next to the date area.
struct TASKLINE {
    int16_t nDateOffsetDir;             // current-date offset: -1 none, 0 behind, 1 ahead
    int16_t nDateOffsetDays;            // size of that offset in days, 0..9999
    int16_t nTextColor;                 // cell text colour 0..18; anything else: chart default
    int16_t nTextStyle;                 // 0 plain, 1 bold, 2 italic, 3 bold italic
    int16_t nTextUnderline;             // 1 = underlined
    std::array<int16_t, 5> nLeftAlign;  // per left column: -1 default, 0 left, 1 centre, 2 right
    std::array<int16_t, 5> nRightAlign; // the same for the right columns
    int16_t nTextSize;                  // point size of the cell texts
    int16_t nLineY;                     // y of the line's centre, -1 not laid out
    int16_t nLineY2;                    // second copy of the y position
    int16_t nLastSym;   // position of the last symbol: -1 none, 0..127; 999 while deleted
    int16_t nGridStyle; // grid line type or width 0..4, -1 chart default
    int16_t nGridColor; // grid colour 0..18, -1 chart default
    int16_t nGridLeft;  // grid across the left columns: 1 on, 0 off, -1 chart default
    int16_t nGridRight; // grid across the right columns: the same
    int16_t nGridDate;  // grid across the date area: the same
    int16_t nGridSpare; // a fourth override of the same kind, stored and carried only
    std::array<int32_t, 5> lLeftTextOff;  // offsets of the left cell texts, -1 none
    std::array<int16_t, 5> nLeftTextLen;  // their lengths, 0 none
    std::array<int32_t, 5> lRightTextOff; // the same for the right cells
    std::array<int16_t, 5> nRightTextLen;
};

// The position of a line's last symbol for loops over its positions: -1 (no symbols)
// unless nLastSym lies within 0..127. The deletion mark and damaged values give -1.
inline int LastSymbolPosition(const TASKLINE& line) {
    return line.nLastSym >= 0 && line.nLastSym <= kMaxSymbolPosition ? line.nLastSym : -1;
}

// One row per line: the symbol number at each position of the line.
struct SYMMAP {
    std::array<int32_t, kSymbolsPerLine> aSymbolNo;
};

// The three records of one symbol, indexed by symbol number.
struct SYM1 {
    int16_t nSymTextStyle;     // 0 plain, 1 bold, 2 italic, 3 both
    int16_t nSymTextUnderline; // 1 = underlined
    int16_t nDateHPlace;       // date label across: 0 left, 1 centre, 2 right, -1 palette entry's
    int16_t nTextHPlace;       // text across, the same values
    int16_t nSymShape;         // symbol palette entry 0..15
    int16_t nDateVPlace;       // date label down: 0 above, 1 middle, 2 below, 3 hidden, -1 entry's
    int16_t nTextVPlace;       // text down, the same values
    int16_t nSymTextSize;      // point size of the text, -1 chart default
    int16_t nSymMonth;         // the symbol's date: month,
    int16_t nSymDay;           // day,
    int16_t nSymYear;          // full year
    int16_t nSymDayNo;         // and the low word of its work-day number
    int16_t nSymHour;          // hour 0..24
    int32_t lSymDayNo;         // work-day number of the date; orders a line's symbols
    int16_t bSymMarked;        // work mark of the dependency propagation
};

struct SYM2 {
    float fSymSize;      // size factor 0.1..5.0; 0 = the chart's default size
    int16_t nNextSym;    // horizontal connector 1: target position in the line, -1 none
    int16_t nNextStyle;  // its connector palette entry 0..9
    int16_t nNextSym2;   // horizontal connector 2: target position, -1 none
    int16_t nNextStyle2; // its style 0..9
    int16_t nSymX;       // x in chart units
    int16_t nSymX2;      // second copy of the x position
    int32_t nSymTextOff; // offset of the text in the symbol-text heap, -1 none
    int16_t nSymTextLen; // length of the text, at most 179
    int16_t nLink1Line;  // task link 1: target line, -1 empty
    int16_t nLink1Sym;   // target position in that line's SYMMAP row
    int16_t nLink1Style; // vertical-connector palette entry 0..3
    int16_t nLink2Line;  // task link 2
    int16_t nLink2Sym;
    int16_t nLink2Style;
};

struct SYM3 {
    int32_t lSymMinute; // minute 0..59
    int16_t nLink3Line; // task links 3, 4 and 5, as in SYM2
    int16_t nLink3Sym;
    int16_t nLink3Style;
    int16_t nLink4Line;
    int16_t nLink4Sym;
    int16_t nLink4Style;
    int16_t nLink5Line;
    int16_t nLink5Sym;
    int16_t nLink5Style;
};

// One free-form text object; its text lives in the free-text heap.
struct FREETEXTOBJ {
    int16_t nFTLeft; // box in chart units
    int16_t nFTTop;
    int16_t nFTRight; // widened by the painter to fit the text
    int16_t nFTBottom;
    int16_t nFTLastTextLine;            // last text line (line count - 1), -1 none
    std::array<int16_t, 40> aFTLineLen; // length of each text line
    int16_t nFTPage;                    // page the text shows on, -1 all pages
    int16_t bFTBorder;                  // a border is drawn
    int16_t nFTBackColor;               // background colour; outside 0..18 the chart background
    int16_t nFTTextColor;               // text colour; outside 1..18 the default text colour
    int16_t nFTTextOff;                 // offset of the text in the free-text heap
    int16_t nFTTextLen;                 // length of the text, 0 none, at most 999
    char szFTFont[60];                  // face
    int16_t nFTFontSize;
    int16_t bFTBold;   // bold when > 0
    int16_t bFTItalic; // italic when > 0
    int16_t bFTUnderline;
    int16_t bFTTransparent;
    int16_t nFTAlign; // 0 left, 1 centred, 2 right
};

// One imported picture.
struct GRAPHICOBJ {
    char szPicPath[256]; // path of the picture file
    int16_t nPicLeft;    // box in chart units
    int16_t nPicRight;
    int16_t nPicTop;
    int16_t nPicBottom;
    int16_t nPicWidth; // size as placed
    int16_t nPicHeight;
    int16_t bPicAllPages;   // shown on all pages
    int16_t bPicBackground; // drawn in the background
    int16_t nPicPage;       // page it was placed on
};
