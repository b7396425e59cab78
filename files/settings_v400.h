// The settings block of KV400 chart files and templates: every chart-wide setting of the
// current chart, framed by the texts "Begin Template" and "End Template". It is the first
// block of a chart file, behind the tag, and the whole of a template behind the same tag.
// The fields and their order are the table of files/settings_table.h.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Program-wide settings that travel in the block.
// "Print Colors in Shades of Gray".
extern int16_t bPrintGray;
// Print scaling: 0 the specified size, 1 scaled to fit the paper, 2 custom scaling.
extern int16_t nPrintScaling;
// Faces beginning "HEL" or "Swi" are drawn with "Helv" on the screen.
extern int16_t bHelvOnScreen;
// Written and read back; nothing else uses it.
extern int16_t nSpareSetting;
// Other names by which parts of the program know two of them.
inline int16_t& bPrintGrey = bPrintGray;
inline int16_t& bScreenHelv = bHelvOnScreen;

// Set by the template save: WriteSettingsV400 then writes the tag "KV400" first.
extern int16_t bWriteTemplateTag;

// Writes the settings block of the current chart to the file, or to lpChartStream while
// bWriteToStream is set. Puts a page geometry saved for printing back first, and
// repairs the record as it writes (a zoom outside 0..400 becomes 0, a negative colour
// word of the text styles, frame, background and legend becomes 99). The tag, when
// bWriteTemplateTag is set, goes straight to the file. 0, or -1 at the first failed write
// (what was written stays written).
int16_t WriteSettingsV400(HFILE h);

// Reads a settings block into the current chart (the caller has consumed the tag), from
// the file or from lpChartStream while bReadFromStream is set; while bMergeChart is set
// the open chart keeps its settings but for the zoom, the size of symbol style 2 and the
// horizontal-grid line type. Repairs out-of-range values, sets the zoom and page-number
// check marks of hMainMenu and the chart panes' class brush. 0 on success, -1 when a field
// fails (what was stored so far stays). A negative legend frame, legend column count or
// legend background colour ends the block early with 0; *endedEarly (when given) then
// says so, because the block's remaining fields are still in the file. The window is not
// used.
int16_t ReadSettingsV400(HWND hwnd, HFILE h, int16_t* endedEarly = nullptr);
