// The words of the vertical grid lines of each date unit, which lie spread over
// aVertGrid, aVertGrid2 and the two work flags between them.
#pragma once

#include "core/sched.h"

enum GRIDUNIT {
    GRID_YEARLY,
    GRID_FISCAL,
    GRID_QUARTERLY,
    GRID_MONTHLY,
    GRID_WEEKLY,
    GRID_DAILY,
    GRID_HOURLY,
    GRID_MINUTES,
    GRID_30MIN,
    GRID_15MIN,
};

// Pointers to the words of one unit; the 30- and 15-minute lines have no work flag
// (workFlag is null for them).
struct VERTGRIDWORDS {
    int16_t* shown;
    int16_t* workFlag;
    int16_t* lineType;
    int16_t* frequency;
    int16_t* color;
};

inline VERTGRIDWORDS VertGridWords(SCHED& s, GRIDUNIT unit) {
    auto& g = s.aVertGrid;
    auto& g2 = s.aVertGrid2;
    switch (unit) {
    case GRID_YEARLY:
        return {&g[0], &g[1], &g[4], &g[5], &g[6]};
    case GRID_FISCAL:
        return {&g[2], &g[3], &g[7], &g[8], &g[9]};
    case GRID_QUARTERLY:
    case GRID_MONTHLY:
    case GRID_WEEKLY:
    case GRID_DAILY: {
        const int base = 10 + 5 * (unit - GRID_QUARTERLY);
        return {&g[base], &g[base + 1], &g[base + 2], &g[base + 3], &g[base + 4]};
    }
    case GRID_HOURLY:
        return {&g[30], &s.nHourHeadWork, &g2[0], &g2[1], &g2[2]};
    case GRID_MINUTES:
        return {&g[31], &s.nMinuteHeadWork, &g2[3], &g2[4], &g2[5]};
    case GRID_30MIN:
        return {&g2[6], nullptr, &g2[7], &g2[8], &g2[9]};
    case GRID_15MIN:
        return {&g2[10], nullptr, &g2[11], &g2[12], &g2[13]};
    }
    return {nullptr, nullptr, nullptr, nullptr, nullptr};
}
