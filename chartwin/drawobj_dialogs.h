// The attribute dialogs of the line, box and circle objects (LINEOBJATTRIB, BOXOBJATTRIB,
// CIRCLEOBJATTRIB): colour, pattern and line ends or background of the selected object,
// or of the defaults new objects get, chosen in owner-drawn lists with an example.
#pragma once

#include "platform/win.h"

#include <cstdint>

// Set while the matching dialog edits the defaults for new objects.
inline int16_t bLineDefaultsDlg = 0;
inline int16_t bBoxDefaultsDlg = 0;
inline int16_t bCircleDefaultsDlg = 0;

// The dialog procedures: OK ends with 1, Cancel and the system menu with 0.
BOOL LineObjAttribDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL BoxObjAttribDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CircleObjAttribDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the dialog of type 1 line, 2 box, 3 circle on the selected object of its list,
// owned by `owner`, drawing unscaled while it is up; marks the chart modified on OK.
// Its result.
int RunObjectAttribDialog(int nType, HWND owner);
// The same for the defaults of the toolbox's tool 3, 4 or 5 (line, box, circle); the
// caller sets the defaults flag around it.
int RunObjectDefaultsDialog(int tool, HWND owner);
