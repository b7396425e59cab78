// Resources: the string table by number, and menus, accelerator tables, dialog
// templates, cursors and icons by name (or MAKEINTRESOURCE number), built from the data
// files in resources/.
#pragma once

#include "platform/base.h"
#include "platform/res_parse.h"

#include <optional>
#include <string>
#include <string_view>

// Copies string id into buf, cut to size - 1 characters, and returns its length; 0 and an
// empty buf when the table has no such string.
int LoadString(HINSTANCE inst, UINT id, char* buf, int size);
// Tests: the next LoadString of `id` fails as for a missing string (0 clears).
void FailStringLoad(UINT id);
// The whole string, or nothing when the table has none with that id.
std::optional<std::string> ResString(UINT id);

// The tables of the program's resource files (and of what tests added); null when
// there is no resource of that name.
const res::MenuDef* FindMenuResource(const char* name);
const res::AccelTableDef* FindAcceleratorResource(const char* name);
const res::DialogDef* FindDialogResource(const char* name);
const res::ImageDef* FindImageResource(const char* name, bool cursor);
// Adds resources written in the resource language, as tests do for templates of their
// own; false with the error ("file:line: message"). Added names hide the program's.
bool AddResourceText(std::string_view text, const char* fileName, std::string* error);
void RemoveAddedResources();
// The name of a resource as the tables hold it: the text, or "#n" for a number.
std::string ResourceNameOf(const char* name);
