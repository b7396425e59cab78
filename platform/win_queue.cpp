// Messages: sending, posting, the queue and its order, translation of keys, dispatch,
// timers on the tick clock and waiting.
#include "platform/win.h"
#include "platform/win_internal.h"

#include <algorithm>
#include <unordered_map>
#include <chrono>
#include <thread>

using namespace winimpl;

namespace {

// Runs the message loop of the layer on one shared state. PostMessage, PostQuitMessage, raw input,
// update regions and timers are its sources, and fetch picks among them in a fixed order for
// GetMessage and PeekMessage. TranslateMessage puts a character message at the front of the posted
// queue, and DispatchMessage hands the message to a timer procedure or, through SendMessage, to
// the window. When nothing is ready, GetMessage waits by the host's handler or by sleeping until a
// timer is near. Timer arithmetic is unsigned, so it survives the wrap of the tick counter.
constexpr int kMaxSendDepth = 1000;

// 0,0 means no filter at all, as in the Windows API; otherwise both ends belong to the range.
bool inRange(UINT msg, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return msg >= first && msg <= last;
}

bool forWindow(HWND target, HWND filter) {
    if (!filter) return true;
    return target == filter || IsChild(filter, target);
}

DWORD now() { return GetTickCount(); }

// The unsigned difference stays right across the wrap: last = 0xFFFFFFFB and at = 5 give 10 ticks
// passed.
bool timerDue(const Timer& t, DWORD at) { return static_cast<DWORD>(at - t.last) >= t.elapse; }

// Looks for the next message in queue order; removes it when asked.
bool fetch(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    State& s = S();
    // A pass that routes input or runs a scroll repeat starts over from the posted messages, since
    // either may have queued something that goes first. The bound ends the search if such passes
    // never stop.
    for (int guard = 0; guard < 100000; ++guard) {
        // 1. Posted messages, oldest first.
        for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
            if (inRange(it->message, first, last) && forWindow(it->hwnd, filter)) {
                *out = *it;
                if (remove) s.posted.erase(it);
                return true;
            }
        }
        // 2. The quit request.
        if (s.quit && inRange(WM_QUIT, first, last)) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(s.quitCode);
            out->time = now();
            // The quit request looks at the message range only, not at the window filter, and when
            // merely peeked it stays set.
            if (remove) s.quit = false;
            return true;
        }
        // 3. Input, routed by the window tree as it is when read, one event at a time
        //    (routing sends messages, which may post new ones: those come first).
        for (auto it = s.routed.begin(); it != s.routed.end(); ++it) {
            if (inRange(it->message, first, last) && forWindow(it->hwnd, filter)) {
                *out = *it;
                if (remove) s.routed.erase(it);
                return true;
            }
        }
        if (!s.input.empty()) {
            RawInput in = s.input.front();
            s.input.pop_front();
            MSG m;
            // Routing uses up the raw event even for a peek or a message the filter refuses. The
            // result waits in routed, so it is not routed a second time and a later call can still
            // find it.
            if (RouteInput(in, &m)) s.routed.push_back(m);
            continue;
        }
        // 4. Painting, when nothing else is waiting.
        if (inRange(WM_PAINT, first, last)) {
            HWND h = FindWindowToPaint(filter);
            if (h) {
                *out = MSG{};
                out->hwnd = h;
                out->message = WM_PAINT;
                out->time = now();
                out->pt = s.cursorPos;
                // Nothing is removed, whatever the caller asked: WM_PAINT comes back on later
                // calls until BeginPaint or ValidateRect empties the update region.
                return true;
            }
        }
        // 5. Timers, and the repeat of a held scroll-bar arrow.
        DWORD t = now();
        // Checked whatever the filter is, because a held arrow must go on scrolling while the
        // caller waits for other messages.
        if (ScrollRepeatDue(t)) {
            RunScrollRepeat();
            continue;
        }
        if (inRange(WM_TIMER, first, last)) {
            for (Timer& tm : s.timers) {
                if (!timerDue(tm, t) || !forWindow(tm.hwnd, filter)) continue;
                *out = MSG{};
                out->hwnd = tm.hwnd;
                out->message = WM_TIMER;
                out->wParam = tm.id;
                out->lParam = reinterpret_cast<LPARAM>(tm.proc);
                out->time = t;
                out->pt = s.cursorPos;
                // Counting restarts from the time of reading, so missed periods merge into one
                // message: with elapse 100, last 0 and a read at 350, one WM_TIMER comes and the
                // next is due at 450. A peek leaves the timer due.
                if (remove) tm.last = t;
                return true;
            }
        }
        return false;
    }
    return false;
}

