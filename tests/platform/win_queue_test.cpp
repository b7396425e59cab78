// Message order, posting and sending, timers on the tick clock, key translation, loops.
#include "platform/print.h"
#include "platform/win.h"
#include "tests/platform/win_recorder.h"

#include <gtest/gtest.h>

namespace {

// A single visible popup receives everything, and the tests compare the order in which messages
// reach it. The creation messages are pumped and cleared first, so counts and sequences start from
// nothing.
class WinQueue : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        rec::Register("Q");
        hwnd = CreateWindow("Q", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND{}, HMENU{},
                            HINSTANCE{}, nullptr);
        kit::PumpUntilIdle();
        rec::Log().clear();
    }
    void TearDown() override { rec::Reset(); }
    // Keeps only the listed kinds, in order of delivery, and drops the window from each pair, so
    // messages to other windows would be mixed in.
    std::vector<UINT> received(std::initializer_list<UINT> kinds) {
        std::vector<UINT> out;
        for (auto& [h, m] : rec::Sequence(kinds)) out.push_back(m);
        return out;
    }
    HWND hwnd;
};

// Numbers from WM_USER up are free for programs, so the system does not send these itself. START
// sets off the handlers below.
constexpr UINT A = WM_USER + 1, B = WM_USER + 2, C = WM_USER + 3, START = WM_USER;

TEST_F(WinQueue, SentBeforePostedAndPostedInOrder) {
    rec::Handlers()[hwnd.id] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == START) {
            PostMessage(h, A, 0, 0);
            // Sending calls the handler again right here, before the line after it runs. Posting
            // only queues. B is therefore logged while A is still waiting, though A was issued
            // first.
            SendMessage(h, B, 0, 0);
            PostMessage(h, C, 0, 0);
        }
        return std::nullopt;
    };
    SendMessage(hwnd, START, 0, 0);
    // SendMessage has returned but the queue has not been pumped, so only the two sent messages
    // have arrived.
    EXPECT_EQ((std::vector<UINT>{START, B}), received({START, A, B, C}));
    kit::PumpUntilIdle();
    EXPECT_EQ((std::vector<UINT>{START, B, A, C}), received({START, A, B, C}));
}

TEST_F(WinQueue, PaintAfterPostedAndTimerLast) {
    SetTimer(hwnd, 7, 100, nullptr);
    // The timer is already due and the window already invalid before A and B are posted. They
    // still arrive first, because the order goes by kind and not by age.
    kit::AdvanceClock(100);
    InvalidateRect(hwnd, nullptr, TRUE);
    PostMessage(hwnd, A, 0, 0);
    PostMessage(hwnd, B, 0, 0);
    kit::PumpUntilIdle();
    EXPECT_EQ((std::vector<UINT>{A, B, WM_PAINT, WM_TIMER}), received({A, B, WM_PAINT, WM_TIMER}));
    auto timers = rec::Of(hwnd, WM_TIMER);
    ASSERT_EQ(1u, timers.size());
    EXPECT_EQ(7u, timers[0].wParam);
}

TEST_F(WinQueue, InvalidatingInsidePaintBeforeBeginPaintJoinsThePaint) {
    rec::Handlers()[hwnd.id] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT) {
            RECT r{0, 0, 10, 10};
            // BeginPaint has not run yet, so this area is added to the region it is about to
            // validate, and no second paint is owed.
            InvalidateRect(h, &r, TRUE);
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            return 0;
        }
        return std::nullopt;
    };
    int before = GetWindowPaintCount(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    kit::PumpUntilIdle();
    EXPECT_EQ(before + 1, GetWindowPaintCount(hwnd));
}

TEST_F(WinQueue, InvalidatingAfterBeginPaintSchedulesAnother) {
    int paints = 0;
    rec::Handlers()[hwnd.id] = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            // BeginPaint has already emptied the update region, so this area outlives EndPaint and
            // calls for another paint. The counter stops it at two, as invalidating each time
            // would never end.
            if (++paints == 1) InvalidateRect(h, nullptr, FALSE);
            EndPaint(h, &ps);
            return 0;
        }
        return std::nullopt;
    };
    InvalidateRect(hwnd, nullptr, TRUE);
    kit::PumpUntilIdle();
    EXPECT_EQ(2, paints);
}

