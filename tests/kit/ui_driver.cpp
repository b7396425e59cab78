/*
 * Plays a user for tests: input is queued, messages are pumped until none is ready, and time moves
 * when a test moves the clock or a message loop would otherwise wait. Dialogs are answered from
 * queues filled beforehand, so an expectation has to be registered before the action that opens
 * the dialog. When a modal dialog appears, the hook takes the front entry, puts the window on a
 * stack that routes pumped keys to it, and runs the steps. A test listener resets these queues,
 * the clock and the windows around each test and reports answers left over.
 */
#include "tests/kit/ui_driver.h"

#include "platform/dlg.h"
#include "platform/menu.h"
#include "platform/res_parse.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <deque>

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

// The modal dialogs being scripted, innermost last.
std::vector<HWND>& modalStack() {
    static std::vector<HWND> v;
    return v;
}

struct ExpectedDialog {
    std::string name;
    DialogScript script;
};

std::deque<ExpectedDialog>& dialogScript() {
    static std::deque<ExpectedDialog> d;
    return d;
}

std::vector<std::string>& shownDialogs() {
    static std::vector<std::string> v;
    return v;
}

// Cancels in two stages: the dialog procedure first gets the IDCANCEL a Cancel button would send
// and can tidy up, then EndDialog closes a dialog that ignored it. The window is tested again in
// between because handling the command may have ended or destroyed it.
void cancelDialog(HWND dlg) {
    if (!IsWindow(dlg) || IsDialogEnded(dlg)) return;
    SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM32(GetDlgItem(dlg, IDCANCEL).id, BN_CLICKED));
    if (IsWindow(dlg) && !IsDialogEnded(dlg)) EndDialog(dlg, IDCANCEL);
}

// As the modal dialog hook, this records the name first, so ShownDialogs also lists unexpected
// dialogs. A dialog that has no matching script, or outlives it, is cancelled so that the test can
// go on.
void answerDialog(HWND dlg, const std::string& name) {
    shownDialogs().push_back(name);
    auto& q = dialogScript();
    if (q.empty()) {
        char caption[128];
        GetWindowText(dlg, caption, sizeof caption);
        ADD_FAILURE() << "unexpected dialog " << name << " (\"" << caption << "\")";
        cancelDialog(dlg);
        return;
    }
    // The entry leaves the queue before its script runs, because a step may open another dialog,
    // which must find its own entry in front.
    ExpectedDialog want = std::move(q.front());
    q.pop_front();
    // The script may name several templates, separated by '|': any of them answers it.
    bool named = false;
    for (size_t from = 0; from <= want.name.size() && !named;) {
        // A missing bar counts as one at the end. For "A|B" the first pass takes A (bar 1), the
        // second B (bar 3, the size), and from = 4 then ends the loop.
        const size_t bar = std::min(want.name.find('|', from), want.name.size());
        named = res::SameName(want.name.substr(from, bar - from), name);
        from = bar + 1;
    }
    if (!named) {
        ADD_FAILURE() << "dialog " << name << " came where the script expected " << want.name;
        cancelDialog(dlg);
        return;
    }
    // The push comes before the pump, so that keys already waiting go through this dialog, and
    // what its opening queued is handled before step one.
    modalStack().push_back(dlg);
    PumpUntilIdle();
    want.script.RunOn(dlg);
    modalStack().pop_back();
    if (IsWindow(dlg) && !IsDialogEnded(dlg)) {
        ADD_FAILURE() << "dialog " << name << " still open after its script";
        cancelDialog(dlg);
    }
}

std::deque<std::optional<FontDialogAnswer>>& fontScript() {
    static std::deque<std::optional<FontDialogAnswer>> q;
    return q;
}

// Two kinds of empty differ here: an empty queue is an unexpected call and fails the test, while
// an empty optional in the queue is a planned cancel and passes.
std::optional<FontDialogAnswer> answerFont(const CHOOSEFONT&) {
    if (fontScript().empty()) {
        ADD_FAILURE() << "unexpected Font dialog";
        return std::nullopt;
    }
    auto a = fontScript().front();
    fontScript().pop_front();
    return a;
}

std::deque<std::optional<PrintDialogAnswer>>& printScript() {
    static std::deque<std::optional<PrintDialogAnswer>> q;
    return q;
}