// The default wait: sleep on the real clock until the next timer is due. A clock that
// does not move (a test's) or nothing to wait for ends the wait.
bool defaultWait() {
    State& s = S();
    if (s.timers.empty() && !s.track.active) return false;
    DWORD before = now();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (now() == before) return false;
    DWORD t = now();
    // The sleep is at most 50 ms, so a timer with 170 ms left takes several rounds through the
    // caller's loop. A held scroll bar without timers is also looked at again after 50 ms.
    DWORD wait = 50;
    for (const Timer& tm : s.timers) {
        DWORD passed = t - tm.last;
        DWORD left = passed >= tm.elapse ? 0 : tm.elapse - passed;
        wait = std::min(wait, left);
    }
    if (wait) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return true;
}

} // namespace

namespace {
// Not part of the layer's state: a reset must never bring a number back that a host saw.
uint64_t viewChanges = 0;

// Paints of each window since the last other message was dispatched.
struct PaintLoopWatch {
    int limit = 0;
    PaintLoopHandler handler;
    std::unordered_map<uint32_t, int> paints;
};
PaintLoopWatch& loopWatch() {
    static PaintLoopWatch w;
    return w;
}

} // namespace

// Starts from fresh counts. A limit of 0 or less, or an empty handler, turns the watch off.
void SetPaintLoopWatch(int limit, PaintLoopHandler handler) {
    PaintLoopWatch& w = loopWatch();
    w.limit = limit;
    w.handler = std::move(handler);
    w.paints.clear();
}

namespace {

// True when this paint passes the watch's limit (and is not to be dispatched).
bool paintLoopCaught(const MSG& msg) {
    PaintLoopWatch& w = loopWatch();
    if (w.limit <= 0 || !w.handler) return false;
    if (msg.message != WM_PAINT) {
        // Any other dispatched message counts as progress and clears the counts of all windows,
        // not just its own.
        w.paints.clear();
        return false;
    }
    // With a limit of 3, paints 1 to 3 go through and the fourth is caught.
    if (++w.paints[msg.hwnd.id] <= w.limit) return false;
    w.paints.erase(msg.hwnd.id);
    // A copy, so that the handler may itself call SetPaintLoopWatch without replacing the function
    // that is running.
    PaintLoopHandler handler = w.handler;
    handler(msg.hwnd);
    // Without this the update region would stay, and fetch would offer the same WM_PAINT again.
    ValidateRect(msg.hwnd, nullptr);
    return true;
}

// A loop that reads with PeekMessage found nothing: what comes next is its caller's own
// work, so paints after it start a new count.
BOOL queueRanDry() {
    loopWatch().paints.clear();
    return FALSE;
}

} // namespace

void winimpl::ViewChanged() { ++viewChanges; }

// Two running counts added together: a change in either the messages sent or the drawing gives a
// new number. Hosts can compare it with one they saved to see whether the view may have changed.
uint64_t WindowViewGeneration() { return viewChanges + Surface::LastDrawn(); }

// Calls the window procedure directly and returns its result. An unknown window gives 0, and so
// does a call nested kMaxSendDepth deep, which stops procedures that send to each other without
// end before the stack runs out.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = W(hwnd);
    if (!w || !w->proc) return 0;
    State& s = S();
    if (s.sendDepth >= kMaxSendDepth) return 0;
    // Counted before the call, as any message may alter what the window shows.
    ++viewChanges;
    WNDPROC proc = w->proc;
    ++s.sendDepth;
    LRESULT r = proc(hwnd, msg, wParam, lParam);
    --s.sendDepth;
    return r;
}

