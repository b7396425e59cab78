// The state every chart starts from.
#pragma once

// Puts the current chart's record into the state of an empty new chart: default
// settings, today's dates, no selection, no undo, no editing, the default palettes and
// date names. The chart's blocks and contents, its file name and template flag are
// left alone; the paste buffer is emptied; free-form texts survive while a chart is
// being merged (bMergeChart).
void SetNewChartDefaults();
// The smaller reset before an import fills the open chart anew: counts, selection,
// titles and page.
void ResetDocumentState();
// Clears the chart window's armed mouse actions and the save and print flags.
void ResetChartFlags();
