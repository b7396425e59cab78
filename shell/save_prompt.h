// The save-changes question asked before a chart goes away.
#pragma once

#include "platform/win.h"

// IDYES, IDNO or IDCANCEL; the caller keeps the chart on IDCANCEL. Saves on Yes (asking
// for a name when the chart has none) and puts the chart's file at the top of the
// recent files.
int16_t AskSaveChanges(HWND hwnd);
