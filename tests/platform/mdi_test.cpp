// MDI: a frame with a 600 x 300 client and its children: tile, cascade, the window menu,
// activation with its message halves, maximise, menu swapping, destruction and the
// click that activates a child.
#include "platform/mdi.h"
#include "platform/menu.h"
#include "tests/platform/win_recorder.h"

#include <gtest/gtest.h>

namespace {

// The client that frameProc hands to DefFrameProc. It stays null while the frame itself is being
// created, because the client needs the frame as its parent.
HWND gClient;

// Logs each message before the default handling, so nested messages appear in the log after the
// one that caused them.
LRESULT frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    rec::Log().push_back(rec::Msg{h, m, w, l});
    return DefFrameProc(h, gClient, m, w, l);
}

// Logs the message, then offers it to the handler set for this window's id. A handler that returns
// a value answers the message; with nullopt, or without a handler, DefMDIChildProc does.
LRESULT childProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    rec::Log().push_back(rec::Msg{h, m, w, l});
    auto it = rec::Handlers().find(h.id);
    if (it != rec::Handlers().end()) {
        // Copied, because the handler may replace or erase its own map entry while it runs.
        rec::Handler handler = it->second;
        if (auto r = handler(h, m, w, l)) return *r;
    }
    return DefMDIChildProc(h, m, w, l);
}

// Each test starts with a visible frame, its MDI client and no children. Tests add children
// through child(), send messages to the frame or the client, and read the outcome from windows,
// menus and the message log.
class Mdi : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        WNDCLASS wc;
        wc.lpfnWndProc = frameProc;
        wc.lpszClassName = "TestFrame";
        RegisterClass(&wc);
        // The same structure is registered twice; only the fields set here differ between frame
        // and child class.
        wc.lpfnWndProc = childProc;
        wc.lpszClassName = "TestDoc";
        wc.style = CS_DBLCLKS;
        RegisterClass(&wc);
        menu = LoadMenu(HINSTANCE{}, "MAINMENU");
        // Position 5, counted from zero, is the popup to which the client appends its list of
        // children.
        windowMenu = GetSubMenu(menu, 5);
        // Creating the frame already sends it messages, and frameProc must not pass them on with a
        // client from an earlier test.
        gClient = HWND{};
        // A frame whose client area is 600 x 300: sizing frame 4, caption 20, menu bar 18.
        frame = CreateWindow("TestFrame", "Korbo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 608, 346, HWND{}, menu,
                             HINSTANCE{}, nullptr);
        // Children are numbered from 9000 in order of creation. The number is both the child's
        // control id and the menu command that activates it.
        CLIENTCREATESTRUCT ccs{windowMenu, 9000};
        // The 10 x 10 size is a placeholder. The handle must be stored before WM_SIZE is sent,
        // since DefFrameProc fits the client it is given into the frame.
        gClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10, 10, frame,
                               HMENU(1), HINSTANCE{}, &ccs);
        client = gClient;
        // The frame's inner size: 608 less two borders of 4 gives 600, and 346 less 8, the
        // caption's 20 and the menu's 18 gives 300.
        SendMessage(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 300));
        kit::PumpUntilIdle();
    }
    void TearDown() override {
        rec::Reset();
        gClient = HWND{};
    }
    // Creates a child the MDI way, by a message to the client, whose result carries the new
    // handle's id. Pumping afterwards lets queued work finish before a test looks at the state.
    HWND child(const char* title, DWORD style = 0) {
        MDICREATESTRUCT mcs;
        mcs.szClass = "TestDoc";
        mcs.szTitle = title;
        mcs.style = style;
        HWND h(static_cast<uint32_t>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
        kit::PumpUntilIdle();
        return h;
    }
    // The child's outer rectangle, caption and borders included, moved from screen coordinates to
    // those of the MDI client.
    RECT inClient(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        POINT o{0, 0};
        ClientToScreen(client, &o);
        OffsetRect(&r, -o.x, -o.y);
        return r;
    }
    // One message answers both this and maximised(): the low half is the active child's handle,
    // the high half tells whether it is maximised.
    HWND active() { return HWND(LOHALF(SendMessage(client, WM_MDIGETACTIVE, 0, 0))); }
    bool maximised() { return HIHALF(SendMessage(client, WM_MDIGETACTIVE, 0, 0)) != 0; }
    HMENU menu, windowMenu;
    HWND frame, client;
};

