// The Basic Import Options dialog (IMPBASIC): five check boxes, each acting on its import
// option at once, also when the dialog then ends with Cancel. OK ends it with 1 (the
// import runs), Cancel with 0.
#pragma once

#include "platform/win.h"

constexpr int kImpBasicAutoconnect = 401;
constexpr int kImpBasicAlt1212 = 402;
constexpr int kImpBasicAlt1222 = 403;
constexpr int kImpBasicLeftColumn = 404;
constexpr int kImpBasicRightColumn = 405;

BOOL ImpBasicDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
