// Growing a chart by pages of empty task lines: padding to a page's end and the "Add a New
// Page" command.
#pragma once

#include "chartwin/pad_lines.h" // PadLinesToPage

// Add a New Page: pads the lines to the end of the page after the one holding nLastLine
// and shows that page at its top with nothing selected; 0. When that page would begin
// past line 7999, message 23 and nothing changes. 0 or fewer lines a page count as 7.
int AddNewPage();
