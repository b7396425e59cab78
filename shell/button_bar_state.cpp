#include "shell/button_bar_state.h"

HWND hwndButtonBar;
