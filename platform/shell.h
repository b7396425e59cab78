// Shell services: dropped files, help requests, starting programs, version and mode
// flags, the 3-D controls library, and procedure instances.
#pragma once

#include "platform/win.h"

#include <string>
#include <vector>

struct HdropTag;
using HDROP = Handle<HdropTag>;

// ---- dropped files ----------------------------------------------------------------------
// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFF (or 0xFFFFFFFF) the number of files; with a null buffer the full
// length of file `index`; else it is copied, cut to size - 1, and the length copied is
// returned. 0 for a dead drop or a missing file.
UINT DragQueryFile(HDROP drop, UINT index, char* buf, UINT size);
// The point of the drop in the client coordinates of the window it went to; TRUE when
// it lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* pt);
void DragFinish(HDROP drop);
// Input from the host or a test: files dropped at a screen point. WM_DROPFILES (wParam
// the drop) is posted to the deepest window under the point that accepts files, looking
// up the parents; FALSE when none does.
BOOL QueueFileDrop(POINT screen, const std::vector<std::string>& files);
// How many drops are alive (not finished).
int LiveDropCount();

// ---- help and programs ----------------------------------------------------------------------
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_SETINDEX = 0x0005;
constexpr UINT HELP_SETCONTENTS = 0x0005;
constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
constexpr UINT HELP_FORCEFILE = 0x0009;
constexpr UINT HELP_KEY = 0x0101;
constexpr UINT HELP_COMMAND = 0x0102;
constexpr UINT HELP_PARTIALKEY = 0x0105;
constexpr UINT HELP_MULTIKEY = 0x0201;

struct HelpRequest {
    HWND hwnd;
    std::string file;
    UINT command = 0;
    LONG_PTR data = 0;
};
// No help viewer exists here: the request is recorded and FALSE returned, so that the
// caller reports that the help file could not be opened.
BOOL WinHelp(HWND hwnd, const char* file, UINT command, LONG_PTR data);
const std::vector<HelpRequest>& WinHelpLog();

struct ExecRequest {
    std::string commandLine;
    int show = 0;
};
// Recorded; returns 2 (file not found), as no other program is started.
UINT WinExec(const char* commandLine, int show);
const std::vector<ExecRequest>& WinExecLog();

// ---- version and mode ----------------------------------------------------------------------
constexpr DWORD WF_PMODE = 0x0001;
constexpr DWORD WF_CPU286 = 0x0002;
constexpr DWORD WF_CPU386 = 0x0004;
constexpr DWORD WF_CPU486 = 0x0008;
constexpr DWORD WF_STANDARD = 0x0010;
constexpr DWORD WF_ENHANCED = 0x0020;
constexpr DWORD WF_80x87 = 0x0400;
constexpr DWORD WF_WINNT = 0x4000;
constexpr int WNNC_NET_TYPE = 0x0002;
constexpr int WNNC_DRIVER_VERSION = 0x0003;

// Windows 3.10 on DOS 6.0 (low byte major, next byte minor; high word the DOS version),
// enhanced mode on a 486 with a coprocessor, no network, until a test sets other values.
DWORD GetVersion();
DWORD GetWinFlags();
UINT WNetGetCaps(int index);
void SetVersionResults(DWORD version, DWORD winFlags);
void SetNetworkCaps(int index, UINT value);

// ---- the 3-D controls library and the rest ----------------------------------------------------
BOOL Ctl3dRegister(HINSTANCE inst);
BOOL Ctl3dAutoSubclass(HINSTANCE inst);
BOOL Ctl3dColorChange();
BOOL Ctl3dUnregister(HINSTANCE inst);
// Procedure instances are the procedures themselves.
template <typename P> P MakeProcInstance(P proc, HINSTANCE) { return proc; }
template <typename P> void FreeProcInstance(P) {}
BOOL SetMessageQueue(int size);

// Forgets drops, recorded requests and set results (the layer's reset).
void ResetShellServices();
