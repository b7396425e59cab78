// State of the import code that the chart model reads.
#pragma once

#include <cstdint>

// Set while the last imported file is read again: resetting a symbol slot then leaves
// the chart's task links alone.
extern int16_t bSkipLinkClear;
// Its name in the import code: 1 while an import runs.
inline int16_t& bImporting = bSkipLinkClear;
