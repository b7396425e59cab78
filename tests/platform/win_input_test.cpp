// Input routing by the window tree: presses and releases, capture, activation on click,
// double-clicks, non-client messages over scroll bars, scroll-bar tracking, cursors,
// focus and key state.
#include "platform/win.h"
#include "tests/platform/win_recorder.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from the same tree: a borderless popup at screen (100,100), 300 by 200, with b
// over its client x 0..99 and a over x 150..249. Tests drive input through the kit helpers, then
// read back from the recorder what each window received. A handler stored under a window's id sees
// its messages first. Returning std::nullopt lets normal processing go on, while a value becomes
// the answer.
class WinInput : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        rec::Register("In");
        rec::Register("Dbl", CS_DBLCLKS);
        // With no border or caption, a client point of this popup is its screen point minus
        // (100,100). The tests that give screen coordinates count on that.
        top = CreateWindow("In", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, HWND{}, HMENU{},
                           HINSTANCE{}, nullptr);
        b = child("In", 0, 0, 100, 100);
        a = child("In", 150, 0, 100, 100);
        // Creating and showing the windows produces messages of its own. They are pumped first and
        // the log cleared after, so a test finds only what it caused.
        kit::PumpUntilIdle();
        rec::Log().clear();
    }
    void TearDown() override { rec::Reset(); }
    HWND child(const char* cls, int x, int y, int w, int h, DWORD style = 0) {
        return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, top, HMENU{},
                            HINSTANCE{}, nullptr);
    }
    // Relies on the button messages being numbered in one unbroken run. Moves, focus and
    // activation messages fall outside it, so the result is just presses, releases and
    // double-clicks in order of arrival.
    std::vector<UINT> buttons(HWND h) {
        std::vector<UINT> out;
        for (const rec::Msg& m : rec::Of(h))
            if (m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK) out.push_back(m.message);
        return out;
    }
    HWND top, a, b;
};

TEST_F(WinInput, ReleaseGoesToTheWindowUnderThePointerWithoutCapture) {
    kit::Press(a, POINT{10, 10});
    kit::Release(b, POINT{50, 50});
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN}), buttons(a));
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONUP}), buttons(b));
    auto up = rec::Of(b, WM_LBUTTONUP);
    // The position is in the client coordinates of the window that got the message, here b,
    // whatever window saw the press.
    EXPECT_EQ(50, MAKEPOINT(up[0].lParam).x);
}

TEST_F(WinInput, CaptureTakesTheReleaseAtNegativeCoordinates) {
    // Capture starts on the press and ends on the release, so the move and the release between
    // them must reach this window although the pointer is over b.
    rec::Handlers()[a.id] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_LBUTTONDOWN) SetCapture(h);
        if (m == WM_LBUTTONUP) ReleaseCapture();
        return std::nullopt;
    };
    kit::Press(a, POINT{10, 10});
    EXPECT_EQ(a, GetCapture());
    kit::Move(b, POINT{50, 60});
    kit::Release(b, POINT{50, 60});
    EXPECT_TRUE(buttons(b).empty());
    auto up = rec::Of(a, WM_LBUTTONUP);
    ASSERT_EQ(1u, up.size());
    // The pointer is at (50,60) in b, which starts at x 0 in the parent. The capturing window
    // starts at x 150, so its own x is 50 - 150 = -100. MAKEPOINT matters here because it reads
    // the halves as signed numbers.
    EXPECT_EQ(-100, MAKEPOINT(up[0].lParam).x);
    EXPECT_EQ(60, MAKEPOINT(up[0].lParam).y);
    auto moves = rec::Of(a, WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(-100, MAKEPOINT(moves.back().lParam).x);
    // The button is still held during the move, and wParam says so.
    EXPECT_EQ(MK_LBUTTON, moves.back().wParam);
    EXPECT_FALSE(GetCapture());
}

