#include "shell/menu_state.h"

void UpdateMenus() {}
