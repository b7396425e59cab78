// The Print common dialog's record and its default-printer and Printer Setup modes. Who
// answers Printer Setup is set by the program (the Qt host shows a dialog) or by a test
// (a scripted answer); without anyone to answer it is cancelled, so nothing waits. The
// Print dialog itself (page range, copies, the returned DC) comes with the printing code.
#pragma once

#include "platform/base.h"

#include <functional>
#include <string>
#include <vector>

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;

constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_PARSEFAILURE = 0x1002;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_LOADDRVFAILURE = 0x1004;
constexpr DWORD PDERR_GETDEVMODEFAIL = 0x1005;
constexpr DWORD PDERR_INITFAILURE = 0x1006;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;

// The size of the record as the program gives it in lStructSize.
constexpr DWORD kPrintDlgSize = 52;

struct PRINTDLG {
    DWORD lStructSize = kPrintDlgSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;  // DEVMODE block (platform/print.h), in and out
    HGLOBAL hDevNames; // DEVNAMES block, in and out
    HDC hDC;           // returned with PD_RETURNDC or PD_RETURNIC
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 0;
    HINSTANCE hInstance;
    LPARAM lCustData = 0;
    void* lpfnPrintHook = nullptr;
    void* lpfnSetupHook = nullptr;
    const char* lpPrintTemplateName = nullptr;
    const char* lpSetupTemplateName = nullptr;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};

// PD_RETURNDEFAULT: the default printer's device names and device mode in new blocks
// (hDevMode and hDevNames must be 0). PD_PRINTSETUP: the Printer Setup dialog, starting
// from the given blocks; on OK it writes into them (the same handles) or allocates them.
// FALSE when cancelled or failed; CommDlgExtendedError tells which (0 for Cancel,
// PDERR_NODEFAULTPRN when there is no printer).
BOOL PrintDlg(PRINTDLG* pd);

// What the Printer Setup dialog shows.
struct PrintSetupRequest {
    HWND owner;
    std::vector<std::string> printers; // device names in list order
    size_t current = 0;                // the one selected
    int16_t orientation = 1;           // 1 portrait, 2 landscape
    int16_t paper = 1;                 // DMPAPER number
    std::vector<int16_t> papers;       // the current printer's papers
};
// How it is closed.
struct PrintSetupAnswer {
    enum Kind { Ok, Cancel, Error };
    Kind kind = Cancel;
    std::string printer;     // Ok: the device chosen; empty keeps the current one
    int16_t orientation = 0; // Ok: 1 or 2; 0 keeps the current one
    int16_t paper = 0;       // Ok: a DMPAPER number; 0 keeps the current one
    DWORD error = 0;         // Error: the extended error

    static PrintSetupAnswer Accept(std::string p = {}, int16_t orient = 0, int16_t paperSize = 0) {
        return {Ok, std::move(p), orient, paperSize, 0};
    }
    static PrintSetupAnswer Cancelled() { return {Cancel, {}, 0, 0, 0}; }
    static PrintSetupAnswer Failed(DWORD code) { return {Error, {}, 0, 0, code}; }
};
using PrintSetupHandler = std::function<PrintSetupAnswer(const PrintSetupRequest&)>;
void SetPrintSetupHandler(PrintSetupHandler handler);
// Every Printer Setup shown since the record was last cleared.
const std::vector<PrintSetupRequest>& PrintSetupLog();
void ClearPrintSetupLog();
