// The button bar window, whose face and size boxes (401 and 402) the font lists fill, and
// the faces its buttons last drew.
#pragma once

#include "platform/base.h"

#include <string>
#include <vector>

extern HWND hwndButtonBar;
constexpr int kFaceComboId = 401;
constexpr int kSizeComboId = 402;

// Each face drawn into a button (DrawBarButton), in order: the button's id and the face's
// icon name; an id outside the table draws nothing and is not noted.
struct BarFaceDrawn {
    UINT id = 0;
    std::string face;
};
const std::vector<BarFaceDrawn>& BarFaceLog();
void ClearBarFaceLog();
void NoteBarFace(UINT id, const char* face);
