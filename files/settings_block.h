// Writing and reading a chart-wide settings block from its table of fields
// (files/settings_fields.h): the one engine behind the blocks of every version that has
// such a table.
#pragma once

#include "files/settings_fields.h"
#include "platform/base.h"

#include <cstdint>

// Writes the fields of the groups, in order, from the current chart to the file, or to
// lpChartStream while bWriteToStream is set; the record is repaired as the rows say. 0,
// or -1 at the first failed write (what was written stays written).
int16_t WriteSettingsFields(const SettingGroup* groups, int groupCount, HFILE h);

// Reads a text field that keeps the record's text while merging (ReadStringFieldKeep or
// its file-only form).
using SettingTextReader = int16_t (*)(char* buf, int cbMax, HFILE h);

// Reads the fields of the groups into the current chart; while bMergeChart is set the
// open chart keeps its settings but for the plain fields, and its legend count on every
// way out. 0 on success, -1 when a field fails (what was stored so far stays). A rule
// that ends the block early returns 0 and sets *endedEarly (when given).
int16_t ReadSettingsFields(const SettingGroup* groups, int groupCount, SettingTextReader readText,
                           HFILE h, int16_t* endedEarly);
