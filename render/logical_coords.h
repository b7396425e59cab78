// Mapping of the logical chart space to the current output device. Until the output
// set-up exists, only the vertical mapping that the line editing needs is here.
#pragma once

// The y of chart units `y` in device units of the current chart's output: y x lScaleNumY
// / lScaleDenY, truncated toward zero; y itself when the denominator is not positive or
// no chart is current.
int LogicalToDeviceY(int y);
