// The line layout the paste position relies on, as the painter's line layout does it:
// each line's centre is the top of the task-line area plus half a line spacing, one
// spacing per line, starting again at the top past the bottom of the area; both y fields
// get the value.
#pragma once

namespace kit {

// Lays out lines first..last of the current chart (within its storage).
void LayoutLines(int first, int last);
// Sets nPageFirstLine and nPageLastLine for the current page and lays out its lines.
void LayoutCurrentPage();

} // namespace kit
