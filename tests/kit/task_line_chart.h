// The task-line content of the end-to-end charts: cells in left and right columns (left,
// centred and right aligned, one wrapping to two lines, one in a column too narrow to
// show it) and symbols of three shapes with date labels and two-line texts; and the check
// of a printed page's text against it.
#pragma once

#include "core/sched.h"

#include <string>

namespace kit {

constexpr int kTaskLineSymbolFill = 6;     // Red: the square of line 0
constexpr int kTaskLineSymbolOutline = 11; // Navy

// Adds the content to a chart of SetUpPlainChart (lines 0..2, palette entries 0..2).
void AddTaskLineContent(SCHED& s);
// The text of the printed page (pdftotext -layout) shows each line's cells and labels on
// the line's row, the rows in line order, the symbol texts on the rows below, the wrapped
// cell's second part on the next row and nothing of the narrow column.
void CheckPrintedTaskLines(const std::string& text);

} // namespace kit
