// Menus: the table of menus and their items, loading from the resources, and the calls
// by command and by position.
#include "platform/menu.h"

#include "platform/res.h"
#include "platform/win_internal.h"

#include <map>

namespace {

// A popup item keeps its handle in popup and leaves id at 0; a plain item is the other way round.
// A separator has neither text nor id. makeItem sets up all three shapes.
struct Item {
    UINT flags = 0; // kept flags: MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, ...
    UINT id = 0;
    HMENU popup;
    std::string text;
};

struct Menu {
    std::vector<Item> items;
    bool popup = false;
};

// Ids are handed out upwards from 1 and are not given back when a menu is destroyed, so a stale
// handle fails the lookup instead of reaching a newer menu.
struct MenuState {
    std::map<uint32_t, Menu> menus;
    uint32_t nextId = 1;
    MenuBarHook hook;
};

MenuState& st() {
    static MenuState s;
    return s;
}

// The pointer stays good while other menus are added, since map nodes do not move, but it dies
// when this menu is erased.
Menu* find(HMENU h) {
    auto& m = st().menus;
    auto it = m.find(h.id);
    return it == m.end() ? nullptr : &it->second;
}

// Bits that only steer a call are dropped before storing: MF_POPUP | MF_BYPOSITION (0x0410) is
// kept as 0x0010.
constexpr UINT kKeptFlags = MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED |
                            MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_OWNERDRAW | MF_BITMAP;

HMENU newMenu(bool popup) {
    MenuState& s = st();
    uint32_t id = s.nextId++;
    s.menus[id].popup = popup;
    return HMENU(id);
}

// The item by position, or by command anywhere in the menu and its popups.
struct Found {
    HMENU menu;
    size_t index = 0;
};

// By command the search is depth first in item order, so the first match wins, even one in a popup
// ahead of a later item of the outer menu. Popups nested more than 32 levels below the starting
// menu are not searched. *out is written only when an item is found.
bool locate(HMENU h, UINT item, UINT flags, Found* out, int depth = 0) {
    Menu* m = find(h);
    if (!m || depth > 32) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        *out = Found{h, item};
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        // Separators are skipped because their id is 0 and would otherwise answer to command 0.
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            *out = Found{h, i};
            return true;
        }
        if (it.flags & MF_POPUP) {
            HMENU sub = it.popup;
            if (locate(sub, item, flags, out, depth + 1)) return true;
            m = find(h);
            if (!m) return false;
        }
    }
    return false;
}

// The pointer is into the menu's vector, so adding or removing items there makes it invalid. Use
// it at once after locate.
Item* itemAt(const Found& f) {
    Menu* m = find(f.menu);
    return m && f.index < m->items.size() ? &m->items[f.index] : nullptr;
}

// This also marks the submenu itself as a popup, so a menu from CreateMenu becomes one when it is
// attached. Call acceptable first, as the handle is not checked here.
Item makeItem(UINT flags, UINT id, const char* text) {
    Item it;
    it.flags = flags & kKeptFlags;
    if (flags & MF_POPUP) {
        it.popup = HMENU(id);
        if (Menu* sub = find(it.popup)) sub->popup = true;
    } else if (!(flags & MF_SEPARATOR)) {
        it.id = id;
    }
    if (!(flags & MF_SEPARATOR) && text) it.text = text;
    return it;
}

bool acceptable(UINT flags, UINT id, HMENU into) {
    if (!(flags & MF_POPUP)) return true;
    // A popup must exist and must not hold the menu it goes into.
    if (!find(HMENU(id)) || HMENU(id) == into) return false;
    return true;
}

// Each submenu is filled before it is attached, and its handle must already be in the table or
// AppendMenu would refuse it.
HMENU build(const std::vector<res::MenuItemDef>& defs, bool popup) {
    HMENU h = newMenu(popup);
    for (const res::MenuItemDef& d : defs) {
        if (d.flags & MF_POPUP) {
            HMENU sub = build(d.items, true);
            AppendMenu(h, d.flags, sub, d.text.c_str());
        } else {
            AppendMenu(h, d.flags, d.id, d.text.c_str());
        }
    }
    return h;
}

