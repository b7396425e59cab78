#include "shell/button_bar_state.h"

HWND hwndButtonBar;

namespace {
std::vector<BarFaceDrawn>& faceLog() {
    static std::vector<BarFaceDrawn> log;
    return log;
}
} // namespace

const std::vector<BarFaceDrawn>& BarFaceLog() { return faceLog(); }
void ClearBarFaceLog() { faceLog().clear(); }
void NoteBarFace(UINT id, const char* face) {
    // Bounded: a bar pressed for hours keeps the latest faces only.
    if (faceLog().size() >= 4096) faceLog().erase(faceLog().begin(), faceLog().begin() + 2048);
    faceLog().push_back(BarFaceDrawn{id, face});
}
