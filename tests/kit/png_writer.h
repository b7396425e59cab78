// A small PNG writer for the pictures of painted pages (no imaging library in the tests):
// 8-bit RGB rows with the Sub filter, deflated with fixed codes and runs.
#pragma once

#include "platform/surface.h"

#include <string>

namespace kit {

bool WriteSurfacePng(const Surface& surface, const std::string& path);

} // namespace kit
