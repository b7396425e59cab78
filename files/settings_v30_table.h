// The fields of the settings blocks of the 3.0 templates: "KV30 " and "KV30B". The two
// blocks share most of their groups and differ field by field in places, so one table
// holds both; each group and each field says to which of the two it belongs, and the
// same record word may appear in two rows with a different rule for each.
//
// A group is some head fields followed by entry fields that repeat (a fixed number of
// times, or once per legend entry of the file). Only the reader uses the table: the
// program never writes these versions.
#pragma once

#include <cstdint>

struct SCHED;

// Which block a group or field belongs to.
constexpr uint8_t kBlockV30 = 1;
constexpr uint8_t kBlockV30B = 2;
constexpr uint8_t kBlockBoth = kBlockV30 | kBlockV30B;

enum class V30Kind : uint8_t {
    Int,      // integer field
    Color,    // integer field holding an early colour number, translated on reading
    Real,     // real field into a double
    Single,   // real field into a float
    Text,     // counted string into a text field of the record
    HeadFace, // heading-level face, read through szFieldBuf
    Spare,    // counted string read into szFieldBuf and dropped
    Skip,     // integer field read and dropped
};

// What the reader does with a value beyond storing it. "Fails": the block ends with -1.
// "Ends": the block ends early with 0, keeping what was read.
enum class V30Rule : uint8_t {
    None,
    Zoom,               // negative fails; the zoom check marks follow
    PageSwitch,         // below -1 fails
    PageSwitchLast,     // below -1 fails; then the page-number check mark
    ChartWidth,         // below -1 fails; dPaperWidth := dChartWidth - 0.7
    ChartHeight,        // below -1 fails; dPaperHeight := dChartHeight - 0.7
    NotBelowMinusOne,   // below -1 fails
    AllEntries,         // the value goes to all 16 entries of a symbol-palette row
    BackColor,          // background colour and the class brushes
    NonPositiveIsBlack, // 0 or less becomes Black
    ZeroIsBlack,        // 0 becomes Black
    NegativeFails,      // a negative value fails
    BlackOrFail,        // negative fails; 0 becomes Black
    Face,               // an empty face takes szChartFont at once
    FaceLater,          // kept as read; filled from szChartFont after the chart face
    ChartFaceV30,       // empty becomes "Modern", and szChartFont with it
    ChartFaceV30B,      // empty becomes "Modern"; szChartFont follows; earlier faces filled
    HeadUnderline,      // negative sets the level's colour to 0 (and is stored)
    LegendCount,        // nLegendLast within -1..14; the entries follow by the file's count
    LinesPerPage,       // below 2 becomes 2 and fails
    LegendHeight,       // below 0: 0 and fails; below 0.1: 0; above half the chart: half
    Ends,               // negative ends
    HeadFreq,           // 0 or less, or above 200, becomes 1
    LegendFrame,        // negative becomes 1 and ends
    LegendCols,         // negative becomes 3 and ends; 0 becomes 3
    LegendBackColor,    // negative becomes 99 and ends
    NegativeIsOne,      // negative becomes 1
    NegativeIsOneEnds,  // negative becomes 1 and ends
    NegativeIsZeroEnds, // negative becomes 0 and ends
    Name,               // the field is cleared first; the result is not looked at
    MonthName,          // cleared first; a failed read ends the block with 1
    PaperWidth,         // below -1 (or no value) becomes dChartWidth - 0.5 and ends
    PaperHeight,        // below -1 (or no value) becomes dChartHeight - 0.5 and ends
    LetterByte,         // the low 8 bits are the marking letter
};

// Where a field's value lives, given the record and the entry index (0 for head fields).
struct V30Ref {
    int16_t* (*word)(SCHED& s, int i) = nullptr;
    double* (*real)(SCHED& s, int i) = nullptr;
    float* (*single)(SCHED& s, int i) = nullptr;
    char* (*text)(SCHED& s, int i) = nullptr;
    char* (*letter)(SCHED& s, int i) = nullptr;
};

struct V30Field {
    const char* name;
    V30Kind kind;
    uint8_t blocks;    // kBlockV30, kBlockV30B or both
    int16_t max;       // strings: the largest count accepted
    int16_t fieldSize; // strings kept in the record: the size of their field
    int8_t level;      // heading-level rows: the level 0..3
    V30Ref ref;
    V30Rule rule;
};

enum class V30Repeat : uint8_t {
    Fixed,  // `count` times
    Legend, // once per legend entry of the file; entries past 14 are read and dropped
};

struct V30Group {
    const char* name;
    uint8_t blocks;
    const V30Field* head;
    int headCount;
    const V30Field* entry;
    int entryCount;
    V30Repeat repeat;
    int count;
};

extern const V30Group kV30Groups[];
extern const int kV30GroupCount;
