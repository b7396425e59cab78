// A seeded random sweep of window operations over live and dead handles: creation and
// destruction (also from inside messages), sending and posting, painting, capture,
// focus, showing, input and MDI. Nothing may crash, no handle may come back, and the
// queue must always become idle.
#include "platform/mdi.h"
#include "platform/menu.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// Shared with the window procedure, so choices made inside messages draw from the same sequence as
// the main loop. It must be set before the first mouse button message, since the procedure uses it
// unchecked.
std::mt19937* gRng;

LRESULT sweepProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    // The window dies while its own procedure is still on the stack, so the case returns at once
    // without passing h to a default procedure.
    case WM_USER + 1: DestroyWindow(h); return 0;
    // Destroying the parent takes h with it. For a window without a parent the handle is null.
    case WM_USER + 2: DestroyWindow(GetParent(h)); return 0;
    // The sweep sends and posts just WM_USER + 1 to + 3, so + 4 comes from here, has no case of
    // its own, and the chain of posts ends.
    case WM_USER + 3: PostMessage(h, WM_USER + 4, 0, 0); return 0;
    case WM_LBUTTONDOWN:
        // The two draws are independent, so one click can destroy a window that has just taken the
        // capture.
        if ((*gRng)() % 4 == 0) SetCapture(h);
        if ((*gRng)() % 8 == 0) DestroyWindow(h);
        return 0;
    case WM_LBUTTONUP: ReleaseCapture(); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    default: break;
    }
    // Popups, plain children and MDI documents share one class, so a document is recognised by its
    // parent being the MDI client; such windows need the MDI default procedure.
    if (GetParent(h) && lstrcmpi(GetWindowClassName(GetParent(h)), "MDICLIENT") == 0)
        return DefMDIChildProc(h, m, w, l);
    return DefWindowProc(h, m, w, l);
}

TEST(WinSweep, RandomOperationsStaySound) {
    std::mt19937 rng(20240615);
    gRng = &rng;
    WNDCLASS wc;
    wc.lpfnWndProc = sweepProc;
    wc.lpszClassName = "Sweep";
    wc.style = CS_DBLCLKS;
    RegisterClass(&wc);
    std::vector<HWND> handles; // every handle ever made, live or dead
    std::set<uint32_t> seen;
    auto pick = [&]() -> HWND {
        // About one pick in ten is a bare number from 0 to 4999, which may be null, unknown, dead
        // or live.
        if (handles.empty() || rng() % 10 == 0) return HWND(static_cast<uint32_t>(rng() % 5000));
        return handles[rng() % handles.size()];
    };
    auto remember = [&](HWND h) {
        if (!h) return;
        // insert reports false for an id already in the set. Destroyed ids are never taken out, so
        // reuse shows up too.
        EXPECT_TRUE(seen.insert(h.id).second) << "handle " << h.id << " came back";
        handles.push_back(h);
    };
    HWND frame = CreateWindow("Sweep", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, HWND{}, HMENU{},
                              HINSTANCE{}, nullptr);
    remember(frame);
    CLIENTCREATESTRUCT ccs{HMENU{}, 9000};
    // The client is remembered like the others, so a step may destroy it; later MDI messages then
    // go to a dead handle.
    HWND client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 700, 500, frame, HMENU(1), HINSTANCE{},
                               &ccs);
    remember(client);
    for (int step = 0; step < 3000; ++step) {
        HWND h = pick();
        switch (rng() % 16) {
        case 0:
            remember(CreateWindow("Sweep", "top", WS_POPUP | (rng() % 2 ? WS_VISIBLE : 0) | WS_CAPTION, rng() % 600,
                                  rng() % 400, 50 + rng() % 200, 50 + rng() % 200, HWND{}, HMENU{}, HINSTANCE{},
                                  nullptr));
            break;
        case 1:
            if (IsWindow(h))
                remember(CreateWindow("Sweep", "child", WS_CHILD | WS_VISIBLE | (rng() % 3 ? 0 : WS_VSCROLL),
                                      rng() % 100, rng() % 100, 20 + rng() % 100, 20 + rng() % 100, h,
                                      HMENU(rng() % 100), HINSTANCE{}, nullptr));
            break;
        case 2: {
            MDICREATESTRUCT mcs;
            mcs.szClass = "Sweep";
            mcs.szTitle = "doc";
            mcs.style = rng() % 4 == 0 ? WS_MAXIMIZE : 0;
            // The answer to WM_MDICREATE is the new child's handle. SendMessage returns after
            // handling, so mcs may live on the stack.
            remember(HWND(static_cast<uint32_t>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)))));
            break;
        }
        case 3: DestroyWindow(h); break;
        case 4: SendMessage(h, WM_USER + 1 + rng() % 3, 0, 0); break;
        case 5: PostMessage(h, WM_USER + 1 + rng() % 3, 0, 0); break;
        case 6: InvalidateRect(h, nullptr, rng() % 2); break;
        case 7: SetCapture(h); break;
        case 8: SetFocus(h); break;
        case 9: ShowWindow(h, static_cast<int>(rng() % 10)); break;
        case 10: SendMessage(client, WM_MDIACTIVATE, h.id, 0); break;
        case 11: SendMessage(client, WM_MDIDESTROY, h.id, 0); break;
        case 12: {
            POINT p{static_cast<LONG>(rng() % 800), static_cast<LONG>(rng() % 600)};
            UINT msgs[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP};
            QueueMouseInput(msgs[rng() % 5], p, rng() % 2 ? MK_SHIFT : 0);
            break;
        }
        case 13: QueueKeyInput(static_cast<UINT>('A' + rng() % 26), rng() % 2); break;
        case 14: SendMessage(client, rng() % 2 ? WM_MDITILE : WM_MDICASCADE, rng() % 2, 0); break;
        case 15:
            // The interval is 10 to 59 and the clock moves 0 to 99, so the timer may or may not
            // fall due in this step.
            SetTimer(h, 1, 10 + rng() % 50, nullptr);
            kit::AdvanceClock(rng() % 100);
            break;
        }
        // Pumping on each seventh step lets posted messages, paints and input pile up for windows
        // that die before delivery.
        if (step % 7 == 0) kit::PumpUntilIdle(20000);
    }
    kit::PumpUntilIdle(20000);
    // The steps leave windows alive, so the count of zero below depends on this reset.
    kit::ResetUi();
    EXPECT_EQ(0, LiveWindowCount());
    for (HWND h : handles) EXPECT_FALSE(IsWindow(h));
}

} // namespace
