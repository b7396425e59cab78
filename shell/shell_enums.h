// Enumerations of the shell that the chart record and the chart files use.
#pragma once

#include <cstdint>

// Version code of the chart file read last (the chart record's nFileVersion).
enum FILEVERSION : int16_t {
    FILEVER_10 = 10,       // "KORBO"
    FILEVER_21 = 21,       // "KV2C " and "KV214"
    FILEVER_30 = 30,       // "KV30 " (also as a template)
    FILEVER_30A = 31,      // "KV30A"
    FILEVER_30B = 32,      // "KV30B" (also as a template)
    FILEVER_30C = 33,      // "KV30C"
    FILEVER_31A = 34,      // "KV31A"
    FILEVER_400 = 40,      // "KV400"
    FILEVER_TPL_31A = 310, // a "KV31A" template
    FILEVER_TPL_400 = 400, // a "KV400" template
};

// Label format of a date-heading level (aHeadFormat), counted from 1 within the level's
// unit; 0 is no format. The heading drawers name the formats of each unit.
enum HEADFORMAT : int16_t {
    HEADFORMAT_NONE = 0,
};

// What the next load does (nOpenMode).
enum OPENMODE : int16_t {
    OPEN_CHART = 0,    // a chart file, or the embedded object's stream
    OPEN_TEMPLATE = 1, // a template's settings into the current chart
    OPEN_IMPORT = 2,   // a data file of the current import kind
    OPEN_GRAPHIC = 3,  // the choice of a picture file
};
