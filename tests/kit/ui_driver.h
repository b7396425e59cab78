// The scripted UI driver: drives the window layer in tests without anything waiting.
// Windows, the queue, timers and the clock are reset before and after every test of a
// binary that links this driver.
#pragma once

#include "platform/cdlg_font.h"
#include "platform/cdlg_print.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/win.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {

// Reads and dispatches (with TranslateMessage) until nothing is ready: no posted message,
// input, paint or due timer. While a scripted modal dialog runs, its keys go through
// IsDialogMessage as in the dialog's own loop. Fails the test when more than `bound` messages came (a paint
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
// Files dropped at a point in a window's client coordinates, then the queue is pumped;
// false when no window there accepts files.
bool DropFiles(HWND hwnd, POINT client, const std::vector<std::string>& files);

// Destroys every window and clears the queue, timers and clock (done between tests).
void ResetUi();

// ---- dialogs ---------------------------------------------------------------------------
// The steps that answer a dialog: each acts on a control by id as a person would, or
// reads one back; the queue is pumped after every step. A step on a dialog that already
// ended fails the test.
class DialogScript {
public:
    using Step = std::function<void(HWND dlg)>;
    // Focus to the control, then its whole text replaced as typing would.
    DialogScript& SetText(int id, const std::string& text);
    // Clicks a check box or radio button until it shows `state` (at most three clicks).
    DialogScript& Check(int id, UINT state = BST_CHECKED);
    // A mouse click at the control's centre.
    DialogScript& Click(int id);
    // Focus to the list or combo box, then the item chosen as a click would.
    DialogScript& Select(int id, int index);
    // The same for the first item starting with `prefix` (no regard to case).
    DialogScript& SelectString(int id, const std::string& prefix);
    DialogScript& DropDown(int id, bool open = true);
    // WM_COMMAND from the control with a notification code.
    DialogScript& Notify(int id, UINT code);
    DialogScript& Focus(int id);
    DialogScript& Key(UINT vk, UINT modifiers = 0);
    DialogScript& Type(const std::string& text);
    DialogScript& ExpectText(int id, const std::string& text);
    DialogScript& ExpectChecked(int id, UINT state);
    DialogScript& ExpectEnabled(int id, bool enabled);
    DialogScript& ExpectVisible(int id, bool visible);
    DialogScript& ExpectItems(int id, const std::vector<std::string>& items);
    DialogScript& ExpectSelection(int id, int index);
    DialogScript& Do(Step step);
    DialogScript& Ok() { return Click(IDOK); }
    DialogScript& Cancel() { return Click(IDCANCEL); }
    // Runs the steps on a dialog that is already up (a modeless one, say).
    void RunOn(HWND dlg) const;

private:
    std::vector<std::pair<std::string, Step>> steps_;
    DialogScript& add(std::string what, Step s);
};

// The next modal dialog must come from template `name` (or from one of several names
// separated by '|') and is answered by the script.
// A dialog nobody expected, one from another template, or one still open after its
// script fails the test and is cancelled (IDCANCEL to the procedure, then EndDialog);
// a script still pending at the end of the test fails it.
void ExpectDialog(const std::string& name, DialogScript script);
size_t PendingDialogs();
// Forgets the scripts still pending, for inputs that may or may not open a dialog.
void DropPendingDialogs();
// Fails the test for every dialog script still pending and forgets them (the end of
// every test does this too).
void VerifyNoPendingDialogs();
// The dialogs shown in this test, by template name, oldest first.
const std::vector<std::string>& ShownDialogs();

// ---- the Font dialog -------------------------------------------------------------------------
// The next ChooseFont call without the caller's hook or template is answered so, or
// cancelled when the answer is empty (a call with either runs the window layer's dialog,
// answered by ExpectDialog). A call nobody expected fails the test and is cancelled; a
// pending answer fails the test at its end.
void ExpectFontDialog(std::optional<FontDialogAnswer> answer);

// ---- the Print and Printer Setup dialogs ------------------------------------------------
// The next PrintDlg call that shows a dialog is answered so, or cancelled when the
// answer is empty; the same guards as for the Font dialog.
void ExpectPrintDialog(std::optional<PrintDialogAnswer> answer);

// ---- observing ---------------------------------------------------------------------------
std::string TextOf(HWND hwnd);
// A child window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);
std::vector<std::string> ListItems(HWND listOrCombo);
struct MenuItem {
    bool exists = false;
    bool checked = false;
    bool grayed = false;
    std::string text;
};
// An item by command anywhere in the menu and its popups.
MenuItem FindMenuItem(HMENU menu, UINT id);
// The texts of a popup's items ("" for separators).
std::vector<std::string> PopupItems(HMENU popup);

} // namespace kit
