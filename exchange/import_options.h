// Options of the basic import that the Basic Import Options dialog shows.
#pragma once

#include <cstdint>

// "Autoconnect": the imported lines' symbols are connected.
inline int16_t bImportAutoconnect = 0;
// "Alt. Symbol Types (1,2,2,2....)".
inline int16_t bImportAltSymbols = 0;
