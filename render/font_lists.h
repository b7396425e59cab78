// Font lists: for the screen and for the chosen printer, the faces the device offers
// and, for each, its point sizes (a raster face's own sizes, the standard sizes for
// scalable faces); and the button bar's face and size boxes filled from the printer's.
#pragma once

#include "core/font_tables.h"
#include "platform/base.h"

#include <cstdint>

// The index of the last face of each list, -1 when empty.
extern int16_t nScreenLastFace;
extern int16_t nPrinterLastFace;
// A size table could not grow.
extern int16_t bFontLimitHit;
// Rebuilds the lists of the device named by nOutputKind (1 the screen, 2 the printer).
// 1, or 0 when a list could not grow (with what was built).
BOOL BuildFontLists();
// The face box gets the printer's faces, the size box the sizes of szCurStyleFace; face
// and size 14 selected.
void FillFontCombosFromCurrent();
// Selects szCurStyleFace (with fallbacks) and the size nCurStyleSize in the boxes.
void FillFontCombosFromChart();

// The size-table entry fields.
int16_t GetSizeEntryPoints(const FONTSIZEENTRY* table, int32_t index);
int16_t GetSizeEntryHeight(const FONTSIZEENTRY* table, int32_t index);
int16_t GetSizeEntryCharHeight(const FONTSIZEENTRY* table, int32_t index);
int16_t GetSizeEntryWidth(const FONTSIZEENTRY* table, int32_t index);
