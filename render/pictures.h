// Imported pictures of the current page: those of the pass that bBackgroundPass names
//. Until the picture painter is built, the call is
// only logged with the pass.
#pragma once

#include "platform/base.h"

void DrawImportedGraphics(HWND pane);
