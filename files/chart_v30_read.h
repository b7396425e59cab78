// The parts the readers of the 3.0 chart files share: the template step, the dates and
// titles, the task lines with their cell texts and symbols, and the free-form texts,
// each for the layout of one version.
#pragma once

#include "platform/base.h"

#include <cstdint>

namespace v30read {

enum class Layout : uint8_t { V30, V30A, V30B, V30C };

// What the readers keep while one file is read.
struct ReadState {
    Layout layout = Layout::V30;
    int32_t firstLine = 0;      // chart line of the file's line 0
    int32_t freeTextBase = -1;  // nFreeTextLast before the file's first free-form text
    int32_t freeTextCount = -1; // free-form texts of the file created in the chart, less one
};
extern ReadState rs;

// Starts a read: the state for the layout, the sticky short-read flag cleared.
void BeginRead(Layout layout);
// A result below 0 stays; any other becomes -1 after a short read.
int16_t EndRead(int16_t result);

// The template name, S(100), into szTemplateName (also when merging).
void ReadTemplateName(HFILE h);
// Clears bIsTemplate and applies the template szTemplateName names: the stored path is
// mapped and opened when it is a regular file, and the handle (or -1, to search the
// folders) goes to LoadChartTemplate. The template's own short tail does not count
// against the chart.
void ApplyNamedTemplate();
// The dates: 0, or -1 at the first field the layout refuses below 0. An as-of date
// without month, day or year is today (bAsOfSet 0).
int16_t ReadDates(HFILE h, Layout layout);
// The three titles, S(100) each.
void ReadTitles(HFILE h);

// How the task lines ended.
enum class Lines { Read, None, NoMemory, Failed };
// The last line index and the line records with their symbols: after the chart's last
// line when merging, from line 0 otherwise (every line reset first). Lines past 7999
// are read and dropped (message 74 after the lines). NoMemory after message 45 when a
// line cannot be added; None when, outside a merge, the file has no lines.
Lines ReadTaskLines(HFILE h, Layout layout);
// One line record into chart line `line`, or read and dropped when `line` is -1.
int16_t ReadTaskLine(HFILE h, int line, Layout layout);
// One symbol record into symbol nLastSymbol at (line, pos), or read and dropped when
// `store` is false.
int16_t ReadSymbol(HFILE h, int line, int pos, bool store, Layout layout);

// Block 2 (1 / -1), one record of it (1 / -1), and block 6 (1).
int16_t ReadFreeTexts(HFILE h);
int16_t ReadFreeText(int index, HFILE h);
int16_t ReadFreeTextLines(HFILE h);

} // namespace v30read
