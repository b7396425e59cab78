// The Symbol Maker's outline files: "Open Symbol Outline" and "Save Symbol Outline"
// (sym), both starting in the symbols folder and owned by the Symbol Maker's window.
#pragma once

#include "platform/base.h"

// The chosen outline opened for reading; -1 on Cancel or when it cannot be opened.
HFILE OpenSymbolFileDlg(HWND hwnd);
// The chosen outline opened for saving through BeginSave (files/safe_save.h): the handle
// is that of a temporary file beside it, which the caller writes and hands to FinishSave
// or CancelSave. -1 on Cancel or failure.
HFILE SaveSymbolFileDlg(HWND hwnd);
