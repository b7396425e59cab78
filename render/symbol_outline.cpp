/*
 * Clamps the stored count to the array's 200 points, then reads x and y in turn, saving the flag
 * of the x read before the y read overwrites it.
 */
#include "render/symbol_outline.h"

#include "files/codec.h"

SymbolOutline ReadSymbolOutline(HFILE h) {
    SymbolOutline o;
    const int stored = ReadIntField(h);
    o.countOutOfRange = stored < 0 || stored > kMaxOutlinePoints;
    o.count = stored < 0 ? 0 : stored > kMaxOutlinePoints ? kMaxOutlinePoints : stored;
    for (int i = 0; i < o.count; ++i) {
        o.points[size_t(i)].x = ReadIntField(h);
        const bool xRead = bFieldReadOK != 0;
        o.points[size_t(i)].y = ReadIntField(h);
        if (xRead && bFieldReadOK) ++o.pairsRead;
    }
    return o;
}
