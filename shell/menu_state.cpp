#include "shell/menu_state.h"

int nUpdateMenusCalls = 0;

void UpdateMenus() { ++nUpdateMenusCalls; }
