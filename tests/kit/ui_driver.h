// The scripted UI driver: drives the window layer in tests without anything waiting.
// Windows, the queue, timers and the clock are reset before and after every test of a
// binary that links this driver.
#pragma once

#include "platform/win.h"

#include <string>

namespace kit {

// Reads and dispatches (with TranslateMessage) until nothing is ready: no posted message,
// input, paint or due timer. Fails the test when more than `bound` messages came (a paint
// or message storm). Returns the number of messages dispatched.
int PumpUntilIdle(int bound = 10000);
// Runs a message loop until WM_QUIT and returns its exit code. Fails the test after
// `bound` messages, or when the loop would wait for something that never comes.
int RunUntilQuit(int bound = 100000);

// The tick clock of the test (it starts at 1,000,000 ms in every test).
DWORD Now();
void AdvanceClock(DWORD ms);

// Mouse input at a point in a window's client coordinates; keys MK_SHIFT/MK_CONTROL.
// Each one queues the input and pumps until idle.
enum class Button { Left, Right, Middle };
void Move(HWND hwnd, POINT client, UINT keys = 0);
void Press(HWND hwnd, POINT client, UINT keys = 0, Button b = Button::Left);
void Release(HWND hwnd, POINT client, UINT keys = 0, Button b = Button::Left);
void Click(HWND hwnd, POINT client, UINT keys = 0, Button b = Button::Left);
void DoubleClick(HWND hwnd, POINT client, UINT keys = 0);
void RightClick(HWND hwnd, POINT client, UINT keys = 0);
// The same at a screen point.
void MoveScreen(POINT screen, UINT keys = 0);
void PressScreen(POINT screen, UINT keys = 0, Button b = Button::Left);
void ReleaseScreen(POINT screen, UINT keys = 0, Button b = Button::Left);

// Keys: a key down and up (with Shift/Ctrl/Alt held when asked), and typed text (each
// character as its key, with the character itself).
constexpr UINT kShift = 1;
constexpr UINT kCtrl = 2;
constexpr UINT kAlt = 4;
void Key(UINT vk, UINT modifiers = 0);
void TypeText(const std::string& text);

// WM_COMMAND with a menu id (lParam 0), sent to the window, then the queue is pumped.
LRESULT Command(HWND hwnd, UINT id);

// Destroys every window and clears the queue, timers and clock (done between tests).
void ResetUi();

} // namespace kit
