// The free-form text deletion and its undo as the Edit commands call them, kept as
// recorders until the in-place editors are built: each call is logged, with the free
// text it would act on, and nothing in the chart changes.
#pragma once

#include <string>
#include <vector>

// Deletes the free-form text nActiveFreeText, if any.
void DeleteFreeText();
void UndoFreeTextDelete();

// "DeleteFreeText 2", "UndoFreeTextDelete" ... in call order.
std::vector<std::string>& FreeTextServiceCalls();
