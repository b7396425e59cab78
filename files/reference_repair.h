// After a chart is read, references the file made that the chart cannot hold are cleared.
#pragma once

// In the current chart: a task link whose target line lies outside 0..nLastLine, or whose
// target position holds no symbol of that line, loses its line and position (its style
// stays); a same-line connector to a position that holds no symbol of its line, or to
// its own symbol, becomes -1. Returns the number of references cleared.
int ClearDanglingReferences();
