/*
 * Filters the line multi-selection by list index and then by line number, keeping duplicates.
 */
#include "core/selection_targets.h"

#include "core/sched.h"

#include <algorithm>

std::vector<int> SelectedTargetLines(const SCHED& s) {
    std::vector<int> lines;
    if (s.nSelLineLast < 0) return lines;
    const int last = std::min<int>(s.nSelLineLast, static_cast<int>(s.aSelLines.size()) - 1);
    const int lastLine = std::min<int>(s.nLastLine, s.nLineCapacity);
    for (int i = 0; i <= last; ++i) {
        const int line = s.aSelLines[i];
        if (line >= 0 && line <= lastLine) lines.push_back(line);
    }
    return lines;
}
