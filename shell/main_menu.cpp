/*
 * Holds the menu handle that UpdateMenus sets from hMenuFull.
 */
#include "shell/main_menu.h"

HMENU hMainMenu;
