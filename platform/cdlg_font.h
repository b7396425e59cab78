// The Font common dialog: its record and flags, its control ids, and who answers it. The
// handler answers a call without the caller's hook or template; any other call, or any
// call while no handler is set, runs the dialog of the window layer (template FONTDLG, or
// the caller's): the device's faces, the styles, the face's sizes, the effects and colour
// with CF_EFFECTS, and a sample drawn in the font. The hook sees WM_INITDIALOG (lParam
// the record) after the controls are filled, and every later message first.
#pragma once

#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/win.h"

#include <functional>
#include <optional>
#include <vector>

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_ENABLETEMPLATEHANDLE = 0x00000020;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_NOSIMULATIONS = 0x00001000;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_WYSIWYG = 0x00008000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOFACESEL = 0x00080000;
constexpr DWORD CF_NOSTYLESEL = 0x00100000;
constexpr DWORD CF_NOSIZESEL = 0x00200000;

constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;
constexpr WORD PRINTER_FONTTYPE = 0x4000;
constexpr WORD SIMULATED_FONTTYPE = 0x8000;

constexpr DWORD CFERR_NOFONTS = 0x2001;
constexpr DWORD CFERR_MAXLESSTHANMIN = 0x2002;

// The dialog's controls.
constexpr int kFontFaceList = 1136;
constexpr int kFontStyleList = 1137;
constexpr int kFontSizeList = 1138; // drop-down with an edit field
constexpr int kFontColourList = 1139;
constexpr int kFontColourLabel = 1091;
constexpr int kFontStrikeOut = 1040;
constexpr int kFontUnderline = 1041;
constexpr int kFontEffects = 1072; // the "Effects" group
constexpr int kFontSampleGroup = 1073;
constexpr int kFontSample = 1092; // owner-drawn

using CFHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner;
    HDC hDC; // the printer's DC with CF_PRINTERFONTS
    LOGFONT* lpLogFont = nullptr;
    int iPointSize = 0; // tenths of a point, on return
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    LPARAM lCustData = 0;
    CFHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
    HINSTANCE hInstance;
    char* lpszStyle = nullptr;
    WORD nFontType = 0;
    int nSizeMin = 0;
    int nSizeMax = 0;
};

// TRUE with the font chosen in *lpLogFont (and iPointSize, rgbColors, nFontType); FALSE
// when cancelled or failed (CommDlgExtendedError tells which: 0 for Cancel).
BOOL ChooseFont(CHOOSEFONT* cf);

// The answer to one Font dialog: the font chosen, or nothing for Cancel.
struct FontDialogAnswer {
    LOGFONT font;
    int pointSize = 0; // tenths of a point
    COLORREF color = 0;
    WORD fontType = SCREEN_FONTTYPE | REGULAR_FONTTYPE;
};
using FontDialogHandler = std::function<std::optional<FontDialogAnswer>(const CHOOSEFONT&)>;
void SetFontDialogHandler(FontDialogHandler handler);
// Every Font dialog asked for since the log was last cleared (the record as given).
const std::vector<CHOOSEFONT>& FontDialogLog();
void ClearFontDialogLog();
