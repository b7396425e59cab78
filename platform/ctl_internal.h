// What the built-in controls share: notifications, colours from the parent, the list
// model of list boxes and combo boxes, and text measuring until the font module lands.
#pragma once

#include "platform/controls.h"
#include "platform/win_internal.h"

#include <memory>
#include <string>
#include <vector>

namespace ctl {

// WM_COMMAND to the parent: wParam the id, lParam MAKELPARAM32(control, code).
void Notify(HWND ctlHwnd, UINT code);
// Fills the control's client with the brush the parent answers to WM_CTLCOLOR.
void PaintBackground(HWND hwnd, HDC hdc, UINT ctlColorType);
// Frames a rectangle on a DC with a colour (1 pixel).
void FrameRect(HDC hdc, const RECT& r, DWORD color);
// The width of a text in the control's font. Until the font module measures faces, every
// character counts as the system font's average width.
int TextWidth(HWND hwnd, const std::string& text);
int LineHeight(HWND hwnd);
// The width of a text in an EDIT's own font with its tab stops (TextWidth for any other
// window, or an EDIT without a font).
int EditTextWidth(HWND edit, const std::string& text);

template <typename T> T* StateOf(HWND h) {
    winimpl::Window* w = winimpl::W(h);
    return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

template <typename T> T* Attach(HWND h) {
    winimpl::Window* w = winimpl::W(h);
    if (!w) return nullptr;
    w->control = std::make_unique<T>();
    return static_cast<T*>(w->control.get());
}

// The items of a list box or of a combo box's list.
struct ListItem {
    std::string text;
    LONG_PTR data = 0;
    bool selected = false; // multiple-selection lists
    int height = 0;
    std::shared_ptr<Surface> image; // owner-drawn: what WM_DRAWITEM drew
    bool drawn = false;
};

struct ListModel {
    std::vector<ListItem> items;
    int cur = -1;
    int top = 0;
    bool sorted = false;
    bool hasStrings = true;
    bool ownerFixed = false;
    bool ownerVariable = false;
    int itemHeight = 16;

    bool ownerDraw() const { return ownerFixed || ownerVariable; }
    int count() const { return static_cast<int>(items.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Inserts at `at` (-1: the end, or the sorted place); returns the index.
    int insert(int at, const char* text, LONG_PTR data);
    // Prefix (or exact) match without regard to case, searching after `start` and
    // wrapping; start -1 searches from the first item. -1 when none.
    int find(int start, const char* text, bool exact) const;
};

// The list's parts that messages share: LB_ and CB_ list messages mapped to one place.
// Returns true when the message was a list message, with its result.
struct ListOwner {
    HWND hwnd;
    UINT ctlType = ODT_LISTBOX;
    int ctlId = 0;
};
void MeasureItem(const ListOwner& owner, ListModel& m, int index);
void DeleteItemNotice(const ListOwner& owner, const ListModel& m, int index);
// Draws an owner-drawn item on its own image (when it changed since the last draw).
std::shared_ptr<Surface> DrawListItem(const ListOwner& owner, ListModel& m, int index, int width,
                                      bool selected, bool focus);
void MarkAllUndrawn(ListModel& m);

// The EDIT model, shared by edits and the edit field of combo boxes.
struct EditText {
    std::string text;
    int selStart = 0;
    int selEnd = 0;
    int limit = 30000;
    bool modified = false;
    // Replaces the selection with s, as far as the limit allows; false when cut.
    bool replaceSelection(const std::string& s);
};

} // namespace ctl

namespace ctl {

// The list messages shared by list boxes and combo boxes, in their LB_ form; true when
// `msg` was one, with its result in *out.
bool ListMessage(const ListOwner& owner, ListModel& m, UINT msg, WPARAM wp, LPARAM lp, LRESULT* out);
// The LB_ message for a CB_ list message, 0 for other messages.
UINT ListMessageOfCombo(UINT cbMsg);
// Whether a list message can change what the list shows; the queries (counts, texts,
// item data, the selection, finds) never do, so they never invalidate the control.
bool ListMessageChanges(UINT lbMsg);

// A control that owns a list (list boxes and combo boxes).
struct ListHolder : winimpl::ControlState {
    ListModel list;
    bool focus = false;
};

} // namespace ctl

// The user actions of the list box and combo box files, called by the shared entry points.
void ComboUserSetEditText(HWND combo, const char* text);
void ListBoxUserSelectItem(HWND list, int index);

// The window procedures of the built-in classes.
LRESULT ButtonWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarWndProc(HWND, UINT, WPARAM, LPARAM);
