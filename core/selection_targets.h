// The task lines a command on "the selected lines" works on: the entries of the line
// multi-selection that can be trusted. A stale or damaged list (an index past its 50
// entries, an entry naming no line of the chart) never reaches the line arrays.
#pragma once

#include <vector>

struct SCHED;

// The lines of aSelLines (entries 0..nSelLineLast, at most the 50 entries there are) that
// name a line 0..nLastLine, in list order; empty when nSelLineLast is negative.
std::vector<int> SelectedTargetLines(const SCHED& s);
