#include "shell/status_notice.h"

int16_t nStatusNotice = 0;
HWND hwndStatusBar;
int nStatusBarInvalidations = 0;

void InvalidateStatusBar() { ++nStatusBarInvalidations; }
