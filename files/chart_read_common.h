// The parts the readers of KV31A and KV400 chart files share: number and text fields
// with their bounds, the free-form texts with their line lengths and extras, the dates,
// titles and pictures, the task-line block, and the fields of the line and symbol
// records, each for the layout of one version. They work on the current chart
// (lpSched) and keep what one read needs in `rs`.
#pragma once

#include "core/records.h"
#include "files/chart_fields.h"
#include "platform/base.h"

#include <cstdint>

namespace chartread {

// What the readers keep while one file is read.
struct ReadState {
    int32_t freeTextCount = -1; // free-form text records in the file, less one
    int32_t freeTextBase = -1;  // nFreeTextLast before the first of them
    int32_t firstLine = 0;      // chart line of the file's line 0
    int32_t keptLines = 0;      // file lines kept, from firstLine on
};
extern ReadState rs;

// Starts a read: the state cleared, the sticky short-read flag too.
void BeginRead();
// A result above 0 becomes -1 after a short read.
int16_t EndRead(int16_t result);

// Number fields read in a row; `ok` turns false at the first that fails.
struct Fields {
    HFILE h;
    bool ok = true;
    int16_t i();
    int32_t l();
    double r();
};

// A text field: the count, then the bytes, of which at most `capacity` are kept in buf
// (cleared first, and terminated). The count goes to *count (0 for none). False when the
// count or the bytes did not arrive, or the count is above `countMax`.
bool ReadText(HFILE h, char* buf, int capacity, int32_t countMax, int32_t* count);

// Message 45.
void ReportNoMemory();

// Unlocks a block on leaving when the reader locked it.
struct Relock {
    void (*unlock)();
    ~Relock() { unlock(); }
};

// How a merge treats a link's line that is negative but not -1: KV400 takes it as no
// link; KV31A raises it like any other and keeps it when it lands inside the chart.
enum class NegativeLink : uint8_t { Cleared, Raised };
// A link's line raised by the merge's first line; a line outside the chart clears the
// link's line and position. Nothing changes outside a merge or for line -1.
void RaiseLink(int16_t& line, int16_t& pos, NegativeLink negative);

// The dates, 12 integers: dropped while merging. 1 or -1.
int ReadDates(HFILE h);
// The three titles, kept unless merging. 1 or -1.
int ReadTitles(HFILE h);
// The pictures, appended after the chart's own. 1 or -1.
int ReadPictures(HFILE h);

// The free-form texts (1, or -1 when a record fails or the records cannot grow), one
// record of them into record `index` (1 / -1), and their line lengths and extras for the
// records just read (1, or -1 after a failed field). KV400 extras carry the alignment.
int16_t ReadFreeTexts(HFILE h);
int16_t ReadFreeText(int index, HFILE h);
int16_t ReadFreeTextLines(HFILE h);
int16_t ReadFreeTextExtras(HFILE h, ChartLayout layout);

// The thirteen words of a free-form text record into the record, but for the text's
// length (word 8), which the text's field settles.
void StoreFreeTextWords(FREETEXTOBJ& t, const int16_t (&words)[13]);
// How the heap took a free text's characters.
enum class HeapText : uint8_t { Stored, Refused, NoRoom };
// Grows the free-text heap by `length` and copies the text there for free-text record
// `index`: Refused when the heap did not grow, NoRoom when the grown heap has no room at
// its end. The records may move as the heap grows.
HeapText StoreFreeTextChars(int index, const char* text, int16_t length);

// The fields of one symbol record.
struct SymbolRecord {
    SYM1 a{};
    SYM2 b{};
    int32_t minute = 0;
    char text[kSymbolTextFieldMax + 1] = {};
    int32_t textCount = 0;
};
// Reads one symbol record of the layout: 1, 0 after a failed number field, -1 after a
// text that did not arrive whole.
int ReadSymbolRecord(HFILE h, SymbolRecord& r, ChartLayout layout);

// The ten cell texts of a line record, into chart line `line`, or read and dropped for
// line -1. 1 or -1.
int ReadCellTexts(HFILE h, int line);
// The twelve words of a line record after its cell texts, into the line.
void StoreLineWords(TASKLINE& t, const int16_t (&words)[12]);
// One symbol record into position `pos` of a line, as symbol nLastSymbol: the reader
// of the version.
using SymbolReader = int16_t (*)(int line, int pos, HFILE h);
// The symbols 0..last of a line record: a kept line keeps its first 128, read by
// `readSymbol` into new symbol numbers; the others are read and dropped. 1 or -1.
int ReadLineSymbols(HFILE h, int line, int32_t last, SymbolReader readSymbol, ChartLayout layout);

// How the task-line block ended.
enum class Lines : uint8_t { Read, None, NoMemory, Failed };
// Where the chart ends while the block is read: at the line being read (KV400), or at
// the last line to be kept from the start (KV31A).
enum class LastLine : uint8_t { AtLineRead, AtLastKept };
// One line record into chart line `line` (reset), or read and dropped for line -1;
// `k` is its index in the file. 1 or -1.
using LineReader = int (*)(HFILE h, int line, int32_t k);
// The task-line block: the last line index and the line records, after the chart's last
// line when merging, from line 0 otherwise (every line reset first). Lines past 7999 are
// read and dropped (message 74 after the lines). Sets rs.firstLine and rs.keptLines.
// None when, outside a merge, the file has no lines; NoMemory after message 45 when a
// line cannot be added.
Lines ReadTaskLines(HFILE h, LastLine lastLine, LineReader readLine);

// The settings block of the version: -1 when it fails; *endedEarly says it ended early.
using SettingsReader = int16_t (*)(HWND hwnd, HFILE h, int16_t* endedEarly);
// The blocks both versions begin with: the settings block, the free-form texts, the
// dates and titles, the task lines, the free-text line lengths and the pictures. True
// when the caller reads on; otherwise *result is the chart's result (1 when, outside a
// merge, the file has no lines; 0 after message 45; -1 when a block failed, or the
// settings block ended early and left the rest of the file unplaced).
bool ReadLeadingBlocks(HWND hwnd, HFILE h, SettingsReader readSettings, LastLine lastLine,
                       LineReader readLine, int16_t* result);

} // namespace chartread
