/*
 * Builds a small MDI window set on the window layer and takes it down again. CreateFrame registers
 * the classes, then makes the menu, the frame, the client and the two children in that order,
 * since the later ones take the handles of the earlier. Menu commands reach frameProc, which finds
 * the client through a file-wide handle that CreateFrame sets and the frame's destruction clears.
 * OpenEditor makes sure the holiday tables exist, and Close frees them.
 */
#include "tests/demo/demo_frame.h"

#include "core/holidays.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "shell/calendar_editor.h"

namespace demo {
namespace {

// Null until CreateFrame has made the client, so messages sent while the frame itself is being
// created reach DefFrameProc without one.
HWND gClient;

LRESULT frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case kCheckedItem: {
            HMENU menu = GetMenu(h);
            const bool checked = GetMenuState(menu, kCheckedItem, MF_BYCOMMAND) & MF_CHECKED;
            CheckMenuItem(menu, kCheckedItem, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
            DrawMenuBar(h);
            return 0;
        }
        case kHolidayEditor:
            OpenHolidayEditor(gClient);
            return 0;
        case kExit:
            DestroyWindow(h);
            return 0;
        case 531:
            SendMessage(gClient, WM_MDICASCADE, 0, 0);
            return 0;
        case 530:
            SendMessage(gClient, WM_MDITILE, MDITILE_VERTICAL, 0);
            return 0;
        }
        // Other commands go on to DefFrameProc, which activates a child when the id is one of
        // those counted from kFirstChild.
        break;
    case WM_DESTROY:
        gClient = HWND{};
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProc(h, gClient, m, w, l);
}

LRESULT childProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefMDIChildProc(h, m, w, l); }

// Registers the classes that are not there (a test's reset of the layer removes them).
void registerClasses() {
    WNDCLASS known;
    // DemoFrame stands for the whole set: when it is known, nothing is registered again and no
    // second pair of brushes is made.
    if (GetClassInfo(HINSTANCE{}, "DemoFrame", &known)) return;
    WNDCLASS wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "DemoFrame";
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    RegisterClass(&wc);
    const char* names[2] = {"DemoDocA", "DemoDocB"};
    for (int i = 0; i < 2; ++i) {
        WNDCLASS dc;
        dc.lpfnWndProc = childProc;
        dc.lpszClassName = names[i];
        dc.hbrBackground = CreateSolidBrush(kChildColours[i]);
        dc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
        RegisterClass(&dc);
    }
    RegisterCalEditClass(HINSTANCE{});
}

// Returns the bar and hands the Window popup back through the pointer, because the MDI client
// needs that handle too. The ids 531 and 530 must match the cases in frameProc.
HMENU makeMenu(HMENU* windowMenu) {
    HMENU bar = CreateMenu();
    HMENU test = CreatePopupMenu();
    AppendMenu(test, MF_STRING | MF_CHECKED, kCheckedItem, "&Checked item");
    AppendMenu(test, MF_STRING | MF_GRAYED, kGreyedItem, "&Greyed item");
    AppendMenu(test, MF_SEPARATOR, 0, nullptr);
    AppendMenu(test, MF_STRING, kHolidayEditor, "&Holiday Calendar Editor...");
    AppendMenu(test, MF_STRING, kExit, "E&xit");
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(test.id), "&Test");
    *windowMenu = CreatePopupMenu();
    AppendMenu(*windowMenu, MF_STRING, 531, "&Cascade\bShift+F4");
    AppendMenu(*windowMenu, MF_STRING, 530, "&Tile\bShift+F5");
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(windowMenu->id), "&Window");
    return bar;
}

} // namespace

Windows CreateFrame() {
    registerClasses();
    Windows w;
    HMENU windowMenu;
    w.menu = makeMenu(&windowMenu);
    w.frame = CreateWindow("DemoFrame", "Korbo window layer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), HWND{}, w.menu,
                           HINSTANCE{}, nullptr);
    // The client lists its children in this menu and numbers them from kFirstChild, so the two get
    // 9000 and 9001, clear of the command ids.
    CLIENTCREATESTRUCT ccs{windowMenu, kFirstChild};
    gClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10, 10, w.frame, HMENU(1),
                           HINSTANCE{}, &ccs);
    w.client = gClient;
    RECT rc;
    GetClientRect(w.frame, &rc);
    // The frame got its size before the client existed. Sending it again lets DefFrameProc stretch
    // the 10 x 10 client over the frame's client area.
    SendMessage(w.frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
    const char* classes[2] = {"DemoDocA", "DemoDocB"};
    const char* titles[2] = {"First chart", "Second chart"};
    for (int i = 0; i < 2; ++i) {
        MDICREATESTRUCT mcs;
        mcs.szClass = classes[i];
        mcs.szTitle = titles[i];
        mcs.style = WS_VISIBLE;
        w.children[i] = HWND(static_cast<uint32_t>(SendMessage(w.client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
    }
    SendMessage(w.client, WM_MDITILE, MDITILE_VERTICAL, 0);
    return w;
}

HWND OpenEditor(const Windows& w) {
    // A null handle means the tables could not be allocated; the caller has to test for it.
    if (!lpHolidays && !AllocHolidayTables()) return HWND{};
    ReadHolidayFile();
    return OpenHolidayEditor(w.client);
}

void Close(Windows& w) {
    // The editor goes first and the tables last, so that it is gone before they are freed.
    if (IsWindow(hwndHolidayEditor)) DestroyWindow(hwndHolidayEditor);
    if (IsWindow(w.frame)) DestroyWindow(w.frame);
    w = Windows{};
    FreeHolidayTables();
}

} // namespace demo
