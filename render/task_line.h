// Drawing one task line of the page: pass 0 its column texts, pass 1 its connectors and
// symbols. Until the task-line painter is built, the call is only logged.
#pragma once

#include "platform/base.h"

void DrawTaskLine(HWND pane, int pass, int line);