std::optional<PrintDialogAnswer> answerPrint(const PRINTDLG& pd) {
    if (printScript().empty()) {
        ADD_FAILURE() << "unexpected " << ((pd.Flags & PD_PRINTSETUP) ? "Print Setup" : "Print") << " dialog";
        return std::nullopt;
    }
    auto a = printScript().front();
    printScript().pop_front();
    return a;
}

// GoogleTest owns an appended listener and calls end events in reverse order, so failures added in
// OnTestEnd come before the default printer gives its verdict. The queues are also cleared at the
// start, so expectations have to be made during the test, not before it.
class UiListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetUi();
        SetTestTickCount(kStartTicks);
        dialogScript().clear();
        shownDialogs().clear();
        SetModalDialogHook(answerDialog);
        fontScript().clear();
        SetFontDialogHandler(answerFont);
        ClearFontDialogLog();
        printScript().clear();
        SetPrintDialogHandler(answerPrint);
        ClearPrintDialogLog();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        VerifyNoPendingDialogs();
        if (!fontScript().empty()) ADD_FAILURE() << fontScript().size() << " Font dialog answer(s) never used";
        fontScript().clear();
        if (!printScript().empty()) ADD_FAILURE() << printScript().size() << " Print dialog answer(s) never used";
        printScript().clear();
        SetPrintDialogHandler(nullptr);
        modalStack().clear();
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

// Stops with the queue empty, at WM_QUIT, which is not counted, or over the bound. With bound 3 a
// fourth message is still dispatched and then fails the test, so an endless repaint ends as a
// failure instead of a hang.
int PumpUntilIdle(int bound) {
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Keep the request for the loop that owns it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The dialog is tested for each message, since dispatching one may close it. With no
        // scripted dialog the null handle fails IsWindow and the message takes the ordinary path.
        HWND modal = modalStack().empty() ? HWND{} : modalStack().back();
        if (!IsWindow(modal) || !IsDialogMessage(modal, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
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
        // A timer due in 200 ms moves the clock on by 200 and the wait ends at once; a negative
        // value means no timer is set, so returning false makes GetMessage give up.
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
    // Null goes back in as the handler, since the lambda holds a reference to the local starved
    // and must not be called after this returns.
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
    // In the Windows message numbers a button's up message directly follows its down message:
    // 0x0201 and 0x0202 for the left button.
    QueueMouseInput(downMessage(b) + 1, screen, keys);
    PumpUntilIdle();
}

void Move(HWND hwnd, POINT client, UINT keys) { MoveScreen(toScreen(hwnd, client), keys); }
void Press(HWND hwnd, POINT client, UINT keys, Button b) { PressScreen(toScreen(hwnd, client), keys, b); }
void Release(HWND hwnd, POINT client, UINT keys, Button b) {
    ReleaseScreen(toScreen(hwnd, client), keys, b);
}

// The screen point is worked out once, before the press: a press that moves or destroys the window
// would otherwise change where the release lands.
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

// Modifiers are released in the reverse of the order they went down, and the whole sequence is
// queued before one pump. Shift and Ctrl with S gives Shift, Ctrl and S down, then S, Ctrl and
// Shift up.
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
    // Unsigned char keeps bytes above 127 positive. A letter's key code is its capital: b is 98 -
    // 97 + 65 = 66, while B is also 66 but with Shift held.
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

// SendMessage runs the handler to its end, including a modal dialog it opens, so the script for
// that dialog must be queued before this call. The result is taken before the pump.
LRESULT Command(HWND hwnd, UINT id) {
    LRESULT r = SendMessage(hwnd, WM_COMMAND, id, 0);
    PumpUntilIdle();
    return r;
}

bool DropFiles(HWND hwnd, POINT client, const std::vector<std::string>& files) {
    bool ok = QueueFileDrop(toScreen(hwnd, client), files);
    PumpUntilIdle();
    return ok;
}

void ResetUi() { ResetWindowLayer(); }

// ---- dialogs ---------------------------------------------------------------------------

DialogScript& DialogScript::add(std::string what, Step s) {
    steps_.emplace_back(std::move(what), std::move(s));
    return *this;
}

namespace {

HWND item(HWND dlg, int id, const std::string& what) {
    HWND c = GetDlgItem(dlg, id);
    EXPECT_TRUE(c) << what << ": the dialog has no control " << id;
    return c;
}

bool isCombo(HWND c) { return res::SameName(GetWindowClassName(c), "COMBOBOX"); }

} // namespace

// The step captures by value, as do the others built this way: it is stored now and run when the
// dialog comes up, by which time the caller's string may be gone.
DialogScript& DialogScript::SetText(int id, const std::string& text) {
    return add("set text of " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "SetText")) {
            SetFocus(c);
            PumpUntilIdle();
            UserSetEditText(c, text.c_str());
        }
    });
}

