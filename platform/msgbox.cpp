/*
 * Answers each message box through the installed handler, or with its default button when there is
 * none, and logs the result. Handler and log live in one static state.
 */
#include "platform/msgbox.h"

namespace {

struct MsgBoxState {
    MessageBoxHandler handler;
    std::vector<MessageBoxRecord> log;
};

MsgBoxState& state() {
    static MsgBoxState s;
    return s;
}

} // namespace

std::vector<int> MessageBoxButtons(UINT flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int DefaultMessageBoxAnswer(UINT flags) {
    const std::vector<int> buttons = MessageBoxButtons(flags);
    // MB_YESNO | MB_DEFBUTTON2 gives index 1, IDNO. MB_OK | MB_DEFBUTTON3 gives 2, past the single
    // button, so IDOK.
    const size_t k = (flags & MB_DEFMASK) >> 8;
    return k < buttons.size() ? buttons[k] : buttons.front();
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    MsgBoxState& s = state();
    MessageBoxRecord rec{owner, text ? text : "", caption ? caption : "Error", flags, 0};
    // Copy the handler: a handler may replace itself while it runs.
    MessageBoxHandler h = s.handler;
    rec.answer = h ? h(rec) : DefaultMessageBoxAnswer(flags);
    // Logged once answered, so a box opened by the handler itself comes before this one.
    s.log.push_back(rec);
    return rec.answer;
}

void SetMessageBoxHandler(MessageBoxHandler handler) { state().handler = std::move(handler); }
const std::vector<MessageBoxRecord>& MessageBoxLog() { return state().log; }
void ClearMessageBoxLog() { state().log.clear(); }
