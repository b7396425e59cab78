// A click on a symbol found under the pointer: a press selects it (Shift adds it to the
// symbol list, at most 50) or completes the pending connection, a same-line connector or
// a task link to another line; a double-click opens the symbol's text dialog.
#pragma once

#include "platform/win.h"

// Called with the chart blocks locked after SymbolAtPoint selected the symbol.
void SymbolClick(void* unused, UINT msg);
// Forgets the pending connection (bConnectNextSymbol, bLinkPending, bConnectorArmed).
void ClearPendingConnection();
