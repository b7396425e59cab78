/*
 * Routes a load to one of four loaders by nOpenMode, all working on the chart in lpSched. Charts
 * and templates are recognised by a tag at the start, which selects a reader from the version
 * registry; imports are selected by nImportKind, and a picture file is only chosen, not read. A
 * chart load runs in a fixed order: open, read the tag, run the reader, repair references, report
 * a failure, then pad the line count. Globals such as bReadFromStream, bAskFileName and
 * bMergeChart must be set before the call.
 */
#include "files/load_dispatcher.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "core/week_start.h"
#include "exchange/import_entry.h"
#include "files/chart_v400.h"
#include "files/codec.h"
#include "files/load_state.h"
#include "files/reference_repair.h"
#include "files/version_registry.h"
#include "platform/fs.h"
#include "render/redo_flags.h"
#include "shell/cursors.h"
#include "shell/file_dialogs.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"

#include <cstring>

namespace {

constexpr UINT kMsgReadProblem = 47; // "Problem reading file"

void requestRedo() {
    bRedoHeadings = 1;
    bRedoLayout = 1;
}

void copyName(char* name, const char* path) {
    // A caller may pass the chart's own name buffer as the destination, as OpenChartFile does with
    // szFileName; copying a buffer onto itself is skipped.
    if (name && name != path) lstrcpyn(name, path, 256);
}

// The line count of the current chart: with `always` 0 (and bLoadingLines) only the last
// used line, with 1 rounded up to whole pages.
void normalizeLines(int always) {
    LockChartBlocks();
    if (!always) bLoadingLines = 1;
    NormalizeLineCount(always);
    bLoadingLines = 0;
    UnlockChartBlocks();
}

BOOL loadChart(HWND hwnd, OFSTRUCT* of, char* name) {
    SCHED& s = *lpSched;
    HFILE h = 0;
    if (!bReadFromStream) {
        if (bAskFileName) {
            h = OpenChartFileDlg(s.hwndChart);
        } else {
            OFSTRUCT local;
            h = OpenFile(s.szFileName, of ? of : &local, OF_READ | OF_SHARE_DENY_WRITE | OF_DATAFILE);
        }
        // Zero and HFILE_ERROR both leave here, before hChartFile or the caller's name has been
        // changed.
        if (h <= 0) return FALSE;
        s.hChartFile = h;
        copyName(name, s.szFileName);
    }

    // The tag. From the stream only the current version is read: the older readers
    // read the file itself, which an embedded chart does not have.
    // The file is read through a read-ahead buffer.
    if (!bReadFromStream) SetFileBuffering(h, TRUE);
    char tag[kTagLength + 1] = {};
    bFieldShortRead = 0;
    const bool tagRead = ReadRawBytes(tag, kTagLength, h) == kTagLength;
    // Cleared first, so that an unknown tag leaves version 0 and not the version of an earlier
    // load.
    s.nFileVersion = 0;
    const ChartVersion* version = tagRead ? FindChartVersion(tag) : nullptr;
    if (version && bReadFromStream && version->code != FILEVER_400) version = nullptr;
    if (version) {
        s.nFileVersion = version->code;
        if (version->setsFontSize31) s.bFontSize31 = 1;
    }

    ShowChartCursor(hcurWait);
    normalizeLines(0);
    // An unknown tag counts as a failed read but does not return early: the cursor, buffering and
    // line count still have to be restored, and the file stays open in hChartFile.
    bool failed = version == nullptr;
    if (version) failed = version->reader(hwnd, h) < 0;
    // The week start the headings read follows the stored one; a merge brings no settings.
    if (!bMergeChart) SetWeekStartIndex(s);
    if (!bReadFromStream) SetFileBuffering(h, FALSE);
    // This runs after a failed read too, because the lines and symbols read up to that point stay
    // in the chart and may refer to others that never arrived.
    ClearDanglingReferences();
    ShowChartCursor(hcurArrow);
    if (failed) ShowMessageById(s.hwndChart, kMsgReadProblem, kMessagePlain);

    ShowChartCursor(hcurWait);
    // Padding to whole pages waits until the reader is done; before the read the count was cut to
    // the last used line.
    normalizeLines(1);
    ShowChartCursor(hcurArrow);
    return TRUE;
}

BOOL loadTemplate(HWND hwnd, char* name) {
    SCHED& s = *lpSched;
    const HFILE h = OpenTemplateFileDlg(s.hwndChart);
    // Zero from the dialog ends the load as done with nothing applied, while a negative handle is
    // an open failure and gives FALSE. Once a handle is held, both ways out close it.
    if (h == 0) return TRUE;
    if (h < 0) return FALSE;
    copyName(name, s.szTemplateName);

    SetFileBuffering(h, TRUE);
    char tag[kTagLength + 1] = {};
    const bool tagRead = _lread(h, tag, kTagLength) == static_cast<UINT>(kTagLength);
    const TemplateVersion* version = tagRead ? FindTemplateVersion(tag) : nullptr;
    if (!version) {
        // A file of another kind is not applied, and the user is told.
        ShowMessageById(hwnd, kMsgReadProblem, kMessagePlain);
        _lclose(h);
        return TRUE;
    }
    s.nFileVersion = version->code;
    ShowChartCursor(hcurWait);
    const int16_t result = version->reader(hwnd, h);
    SetWeekStartIndex(*lpSched);
    ShowChartCursor(hcurArrow);
    if (result < 0) ShowMessageById(hwnd, kMsgReadProblem, kMessagePlain);
    _lclose(h);
    return TRUE;
}

BOOL loadImport(OFSTRUCT* of, char* name) {
    SCHED& s = *lpSched;
    HFILE h;
    if (bAskFileName) {
        h = OpenImportFileDlg(s.hwndChart);
    } else {
        OFSTRUCT local;
        h = OpenFile(s.szFileName, of ? of : &local, OF_READ | OF_DATAFILE);
    }
    if (h <= 0) return FALSE;
    copyName(name, szPendingFile);
    ShowChartCursor(hcurWait);
    // Kinds 1 and 2 go through the same text importer as the first group, but first switch on the
    // left column flag, or both column flags for kind 2.
    switch (nImportKind) {
    case 0: case 4: case 5: case 6: case 7: case 9:
        ImportTextFile(s.hwndChart, h);
        break;
    case 1:
        bBasicLeftCol = 1;
        ImportTextFile(s.hwndChart, h);
        break;
    case 2:
        bBasicLeftCol = 1;
        bBasicRightCol = 1;
        ImportTextFile(s.hwndChart, h);
        break;
    case 3:
        ImportExpandedFile(s.hwndChart, h);
        break;
    case 8:
        ImportCustomFile(s.hwndChart, h);
        break;
    default:
        break; // no such layout: nothing is read
    }
    _lclose(h);
    ShowChartCursor(hcurArrow);
    return TRUE;
}

BOOL loadGraphic() {
    const HFILE h = OpenGraphicFileDlg(lpSched->hwndChart);
    // The handle is closed at once because nothing is read here; the placement that follows works
    // from the path.
    if (h > 0) _lclose(h);
    return TRUE;
}

} // namespace

BOOL LoadFileIntoChart(HWND hwnd, OFSTRUCT* of, char* name) {
    // The redo flags are raised before the chart is checked, so they are set even when the call
    // returns FALSE.
    requestRedo();
    if (!bChartLocked || !lpSched) return FALSE;
    switch (nOpenMode) {
    case OPEN_CHART:
        requestRedo();
        return loadChart(hwnd, of, name);
    case OPEN_TEMPLATE:
        requestRedo();
        return loadTemplate(hwnd, name);
    case OPEN_IMPORT:
        requestRedo();
        return loadImport(of, name);
    case OPEN_GRAPHIC:
        return loadGraphic();
    default:
        return TRUE;
    }
}