void notify(HWND hwnd) {
    // The hook is copied so that it may call SetMenuBarHook without destroying the function that
    // is running.
    MenuBarHook h = st().hook;
    if (h) h(hwnd);
}

} // namespace

// Each call builds a new tree of menus, so changes to one loaded copy do not show in another.
HMENU LoadMenu(HINSTANCE, const char* name) {
    const res::MenuDef* def = FindMenuResource(name);
    if (!def) return HMENU{};
    return build(def->items, false);
}

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }
BOOL IsMenu(HMENU menu) { return find(menu) ? TRUE : FALSE; }

BOOL DestroyMenu(HMENU menu) {
    Menu* m = find(menu);
    if (!m) return FALSE;
    // The popup handles are copied out first because erasing the menu destroys its items. Erasing
    // before the recursion also ends it: a menu reached a second time is no longer found.
    std::vector<HMENU> subs;
    for (const Item& it : m->items)
        if (it.flags & MF_POPUP) subs.push_back(it.popup);
    st().menus.erase(menu.id);
    for (HMENU s : subs) DestroyMenu(s);
    // No window keeps a menu that is gone.
    for (auto& [id, w] : winimpl::S().windows)
        if (!(w->style & WS_CHILD) && w->menu == menu) w->menu = HMENU{};
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    Menu* m = find(menu);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return HMENU{};
    const Item& it = m->items[pos];
    // A popup can be destroyed through its own handle while the item still names it; the lookup
    // turns such a handle into 0.
    return (it.flags & MF_POPUP) && find(it.popup) ? it.popup : HMENU{};
}

HMENU GetMenu(HWND hwnd) {
    winimpl::Window* w = winimpl::W(hwnd);
    if (!w || (w->style & WS_CHILD)) return HMENU{};
    return find(w->menu) ? w->menu : HMENU{};
}

// A null menu takes the bar away. The previous menu is not destroyed and stays with the caller.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    winimpl::ViewChanged();
    winimpl::Window* w = winimpl::W(hwnd);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    if (menu && !find(menu)) return FALSE;
    w->menu = menu;
    // The rectangle is unchanged; applying it again lets the layout take account of the new bar
    // before the hook runs.
    winimpl::ApplyWindowRect(hwnd, w->rect, false);
    notify(hwnd);
    return TRUE;
}

void DrawMenuBar(HWND hwnd) {
    if (winimpl::W(hwnd)) notify(hwnd);
}

// Of the flags, only MF_CHECKED reaches the item. For an unchecked greyed item (0x0001),
// MF_CHECKED returns 0 and leaves 0x0009.
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    Found f;
    if (!locate(menu, item, flags, &f)) return MENU_ITEM_MISSING;
    Item* it = itemAt(f);
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

// MF_ENABLED is 0, so passing it clears both bits: an item at 0x0009 returns 0x0001 and becomes
// 0x0008.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Found f;
    if (!locate(menu, item, flags, &f)) return MENU_ITEM_MISSING;
    Item* it = itemAt(f);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Found f;
    if (!locate(menu, item, flags, &f)) return MENU_ITEM_MISSING;
    Item* it = itemAt(f);
    if (it->flags & MF_POPUP) {
        Menu* sub = find(it->popup);
        UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        // A greyed popup with 3 items gives 0x0311: the count 3 above the flags 0x11.
        return (count << 8) | (it->flags & 0xFF);
    }
    return it->flags;
}

