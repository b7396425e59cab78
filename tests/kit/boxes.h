// Scripted answers to message boxes. Every test starts with an empty script: a box that
// the test did not expect fails the test and is answered with Cancel, so nothing waits.
#pragma once

#include "platform/msgbox.h"

#include <deque>
#include <optional>
#include <string>

namespace kit {

struct ExpectedBox {
    std::optional<std::string> text;    // exact text, when given
    std::optional<std::string> caption; // exact caption, when given
    std::optional<UINT> icon;           // MB_ICON* bits (0 = no icon), when given
    std::optional<HWND> owner;          // owner, when given
    int answer = IDOK;
    std::optional<UINT> buttons = std::nullopt; // MB_ button type and MB_DEFBUTTON bits, when given
};

// Adds a box to the script of the running test; boxes are matched in order.
void ExpectBox(ExpectedBox box);
// Shorthand: a box with this text and caption, answered with `answer`.
void ExpectBox(const std::string& text, const std::string& caption, int answer = IDOK);
// Answers every box with `answer` and records it, for tests that only read the log.
void AcceptAllBoxes(int answer = IDOK);
// Puts the script back as the answerer of boxes (after a host installed its own view).
void AnswerBoxesByScript();
// The boxes still expected by the script.
size_t PendingBoxes();

// Installed by the test main(): resets the script and the log before each test and
// fails a test that ends with expected boxes that never came.
void InstallBoxListener();

} // namespace kit
