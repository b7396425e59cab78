// Least forms of the click routines, dialogs and line-band invalidators
// the chart mouse handler calls before their own modules land. Each records its calls;
// the click routines answer what a test sets.
#pragma once

#include "render/invalidate.h" // the line-band invalidators
#include "shell/element_dialogs.h" // AsOfDateClick, DescEditDlgProc
#include "shell/legend_entry.h"    // LegendEntryClick
#include "shell/setup_dialogs.h"   // the date-heading row clicks

#include "platform/win.h"

#include <cstdint>
#include <vector>

struct ClickCall {
    HWND pane;
    UINT msg = 0;
    int x = 0;
    int y = 0;
    int extra = 0;
};

struct DialogCall {
    const char* routine;
    UINT msg;
};
std::vector<DialogCall>& StandInDialogCalls();
inline int nStandInDialogAnswer = 0;
// Runs the modal dialog `name` owned by `owner`; while the resources hold no template of
// that name the procedure is recorded (WM_INITDIALOG) and nStandInDialogAnswer returned.
int RunStandInDialog(const char* name, HWND owner, BOOL (*proc)(HWND, UINT, WPARAM, LPARAM));




// Forgets every record (between tests).
void ResetClickStandIns();
