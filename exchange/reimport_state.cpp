/*
 * Holds the one shared import flag, which starts as 0.
 */
#include "exchange/reimport_state.h"

int16_t bSkipLinkClear;