// A null window is accepted and queues a message without a target; a handle that names no window
// is refused. Time and cursor position are those of posting, not of reading.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !W(hwnd)) return FALSE;
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = now();
    m.pt = S().cursorPos;
    S().posted.push_back(m);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    S().quit = true;
    S().quitCode = exitCode;
}

// Returns FALSE for WM_QUIT, which ends the usual loop. Time and position of the message are
// stored for GetMessageTime and GetMessagePos.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    if (!msg) return FALSE;
    for (;;) {
        if (fetch(msg, hwnd, first, last, true)) {
            S().msgTime = msg->time;
            S().msgPos = msg->pt;
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        State& s = S();
        MessageWaitHandler wait = s.wait;
        bool more = wait ? wait() : defaultWait();
        // The wait reports that nothing more will come and nothing is pending, so a WM_QUIT with
        // exit code 0 is made up to let the caller's loop end instead of hanging.
        if (!more && !HasPendingMessages()) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            return FALSE;
        }
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    if (!msg) return FALSE;
    if (!fetch(msg, hwnd, first, last, flags & PM_REMOVE)) {
        State& s = S();
        // The host is polled only while a print job runs, and not from inside a poll already under
        // way, which would recurse.
        if (!s.poll || s.polling || !PrintJobRunning()) return queueRanDry();
        // Called through a copy, so the handler may replace itself; the queue is then searched
        // once more for what it brought.
        std::function<void()> poll = s.poll;
        s.polling = true;
        poll();
        S().polling = false;
        if (!fetch(msg, hwnd, first, last, flags & PM_REMOVE)) return queueRanDry();
    }
    if (flags & PM_REMOVE) {
        S().msgTime = msg->time;
        S().msgPos = msg->pt;
    }
    return TRUE;
}

BOOL WaitMessage() {
    if (HasPendingMessages()) return TRUE;
    MessageWaitHandler wait = S().wait;
    return (wait ? wait() : defaultWait()) ? TRUE : FALSE;
}

namespace {

int charOfKey(UINT vk) {
    const BYTE* k = S().keys;
    // Bit 0x80 of a key state means held down, bit 1 means toggled on.
    bool shift = k[VK_SHIFT] & 0x80, ctrl = k[VK_CONTROL] & 0x80, caps = k[VK_CAPITAL] & 1;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives its control code: Ctrl+A is 1, Ctrl+C is 3, Ctrl+Z is 26.
        if (ctrl) return static_cast<int>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other, so both together type a small letter.
        return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    }
    if (ctrl) {
        if (vk == VK_RETURN) return '\n';
        if (vk == VK_BACK) return 0x7F;
        return -1;
    }
    // The string is indexed by the digit, in the order of a US keyboard: Shift+2 takes index 2,
    // '@'.
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return 8;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return -1;
    }
}

} // namespace

int TypedCharOfKeyMessage(LPARAM lParam) {
    // Bits 32 to 47 hold the host's character plus one, so that 0 can mean none was given: 66
    // stands for 'A' (65), and 1 for character 0.
    int v = static_cast<int>((static_cast<uint64_t>(lParam) >> 32) & 0xFFFF);
    return v ? v - 1 : -1;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    int ch = TypedCharOfKeyMessage(msg->lParam);
    UINT vk = msg->wParam;
    // Keys that never type, whatever the host said.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL) return FALSE;
    // The host's character wins unless Ctrl is down; then the table's control code is preferred,
    // and the host's character is kept only where the table has none.
    if (ch < 0 || (S().keys[VK_CONTROL] & 0x80)) {
        int derived = charOfKey(vk);
        if (derived >= 0 || ch < 0) ch = derived;
    }
    if (ch < 0) return FALSE;
    MSG m = *msg;
    m.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    m.wParam = static_cast<WPARAM>(ch & 0xFF);
    // Drops the host's character from the upper bits, leaving the ordinary 32-bit key data.
    m.lParam = msg->lParam & 0xFFFFFFFF;
    // At the front, so the character is read before messages posted earlier and directly follows
    // its key.
    S().posted.push_front(m);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || paintLoopCaught(*msg)) return 0;
    State& s = S();
    s.msgTime = msg->time;
    s.msgPos = msg->pt;
    if (msg->message == WM_TIMER) {
        // The procedure of the timer, when it has one (never a value taken from lParam).
        for (const Timer& t : s.timers)
            if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc) {
                TIMERPROC p = t.proc;
                // The procedure may change the timer list, so the loop is left right after the
                // call and t is not touched again.
                p(msg->hwnd, WM_TIMER, t.id, GetTickCount());
                return 0;
            }
    }
    Window* w = W(msg->hwnd);
    if (!w) return 0;
    if (msg->message == WM_PAINT) ++w->paintCount;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL InSendMessage() { return FALSE; }
