// Redraws of the current chart's toolbox window.
#pragma once

// Invalidates the whole toolbox window of the current (locked) chart.
void InvalidateToolbox();
// The requests so far; tests may reset it.
extern int nToolboxInvalidations;
