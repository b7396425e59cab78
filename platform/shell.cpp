// Shell services: drops, help and program requests, version flags and the 3-D controls.
#include "platform/shell.h"

#include <algorithm>
#include <map>

namespace {

// The path list is a copy of the one passed to QueueFileDrop, and pt is already in the target
// window's client coordinates.
struct Drop {
    std::vector<std::string> files;
    POINT pt;
    bool inClient = false;
};

// Ids begin at 1 again after ResetShellServices, so an HDROP obtained before a reset must not be
// used after it.
struct ShellState {
    std::map<uint32_t, Drop> drops;
    uint32_t nextDrop = 1;
    std::vector<HelpRequest> help;
    std::vector<ExecRequest> exec;
    DWORD version = 0x06000A03; // DOS 6.0, Windows 3.10
    DWORD winFlags = WF_PMODE | WF_CPU486 | WF_ENHANCED | WF_80x87;
    std::map<int, UINT> netCaps;
};

// Built on first use, so the state exists whichever function is called first.
ShellState& st() {
    static ShellState s;
    return s;
}

Drop* findDrop(HDROP d) {
    auto it = st().drops.find(d.id);
    return it == st().drops.end() ? nullptr : &it->second;
}

} // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!IsWindow(hwnd)) return;
    DWORD ex = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
    SetWindowLong(hwnd, GWL_EXSTYLE, static_cast<LONG>(accept ? ex | WS_EX_ACCEPTFILES : ex & ~WS_EX_ACCEPTFILES));
}

UINT DragQueryFile(HDROP drop, UINT index, char* buf, UINT size) {
    Drop* d = findDrop(drop);
    if (!d) return 0;
    // This must come before the range test below, which would answer 0 for both "count" values.
    if (index == 0xFFFF || index == 0xFFFFFFFF) return static_cast<UINT>(d->files.size());
    if (index >= d->files.size()) return 0;
    const std::string& f = d->files[index];
    if (!buf) return static_cast<UINT>(f.size());
    if (size == 0) return 0;
    // The size includes the NUL: "A.TXT" with size 5 is stored as "A.TX" and 4 is returned. The
    // clamp keeps the signed length from turning negative.
    lstrcpyn(buf, f.c_str(), static_cast<int>(std::min<UINT>(size, 0x7FFFFFFF)));
    return static_cast<UINT>(lstrlen(buf));
}

BOOL DragQueryPoint(HDROP drop, POINT* pt) {
    Drop* d = findDrop(drop);
    // A point outside the client area is still stored; FALSE alone doesn't mean that pt was left
    // untouched.
    if (!d || !pt) return FALSE;
    *pt = d->pt;
    return d->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) { st().drops.erase(drop.id); }

int LiveDropCount() { return static_cast<int>(st().drops.size()); }

BOOL QueueFileDrop(POINT screen, const std::vector<std::string>& files) {
    HWND target = WindowFromPoint(screen);
    while (target && !(GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
        // The climb stops at the first window without WS_CHILD, since GetParent there would give
        // an owner, and a drop on a dialog must not land in the window that owns it.
        if (!(GetWindowLong(target, GWL_STYLE) & WS_CHILD)) {
            target = HWND{};
            break;
        }
        target = GetParent(target);
    }
    if (!target) return FALSE;
    Drop d;
    d.files = files;
    d.pt = screen;
    ScreenToClient(target, &d.pt);
    RECT rc;
    GetClientRect(target, &rc);
    // PtInRect leaves out the right and bottom edges: in a client area 100 wide, x = 99 is inside
    // and x = 100 is not.
    d.inClient = PtInRect(&rc, d.pt);
    ShellState& s = st();
    uint32_t id = s.nextDrop++;
    // Stored before the message is posted, so the handler finds the drop under the id in wParam.
    // It stays there until DragFinish.
    s.drops[id] = std::move(d);
    PostMessage(target, WM_DROPFILES, id, 0);
    return TRUE;
}

BOOL WinHelp(HWND hwnd, const char* file, UINT command, LONG_PTR data) {
    st().help.push_back(HelpRequest{hwnd, file ? file : "", command, data});
    return FALSE;
}

const std::vector<HelpRequest>& WinHelpLog() { return st().help; }

UINT WinExec(const char* commandLine, int show) {
    st().exec.push_back(ExecRequest{commandLine ? commandLine : "", show});
    return 2;
}

const std::vector<ExecRequest>& WinExecLog() { return st().exec; }

DWORD GetVersion() { return st().version; }
DWORD GetWinFlags() { return st().winFlags; }

UINT WNetGetCaps(int index) {
    auto it = st().netCaps.find(index);
    // An index that was never set gives 0, which stands for no network.
    return it == st().netCaps.end() ? 0 : it->second;
}

void SetVersionResults(DWORD version, DWORD winFlags) {
    st().version = version;
    st().winFlags = winFlags;
}

void SetNetworkCaps(int index, UINT value) { st().netCaps[index] = value; }

BOOL Ctl3dRegister(HINSTANCE) { return TRUE; }
BOOL Ctl3dAutoSubclass(HINSTANCE) { return TRUE; }
BOOL Ctl3dColorChange() { return TRUE; }
BOOL Ctl3dUnregister(HINSTANCE) { return TRUE; }
BOOL SetMessageQueue(int) { return TRUE; }

// The log references handed out earlier still refer to the same vectors, which are now empty.
void ResetShellServices() { st() = ShellState{}; }
