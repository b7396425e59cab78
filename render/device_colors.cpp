/*
 * Defines the shared colour count, starting at the screen's 256.
 */
#include "render/device_colors.h"

int16_t nDeviceColors = 256;
