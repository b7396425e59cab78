#include "chartwin/pane_header.h"

std::array<int16_t, 4> aSavedHeadUnits{};

void BlankPageHeader() {}
void RestorePageHeader() {}
void SavePageGeometry(HWND /*pane*/) {}