DialogScript& DialogScript::Check(int id, UINT state) {
    return add("check " + std::to_string(id), [=](HWND dlg) {
        HWND c = item(dlg, id, "Check");
        // Three clicks take a three-state box through its whole cycle, so a further one could
        // bring no new state. Each pass tests the window again, because a click may close the
        // dialog.
        for (int i = 0; c && i < 3 && IsWindow(c) && SendMessage(c, BM_GETCHECK, 0, 0) != state; ++i) {
            RECT r;
            GetClientRect(c, &r);
            kit::Click(c, POINT{r.right / 2, r.bottom / 2});
        }
        if (IsWindow(c)) {
            EXPECT_EQ(state, static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0))) << "check box " << id;
        }
    });
}

DialogScript& DialogScript::Click(int id) {
    return add("click " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "Click")) {
            // A hidden or disabled control fails the test, but the click is still sent to its
            // centre: a client area of 80 by 20 is hit at (40, 10).
            EXPECT_TRUE(IsWindowVisible(c) && IsWindowEnabled(c)) << "control " << id << " cannot be clicked";
            RECT r;
            GetClientRect(c, &r);
            kit::Click(c, POINT{r.right / 2, r.bottom / 2});
        }
    });
}

DialogScript& DialogScript::Select(int id, int index) {
    return add("select item " + std::to_string(index) + " of " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "Select")) {
            int n = static_cast<int>(SendMessage(c, isCombo(c) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
            EXPECT_TRUE(index >= 0 && index < n) << "control " << id << " has no item " << index;
            SetFocus(c);
            PumpUntilIdle();
            UserSelectItem(c, index);
        }
    });
}

DialogScript& DialogScript::SelectString(int id, const std::string& prefix) {
    return add("select \"" + prefix + "\" in " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "SelectString")) {
            LRESULT i = SendMessage(c, isCombo(c) ? CB_FINDSTRING : LB_FINDSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(prefix.c_str()));
            EXPECT_GE(i, 0) << "control " << id << " has no item \"" << prefix << "\"";
            // Unlike Select, this stops when nothing was found, so -1 is not passed on as an item
            // index.
            if (i < 0) return;
            SetFocus(c);
            PumpUntilIdle();
            UserSelectItem(c, static_cast<int>(i));
        }
    });
}

DialogScript& DialogScript::DropDown(int id, bool open) {
    return add("drop down " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "DropDown")) {
            SetFocus(c);
            PumpUntilIdle();
            UserShowDropDown(c, open);
        }
    });
}

DialogScript& DialogScript::Notify(int id, UINT code) {
    return add("notify " + std::to_string(id), [=](HWND dlg) {
        HWND c = item(dlg, id, "Notify");
        // The dialog gets the notification directly, with no change made to the control, so set
        // its state in an earlier step if the handler reads it.
        SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM32(c.id, code));
    });
}

DialogScript& DialogScript::Focus(int id) {
    return add("focus " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "Focus")) SetFocus(c);
    });
}

DialogScript& DialogScript::Key(UINT vk, UINT modifiers) {
    // The dialog handle goes unused: keys go to the window that has the focus, so a Focus step may
    // be needed first.
    return add("key", [=](HWND) { kit::Key(vk, modifiers); });
}

DialogScript& DialogScript::Type(const std::string& text) {
    return add("type", [=](HWND) { kit::TypeText(text); });
}

DialogScript& DialogScript::ExpectText(int id, const std::string& text) {
    return add("read text of " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "ExpectText")) {
            EXPECT_EQ(text, TextOf(c)) << "text of control " << id;
        }
    });
}

DialogScript& DialogScript::ExpectChecked(int id, UINT state) {
    return add("read check of " + std::to_string(id), [=](HWND dlg) {
        EXPECT_EQ(state, IsDlgButtonChecked(dlg, id)) << "check of control " << id;
    });
}

DialogScript& DialogScript::ExpectEnabled(int id, bool enabled) {
    return add("read enabled of " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "ExpectEnabled")) {
            EXPECT_EQ(enabled, static_cast<bool>(IsWindowEnabled(c))) << "control " << id;
        }
    });
}

