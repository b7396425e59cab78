#include "shell/button_bar_state.h"

HWND hwndButtonBar;

namespace {
std::vector<BarButtonState>& barLog() {
    static std::vector<BarButtonState> log;
    return log;
}
} // namespace

void RecordBarButtonState(int id, int pressed) { barLog().push_back(BarButtonState{id, pressed}); }
const std::vector<BarButtonState>& BarButtonStateLog() { return barLog(); }
void ClearBarButtonStateLog() { barLog().clear(); }
