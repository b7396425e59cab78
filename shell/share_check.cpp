/*
 * Probes for file sharing by locking one byte of autoexec.bat, then scans that file's SHARE lines
 * for large enough limits. CheckShareSettings leaves early when the check is switched off or the
 * system or network makes it needless. Its finding is kept in an Outcome, so that the file and the
 * buffer are released before a warning opens. ShareWarnDlgProc can write the profile entry that
 * CheckShareSettings reads first on the next run.
 */
#include "shell/share_check.h"

#include "core/messages.h"
#include "exchange/read_text_line.h"
#include "platform/dlg.h"
#include "platform/fs.h"
#include "platform/mem.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "render/text_tokens.h"
#include "shell/program_state.h"

#include <cstring>

namespace {

enum class Outcome { NotLoaded, TooLow, Fine };

// The value after `key` ("/f:" or "/l:") in a SHARE line, ignoring occurrences before the
// word share (blanked out, at most three times); -1 when there is none.
long long valueAfter(char* line, const char* key, int sharePos) {
    // Blanking a hit with spaces lets the next search move past it while all positions in the line
    // stay the same. Both keys are three characters long, hence the 3 here and in at + 3 below.
    for (int i = 0; i < 3; ++i) {
        const int at = FindSubstring(line, key);
        if (at >= 0 && at < sharePos) std::memset(line + at, ' ', 3);
    }
    const int at = FindSubstring(line, key);
    if (at < 0) return -1;
    long long v = 0;
    // Stopping after 18 digits keeps the value within long long. For "share /f:5100 /l:500" the
    // two keys give 5100 and 500; a key without digits gives 0, which fails both limits just as -1
    // does.
    for (int p = at + 3, digits = 0; digits < 18 && p < 500 && line[p] >= '0' && line[p] <= '9'; ++p, ++digits)
        v = v * 10 + (line[p] - '0');
    return v;
}

} // namespace

BOOL CheckShareSettings(HWND owner) {
    if (GetPrivateProfileInt("Korbo 4.0", "DisableSHAREWarning", 0, "korbo.ini") == 1) return TRUE;
    const DWORD version = GetVersion();
    // The low byte of the version word is the major number and the high byte the minor one:
    // Windows 3.10 gives 3 and 10 and is checked, while 3.11 gives 3 and 11 and is passed over.
    const int major = LOBYTE(LOWORD(version)), minor = HIBYTE(LOWORD(version));
    const UINT net = WNetGetCaps(WNNC_NET_TYPE);
    if ((GetWinFlags() & WF_WINNT) || ((net & 0x8000) && (net & 4)) || major > 3 || (major == 3 && minor > 10))
        return TRUE;
    // Room for the longest line the reader stores and its terminator.
    HGLOBAL hBuf = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kTextLineChars + 1);
    if (!hBuf) {
        ShowMessageById(owner, 16, 1);
        return FALSE;
    }
    char* buf = static_cast<char*>(GlobalLock(hBuf));
    Outcome outcome = Outcome::Fine;
    // Read only, and only a regular file: the check never writes to a system file and
    // never blocks on a FIFO or device.
    OFSTRUCT of;
    HFILE h = IsRegularFilePath("c:\\autoexec.bat") ? OpenFile("c:\\autoexec.bat", &of, OF_READ | OF_SHARE_DENY_NONE)
                                                     : HFILE_ERROR;
    if (h != HFILE_ERROR) {
        const UINT err = DosLockRegion(h, 0, 1);
        // DOS answers "invalid function" to a lock request when SHARE is not loaded. Any other
        // error still shows that locking exists, so the scan goes on, and only a lock that was
        // obtained is undone.
        if (err == DOSERR_INVALID_FUNCTION) {
            outcome = Outcome::NotLoaded;
        } else {
            if (err == 0) DosUnlockRegion(h, 0, 1);
            bool anyShare = false, filesOk = false, locksOk = false;
            for (;;) {
                std::memset(buf, 0, kTextLineChars + 1);
                if (!ReadTextLine(h, buf)) break;
                const int sharePos = FindSubstring(buf, "share");
                if (!buf[0] || sharePos < 0) continue;
                anyShare = true;
                bool f = valueAfter(buf, "/f:", sharePos) > 5099;
                bool l = valueAfter(buf, "/l:", sharePos) >= 500;
                // The two limits are collected over all SHARE lines, so one line may satisfy /f:
                // and another /l:. A file without a SHARE line leaves the outcome Fine.
                filesOk = filesOk || f;
                locksOk = locksOk || l;
            }
            if (anyShare && !(filesOk && locksOk)) outcome = Outcome::TooLow;
        }
        _lclose(h);
    }
    GlobalUnlock(hBuf);
    GlobalFree(hBuf);
    if (outcome == Outcome::Fine) return TRUE;
    DialogBox(hInstance, outcome == Outcome::NotLoaded ? "SHAREWARN2" : "SHAREWARN1", owner, ShareWarnDlgProc);
    return FALSE;
}

BOOL ShareWarnDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case 1:
        EndDialog(hwnd, 1);
        return TRUE;
    case 2:
        EndDialog(hwnd, 2);
        return FALSE;
    // Stores the 1 that CheckShareSettings compares with, so later runs return TRUE before any
    // probing.
    case 99:
        WritePrivateProfileString("Korbo 4.0", "DisableSHAREWarning", "1", "korbo.ini");
        EndDialog(hwnd, 99);
        return TRUE;
    default:
        return FALSE;
    }
}
