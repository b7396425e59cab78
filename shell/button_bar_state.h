// The button bar window, whose face and size boxes (401 and 402) the font lists fill.
#pragma once

#include "platform/base.h"

#include <vector>

extern HWND hwndButtonBar;
constexpr int kFaceComboId = 401;
constexpr int kSizeComboId = 402;

// The requests of SetBarButtonState (shell/button_bar.h) to show a button pressed (1) or
// up again (0), in order, while the bar has no buttons.
void RecordBarButtonState(int id, int pressed);
struct BarButtonState {
    int id = 0;
    int pressed = 0;
};
const std::vector<BarButtonState>& BarButtonStateLog();
void ClearBarButtonStateLog();
