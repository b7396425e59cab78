// What the print job keeps while it prints: the chart units per inch it set up when the
// job started, which the page layout puts back for every printed page.
#pragma once

inline double dJobUnitsPerInchX = 0.0;
inline double dJobUnitsPerInchY = 0.0;
