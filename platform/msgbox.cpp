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

int DefaultMessageBoxAnswer(UINT flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    MsgBoxState& s = state();
    MessageBoxRecord rec{owner, text ? text : "", caption ? caption : "Error", flags, 0};
    // Copy the handler: a handler may replace itself while it runs.
    MessageBoxHandler h = s.handler;
    rec.answer = h ? h(rec) : DefaultMessageBoxAnswer(flags);
    s.log.push_back(rec);
    return rec.answer;
}

void SetMessageBoxHandler(MessageBoxHandler handler) { state().handler = std::move(handler); }
const std::vector<MessageBoxRecord>& MessageBoxLog() { return state().log; }
void ClearMessageBoxLog() { state().log.clear(); }