DialogScript& DialogScript::ExpectVisible(int id, bool visible) {
    return add("read visible of " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "ExpectVisible")) {
            EXPECT_EQ(visible, static_cast<bool>(IsWindowVisible(c))) << "control " << id;
        }
    });
}

DialogScript& DialogScript::ExpectItems(int id, const std::vector<std::string>& items) {
    return add("read items of " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "ExpectItems")) {
            EXPECT_EQ(items, ListItems(c)) << "items of control " << id;
        }
    });
}

DialogScript& DialogScript::ExpectSelection(int id, int index) {
    return add("read selection of " + std::to_string(id), [=](HWND dlg) {
        if (HWND c = item(dlg, id, "ExpectSelection")) {
            EXPECT_EQ(index, static_cast<int>(SendMessage(c, isCombo(c) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0)))
                << "selection of control " << id;
        }
    });
}

DialogScript& DialogScript::Do(Step step) { return add("step", std::move(step)); }

// The check stands before each step rather than after, so the last step may close the dialog, as
// Ok or Cancel does, while a step after that is reported with its number, counted from 1, and ends
// the run.
void DialogScript::RunOn(HWND dlg) const {
    int n = 0;
    for (const auto& [what, step] : steps_) {
        ++n;
        if (!IsWindow(dlg) || IsDialogEnded(dlg)) {
            ADD_FAILURE() << "the dialog closed before step " << n << " (" << what << ")";
            return;
        }
        step(dlg);
        PumpUntilIdle();
    }
}

void ExpectDialog(const std::string& name, DialogScript script) {
    dialogScript().push_back(ExpectedDialog{name, std::move(script)});
}

size_t PendingDialogs() { return dialogScript().size(); }

void DropPendingDialogs() { dialogScript().clear(); }

void ExpectFontDialog(std::optional<FontDialogAnswer> answer) { fontScript().push_back(std::move(answer)); }

void ExpectPrintDialog(std::optional<PrintDialogAnswer> answer) { printScript().push_back(std::move(answer)); }

void VerifyNoPendingDialogs() {
    if (!dialogScript().empty())
        ADD_FAILURE() << dialogScript().size() << " expected dialog(s) never shown, the first "
                      << dialogScript().front().name;
    dialogScript().clear();
}
const std::vector<std::string>& ShownDialogs() { return shownDialogs(); }

// ---- observing ------------------------------------------------------------------------

RECT RectInParent(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // GetWindowRect works in screen coordinates. With the parent's client area at (100, 50), a
    // corner at (110, 70) becomes (10, 20).
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(GetParent(child), &tl);
    ScreenToClient(GetParent(child), &br);
    return {tl.x, tl.y, br.x, br.y};
}

std::string TextOf(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(hwnd, s.data(), n + 1);
    // GetWindowTextLength may report more than the text needs, so the string is cut at the
    // terminator actually written.
    s.resize(static_cast<size_t>(lstrlen(s.c_str())));
    return s;
}

std::vector<std::string> ListItems(HWND c) {
    bool combo = isCombo(c);
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        int len = static_cast<int>(SendMessage(c, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0));
        // The buffer has at least 9 bytes. An error length of -1 gives those 9, and the resize
        // below then makes the string empty; a length of 20 gives 21, the last for the terminator.
        std::string s(static_cast<size_t>(std::max(len, 8)) + 1, '\0');
        SendMessage(c, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(std::max(len, 0)));
        out.push_back(s);
    }
    return out;
}

MenuItem FindMenuItem(HMENU menu, UINT id) {
    MenuItem m;
    UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    // This has to come before the flag tests, since the missing value is not a set of flags.
    if (state == MENU_ITEM_MISSING) return m;
    m.exists = true;
    m.checked = state & MF_CHECKED;
    m.grayed = state & (MF_GRAYED | MF_DISABLED);
    char buf[256];
    GetMenuString(menu, id, buf, sizeof buf, MF_BYCOMMAND);
    m.text = buf;
    return m;
}

std::vector<std::string> PopupItems(HMENU popup) {
    std::vector<std::string> out;
    int n = GetMenuItemCount(popup);
    for (int i = 0; i < n; ++i) {
        char buf[256];
        GetMenuString(popup, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        out.push_back(buf);
    }
    return out;
}

} // namespace kit
