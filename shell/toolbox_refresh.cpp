#include "shell/toolbox_refresh.h"

int nToolboxInvalidations = 0;

void InvalidateToolbox() { ++nToolboxInvalidations; }
