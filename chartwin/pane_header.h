// The page-header bracket and the page-geometry narrowing of the frozen panes. Until the
// pane code is built they do nothing, so a frozen screen pass paints with the whole
// page's header and geometry.
#pragma once

#include "platform/base.h"

#include <array>
#include <cstdint>

// The heading units kept by BlankPageHeader for the frozen split (all 0 until it saves).
extern std::array<int16_t, 4> aSavedHeadUnits;

// Saves and blanks the titles, the page-number and as-of flags and the heading units.
void BlankPageHeader();
// Puts back what BlankPageHeader saved.
void RestorePageHeader();
// Narrows the chart's geometry to the frozen pane.
void SavePageGeometry(HWND pane);