TEST_F(WinQueue, TimersFollowTheTickClock) {
    // Static because a timer callback is a plain function and its lambda can capture nothing. It
    // is cleared in case the test runs more than once in a process.
    static std::vector<DWORD> procCalls;
    procCalls.clear();
    SetTimer(hwnd, 1, 500, nullptr);
    // Without a window the id passed in does not count. The returned one identifies the timer and
    // is needed to kill it.
    UINT id = SetTimer(HWND{}, 0, 200, [](HWND, UINT, UINT, DWORD t) { procCalls.push_back(t); });
    EXPECT_NE(0u, id);
    kit::AdvanceClock(199);
    kit::PumpUntilIdle();
    EXPECT_TRUE(procCalls.empty());
    // 199 + 1 = 200 ms, so the timer fires exactly when its interval is complete and not a tick
    // sooner.
    kit::AdvanceClock(1);
    kit::PumpUntilIdle();
    EXPECT_EQ(1u, procCalls.size());
    // A long gap still gives one tick per check.
    kit::AdvanceClock(5000);
    // 5000 ms spans 25 intervals of the 200 ms timer and ten of the 500 ms one, yet each gets a
    // single tick. Missed ticks are not made up.
    kit::PumpUntilIdle();
    EXPECT_EQ(2u, procCalls.size());
    EXPECT_EQ(1u, rec::Of(hwnd, WM_TIMER).size());
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));
    EXPECT_TRUE(KillTimer(HWND{}, id));
    kit::AdvanceClock(5000);
    kit::PumpUntilIdle();
    EXPECT_EQ(1u, rec::Of(hwnd, WM_TIMER).size());
    // No window has this handle, so no timer is made and the id is 0.
    EXPECT_EQ(0u, SetTimer(HWND(888888), 1, 10, nullptr));
}

TEST_F(WinQueue, DestroyedWindowLosesItsTimersAndMessages) {
    SetTimer(hwnd, 1, 10, nullptr);
    PostMessage(hwnd, A, 0, 0);
    // The timer and the posted message are both outstanding here. Destroying the window discards
    // them, and later posts to it are refused.
    DestroyWindow(hwnd);
    kit::AdvanceClock(100);
    kit::PumpUntilIdle();
    EXPECT_TRUE(rec::Of(hwnd, A).empty());
    EXPECT_TRUE(rec::Of(hwnd, WM_TIMER).empty());
    EXPECT_FALSE(PostMessage(hwnd, A, 0, 0));
}

