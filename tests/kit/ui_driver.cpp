#include "tests/kit/ui_driver.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

constexpr DWORD kStartTicks = 1000000;

UINT downMessage(Button b) {
    switch (b) {
    case Button::Right: return WM_RBUTTONDOWN;
    case Button::Middle: return WM_MBUTTONDOWN;
    default: return WM_LBUTTONDOWN;
    }
}

POINT toScreen(HWND hwnd, POINT client) {
    EXPECT_TRUE(IsWindow(hwnd)) << "input to a window that does not exist";
    ClientToScreen(hwnd, &client);
    return client;
}

class UiListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetUi();
        SetTestTickCount(kStartTicks);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        ResetUi();
        ClearTestClock();
    }
};

// Installed when a test binary links the driver.
const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new UiListener);
    return true;
}();

} // namespace

int PumpUntilIdle(int bound) {
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Keep the request for the loop that owns it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (++count > bound) {
            ADD_FAILURE() << "the queue did not become idle within " << bound
                          << " messages (last message 0x" << std::hex << msg.message << ")";
            break;
        }
    }
    return count;
}

int RunUntilQuit(int bound) {
    MessageWaitHandler old = nullptr;
    bool starved = false;
    // Waiting moves the test clock on to the next timer; with no timer nothing can come.
    SetMessageWaitHandler([&starved] {
        LONG next = TimeToNextTimer();
        if (next >= 0) {
            AdvanceClock(static_cast<DWORD>(next));
            return true;
        }
        starved = true;
        return false;
    });
    MSG msg;
    int count = 0;
    int code = 0;
    for (;;) {
        BOOL r = GetMessage(&msg, HWND{}, 0, 0);
        if (!r) {
            if (starved && msg.message == WM_QUIT && msg.wParam == 0 && !msg.hwnd) {
                // GetMessage gave up: nothing would ever arrive.
                ADD_FAILURE() << "the message loop would wait for ever";
            }
            code = static_cast<int>(msg.wParam);
            break;
        }
        starved = false;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (++count > bound) {
            ADD_FAILURE() << "no WM_QUIT within " << bound << " messages";
            break;
        }
    }
    SetMessageWaitHandler(old);
    return code;
}

DWORD Now() { return GetTickCount(); }
void AdvanceClock(DWORD ms) { SetTestTickCount(GetTickCount() + ms); }

void MoveScreen(POINT screen, UINT keys) {
    QueueMouseInput(WM_MOUSEMOVE, screen, keys);
    PumpUntilIdle();
}

void PressScreen(POINT screen, UINT keys, Button b) {
    QueueMouseInput(downMessage(b), screen, keys);
    PumpUntilIdle();
}

void ReleaseScreen(POINT screen, UINT keys, Button b) {
    QueueMouseInput(downMessage(b) + 1, screen, keys);
    PumpUntilIdle();
}

void Move(HWND hwnd, POINT client, UINT keys) { MoveScreen(toScreen(hwnd, client), keys); }
void Press(HWND hwnd, POINT client, UINT keys, Button b) { PressScreen(toScreen(hwnd, client), keys, b); }
void Release(HWND hwnd, POINT client, UINT keys, Button b) {
    ReleaseScreen(toScreen(hwnd, client), keys, b);
}

void Click(HWND hwnd, POINT client, UINT keys, Button b) {
    POINT s = toScreen(hwnd, client);
    PressScreen(s, keys, b);
    ReleaseScreen(s, keys, b);
}

void DoubleClick(HWND hwnd, POINT client, UINT keys) {
    POINT s = toScreen(hwnd, client);
    PressScreen(s, keys, Button::Left);
    ReleaseScreen(s, keys, Button::Left);
    AdvanceClock(50);
    PressScreen(s, keys, Button::Left);
    ReleaseScreen(s, keys, Button::Left);
}

void RightClick(HWND hwnd, POINT client, UINT keys) { Click(hwnd, client, keys, Button::Right); }

void Key(UINT vk, UINT modifiers) {
    if (modifiers & kShift) QueueKeyInput(VK_SHIFT, TRUE);
    if (modifiers & kCtrl) QueueKeyInput(VK_CONTROL, TRUE);
    if (modifiers & kAlt) QueueKeyInput(VK_MENU, TRUE);
    QueueKeyInput(vk, TRUE);
    QueueKeyInput(vk, FALSE);
    if (modifiers & kAlt) QueueKeyInput(VK_MENU, FALSE);
    if (modifiers & kCtrl) QueueKeyInput(VK_CONTROL, FALSE);
    if (modifiers & kShift) QueueKeyInput(VK_SHIFT, FALSE);
    PumpUntilIdle();
}

void TypeText(const std::string& text) {
    for (unsigned char c : text) {
        UINT vk = 0;
        bool shift = false;
        if (c >= 'a' && c <= 'z') vk = c - 'a' + 'A';
        else if (c >= 'A' && c <= 'Z') {
            vk = c;
            shift = true;
        } else if (c >= '0' && c <= '9') vk = c;
        else if (c == ' ') vk = VK_SPACE;
        else if (c == '\r' || c == '\n') vk = VK_RETURN;
        else if (c == '\t') vk = VK_TAB;
        else if (c == 8) vk = VK_BACK;
        else vk = VK_OEM_2; // stands for any other character: the text says which one
        if (shift) QueueKeyInput(VK_SHIFT, TRUE);
        QueueKeyInput(vk, TRUE, c);
        QueueKeyInput(vk, FALSE, c);
        if (shift) QueueKeyInput(VK_SHIFT, FALSE);
    }
    PumpUntilIdle();
}

LRESULT Command(HWND hwnd, UINT id) {
    LRESULT r = SendMessage(hwnd, WM_COMMAND, id, 0);
    PumpUntilIdle();
    return r;
}

void ResetUi() { ResetWindowLayer(); }

} // namespace kit
