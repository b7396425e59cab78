// Bringing the menus up to date after a change of the selection or the chart. Until the
// menu-state code is built the menus keep their resource state and the calls are counted.
#pragma once

void UpdateMenus();
// The calls so far; tests may reset it.
extern int nUpdateMenusCalls;
