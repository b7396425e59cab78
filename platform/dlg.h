// Dialogs: templates from the resources built into windows with their controls, modal
// and modeless dialogs, the keyboard interface of IsDialogMessage, and the item helpers.
#pragma once

#include "platform/controls.h"
#include "platform/win.h"

#include <functional>
#include <string>

using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// The dialog's own window data: the result of a message, the procedure and a user long.
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;
constexpr int DLGWINDOWEXTRA = 30;

// The class of dialogs, also for classes of their own (cbWndExtra = DLGWINDOWEXTRA and
// DefDlgProc for every message their procedure leaves alone).
extern const char* const kDialogClassName; // "#32770"
LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Modal: the owner is disabled while the dialog runs its own loop; returns EndDialog's
// result, or -1 when the template is missing or the dialog cannot be made.
int DialogBox(HINSTANCE inst, const char* templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE inst, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
// Modeless: the dialog is shown when its template says WS_VISIBLE.
HWND CreateDialog(HINSTANCE inst, const char* templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE inst, const char* templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
BOOL EndDialog(HWND dlg, int result);
// Tab and Shift+Tab over WS_TABSTOP controls, arrows inside a group, Enter for the
// default button, Esc for IDCANCEL; TRUE when the message was the dialog's.
BOOL IsDialogMessage(HWND dlg, MSG* msg);

HWND GetDlgItem(HWND dlg, int id);
BOOL SetDlgItemText(HWND dlg, int id, const char* text);
int GetDlgItemText(HWND dlg, int id, char* buf, int size);
BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);
// Leading blanks skipped, a minus only when signed, then digits only; otherwise, or
// outside 16 bits, 0 with *translated FALSE.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, int id);
BOOL CheckRadioButton(HWND dlg, int first, int last, int check);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
// Dialog units to pixels by the dialog's font.
BOOL MapDialogRect(HWND dlg, RECT* r);
LONG GetDialogBaseUnits();

// The base units of a dialog font (x: (width of "A..Za..z" / 26 + 1) / 2, y: the cell
// height), measured on the screen; point size 0 is the system font.
struct DialogUnits {
    int x = 0;
    int y = 0;
};
DialogUnits DialogBaseUnitsFor(int pointSize, const std::string& face);

// Who runs a modal dialog once it is built and initialised: the host shows it, a test
// driver scripts it. The hook returns when the dialog may continue its own loop (it may
// already have ended it). Without a hook the loop runs on the queue alone.
using ModalDialogHook = std::function<void(HWND dlg, const std::string& templateName)>;
void SetModalDialogHook(ModalDialogHook hook);
// The name of the template a dialog was made from ("" for other windows).
std::string DialogTemplateName(HWND dlg);
BOOL IsDialogEnded(HWND dlg);
