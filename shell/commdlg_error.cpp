/*
 * Searches a table that pairs error codes with string ids, then loads and shows the text in a box
 * without an owner; 0x1001, for example, leads to string 21013.
 */
#include "shell/commdlg_error.h"

#include "platform/msgbox.h"
#include "platform/res.h"

namespace {

struct Entry {
    DWORD code;
    UINT id;
};

constexpr Entry kErrors[] = {
    {0xFFFF, 21001}, {0x0001, 21002}, {0x0002, 21003}, {0x0003, 21004}, {0x0004, 21005}, {0x0005, 21006},
    {0x0006, 21007}, {0x0007, 21008}, {0x0008, 21009}, {0x0009, 21010}, {0x000A, 21011}, {0x000B, 21012},
    {0x1001, 21013}, {0x1002, 21014}, {0x1003, 21015}, {0x1004, 21016}, {0x1005, 21017}, {0x1006, 21018},
    {0x1007, 21019}, {0x1008, 21020}, {0x1009, 21021}, {0x100A, 21022}, {0x100B, 21023}, {0x2001, 21024},
    {0x3001, 21025}, {0x3002, 21026}, {0x3003, 21027},
};

} // namespace

void ShowCommDlgError(DWORD code) {
    if (code == 0) return;
    for (const Entry& e : kErrors) {
        if (e.code != code) continue;
        char text[256];
        // LoadString returns the number of characters copied, so 0 means no text and the buffer is
        // not used.
        const char* shown = LoadString(HINSTANCE{}, e.id, text, sizeof text) > 0 ? text : "Unknown error or LoadString failed!";
        MessageBox(HWND{}, shown, "Korbo Common Dialogs", MB_OK);
        return;
    }
}
