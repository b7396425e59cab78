// The Font dialog for the selected chart element or the default style being edited: the
// printer's faces, the element's style shown, and on OK the style stored.
#pragma once

#include "platform/cdlg_font.h"

// TRUE when the user pressed OK (the style is stored when the face has more than four
// characters); FALSE for Cancel or when no printer can be had (message 98). Always ends
// with the face lists unlocked, the printer DC deleted and bDefaultStyleMode clear.
BOOL TextStyleFontCommand();
// The printer's face entry of szCurStyleFace (its recorded weight, italic, underline and
// height set from the transfer fields), or -1; -1 too off the screen when the face lacks
// a size entry of CurFontSize(). The underline is forced into 0..1 first.
int FindFontFace();
// The Font dialog's hook: at WM_INITDIALOG the strike-out box becomes "Reset Size" for
// the chart default style and is hidden otherwise, and the Effects frame is hidden.
UINT ChooseFontHookProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The font description handed to the last Font dialog (it outlives the call, so that the
// dialog log's record still points at it).
extern LOGFONT lfStyleDialogFont;
