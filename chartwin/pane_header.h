// The page-header bracket of the frozen panes: the page painter blanks the titles, the
// page-number and as-of flags and the heading units while it paints the main or
// left-column pane of a frozen chart, and the pane's paint puts them back after it.
#pragma once

#include "chartwin/page_geometry.h"
#include "platform/base.h"

#include <array>
#include <cstdint>

// The heading units kept by BlankPageHeader (all 0 until it saves).
extern std::array<int16_t, 4> aSavedHeadUnits;

// Saves and blanks the three titles, the page-number and as-of flags, the heading units
// and the heading level count.
void BlankPageHeader();
// Puts back what BlankPageHeader saved.
void RestorePageHeader();
