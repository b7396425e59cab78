// The layout of the oldest chart files ("KORBO", "KV2C ", "KV214") as one table of rows in
// file order, from the zoom behind the tag to the last settings word behind the task
// lines. A row is one field (or a repeated group, or a step of the reader that reads no
// field) with where its value goes and what the reader does with it.
#pragma once

#include <cstdint>

struct SCHED;

enum class V2Kind : uint8_t {
    Int,         // integer field
    Real,        // real field
    Text,        // string field
    Ignore,      // integer field, read and dropped
    IgnoreText,  // string field, read and dropped
    LegendCount, // the index of the last legend entry
    Legend,      // per legend entry of the file: S(30) text, I old style, I colour
    HeadFlag,    // one of the eleven date-heading flags
    HeadRows,    // no field: the heading rows are set from the eleven flags
    FreeTexts,   // no field: the chart's free-form texts are dropped (not when merging)
    Lines,       // the task-line records with their symbol records
    LegendSpare, // per legend entry of the file: I spare word, then the entry's conversion
};

enum class V2Rule : uint8_t {
    None,
    Clamped,         // a colour outside 0..18 becomes Black
    Stop,            // below 0 ends the read with success; the value is not kept
    FailNegative,    // below 0 fails the read (what was read, this field too, stays)
    FailBelowMinus1, // below -1 (-1.0 for reals) fails the read
    Zoom,            // the zoom items of the menu follow the value
    LastLine,        // the index of the file's last task line: below -1 fails
    SpanDays,        // a 16-bit value kept sign-extended in the 32-bit span
    AsOfMonth,       // the as-of date is explicit until its words say otherwise; below 0 fails
    AsOfWord,        // after the last as-of word: a month, day or year of 0 or less is today
    PageNumber,      // below -1 fails; the "Page &Numbers" item follows the value
    ChartWidth,      // below -1.0 fails; the paper is 0.7 inch narrower
    ChartHeight,     // below -1.0 fails; the paper is 0.7 inch lower
    BackColor,       // outside 0..18, or a device of fewer than 3 colours: White; class brushes
    Face,            // a failed text fails the read; an empty face takes the chart font
    HeadFace,        // the same, read aside and its first 30 bytes copied
    LinesPerPage,    // below 2 becomes 2 and fails the read
    LegendHeight,    // below 0: 0 and fails; below 0.1: 0; above half the chart height: half
    OneAndStop,      // below 0 becomes 1 and ends the read with success
    LegendCols,      // below 0 becomes 3 and ends the read with success; 0 becomes 3
    NegativeIsOne,   // below 0 becomes 1
};

// Where a row's value lives; at most one is set.
struct V2Ref {
    int16_t* (*word)(SCHED& s) = nullptr;
    double* (*real)(SCHED& s) = nullptr;
    float* (*single)(SCHED& s) = nullptr;
    char* (*text)(SCHED& s) = nullptr;
};

struct V2Field {
    int16_t number;    // the field's number in the layout, 1..147; 0 for a step
    const char* name;  // what the field holds
    V2Kind kind;
    V2Rule rule;
    int16_t maxLen;    // texts: the most bytes the file may give
    int16_t fieldSize; // texts kept in the record: the size of their field
    int8_t index;      // heading flags: 0..10
    V2Ref ref;
};

extern const V2Field kChartV2Fields[];
extern const int kChartV2FieldCount;

// Legend entries and heading flags of the layout.
constexpr int kV2LegendEntries = 15;
constexpr int kV2HeadFlags = 11;
