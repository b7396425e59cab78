// The Print common dialog: its record, the default-printer query, Printer Setup and the
// Print dialog. Who answers a dialog is set by the program (the Qt host shows one) or by
// a test (a scripted answer); without anyone to answer it is cancelled, so nothing waits.
#pragma once

#include "platform/base.h"

#include <functional>
#include <optional>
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

// The size of the record as the program gives it in lStructSize (sizeof(PRINTDLG) is
// taken too).
constexpr DWORD kPrintDlgSize = 52;

using PRINTHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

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
    PRINTHOOKPROC lpfnPrintHook = nullptr;
    PRINTHOOKPROC lpfnSetupHook = nullptr;
    const char* lpPrintTemplateName = nullptr;
    const char* lpSetupTemplateName = nullptr;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};

// PD_RETURNDEFAULT: the default printer's device names and device mode in new blocks
// (hDevMode and hDevNames must be 0), without a dialog. PD_PRINTSETUP: the Printer Setup
// dialog (answered by the handler; without one, a dialog of the window layer, template
// PRNSETUP: printer 1136, Portrait 1056, Landscape 1057, paper 1137); otherwise the Print
// dialog: answered by the handler, except with PD_ENABLEPRINTHOOK or
// PD_ENABLEPRINTTEMPLATE or without a handler, when it is a modal dialog of the
// window layer: template PRINTDLG, or lpPrintTemplateName with PD_ENABLEPRINTTEMPLATE,
// with the controls printer line 1093, "All" 1056, "Selection" 1057 (disabled), "Pages"
// 1058, From 1152, To 1153, Copies 1154 (1 to 9999), "Collate Cop&ies" 1041 and
// "Setup..." 1024 (Printer Setup on the same blocks). With PD_ENABLEPRINTHOOK the hook
// sees WM_INITDIALOG (lParam the record) once the controls are set, and every other
// message first (TRUE: handled). A page outside nMinPage..nMaxPage, or From above To,
// shows a box and keeps the dialog open. Both start from the given blocks (else the default
// printer) and on OK write the chosen printer, orientation and paper into them (the same
// handles) or allocate them. FALSE when cancelled or failed; CommDlgExtendedError tells
// which (0 for Cancel, PDERR_NODEFAULTPRN when there is no printer).
BOOL PrintDlg(PRINTDLG* pd);

// The answer to one Printer Setup dialog (nothing for Cancel).
struct PrintDialogAnswer {
    DWORD flags = 0;     // added to the record's flags (PD_PAGENUMS, PD_COLLATE, ...)
    WORD fromPage = 0;
    WORD toPage = 0;
    WORD copies = 1;
    HDC dc;              // with PD_RETURNDC / PD_RETURNIC; 0 makes one of the printer
    DWORD error = 0;     // not 0: the dialog fails with this extended error
    std::string printer; // the device chosen; empty keeps the current one
    int16_t orientation = 0; // 1 portrait, 2 landscape; 0 keeps the current one
    int16_t paper = 0;       // a DMPAPER number; 0 keeps the current one
};
using PrintDialogHandler = std::function<std::optional<PrintDialogAnswer>(const PRINTDLG&)>;
void SetPrintDialogHandler(PrintDialogHandler handler);
// Every Print and Printer Setup dialog asked for since the log was last cleared (the
// record as given).
const std::vector<PRINTDLG>& PrintDialogLog();
void ClearPrintDialogLog();
// What the last dialog offered: the printers' device names, the one selected, its
// orientation, paper and papers.
struct PrintDialogChoices {
    std::vector<std::string> printers;
    size_t current = 0;
    int16_t orientation = 1;
    int16_t paper = 1;
    std::vector<int16_t> papers;
};
const PrintDialogChoices& LastPrintDialogChoices();
