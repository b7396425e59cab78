// The button bar window, whose face and size boxes (401 and 402) the font lists fill.
#pragma once

#include "platform/base.h"

#include <vector>

extern HWND hwndButtonBar;
constexpr int kFaceComboId = 401;
constexpr int kSizeComboId = 402;

// Shows a button of the bar pressed (1) or up again (0). Until the button bar exists the
// requests are only recorded, in order.
void SetBarButtonState(int id, int pressed);
struct BarButtonState {
    int id = 0;
    int pressed = 0;
};
const std::vector<BarButtonState>& BarButtonStateLog();
void ClearBarButtonStateLog();
