// The entries of the text importers that the load dispatcher calls. Until the importers
// exist each entry only records its call and reports success.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Basic CSV layout: the line's next field pair goes to left column 1, and the pair after
// it to right column 0. Set by the load dispatcher for import kinds 1 and 2.
extern int16_t bBasicLeftCol;
extern int16_t bBasicRightCol;

// Import kinds 0, 1, 2, 4, 5, 6, 7 and 9: 1 or 0.
int ImportTextFile(HWND hwnd, HFILE h);
// Import kind 3, the expanded layout: 1.
int ImportExpandedFile(HWND hwnd, HFILE h);
// Import kind 8, through the custom import filter: 0 or more.
int ImportCustomFile(HWND hwnd, HFILE h);

// What the entries were last called with, and how often.
struct ImportCall {
    int entry = 0; // 1 text, 2 expanded, 3 custom; 0 none yet
    HWND hwnd;
    HFILE file = 0;
    int16_t importKind = -1; // nImportKind at the call
    int16_t basicLeftCol = 0;
    int16_t basicRightCol = 0;
};
extern ImportCall lastImportCall;
extern int nImportCalls;
