/*
 * Builds a small main menu for tests, stores it in the global hMainMenu and reads check marks back
 * from it.
 */
#include "tests/kit/main_menu.h"

#include "platform/menu.h"
#include "shell/main_menu.h"

namespace kit {

HMENU InstallTestMainMenu() {
    // Without this, the handle of an earlier menu would be overwritten and that menu never
    // destroyed.
    RemoveTestMainMenu();
    HMENU bar = CreateMenu();
    HMENU view = CreatePopupMenu();
    AppendMenu(view, MF_STRING, IDM_ZOOM_ACTUAL, "&Actual");
    AppendMenu(view, MF_STRING, IDM_ZOOM_75, "&75 %");
    AppendMenu(view, MF_STRING, IDM_ZOOM_50, "&50 %");
    AppendMenu(view, MF_STRING, IDM_ZOOM_FIT, "&Fit in Window");
    AppendMenu(view, MF_STRING, IDM_ZOOM_200, "&200 %");
    AppendMenu(view, MF_STRING, IDM_ZOOM_400, "&400 %");
    AppendMenu(view, MF_SEPARATOR, 0, nullptr);
    AppendMenu(view, MF_STRING, IDM_PAGE_NUMBERS, "Page &Numbers");
    AppendMenu(bar, MF_STRING, view, "&View");
    hMainMenu = bar;
    return bar;
}

void RemoveTestMainMenu() {
    // IsMenu covers a handle whose menu has already been destroyed elsewhere.
    if (hMainMenu && IsMenu(hMainMenu)) DestroyMenu(hMainMenu);
    hMainMenu = HMENU{};
}

bool MainMenuItemChecked(UINT item) {
    const UINT state = GetMenuState(hMainMenu, item, MF_BYCOMMAND);
    // An item that is not in the menu counts as unchecked, so its sentinel is ruled out before the
    // flag is tested.
    return state != MENU_ITEM_MISSING && (state & MF_CHECKED) != 0;
}

} // namespace kit
