// The desktop flavours of single clipboard handles, and text back from the desktop.
#pragma once

#include "platform/clip.h"

#include <string>
#include <vector>

// The flavours of one format's handle, as the store publishes it; a registered format
// named "application/x-korbo-..." travels under its own name.
std::vector<ClipboardFlavour> ClipboardFlavoursOf(UINT format, HGLOBAL block, HBITMAP bitmap);
// Text from the desktop (UTF-8) in the program's code page, '?' for what it lacks and for
// bytes that are not UTF-8.
std::string AnsiFromUtf8(const std::vector<uint8_t>& text);
