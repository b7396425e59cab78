/*
 * Defines the two column options, which start at zero and are also reached as bReadOptLeft and
 * bReadOptRight.
 */
#include "exchange/import_entry.h"

int16_t bBasicLeftCol;
int16_t bBasicRightCol;
