// Padding the chart's task lines to the end of a page: the cell editor's page walk, Add a
// New Page, the page layout and the line commands use it.
#pragma once

// Adds nLinesPerPage - ((nLastLine + 1) mod nLinesPerPage) empty task lines (a whole page
// when the remainder is 0) to the line storage, resets the lines after nLastLine up to
// nLineCapacity and makes nLastLine nLineCapacity; returns it. A nLinesPerPage of 0 or
// below counts as 7 lines a page; no line is added past line 7999 (a failed addition
// does not stop the padding). The task blocks end locked or unlocked as they began.
// 0 with nothing changed without a locked chart.
int PadLinesToPage();
