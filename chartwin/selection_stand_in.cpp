/*
 * Appends one line of text to a shared list for each call, with the line and symbol numbers where
 * the call has them.
 */
#include "chartwin/selection_stand_in.h"

std::vector<std::string>& SelectionServiceCalls() {
    // Built on first use and kept for the program's run; callers get the list itself and may empty
    // it.
    static std::vector<std::string> calls;
    return calls;
}

void DeleteSymbol(int line, int symbol) {
    SelectionServiceCalls().push_back("DeleteSymbol " + std::to_string(line) + " " + std::to_string(symbol));
}
void DeleteSelectedSymbols() { SelectionServiceCalls().push_back("DeleteSelectedSymbols"); }
void UndoSymbolDelete() { SelectionServiceCalls().push_back("UndoSymbolDelete"); }
void ClearSymbols() { SelectionServiceCalls().push_back("ClearSymbols"); }
void ClearHorzConnections() { SelectionServiceCalls().push_back("ClearHorzConnections"); }
void ClearVertConnections() { SelectionServiceCalls().push_back("ClearVertConnections"); }
void CopyPaneBitmap(HWND) { SelectionServiceCalls().push_back("CopyPaneBitmap"); }