TEST_F(WinInput, ClickOnAnInactiveWindowActivatesItAndMayEatThePress) {
    HWND other = CreateWindow("In", "", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, HWND{}, HMENU{},
                              HINSTANCE{}, nullptr);
    kit::PumpUntilIdle();
    // The newest popup took activation when it was created, so a click in the first tree has
    // something to change.
    ASSERT_EQ(other, GetActiveWindow());
    struct Case {
        int answer;
        bool delivered;
    } cases[] = {{MA_ACTIVATEANDEAT, false}, {MA_ACTIVATE, true}};
    for (const Case& c : cases) {
        // The previous case left top active. Activation goes back to the other window before the
        // log is cleared, so the WM_ACTIVATE counted below comes from the click alone.
        SetActiveWindow(other);
        rec::Log().clear();
        rec::Handlers()[a.id] = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_MOUSEACTIVATE) return c.answer;
            return std::nullopt;
        };
        kit::Press(a, POINT{5, 5});
        EXPECT_EQ(top, GetActiveWindow()) << c.answer;
        EXPECT_EQ(1u, rec::Of(a, WM_MOUSEACTIVATE).size());
        EXPECT_EQ(c.delivered ? 1u : 0u, rec::Of(a, WM_LBUTTONDOWN).size()) << c.answer;
        EXPECT_EQ(1u, rec::Of(top, WM_ACTIVATE).size());
        // The low word tells how activation came about. A plain SetActiveWindow would not report a
        // click.
        EXPECT_EQ(WA_CLICKACTIVE, LOWORD(rec::Of(top, WM_ACTIVATE)[0].wParam));
        // Lets the button go so that the next case starts with a fresh press.
        kit::Release(a, POINT{5, 5});
    }
    // An active window is not asked again.
    rec::Log().clear();
    kit::Press(a, POINT{5, 5});
    EXPECT_TRUE(rec::Of(a, WM_MOUSEACTIVATE).empty());
}

TEST_F(WinInput, DefaultMouseActivateAsksTheParentFirst) {
    HWND other = CreateWindow("In", "", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, HWND{}, HMENU{},
                              HINSTANCE{}, nullptr);
    kit::PumpUntilIdle();
    ASSERT_EQ(other, GetActiveWindow());
    // Only the parent has a handler. The child's default processing hands the question up, and the
    // parent's answer settles it for both: activation stays where it was and the press is dropped.
    rec::Handlers()[top.id] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    };
    kit::Press(a, POINT{5, 5});
    EXPECT_EQ(other, GetActiveWindow());
    EXPECT_TRUE(rec::Of(a, WM_LBUTTONDOWN).empty());
    EXPECT_EQ(1u, rec::Of(top, WM_MOUSEACTIVATE).size());
}

TEST_F(WinInput, DoubleClicksNeedTheClassTimeAndDistance) {
    // Placed at y 120, below the other two children, so clicks on it cannot land on them.
    HWND d = child("Dbl", 0, 120, 100, 60);
    kit::PumpUntilIdle();
    // Each row is two clicks, the second one gap milliseconds later and dx pixels to the right.
    // Only the first row meets all three conditions, so its second press arrives as
    // WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN. The other rows each break one: 600 ms is too
    // late, 6 pixels is too far, and the class "In" lacks CS_DBLCLKS.
    struct Case {
        const char* cls;
        DWORD gap;
        int dx;
        std::vector<UINT> want;
    } cases[] = {
        {"Dbl", 300, 2, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"Dbl", 600, 2, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"Dbl", 300, 6, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"In", 300, 2, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        HWND target = std::string(c.cls) == "Dbl" ? d : b;
        rec::Log().clear();
        // Two seconds is well past the double-click time, so the first press of a case cannot pair
        // with the last click of the case before.
        kit::AdvanceClock(2000);
        kit::Click(target, POINT{20, 20});
        kit::AdvanceClock(c.gap);
        kit::Click(target, POINT{20 + c.dx, 20});
        EXPECT_EQ(c.want, buttons(target)) << c.cls << " " << c.gap << " " << c.dx;
    }
    // A third click after a double-click starts over.
    rec::Log().clear();
    kit::AdvanceClock(2000);
    // The clock stands still for all three clicks, so time cannot be what breaks up the third. The
    // double-click itself uses up the pair.
    kit::Click(d, POINT{20, 20});
    kit::Click(d, POINT{20, 20});
    kit::Click(d, POINT{20, 20});
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                 WM_LBUTTONDOWN, WM_LBUTTONUP}),
              buttons(d));
}

