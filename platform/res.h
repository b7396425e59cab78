// Resources by number: the string table (later also menus, accelerators, dialog
// templates, cursors and icons), built from the data files in resources/.
#pragma once

#include "platform/base.h"

#include <optional>
#include <string>

// Copies string id into buf, cut to size - 1 characters, and returns its length; 0 and an
// empty buf when the table has no such string.
int LoadString(HINSTANCE inst, UINT id, char* buf, int size);
// The whole string, or nothing when the table has none with that id.
std::optional<std::string> ResString(UINT id);