int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags) {
    // Emptied before the search, so a missing item leaves an empty string and not old contents.
    if (buf && size > 0) buf[0] = '\0';
    Found f;
    if (!locate(menu, item, flags, &f)) return 0;
    Item* it = itemAt(f);
    // Without a buffer the answer is the full length. With size 3, "Open" is copied as "Op" and
    // the answer is 2.
    if (!buf || size <= 0) return static_cast<int>(it->text.size());
    lstrcpyn(buf, it->text.c_str(), size);
    return lstrlen(buf);
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    Menu* m = find(menu);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return 0xFFFFFFFF;
    const Item& it = m->items[pos];
    return (it.flags & MF_POPUP) ? 0xFFFFFFFF : it.id;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text) {
    Menu* m = find(menu);
    if (!m || !acceptable(flags, id, menu)) return FALSE;
    Item it = makeItem(flags, id, text);
    find(menu)->items.push_back(std::move(it));
    return TRUE;
}

// By command, pos names the item to insert before, and the new item goes into whichever nested
// popup holds it.
BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, UINT id, const char* text) {
    if (!find(menu) || !acceptable(flags, id, menu)) return FALSE;
    Found f{menu, 0};
    if (flags & MF_BYPOSITION) {
        Menu* m = find(menu);
        // In a menu of 3 items, position 3 or anything above it appends.
        if (pos >= m->items.size()) return AppendMenu(menu, flags & ~MF_BYPOSITION, id, text);
        f.index = pos;
    } else if (!locate(menu, pos, MF_BYCOMMAND, &f)) {
        return FALSE;
    }
    Item it = makeItem(flags, id, text);
    Menu* target = find(f.menu);
    target->items.insert(target->items.begin() + static_cast<long>(f.index), std::move(it));
    return TRUE;
}

// The flags serve twice: MF_BYPOSITION picks how the item is found, and the rest describe its
// replacement.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT id, const char* text) {
    Found f;
    if (!locate(menu, item, flags, &f) || !acceptable(flags, id, f.menu)) return FALSE;
    Item replaced = makeItem(flags, id, text);
    Item* it = itemAt(f);
    HMENU oldPopup = (it->flags & MF_POPUP) ? it->popup : HMENU{};
    *it = std::move(replaced);
    // The old popup goes only if the new item does not carry the same handle, so a popup's text
    // can be changed without losing its contents.
    if (oldPopup && oldPopup != it->popup) DestroyMenu(oldPopup);
    return TRUE;
}

namespace {

BOOL removeItem(HMENU menu, UINT item, UINT flags, bool destroy) {
    Found f;
    if (!locate(menu, item, flags, &f)) return FALSE;
    Menu* m = find(f.menu);
    // Copied because the popup handle is needed after the erase. When destroy is false the popup
    // stays in the table, and the caller must attach or destroy it.
    Item it = m->items[f.index];
    m->items.erase(m->items.begin() + static_cast<long>(f.index));
    if (destroy && (it.flags & MF_POPUP)) DestroyMenu(it.popup);
    return TRUE;
}

} // namespace

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return removeItem(menu, item, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return removeItem(menu, item, flags, false); }

void SetMenuBarHook(MenuBarHook hook) { st().hook = std::move(hook); }

// nextId is not reset, so handles held from before stay unknown afterwards.
void ResetMenus() {
    st().menus.clear();
    st().hook = nullptr;
    winimpl::ResetAcceleratorTables();
}

namespace winimpl {

// A name such as "#12" is a resource number: 1, then 1 * 10 + 2 = 12. Reading stops at the first
// character that is not a digit.
HMENU LoadClassMenu(const std::string& name) {
    if (!name.empty() && name[0] == '#') {
        unsigned v = 0;
        for (size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
            v = v * 10 + static_cast<unsigned>(name[i] - '0');
        return LoadMenu(HINSTANCE{}, MAKEINTRESOURCE(v));
    }
    return LoadMenu(HINSTANCE{}, name.c_str());
}

void DestroyWindowMenu(HMENU menu) { DestroyMenu(menu); }

} // namespace winimpl
