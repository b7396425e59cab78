// Accelerator tables: loaded from the resources and matched against key messages.
#include "platform/menu.h"

#include "platform/res.h"
#include "platform/win_internal.h"

#include <map>
#include <string>

namespace {

// A table name leads to an id through byName, and the id to its entries through tables. Ids start
// at 1 because a handle of 0 means none.
struct AccelState {
    std::map<uint32_t, std::vector<res::AccelDef>> tables;
    std::map<std::string, uint32_t> byName;
    uint32_t nextId = 1;
};

AccelState& st() {
    static AccelState s;
    return s;
}

// GetKeyState sets the top bit while a key is held, which makes the value negative; the toggle bit
// does not matter here.
bool down(int vk) { return GetKeyState(vk) < 0; }

} // namespace

void winimpl::ResetAcceleratorTables() { st() = AccelState{}; }

HACCEL LoadAccelerators(HINSTANCE, const char* name) {
    const res::AccelTableDef* def = FindAcceleratorResource(name);
    if (!def) return HACCEL{};
    // The same table loaded twice is the same handle.
    std::string key;
    // Only a to z are folded, so "Main" and "MAIN" share one key.
    for (char c : def->name) key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    AccelState& s = st();
    auto it = s.byName.find(key);
    if (it != s.byName.end()) return HACCEL(it->second);
    uint32_t id = s.nextId++;
    s.tables[id] = def->entries;
    s.byName[key] = id;
    return HACCEL(id);
}

int TranslateAccelerator(HWND hwnd, HACCEL accel, const MSG* msg) {
    if (!msg || !IsWindow(hwnd)) return 0;
    auto t = st().tables.find(accel.id);
    if (t == st().tables.end()) return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !chr) return 0;
    bool shift = down(VK_SHIFT), ctrl = down(VK_CONTROL);
    // Bit 29 of lParam is the message's own record that Alt was held.
    bool alt = down(VK_MENU) || (msg->lParam & (1 << 29));
    for (const res::AccelDef& a : t->second) {
        bool virt = a.fVirt & FVIRTKEY;
        // Virtual-key entries match key-down messages only, and character entries match character
        // messages only.
        if (virt != key || a.key != (msg->wParam & 0xFF)) continue;
        // Modifiers must match exactly: Ctrl+Shift+S does not trigger an entry that asks for Ctrl
        // alone. Character entries skip this test.
        if (virt && (shift != static_cast<bool>(a.fVirt & FSHIFT) ||
                     ctrl != static_cast<bool>(a.fVirt & FCONTROL) ||
                     alt != static_cast<bool>(a.fVirt & FALT)))
            continue;
        HMENU menu = GetMenu(hwnd);
        if (menu && GetMenuState(menu, a.cmd, MF_BYCOMMAND) != MENU_ITEM_MISSING) {
            // WM_INITMENU gives the window a chance to update its items, so the state is read only
            // afterwards.
            SendMessage(hwnd, WM_INITMENU, menu.id, 0);
            UINT state = GetMenuState(menu, a.cmd, MF_BYCOMMAND);
            // A greyed command is swallowed unsent.
            if (state != MENU_ITEM_MISSING && (state & (MF_GRAYED | MF_DISABLED))) return 1;
        }
        // The WM_INITMENU handler may have destroyed the window; the key still counts as handled.
        if (!IsWindow(hwnd)) return 1;
        SendMessage(hwnd, WM_COMMAND, a.cmd, MAKELPARAM32(0, 1));
        return 1;
    }
    return 0;
}