TEST_F(WinInput, DisabledChildPassesThePressToItsParent) {
    EnableWindow(a, FALSE);
    // Screen (260,110) is (160,10) in the popup, which lies inside the disabled child at x
    // 150..249. The parent gets the press in its own coordinates, so x is 160 and not 10.
    kit::PressScreen(POINT{100 + 160, 100 + 10});
    EXPECT_TRUE(buttons(a).empty());
    auto down = rec::Of(top, WM_LBUTTONDOWN);
    ASSERT_EQ(1u, down.size());
    EXPECT_EQ(160, MAKEPOINT(down[0].lParam).x);
    // A disabled window cannot take the focus, and the call answers with a null handle.
    EXPECT_FALSE(SetFocus(a));
    // A disabled top-level window (a modal dialog's owner) takes nothing.
    EnableWindow(top, FALSE);
    rec::Log().clear();
    kit::Click(b, POINT{5, 5});
    EXPECT_TRUE(rec::Log().empty() || buttons(b).empty());
}

TEST_F(WinInput, ScrollBarsGetNonClientMessagesInScreenCoordinates) {
    HWND s = CreateWindow("In", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 400, 100, 200, HWND{},
                          HMENU{}, HINSTANCE{}, nullptr);
    kit::PumpUntilIdle();
    RECT cr;
    GetClientRect(s, &cr);
    // The vertical bar takes 17 pixels from the 100-pixel width, which leaves 83 for the client.
    EXPECT_EQ(83, cr.right);
    rec::Log().clear();
    // x is 90 pixels into the window, within the bar's columns 83..99.
    POINT over{100 + 90, 400 + 100};
    kit::MoveScreen(over);
    auto moves = rec::Of(s, WM_NCMOUSEMOVE);
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(static_cast<WPARAM>(HTVSCROLL), moves[0].wParam);
    // Non-client messages carry screen coordinates. In client terms this point would be (90,100).
    EXPECT_EQ(190, MAKEPOINT(moves[0].lParam).x);
    EXPECT_EQ(500, MAKEPOINT(moves[0].lParam).y);
    EXPECT_TRUE(rec::Of(s, WM_MOUSEMOVE).empty());
}

TEST_F(WinInput, ScrollBarArrowsRepeatAndThumbTracks) {
    HWND s = CreateWindow("In", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 400, 100, 200, HWND{},
                          HMENU{}, HINSTANCE{}, nullptr);
    SetScrollRange(s, SB_VERT, 0, 100, FALSE);
    kit::PumpUntilIdle();
    auto codes = [&] {
        std::vector<UINT> out;
        for (const rec::Msg& m : rec::Of(s, WM_VSCROLL)) out.push_back(m.wParam);
        return out;
    };
    // Down arrow: the last 17 pixels of the bar.
    POINT arrow{100 + 90, 400 + 195};
    rec::Log().clear();
    kit::PressScreen(arrow);
    // The first step is sent by the press itself, before the clock moves.
    EXPECT_EQ((std::vector<UINT>{SB_LINEDOWN}), codes());
    // Holding the button repeats the step: one more after the first 400 ms and another after a
    // further 100 ms. With the one from the press that makes three, and the release adds
    // SB_ENDSCROLL.
    kit::AdvanceClock(400);
    kit::PumpUntilIdle();
    kit::AdvanceClock(100);
    kit::PumpUntilIdle();
    kit::ReleaseScreen(arrow);
    EXPECT_EQ((std::vector<UINT>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}), codes());

    // The track below the thumb pages.
    rec::Log().clear();
    // x 90 is past the client's right edge at 83, so the click lands on the bar. y 120 is below
    // the thumb, which sits under the upper arrow, and above the lower arrow that starts at 183.
    kit::Click(s, POINT{90, 120});
    EXPECT_EQ((std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL}), codes());

    // The thumb (at the top while the position is 0) tracks, then reports its place.
    rec::Log().clear();
    // y 20 is inside the thumb, which begins right after the 17-pixel upper arrow.
    kit::PressScreen(POINT{100 + 90, 400 + 20});
    kit::MoveScreen(POINT{100 + 90, 400 + 20 + 75});
    kit::ReleaseScreen(POINT{100 + 90, 400 + 20 + 75});
    auto msgs = rec::Of(s, WM_VSCROLL);
    ASSERT_EQ(3u, msgs.size());
    EXPECT_EQ(SB_THUMBTRACK, msgs[0].wParam);
    // The bar is 200 high. Taking off two arrows and the thumb at 17 each leaves 149 pixels of
    // travel, and 75 * 100 / 149 comes to 50 in whole numbers.
    EXPECT_EQ(50u, LOHALF(msgs[0].lParam)); // 75 of 149 pixels of travel
    EXPECT_EQ(SB_THUMBPOSITION, msgs[1].wParam);
    EXPECT_EQ(50u, LOHALF(msgs[1].lParam));
    EXPECT_EQ(0u, HIHALF(msgs[1].lParam));
    EXPECT_EQ(SB_ENDSCROLL, msgs[2].wParam);
    EXPECT_EQ(0, GetScrollPos(s, SB_VERT)); // the program moves the thumb, not the layer

    // An empty range hides the bar and gives the client back.
    SetScrollRange(s, SB_VERT, 0, 0, TRUE);
    RECT cr;
    GetClientRect(s, &cr);
    EXPECT_EQ(100, cr.right);
}

