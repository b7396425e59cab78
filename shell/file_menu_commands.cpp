// The File menu's rows that open, merge, save and export charts and templates, choose a
// picture, and the rows without a sender (the preview's end, the print status tick).
#include "chartwin/edit_state.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/metafile_export.h"
#include "exchange/print_job.h"
#include "exchange/print_setup.h"
#include "files/file_commands.h"
#include "files/merge.h"
#include "files/save_chart.h"
#include "ole/server.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/win.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/dispatcher.h"
#include "shell/cursors.h"
#include "exchange/csv_export.h"
#include "render/chart_painter.h"
#include "shell/file_dialogs.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/preferences_dialog.h"
#include "platform/dlg.h"
#include "shell/program_state.h"
#include "shell/shell_enums.h"
#include "shell/toolbox_refresh.h"

namespace {

void onOpenChart(HWND, UINT id, LPARAM) {
    // Lives until the handler returns, so it spans both the dialog and the opening of the window.
    ButtonDown down(id);
    nOpenMode = OPEN_CHART;
    bTemplateMode = 0;
    // On success the path is already in szPendingFile; a file that failed its test has been
    // reported, so nothing more is shown here.
    if (!ChooseChartToOpen(hwndMDIClient)) return;
    OpenChartWindowFor(id);
}

void onRecentFile(HWND frame, UINT id, LPARAM) {
    // The index relies on the recent-file ids being consecutive: the first id gives entry 0 and
    // the fourth gives entry 3.
    const char* recent = szRecentFiles[id - CMD_RECENTFILE1];
    lstrcpyn(szPendingFile, recent, kPathBufferSize);
    OFSTRUCT of;
    // OF_EXIST opens the file and closes it again, so there is no handle to release. The exclusive
    // mode also turns away a file that is in use elsewhere.
    if (OpenDataFile(szPendingFile, &of, OF_EXIST | OF_SHARE_EXCLUSIVE) == HFILE_ERROR) {
        ShowOpenFileError(frame, szPendingFile, of.nErrCode);
        return;
    }
    OpenChartWindowFor(id);
}

void onMerge(HWND, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    MergeChartFile(lpSched->hwndChart);
}

void onOpenTemplate(HWND, UINT, LPARAM) {
    nOpenMode = OPEN_TEMPLATE;
    EndsEditing();
    if (!ChartIsLocked()) return;
    // The flag is set only around the template load and cleared before the next early return, so
    // later file commands do not inherit it.
    bTemplateMode = 1;
    OpenTemplateFile(lpSched->hwndMainPane);
    MarksModified();
    bTemplateMode = 0;
    // Checked again because the load ran in between; the reference below is taken only once
    // lpSched is known to be usable.
    if (!ChartIsLocked()) return;
    SCHED& s = *lpSched;
    // Raises the last line to the capacity only when both the page and the capacity exceed it.
    // With 40 lines per page, a last line of 30 and a capacity of 35, it becomes 35; with 25 lines
    // per page it stays 30.
    if (s.nLinesPerPage > s.nLastLine && s.nLineCapacity > s.nLastLine) s.nLastLine = s.nLineCapacity;
    NormalizeLineCount(1);
}

void onSaveTemplate(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    bTemplateMode = 1;
    SaveTemplateAs(lpSched->hwndChart);
    bTemplateMode = 0;
}

// The steps after either save: the line count and the page laid out again, the moniker.
void afterSave(bool embedded) {
    bTemplateMode = 0;
    if (!ChartIsLocked()) return;
    // Marks an embedded chart untitled again whatever the save did to the flag, so the next Save
    // asks for a name too.
    if (embedded) lpSched->bUntitled = 1;
    // The line count is settled before the lines are laid out, and the moniker comes last, taking
    // the file name as it stands after the save.
    NormalizeLineCount(1);
    LayoutTaskLines(lpSched->nPageFirstLine, lpSched->nPageLastLine);
    SetChartMoniker(lpSched->szFileName);
}

void onSave(HWND, UINT id, LPARAM) {
    if (!NeedsChart()) return;
    EndsEditing();
    if (!ChartIsLocked()) return;
    bTemplateMode = 0;
    // An embedded chart has no file of its own: Save writes a copy under a name asked.
    const bool embedded = lpSched->bEmbedded != 0;
    // Sends the branch below to SaveChartAs, even if the chart has a file name.
    if (embedded) lpSched->bUntitled = 1;
    {
        // The inner block ends this object's life before afterSave runs, so it covers the save
        // alone.
        ButtonDown down(id);
        if (lpSched->bUntitled)
            SaveChartAs(lpSched->hwndChart);
        else
            SaveChart(lpSched->hwndChart);
    }
    afterSave(embedded);
}

void onSaveAs(HWND, UINT, LPARAM) {
    if (!NeedsChart()) return;
    EndsEditing();
    if (!ChartIsLocked()) return;
    bTemplateMode = 0;
    // Read before the save, so afterSave acts on the state the command started from.
    const bool embedded = lpSched->bEmbedded != 0;
    SaveChartAs(lpSched->hwndChart);
    afterSave(embedded);
}

void onImportGraphics(HWND, UINT, LPARAM) {
    EndsEditing();
    nOpenMode = OPEN_GRAPHIC;
    bTemplateMode = 0;
    // Armed before the picture is chosen, because OpenGraphicFileDlg clears the flag when its
    // dialog returns 0; arming afterwards would undo that.
    bPlacePictureArmed = 1;
    if (!ChartIsLocked()) return;
    ChooseGraphicFile(lpSched->hwndChart);
}

// Preferences: a change of what the screen shows relays the chart out; the printer's line
// weight is saved with the chart, so its change alone still marks it modified.
void onPreferences(HWND, UINT, LPARAM) {
    EndsEditing();
    if (!ChartIsLocked()) return;
    // Copies of the settings from before the dialog, since only a comparison shows afterwards
    // whether anything changed.
    const int16_t fontSize31 = lpSched->bFontSize31;
    const int16_t spacing = lpSched->nLabelSpacing;
    const int16_t weight = lpSched->nLineWeight;
    DialogBox(hInstance, "PREFS", lpSched->hwndChart, PrefsDlgProc);
    // The dialog runs its own message loop, so the chart is checked again before its fields are
    // read.
    if (!ChartIsLocked()) return;
    // If the spacing and the line weight both change, this branch covers both, as it marks the
    // chart modified too.
    if (lpSched->bFontSize31 != fontSize31 || lpSched->nLabelSpacing != spacing) {
        Relayout();
        MarksModified();
        InvalidateChart();
    } else if (lpSched->nLineWeight != weight) {
        MarksModified();
    }
}

void onControlPanel(HWND, UINT, LPARAM) { WinExec("control.exe", SW_SHOWNORMAL); }

// CMD_EXPORTBASIC has no case of its own and gets EXP_BASIC from the default, as would an id added
// to the registration but not here.
int16_t exportKindOf(UINT id) {
    switch (id) {
    case CMD_EXPORTBASICOPT1: return EXP_BASIC_OPT1;
    case CMD_EXPORTBASICOPT12: return EXP_BASIC_OPT12;
    case CMD_EXPORTEXPANDED: return EXP_EXPANDED;
    case CMD_EXPORTEXPANDED10: return EXP_EXPANDED10;
    default: return EXP_BASIC;
    }
}

void onExportData(HWND, UINT id, LPARAM) {
    EndsEditing();
    // Must come before ExportDataFile, which takes the kind from this global and not from an
    // argument.
    nExportKind = exportKindOf(id);
    ExportDataFile(hInstance, ChartIsLocked() ? lpSched->hwndChart : HWND{});
    nOutputKind = OUT_SCREEN;
    InvalidateChart();
}

// Export Graphics: the current page painted into the chosen metafile, made placeable.
// The output kind is the screen's again on every path.
void onExportGraphics(HWND, UINT, LPARAM) {
    EndsEditing();
    // The second lock check is evaluated after the file dialog, as the chart may no longer be
    // available by then.
    if (ChartIsLocked() && ChooseMetafileExportFile(hInstance, lpSched->hwndChart) && ChartIsLocked()) {
        const HCURSOR before = ShowChartCursor(hcurWait);
        // Set before the grid and headings are laid out, so that layout and painting both see the
        // metafile as their output.
        nOutputKind = OUT_METAFILE;
        RelayoutGrid();
        RelayoutHeadings();
        PaintChart(lpSched->hwndMainPane);
        if (ChartIsLocked()) {
            ReadMetafileFile(lpSched->hwndChart);
            WritePlaceableMetafile(lpSched->hwndChart);
        }
        ShowChartCursor(before);
        Relayout();
        // Only a positive handle is closed, and it is zeroed at once so that no later code closes
        // it a second time.
        if (hExportFile > 0) _lclose(hExportFile);
        hExportFile = 0;
        InvalidateChart();
    }
    nOutputKind = OUT_SCREEN;
}

void onEndPreview(HWND, UINT, LPARAM) {
    if (!NeedsChart()) return;
    EndsEditing();
    if (!ChartIsLocked()) return;
    MessageBox(lpSched->hwndChart, "This is the preview. Please press enter to continue.", "Message from Korbo",
               MB_OK);
    // The message box lets other messages run, so lpSched is checked again before use.
    if (!ChartIsLocked()) return;
    if (bPrintCancelled) {
        EnableWindow(lpSched->hwndChart, TRUE);
        lpSched->bCellEdit = 0;
        Relayout();
        InvalidateChart();
    }
    InvalidateToolbox();
    // The scale returns to 1 before the headings are laid out, so they are not sized with the
    // print scale.
    fPrintScaleX = fPrintScaleY = 1.0f;
    RelayoutHeadings();
}

void onPrintProgress(HWND, UINT, LPARAM) {
    // The handle can outlast its window, hence the IsWindow check; without a status window the
    // tick is dropped.
    if (hwndPrintStatus && IsWindow(hwndPrintStatus)) SendMessage(hwndPrintStatus, WM_COMMAND, CMD_PRINTTICK, 0);
}

} // namespace

