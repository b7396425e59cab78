// What the chart code knows of the current output device.
#pragma once

#include <cstdint>

// The number of colours of the current output device (its NUMCOLORS capability); the
// screen reports 256. The settings readers force a White chart background below 3.
extern int16_t nDeviceColors;
