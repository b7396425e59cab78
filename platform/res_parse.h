// The resource language: menus, accelerator tables, dialog templates, cursors and icons
// written as plain text under resources/, in the shape of the Windows resource
// statements. The same reader checks the files when the program is built (a malformed
// file fails the build, naming file and line) and builds the tables at run time.
#pragma once

#include "platform/base.h"

#include <string>
#include <string_view>
#include <vector>

namespace res {

struct MenuItemDef {
    std::string text;
    UINT id = 0;
    UINT flags = 0; // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, ...
    std::vector<MenuItemDef> items; // a popup's items
};

struct MenuDef {
    std::string name;
    std::vector<MenuItemDef> items;
};

struct AccelDef {
    BYTE fVirt = 0; // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key = 0;
    WORD cmd = 0;
};

struct AccelTableDef {
    std::string name;
    std::vector<AccelDef> entries;
};

struct ControlDef {
    std::string className; // BUTTON, EDIT, STATIC, LISTBOX, COMBOBOX or any class
    std::string text;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    int line = 0;
};

struct DialogDef {
    std::string name;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string caption;
    int pointSize = 0; // 0: the system font
    std::string face;
    std::string menu;
    std::string className;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::vector<ControlDef> controls;
};

// A cursor or icon image: 0xAARRGGBB pixels, alpha 0 for transparent ones.
struct ImageDef {
    std::string name;
    bool cursor = false;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
};

struct ResourceSet {
    std::vector<MenuDef> menus;
    std::vector<AccelTableDef> accelerators;
    std::vector<DialogDef> dialogs;
    std::vector<ImageDef> images;
};

struct ParseError {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const; // "file:line: message"
};

// Reads one file's text into `out` (added to what is there). False with the first error.
bool ParseResources(std::string_view text, const std::string& fileName, ResourceSet& out,
                    ParseError& err);
// Checks the string table's text: every line empty, a comment (#) or an id, a tab and a
// quoted text, each id once.
bool CheckStringTable(std::string_view text, const std::string& fileName, ParseError& err);

// Names compare without regard to case; "#123" names number 123.
bool SameName(std::string_view a, std::string_view b);

} // namespace res
