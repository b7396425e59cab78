// Bringing the menus up to date after a change of the selection or the chart. Until the
// menu-state code is built it does nothing.
#pragma once

void UpdateMenus();