TEST_F(WinInput, CursorComesFromTheClassUnlessAParentSetsIt) {
    rec::Register("Cur", 0, 0, HBRUSH{}, HCURSOR(4242));
    HWND c = child("Cur", 0, 120, 50, 50);
    kit::PumpUntilIdle();
    // Clearing the cursor first means the value checked below can only have come from the move.
    SetCursor(HCURSOR{});
    kit::Move(c, POINT{10, 10});
    EXPECT_EQ(HCURSOR(4242), GetCursor());
    // The child's default handling of WM_SETCURSOR asks the parent first. TRUE ends the matter
    // there, so the class cursor does not replace the one set here.
    rec::Handlers()[top.id] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_SETCURSOR) {
            SetCursor(HCURSOR(77));
            return TRUE;
        }
        return std::nullopt;
    };
    kit::Move(c, POINT{12, 10});
    EXPECT_EQ(HCURSOR(77), GetCursor());
}

TEST_F(WinInput, FocusMessagesKeysAndKeyState) {
    SetFocus(a);
    rec::Log().clear();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(a, SetFocus(b));
    auto kill = rec::Of(a, WM_KILLFOCUS);
    auto set = rec::Of(b, WM_SETFOCUS);
    ASSERT_EQ(1u, kill.size());
    ASSERT_EQ(1u, set.size());
    // Each message names the other party: the loser is told who gains the focus, and the gainer
    // who lost it.
    EXPECT_EQ(b.id, kill[0].wParam);
    EXPECT_EQ(a.id, set[0].wParam);
    kit::Key('X');
    EXPECT_EQ(1u, rec::Of(b, WM_KEYDOWN).size());
    EXPECT_TRUE(rec::Of(a, WM_KEYDOWN).empty());

    bool shiftSeen = false;
    rec::Handlers()[a.id] = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        // The shift key is checked in two places while the press is being handled: the flag in
        // wParam, and GetKeyState, whose result is negative while a key is down.
        if (m == WM_LBUTTONDOWN) shiftSeen = (w & MK_SHIFT) && GetKeyState(VK_SHIFT) < 0;
        return std::nullopt;
    };
    kit::Click(a, POINT{1, 1}, MK_SHIFT);
    EXPECT_TRUE(shiftSeen);
    // Destroying the focus window leaves no focus behind.
    DestroyWindow(b);
    EXPECT_FALSE(GetFocus());
}

TEST_F(WinInput, CaretState) {
    // A new caret starts hidden and appears only after ShowCaret. It belongs to the window it was
    // created for, so destroying that window below takes the caret with it.
    EXPECT_TRUE(CreateCaret(a, HDC{}, 2, 14));
    EXPECT_FALSE(GetCaretState().visible);
    ShowCaret(a);
    SetCaretPos(5, 6);
    CaretState c = GetCaretState();
    EXPECT_TRUE(c.visible);
    EXPECT_EQ(a, c.hwnd);
    EXPECT_EQ(5, c.pos.x);
    HideCaret(a);
    EXPECT_FALSE(GetCaretState().visible);
    DestroyWindow(a);
    EXPECT_FALSE(GetCaretState().hwnd);
}

} // namespace
