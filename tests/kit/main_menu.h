// The frame's main menu for tests: a menu bar whose View popup holds the zoom items
// 550-555 and "Page &Numbers" (610), installed as hMainMenu.
#pragma once

#include "platform/base.h"

namespace kit {

// Builds the menu and stores it in hMainMenu (destroying one installed before).
HMENU InstallTestMainMenu();
// Destroys it and clears hMainMenu.
void RemoveTestMainMenu();
// Whether the item of hMainMenu is checked.
bool MainMenuItemChecked(UINT item);

} // namespace kit