TEST_F(Mdi, ClientFillsTheFrame) {
    RECT rc;
    GetClientRect(client, &rc);
    // The client was created 10 x 10, so this size can only come from the frame's WM_SIZE.
    EXPECT_EQ(600, rc.right);
    EXPECT_EQ(300, rc.bottom);
}

TEST_F(Mdi, TileAndCascade) {
    HWND c[3] = {child("Doc1"), child("Doc2"), child("Doc3")};
    // Three children share a height of 300, which makes rows of 100 in order of creation. Tiled
    // vertically, they share the width of 600 in columns of 200.
    SendMessage(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    for (int i = 0; i < 3; ++i) {
        RECT r = inClient(c[i]);
        EXPECT_EQ((RECT{0, 100 * i, 600, 100 * i + 100}.top), r.top) << i;
        EXPECT_EQ(0, r.left);
        EXPECT_EQ(600, r.right - r.left);
        EXPECT_EQ(100, r.bottom - r.top);
    }
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    for (int i = 0; i < 3; ++i) {
        RECT r = inClient(c[i]);
        EXPECT_EQ(200 * i, r.left) << i;
        EXPECT_EQ(0, r.top);
        EXPECT_EQ(200, r.right - r.left);
        EXPECT_EQ(300, r.bottom - r.top);
    }
    SendMessage(client, WM_MDICASCADE, 0, 0);
    for (int i = 0; i < 3; ++i) {
        RECT r = inClient(c[i]);
        // Each child sits 24 further right and down than the one before. The size leaves out two
        // such steps, so the third child, at 48 with width 552, ends exactly at 600.
        EXPECT_EQ(24 * i, r.left) << i;
        EXPECT_EQ(24 * i, r.top) << i;
        EXPECT_EQ(600 - 48, r.right - r.left);
        EXPECT_EQ(300 - 48, r.bottom - r.top);
    }
    // Heights that do not divide evenly: the last one takes the rest.
    MoveWindow(frame, 0, 0, 608, 347, TRUE);
    // The frame grew by one, so the client is 301 high and the rows are 100, 100 and 101.
    SendMessage(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    EXPECT_EQ(101, inClient(c[2]).bottom - inClient(c[2]).top);
}

TEST_F(Mdi, WindowMenuListsVisibleChildren) {
    HWND c1 = child("Doc1"), c2 = child("Doc2"), c3 = child("Doc3"), hidden = child("Doc4");
    ShowWindow(hidden, SW_HIDE);
    kit::PumpUntilIdle();
    EXPECT_EQ(9000, GetDlgCtrlID(c1));
    // Hiding a child does not take its number away; only its menu entry goes.
    EXPECT_EQ(9003, GetDlgCtrlID(hidden));
    EXPECT_EQ(c3, GetWindow(c3, GW_HWNDFIRST) == c3 ? c3 : c3);
    std::vector<std::string> items = kit::PopupItems(windowMenu);
    // The first five entries belong to the menu itself. The empty one is the separator that the
    // client puts before its children.
    std::vector<std::string> want = {"&Cascade\bShift+F4", "&Tile Horizontal \bShift+F5", "Tile &Vertical",
                                     "Arrange &Icons", "Close &All", "", "&1 Doc1", "&2 Doc2", "&3 Doc3"};
    EXPECT_EQ(want, items);
    EXPECT_FALSE(kit::FindMenuItem(windowMenu, 9000).checked);
    EXPECT_FALSE(kit::FindMenuItem(windowMenu, 9003).exists);
    // The hidden child was created last and so is the active one; the menu checks it
    // only while it is listed, so activate the second.
    SendMessage(frame, WM_COMMAND, 9001, 0);
    EXPECT_EQ(c2, active());
    EXPECT_TRUE(kit::FindMenuItem(windowMenu, 9001).checked);
    EXPECT_FALSE(kit::FindMenuItem(windowMenu, 9002).checked);
    // Titles follow the children.
    SetWindowText(c1, "PLAN.KQ4");
    EXPECT_EQ("&1 PLAN.KQ4", kit::FindMenuItem(windowMenu, 9000).text);
}

TEST_F(Mdi, ActivationCarriesBothHalves) {
    HWND c1 = child("Doc1"), c2 = child("Doc2"), c3 = child("Doc3");
    ASSERT_EQ(c3, active());
    // Creating the children already activated each in turn; those messages must not be counted
    // below.
    rec::Log().clear();
    SendMessage(frame, WM_COMMAND, 9001, 0);
    EXPECT_EQ(c2, active());
    auto on = rec::Of(c2, WM_MDIACTIVATE), off = rec::Of(c3, WM_MDIACTIVATE);
    ASSERT_EQ(1u, on.size());
    ASSERT_EQ(1u, off.size());
    EXPECT_EQ(static_cast<WPARAM>(TRUE), on[0].wParam);
    EXPECT_EQ(static_cast<WPARAM>(FALSE), off[0].wParam);
    // Both messages carry the same pair, with the child gaining activation in the low half and the
    // one losing it in the high half. Only wParam tells the receiver which side it is on.
    EXPECT_EQ(MAKELPARAM32(c2.id, c3.id), on[0].lParam);
    EXPECT_EQ(MAKELPARAM32(c2.id, c3.id), off[0].lParam);
    EXPECT_TRUE(rec::Of(c1, WM_MDIACTIVATE).empty());
    EXPECT_EQ(c2, GetFocus());
    // A zero lParam moves to the next child, a nonzero one back to the previous.
    SendMessage(client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(c3, active());
    SendMessage(client, WM_MDINEXT, 0, 1);
    EXPECT_EQ(c2, active());
}

TEST_F(Mdi, MaximisedChildFillsTheClientAndNamesTheFrame) {
    HWND c1 = child("Doc1"), c2 = child("Doc2");
    EXPECT_FALSE(maximised());
    SendMessage(client, WM_MDIMAXIMIZE, c2.id, 0);
    EXPECT_TRUE(maximised());
    RECT rc;
    GetClientRect(c2, &rc);
    EXPECT_EQ(600, rc.right);
    EXPECT_EQ(300, rc.bottom);
    POINT o{0, 0};
    ClientToScreen(c2, &o);
    POINT co{0, 0};
    ClientToScreen(client, &co);
    EXPECT_EQ(co.x, o.x);
    EXPECT_EQ(co.y, o.y); // the caption lies outside the client
    EXPECT_EQ("Korbo - [Doc2]", GetDisplayedTitle(frame));
    // The bracketed title exists for display only. The frame's own text stays as it was, so
    // restoring the child brings back the plain title.
    EXPECT_EQ("Korbo", kit::TextOf(frame));
    // The maximised state moves to the child activated next.
    SendMessage(client, WM_MDIACTIVATE, c1.id, 0);
    EXPECT_TRUE(IsZoomed(c1));
    EXPECT_FALSE(IsZoomed(c2));
    EXPECT_EQ("Korbo - [Doc1]", GetDisplayedTitle(frame));
    // A child created now is maximised too.
    HWND c3 = child("Doc3");
    EXPECT_TRUE(IsZoomed(c3));
    SendMessage(client, WM_MDIRESTORE, c3.id, 0);
    EXPECT_FALSE(maximised());
    EXPECT_EQ("Korbo", GetDisplayedTitle(frame));
    // No child is maximised at this point, so it is the style alone that maximises the new one.
    HWND c4 = child("Doc4", WS_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(c4));
}

TEST_F(Mdi, SetMenuSwapsTheFrameMenu) {
    child("Doc1");
    HMENU init = LoadMenu(HINSTANCE{}, "INITMENU");
    HMENU other = CreatePopupMenu();
    AppendMenu(other, MF_STRING, 1u, "&First");
    // The popup becomes part of the new menu and is destroyed along with it.
    AppendMenu(init, MF_POPUP, other, "&Windows");
    // The low half names the frame's new menu, the high half the popup inside it that is to list
    // the children. The result is the menu replaced.
    LRESULT old = SendMessage(client, WM_MDISETMENU, 0, MAKELPARAM32(init.id, other.id));
    EXPECT_EQ(menu.id, static_cast<uint32_t>(old));
    EXPECT_EQ(init, GetMenu(frame));
    EXPECT_EQ((std::vector<std::string>{"&First", "", "&1 Doc1"}), kit::PopupItems(other));
    // The old window menu no longer lists the child.
    EXPECT_FALSE(kit::FindMenuItem(windowMenu, 9000).exists);
    // The original menu goes back before the other is destroyed; otherwise the frame would be left
    // with a dead menu.
    SendMessage(client, WM_MDISETMENU, 0, MAKELPARAM32(menu.id, windowMenu.id));
    EXPECT_TRUE(kit::FindMenuItem(windowMenu, 9000).exists);
    DestroyMenu(init);
}

TEST_F(Mdi, DestroyingRenumbersAndActivatesTheNext) {
    HWND c1 = child("Doc1"), c2 = child("Doc2"), c3 = child("Doc3");
    SendMessage(client, WM_MDIDESTROY, c3.id, 0);
    EXPECT_FALSE(IsWindow(c3));
    EXPECT_EQ(c1, active()); // the next after the last wraps to the first
    SendMessage(c1, WM_CLOSE, 0, 0);
    kit::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(c1));
    EXPECT_EQ(c2, active());
    // The second child had 9001; with the first gone it moves up, so the numbers stay without
    // gaps.
    EXPECT_EQ(9000, GetDlgCtrlID(c2));
    std::vector<std::string> items = kit::PopupItems(windowMenu);
    // Five entries of the menu, the separator and one child.
    ASSERT_EQ(7u, items.size());
    EXPECT_EQ("", items[5]);
    EXPECT_EQ("&1 Doc2", items[6]);
    // The client gets no WM_MDIDESTROY here and still has to notice that its child is gone.
    DestroyWindow(c2); // not through the client
    kit::PumpUntilIdle();
    EXPECT_FALSE(active());
    // The separator disappears together with the last child.
    EXPECT_EQ(5, GetMenuItemCount(windowMenu));
    EXPECT_EQ(TRUE, DefFrameProc(frame, client, WM_QUERYENDSESSION, 0, 0));
}

TEST_F(Mdi, ClickOnAnInactiveChild) {
    HWND c1 = child("Doc1");
    HWND c2 = child("Doc2");
    // Side by side, so that the click in the first child is not covered by the second.
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    kit::PumpUntilIdle();
    // What the child answers to WM_MOUSEACTIVATE, and whether the button press then reaches it.
    struct Case {
        int answer;
        bool delivered;
    } cases[] = {{MA_ACTIVATEANDEAT, false}, {MA_ACTIVATE, true}};
    for (const Case& k : cases) {
        // The other child is made active again in each round, since a click on an active child
        // would test nothing.
        SendMessage(client, WM_MDIACTIVATE, c2.id, 0);
        rec::Log().clear();
        // Holds the current case by reference, so it is set anew in each round. Messages other
        // than the question take the default way.
        rec::Handlers()[c1.id] = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_MOUSEACTIVATE) return k.answer;
            return std::nullopt;
        };
        kit::Click(c1, POINT{20, 20});
        EXPECT_EQ(c1, active()) << k.answer;
        EXPECT_EQ(1u, rec::Of(c1, WM_MOUSEACTIVATE).size());
        EXPECT_EQ(k.delivered ? 1u : 0u, rec::Of(c1, WM_LBUTTONDOWN).size()) << k.answer;
        // Only the press can be swallowed; the release arrives in both cases.
        EXPECT_EQ(1u, rec::Of(c1, WM_LBUTTONUP).size());
    }
}

