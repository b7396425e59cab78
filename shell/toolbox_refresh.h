// Redraws of the current chart's toolbox window. Until the toolbox exists, the requests
// are counted.
#pragma once

// Asks the toolbox window of the current chart to draw itself again.
void InvalidateToolbox();
// The requests so far; tests may reset it.
extern int nToolboxInvalidations;
