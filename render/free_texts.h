// Free-form texts of the current page. Until the free-text painter is built, the call is
// only logged with its text index (-1 all) and mode (0 normal, 1 erase).
#pragma once

#include "core/records.h"
#include "platform/base.h"

#include <cstdint>

// The free-form texts are measured again at the next paint (their style changed).
inline int16_t bRemeasureFreeTexts = 0;

int DrawFreeTexts(HWND pane, FREETEXTOBJ* texts, int index, int mode);