// Connects the command ids to the handlers above. Those sharing a handler are told apart by the id
// passed in, as with the recent files and the data exports; both template saves do the same thing.
void RegisterFileMenuCommands() {
    RegisterCommand(CMD_OPENCHART, onOpenChart);
    for (UINT id = CMD_RECENTFILE1; id <= CMD_RECENTFILE4; ++id) RegisterCommand(id, onRecentFile);
    RegisterCommand(CMD_MERGECHART, onMerge);
    RegisterCommand(CMD_OPENTEMPLATE, onOpenTemplate);
    RegisterCommand(CMD_SAVETEMPLATE, onSaveTemplate);
    RegisterCommand(CMD_SAVETEMPLATEAS, onSaveTemplate);
    RegisterCommand(CMD_SAVECHART, onSave);
    RegisterCommand(CMD_SAVECHARTAS, onSaveAs);
    RegisterCommand(CMD_IMPORTGRAPHICS, onImportGraphics);
    RegisterCommand(CMD_CONTROLPANEL, onControlPanel);
    RegisterCommand(CMD_PREFERENCES, onPreferences);
    for (UINT id : {CMD_EXPORTBASIC, CMD_EXPORTBASICOPT1, CMD_EXPORTBASICOPT12, CMD_EXPORTEXPANDED,
                    CMD_EXPORTEXPANDED10})
        RegisterCommand(id, onExportData);
    RegisterCommand(CMD_EXPORTGRAPHICS, onExportGraphics);
    RegisterCommand(CMD_ENDPREVIEW, onEndPreview);
    RegisterCommand(CMD_PRINTPROGRESS, onPrintProgress);
}
