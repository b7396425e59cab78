// Bringing the full menu up to date with the current chart: check marks, greyed items,
// the Undo, Delete, Cut, Insert and Exit texts, the recent files at the end of both File
// popups, and the button bar's font boxes.
#pragma once

void UpdateMenus();
// The face and size boxes of the button bar follow the selected element.
void UpdateFontCombos();
// The calls of UpdateMenus so far; tests may reset it.
extern int nUpdateMenusCalls;
