// Imported pictures of the current page: those of the pass that bBackgroundPass names,
// opened through the picture library by their stored path or, when the chart moved, by
// their file name in the graphics folder and then the charts folder.
#pragma once

#include "platform/base.h"

#include <string>

void DrawImportedGraphics(HWND pane);
// The file name a stored picture path is looked up by in the folders: the part after its
// last backslash or slash, empty for a path of at most 2 characters, one without a
// separator from its second character on, or a name of more than 29 characters; cut to
// 13 characters.
std::string PictureFallbackName(const char* path);
