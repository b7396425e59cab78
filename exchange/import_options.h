// The import options: program-wide flags that start cleared, are kept until changed and
// are never stored. The Basic Import Options dialog shows five of them.
#pragma once

#include <cstdint>

// "Autoconnect": the bar of the symbol imported just before reaches the next dated symbol
// of the line.
inline int16_t bImportAutoconnect = 0;
inline int16_t& bAutoConnect = bImportAutoconnect;
// "Alt. Symbol Types (1,2,2,2....)": the first date of a basic line is of type 1, the
// others of type 2. The command-line import of the basic kinds turns it on.
inline int16_t bImportAltSymbols = 0;
inline int16_t& bAltSym1222 = bImportAltSymbols;
// "Alt. Symbol Types (1,2,1,2....)": the types of a basic line's dates alternate,
// starting with 1. The import menu commands turn it on.
inline int16_t bAltSym1212 = 0;
inline int16_t& bImportAltTypes = bAltSym1212;
// The fourth word of each date handed to AddImportedDateSymbol is the symbol's hour.
inline int16_t bTimeInDate = 0;