TEST_F(Mdi, SystemKeysAndMinimisedBars) {
    HWND c1 = child("Doc1"), c2 = child("Doc2");
    // A message loop as an MDI program runs it: the client sees each message first, and a key it
    // has used as an MDI shortcut is neither translated nor dispatched.
    auto pump = [&] {
        MSG msg;
        while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE))
            if (!TranslateMDISysAccel(client, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
    };
    SetFocus(c2);
    // Ctrl+F6 goes to the next child; from the last one it wraps to the first. Ctrl+F4 then closes
    // that child.
    QueueKeyInput(VK_CONTROL, TRUE);
    QueueKeyInput(VK_F6, TRUE);
    QueueKeyInput(VK_F6, FALSE);
    QueueKeyInput(VK_CONTROL, FALSE);
    pump();
    EXPECT_EQ(c1, active());
    QueueKeyInput(VK_CONTROL, TRUE);
    QueueKeyInput(VK_F4, TRUE);
    QueueKeyInput(VK_F4, FALSE);
    QueueKeyInput(VK_CONTROL, FALSE);
    pump();
    EXPECT_FALSE(IsWindow(c1));
    EXPECT_EQ(c2, active());
    ShowWindow(c2, SW_MINIMIZE);
    RECT r = inClient(c2);
    // The bar stands on the bottom edge of the client. Its height of 28 is the caption plus both
    // borders, which leaves no client area.
    EXPECT_EQ(300, r.bottom);
    EXPECT_EQ(20 + 2 * 4, r.bottom - r.top); // a caption-only bar
    RECT cr;
    GetClientRect(c2, &cr);
    EXPECT_TRUE(IsRectEmpty(&cr));
}

} // namespace
