// The symbol deletion and clearing services and the pane's bitmap copy as the Edit
// commands call them, kept as recorders until the selection and symbol editing are
// built: each call is logged with its arguments and nothing in the chart changes.
#pragma once

#include "platform/win.h"

#include <string>
#include <vector>

void DeleteSymbol(int line, int symbol);
void DeleteSelectedSymbols();
void UndoSymbolDelete();
void ClearSymbols();
void ClearHorzConnections();
void ClearVertConnections();
// Puts a bitmap of the chart window's main pane on the clipboard.
void CopyPaneBitmap(HWND hwndChart);

// "DeleteSymbol 3 1", "ClearSymbols", "CopyPaneBitmap" ... in call order.
std::vector<std::string>& SelectionServiceCalls();
