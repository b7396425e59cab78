// The settings block of KV31A chart files and templates: the chart-wide settings of the
// previous file version, a shorter block than the current one and without its marker
// texts. The fields and their order are the table of files/settings_v31a_table.h. The
// block is only ever read from and written to files.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Writes the settings block of the current chart to the file at its position. Puts a
// page geometry saved for printing back first, and repairs the record as it writes (a
// zoom outside 0..400 becomes 0, a negative colour word of the text styles, frame,
// background and legend becomes 99). 0, or -1 at the first failed write (what was
// written stays written).
int16_t WriteSettingsV31A(HFILE h);

// Reads a settings block into the current chart (the caller has consumed the tag).
// While bMergeChart is set the open chart keeps its settings but for the zoom, the size
// of symbol style 2 and the horizontal-grid line type, and its legend count is restored
// on every way out. Repairs out-of-range values, sets the zoom and page-number check
// marks of hMainMenu and the chart panes' class brush. 0 on success, -1 when a field
// fails (what was stored so far stays). A negative legend frame, legend column count or
// legend background colour ends the block early with 0; *endedEarly (when given) then
// says so, because the block's remaining fields are still in the file. The window is
// not used.
int16_t ReadSettingsV31A(HWND hwnd, HFILE h, int16_t* endedEarly = nullptr);
