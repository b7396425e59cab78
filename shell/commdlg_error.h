// The message for an extended error of the common dialogs.
#pragma once

#include "platform/base.h"

// Shows the string-table text of an extended error code in a plain OK box captioned
// "Korbo Common Dialogs" ("Unknown error or LoadString failed!" when the text cannot be
// loaded). Code 0 (a plain cancel) and codes of no text show nothing.
void ShowCommDlgError(DWORD code);