DWORD GetMessageTime() { return S().msgTime; }
DWORD GetMessagePos() {
    POINT p = S().msgPos;
    // x is in the low word and y in the high word, both cut to 16 bits; readers must take them as
    // signed to get negative positions back.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// A window's timer is known by window and id: setting it again changes it in place and restarts
// its period. Without a window the id passed in is ignored and a new one is handed out.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    State& s = S();
    if (hwnd && !W(hwnd)) return 0;
    if (elapse == 0) elapse = 1;
    if (hwnd) {
        for (Timer& t : s.timers)
            if (t.hwnd == hwnd && t.id == id) {
                t.elapse = elapse;
                t.proc = proc;
                t.last = now();
                return id ? id : 1;
            }
    } else {
        id = s.nextTimerId++;
    }
    s.timers.push_back(Timer{hwnd, id, elapse, proc, now()});
    // 0 would read as failure, so a window timer with id 0 is reported as 1, though it is stored
    // and delivered as 0.
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto& v = S().timers;
    auto it = std::find_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == v.end()) return FALSE;
    v.erase(it);
    // A WM_TIMER already read but not dispatched is dropped by DispatchMessage only when it
    // has a procedure; a window's timer message still reaches the window, as in Windows.
    return TRUE;
}

void SetMessageWaitHandler(MessageWaitHandler handler) { S().wait = std::move(handler); }
void SetMessagePollHandler(MessagePollHandler handler) { S().poll = std::move(handler); }

// Asks the same sources as fetch but without filters, and neither routes nor removes anything. Raw
// input counts as pending even if routing it would produce no message.
BOOL HasPendingMessages() {
    State& s = S();
    if (!s.posted.empty() || s.quit || !s.routed.empty() || !s.input.empty()) return TRUE;
    if (FindWindowToPaint(HWND{})) return TRUE;
    DWORD t = now();
    if (ScrollRepeatDue(t)) return TRUE;
    for (const Timer& tm : s.timers)
        if (timerDue(tm, t)) return TRUE;
    return FALSE;
}

// Milliseconds until the nearest timer or scroll repeat: 0 when one is overdue, -1 when there is
// nothing to wait for.
LONG TimeToNextTimer() {
    State& s = S();
    DWORD t = now();
    LONG best = -1;
    auto consider = [&](LONG left) {
        if (left < 0) left = 0;
        if (best < 0 || left < best) best = left;
    };
    for (const Timer& tm : s.timers) {
        DWORD passed = t - tm.last;
        consider(passed >= tm.elapse ? 0 : static_cast<LONG>(tm.elapse - passed));
    }
    const ScrollTrack& tr = s.track;
    // Only a held part other than the thumb repeats, and only while over is set. The signed
    // difference makes a repeat time already past negative, which consider turns into 0.
    if (tr.active && tr.part != static_cast<int>(SB_THUMBTRACK) && tr.over)
        consider(static_cast<int32_t>(tr.nextRepeat - t));
    return best;
}

namespace winimpl {

// Empties the queues and timers, and timer ids start again at 1. The count behind
// WindowViewGeneration is deliberately not touched.
void ResetQueueState() {
    State& s = S();
    s.posted.clear();
    s.input.clear();
    s.routed.clear();
    s.quit = false;
    s.quitCode = 0;
    s.timers.clear();
    s.nextTimerId = 1;
    s.wait = nullptr;
    s.msgTime = 0;
    s.msgPos = POINT{};
}

} // namespace winimpl
