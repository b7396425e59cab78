// The legend entry's removal as Cut and Delete call it, kept as a recorder until the
// legend is built: each call with the entry it would remove (nSelLegend); nothing in the
// chart changes.
#pragma once

#include <vector>

// 0.
int DeleteLegendEntry();
std::vector<int>& DeleteLegendEntryCalls();
