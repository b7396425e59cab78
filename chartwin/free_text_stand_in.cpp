/*
 * Both commands append a line to one shared list, created on first use and returned by reference.
 */
#include "chartwin/free_text_stand_in.h"

#include "chartwin/pane_state.h"

std::vector<std::string>& FreeTextServiceCalls() {
    static std::vector<std::string> calls;
    return calls;
}

void DeleteFreeText() { FreeTextServiceCalls().push_back("DeleteFreeText " + std::to_string(nActiveFreeText)); }
void UndoFreeTextDelete() { FreeTextServiceCalls().push_back("UndoFreeTextDelete"); }
