// The button bar window, whose face and size boxes (401 and 402) the font lists fill.
#pragma once

#include "platform/base.h"

extern HWND hwndButtonBar;
constexpr int kFaceComboId = 401;
constexpr int kSizeComboId = 402;