TEST_F(WinQueue, PeekWithoutRemovingAndFilters) {
    PostMessage(hwnd, A, 1, 0);
    PostMessage(hwnd, B, 2, 0);
    MSG m;
    // A null window and a 0,0 range mean no filter. The message stays queued, which is why A can
    // be fetched again below.
    ASSERT_TRUE(PeekMessage(&m, HWND{}, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(A, m.message);
    // The range B to B passes over A although A is older.
    ASSERT_TRUE(PeekMessage(&m, HWND{}, B, B, PM_REMOVE));
    EXPECT_EQ(B, m.message);
    ASSERT_TRUE(PeekMessage(&m, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(A, m.message);
    EXPECT_FALSE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
}

TEST_F(WinQueue, AnEmptyQueueAsksTheHostOnceForArrivedInputDuringAPrintJob) {
    int polls = 0;
    HWND target = hwnd;
    SetMessagePollHandler([&] {
        ++polls;
        MSG inner;
        // A handler that peeks must not set off another round of polling, or it would call itself
        // without end.
        EXPECT_FALSE(PeekMessage(&inner, HWND{}, 0, 0, PM_REMOVE)) << "the host is not asked again from inside";
        if (polls == 1) PostMessage(target, C, 3, 0);
    });
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) << "no job: the host is not asked";
    EXPECT_EQ(0, polls);
    TestPrinter p;
    p.keepImages = false;
    RegisterTestPrinter(p);
    HDC dc = CreateDC("TESTPRN", "Test Printer", "LPT1:", nullptr);
    DOCINFO d;
    ASSERT_GT(StartDoc(dc, &d), 0);
    // The queue is empty, so the host is asked, its handler posts C, and this same call returns
    // it. The next call asks a second time, gets nothing and fails.
    ASSERT_TRUE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(C, m.message);
    EXPECT_FALSE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(2, polls);
    PostMessage(hwnd, A, 1, 0);
    ASSERT_TRUE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(2, polls) << "a waiting message needs no host";
    AbortDoc(dc);
    DeleteDC(dc);
    ClearTestPrinters();
    ClearTestPrinterJobs();
    // The handler refers to locals of this test, so it has to be removed before they go out of
    // scope.
    SetMessagePollHandler(nullptr);
}

TEST_F(WinQueue, KeysTranslateToCharacters) {
    SetFocus(hwnd);
    // A typed value of -1 goes through the kit, which derives the character from key and
    // modifiers: 'A' alone gives 'a', and Ctrl+C gives 3. Any other value is the character the
    // host supplies with the key, as 0xE9 is here, and it arrives unchanged.
    struct Case {
        UINT vk;
        UINT mods;
        int typed;
        int want; // -1: no WM_CHAR
    } cases[] = {
        {'A', 0, -1, 'a'},          {'A', kit::kShift, -1, 'A'}, {'1', kit::kShift, -1, '!'},
        {VK_RETURN, 0, -1, '\r'},   {VK_TAB, 0, -1, '\t'},       {VK_BACK, 0, -1, 8},
        {VK_ESCAPE, 0, -1, 27},     {VK_F5, 0, -1, -1},          {VK_LEFT, 0, -1, -1},
        {'C', kit::kCtrl, -1, 3},   {VK_OEM_2, 0, 0xE9, 0xE9},   {VK_SPACE, 0, -1, ' '},
    };
    for (const Case& c : cases) {
        rec::Log().clear();
        if (c.typed >= 0) {
            QueueKeyInput(c.vk, TRUE, c.typed);
            QueueKeyInput(c.vk, FALSE, c.typed);
            kit::PumpUntilIdle();
        } else {
            kit::Key(c.vk, c.mods);
        }
        auto chars = rec::Of(hwnd, WM_CHAR);
        ASSERT_EQ(c.want < 0 ? 0u : 1u, chars.size()) << c.vk;
        if (c.want >= 0) {
            EXPECT_EQ(static_cast<WPARAM>(c.want), chars[0].wParam) << c.vk;
        }
        int downs = 0;
        // Counts only the key under test, so a key-down for a held modifier does not spoil the
        // total.
        for (const rec::Msg& m : rec::Of(hwnd, WM_KEYDOWN)) downs += m.wParam == c.vk;
        EXPECT_EQ(1, downs) << c.vk;
    }
}

TEST_F(WinQueue, AltKeysAreSystemKeys) {
    SetFocus(hwnd);
    // The window has no handler, so default processing alone takes the key all the way to
    // destroying the window.
    kit::Key(VK_F4, kit::kAlt); // Alt+F4 closes
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WinQueue, LoopsEndWithoutWaitingForNothing) {
    // Nothing queued and no timer: GetMessage gives up instead of blocking.
    MSG m;
    EXPECT_FALSE(GetMessage(&m, HWND{}, 0, 0));
    PostQuitMessage(3);
    // The loop hands back the code given to PostQuitMessage.
    EXPECT_EQ(3, kit::RunUntilQuit());
    // A timer that quits on its third tick: the driver moves the clock on.
    static int ticks;
    // Static for the same reason as any timer callback's data, and reset so that a repeated run
    // starts at zero.
    ticks = 0;
    SetTimer(HWND{}, 0, 1000, [](HWND, UINT, UINT, DWORD) {
        if (++ticks == 3) PostQuitMessage(9);
    });
    DWORD start = kit::Now();
    EXPECT_EQ(9, kit::RunUntilQuit());
    EXPECT_EQ(3, ticks);
    // Three ticks of 1000 ms move the clock by exactly 3000, so the driver goes to each due time
    // and no further.
    EXPECT_EQ(start + 3000, kit::Now());
}

TEST_F(WinQueue, RecursionIsBounded) {
    rec::Handlers()[hwnd.id] = [](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        // Each level sends to itself and adds one to what comes back, so the final result measures
        // the nesting reached. The chain has no end of its own: it returns only because sending is
        // cut off at some depth, which has to lie beyond 100 to leave room for real nesting.
        if (m == START) return SendMessage(h, START, w + 1, 0) + 1;
        return std::nullopt;
    };
    EXPECT_GT(SendMessage(hwnd, START, 0, 0), 100);
}

} // namespace
