// The least form of the drawing-object attribute dialogs run for the defaults of new
// objects (LINEOBJATTRIB, BOXOBJATTRIB, CIRCLEOBJATTRIB): the launcher records the
// defaults flag and the sample mode it saw and answers what a test sets.
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <vector>

// Set while the matching attribute dialog edits the defaults for new objects.
inline int16_t bLineDefaultsDlg = 0;
inline int16_t bBoxDefaultsDlg = 0;
inline int16_t bCircleDefaultsDlg = 0;

struct DefaultsDialogCall {
    int kind = 0; // 3 line, 4 box, 5 circle (the tool)
    int16_t defaultsFlag = 0;
    int16_t sampleMode = 0;
    HWND owner;
};
std::vector<DefaultsDialogCall>& DefaultsDialogCalls();
inline int nDefaultsDialogAnswer = 0;
// Runs the attribute dialog of tool 3, 4 or 5 owned by `owner`; its result.
int RunObjectDefaultsDialog(int tool, HWND owner);
