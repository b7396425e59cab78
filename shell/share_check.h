// The SHARE check of start-up: whether file sharing is there and whether the SHARE line
// of "c:\autoexec.bat" asks for at least 5100 files and 500 locks; a warning dialog
// otherwise, from which the check can be switched off for good.
#pragma once

#include "platform/win.h"

// TRUE when no warning was shown; FALSE after a warning or without its work buffer.
BOOL CheckShareSettings(HWND owner);
BOOL ShareWarnDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
