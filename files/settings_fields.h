// The rows of the settings tables: the fields of a chart-wide settings block as data that
// drives both the writer and the reader of a block (files/settings_block.h), so that the
// two can never disagree on the order. Each file version has its table.
//
// A block is a list of groups; a group is some head fields followed by entry fields that
// repeat (a fixed number of times, or once per legend entry). Each field names its kind,
// its maxima, where its value lives, whether it is read plainly or with the merge-time
// keep readers, what the writer repairs before writing it and what the reader does
// beyond storing it.
#pragma once

#include <cstdint>

struct SCHED;

enum class SettingKind : uint8_t {
    Int,  // 8-character integer field
    Long, // 16-character long field
    Real, // 8-character real field
    Text, // counted string field
};

// Field flags.
constexpr uint8_t kSetPlain = 1;    // read without regard to merge mode
constexpr uint8_t kSetZero = 2;     // written as 0, read and dropped
constexpr uint8_t kSetFieldBuf = 4; // text read into szFieldBuf; the rule decides what to keep

// What the writer does to the record before it writes the field.
enum class WriteRule : uint8_t {
    None,
    Zoom,        // outside 0..400 becomes 0
    ColorNot99,  // negative becomes 99
    LegendCount, // the count of entries actually written (-1..14)
};

// What the reader does after it has stored the field.
enum class ReadRule : uint8_t {
    None,
    BeginMarker,    // bLegendFrame := 1
    Zoom,           // negative fails; sets the zoom check marks
    PageNumberMark, // sets the page-number check mark
    ChartWidth,     // dPaperWidth := dChartWidth - 0.7
    ChartHeight,    // below -1 fails; dPaperHeight := dChartHeight - 0.7
    BackColor,      // out of range or too few device colours: White; pane class brush
    ZeroIsBlack,    // 0 becomes Black
    DefaultSize,    // below 6 becomes 14
    ChartFace,      // empty becomes "Modern"; szChartFont follows; earlier faces filled
    Face,           // empty takes szChartFont
    HeadFace,       // from szFieldBuf into the heading face unless merging; empty takes szChartFont
    HeadUnderline,  // negative sets the heading level's colour to 0
    CellAlign,      // outside 0..2 becomes 0
    NotNegative,    // a negative value fails the block
    SymStyle3Size,  // below 3 becomes 12
    OutlineFile,    // from szFieldBuf into the palette entry unless merging
    LetterByte,     // the low 8 bits are the letter
    LegendCount,    // nLegendLast within -1..14; the entries follow
    LegendText,     // from szFieldBuf into the entry unless merging
    LinesPerPage,   // below 2 becomes 2 and fails
    LegendHeight,   // below 0: 0 and fails; below 0.1: 0; above half the chart height: half
    HeadFreq,       // below -9999, above 9999 or 0 becomes 1
    HeadFreqTo200,  // outside 1..200 becomes 1
    LegendFrame,    // negative: 1 and the block ends early
    LegendCols,     // negative: 3 and the block ends early; 0 becomes 3
    LegendBackColor, // negative: 99 and the block ends early
    NegativeIsOne,   // negative becomes 1
    NegativeIsZero,  // negative becomes 0
    PaperWidth,      // below -1 becomes dChartWidth - 0.5
    PaperHeight,     // below -1 becomes dChartHeight - 0.5
    Margins,         // after the last margin: 0 or above half the chart width becomes 0.5
};

// Where a field's value lives, given the record and the entry index of a repeating
// group (0 for head fields). At most one is set; none for zero fields and fixed texts.
struct SettingRef {
    int16_t* (*word)(SCHED& s, int i) = nullptr;
    double* (*real)(SCHED& s, int i) = nullptr;
    float* (*single)(SCHED& s, int i) = nullptr;
    char* (*text)(SCHED& s, int i) = nullptr;
    char* (*letter)(SCHED& s, int i) = nullptr; // one byte, written as its signed value
};

struct SettingField {
    const char* name;
    SettingKind kind;
    uint8_t flags;
    int16_t writeMax;     // strings: the writer's maximum
    int16_t readMax;      // strings: the reader's maximum
    int16_t fieldSize;    // strings kept in the record: the size of their field
    const char* constant; // a fixed text the writer writes ("Begin Template", "Dummy", ...)
    SettingRef ref;
    WriteRule writeRule;
    ReadRule readRule;
};

enum class SettingRepeat : uint8_t {
    Fixed,  // `count` times
    Legend, // once per legend entry 0..nLegendLast
};

struct SettingGroup {
    const char* name;
    const SettingField* head;
    int headCount;
    const SettingField* entry;
    int entryCount;
    SettingRepeat repeat;
    int count; // Fixed: the number of entries
};

// Legend entries kept in the record.
constexpr int kLegendEntries = 15;
