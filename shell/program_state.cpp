/*
 * Holds the single program record and puts it, with the related globals kept elsewhere, back to
 * its start values. The record is assigned in place, never replaced by another object, because the
 * global names are references into it.
 */
#include "shell/program_state.h"

#include "chartwin/mouse_state.h"
#include "chartwin/symbol_maker.h"
#include "platform/msgbox.h"
#include "shell/button_bar_state.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/intl.h"
#include "shell/main_menu.h"
#include "shell/status_notice.h"

#include <cstring>

ProgramState theProgram;

void ResetProgramState() {
    // Handles and pointers in the record are overwritten here, not released.
    theProgram = ProgramState{};
    ResetSymbolMakerState();
    hwndFrame = HWND{};
    bStartupState = 0;
    hwndMDIClient = HWND{};
    hwndStatusBar = HWND{};
    nStatusMode = 0;
    hwndButtonBar = HWND{};
    hMainMenu = HMENU{};
    std::strcpy(szChartsFolder, "c:\\korbo");
    std::strcpy(szTemplatesFolder, "c:\\korbo");
    std::strcpy(szImportFolder, "c:\\korbo");
    std::strcpy(szGraphicsFolder, "c:\\korbo");
    std::memset(szPendingFile, 0, sizeof szPendingFile);
    std::memset(szGraphicFile, 0, sizeof szGraphicFile);
    nOpenMode = 0;
    nImportKind = 0;
    bAskFileName = 0;
    bTemplateMode = 0;
    nIntlDate = 0;
    std::strcpy(szIntlDateSep, "/");
    ResetChartMouseState();
}

void DiagBox(const char* text, bool lowerCaption, HWND owner) {
    // With the boxes switched off the call returns at once, without waiting for the user.
    if (!bDiagBoxes) return;
    MessageBox(owner, text, lowerCaption ? "debug message" : "Debug Message", MB_OK);
}
