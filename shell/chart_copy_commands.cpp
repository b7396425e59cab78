// Copying the whole chart: to the clipboard as a metafile (262) or as an object (283),
// dragged out as an object (191), and the main pane as a bitmap (279).
#include "chartwin/panes.h"
#include "chartwin/hit_tests.h"
#include "chartwin/symbol_edit.h"
#include "core/current_chart.h"
#include "core/messages.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/metafile_clipboard.h"
#include "ole/data_transfer.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/page_layout.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/edit_commands.h"
#include "shell/file_state.h"
#include "shell/program_state.h"

#include <cstring>

namespace {

constexpr UINT kMsgMetafileOnClipboard = 99;
constexpr UINT kMsgObjectOnClipboard = 117;

// Destroying the snapshot's hidden window makes this chart current again.
void setRestoreMark() {
    // hwndCurrentChart has to be noted before the snapshot is made, as the mark names the chart to
    // go back to.
    bRestoreCurrentChart = 1;
    hwndChartToRestore = hwndCurrentChart;
}

// The copied chart's identity, lent to its snapshot without a reference of its own.
void lendCopySource(const SCHED& s) {
    // The copy takes as many bytes as the destination holds, so szFileName must be at least that
    // long. The last byte is then set to zero, which cuts a path that fills the buffer and keeps
    // the string terminated.
    std::memcpy(szCopySourcePath, s.szFileName, sizeof szCopySourcePath);
    szCopySourcePath[sizeof szCopySourcePath - 1] = '\0';
    // Both pointers are borrowed: they stay good only while the chart keeps its moniker and
    // display name.
    pmkCopySource = s.m_pMoniker;
    lpszCopySourceName = s.m_pMonikerDisplayName;
}

// After the chart was painted elsewhere: back to the screen, laid out again.
void refreshAfterCopy(bool layoutPage) {
    // The output kind goes back to the screen before anything is laid out again, and even when no
    // chart can be locked afterwards.
    nOutputKind = OUT_SCREEN;
    if (!ChartIsLocked()) LockCurrentChart();
    if (!ChartIsLocked()) return;
    RelayoutHeadings();
    RelayoutLines();
    NormalizeLineCount(1);
    // Only the object copies ask for this; the metafile copy passes false and leaves the page's
    // task lines as they are.
    if (layoutPage) LayoutTaskLines(lpSched->nPageFirstLine, lpSched->nPageLastLine);
    InvalidateChart();
}

void maximizeAgain(HWND active, BOOL wasMaximized) {
    // The window is tested again because it was noted before the copy and may have been destroyed
    // since.
    if (wasMaximized && active && IsWindow(active) && hwndMDIClient)
        SendMessage(hwndMDIClient, WM_MDIMAXIMIZE, active.id, 0);
}

void onCopyMetafile(HWND frame, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    setRestoreMark();
    RelayoutHeadings();
    // An open edit is committed before the copy, so the text just typed is part of it.
    EndsEditing();
    const HCURSOR before = ShowChartCursor(hcurWait);
    const BOOL copied = CopyMetafileToClipboard();
    ShowChartCursor(before);
    refreshAfterCopy(false);
    if (copied) ShowMessageById(frame, kMsgMetafileOnClipboard, kMessagePlain);
}

void onCopyObject(HWND frame, UINT, LPARAM) {
    if (!ChartIsLocked()) return;
    BOOL maximized = FALSE;
    const HWND active = IsActiveChartMaximized(&maximized);
    setRestoreMark();
    RelayoutHeadings();
    EndsEditing();
    const HCURSOR before = ShowChartCursor(hcurWait);
    // Empties the clipboard first, so an object from an earlier copy is let go before the copy
    // source is overwritten.
    OleSetClipboard(nullptr);
    if (ChartIsLocked()) lendCopySource(*lpSched);
    if (IDataObject* data = CreateChartSnapshot()) {
        OleSetClipboard(data);
        // The clipboard holds its own reference to the object, so this one is given up.
        data->Release();
    }
    ShowChartCursor(before);
    refreshAfterCopy(true);
    maximizeAgain(active, maximized);
    ShowMessageById(frame, kMsgObjectOnClipboard, kMessagePlain);
}

void onDragChart(HWND, UINT id, LPARAM) {
    if (!bOleAvailable) return;
    BOOL maximized = FALSE;
    const HWND active = IsActiveChartMaximized(&maximized);
    setRestoreMark();
    const HWND dragged = hwndCurrentChart;
    if (!NeedsChart()) return;
    ImpIDropSource* source = NewDropSource();
    if (!source) return;
    // Both later exits, with or without a snapshot, give this reference back with one Release.
    source->AddRef();
    lendCopySource(*lpSched);
    // Placed after the early returns, so the button goes down only once a drag source exists; its
    // destructor raises it on every path from here.
    ButtonDown down(id);
    IDataObject* data = CreateChartSnapshot();
    if (!data) {
        source->Release();
        return;
    }
    DWORD effect = DROPEFFECT_NONE;
    // Does not return until the object is dropped or the drag is cancelled. Only copying is
    // offered, so the resulting effect needs no handling.
    DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
    data->Release();
    source->Release();
    // When another chart has become current during the drag, that chart is not relocked or laid
    // out on behalf of the dragged one.
    if (hwndCurrentChart != dragged) return;
    // Unlocking and locking again fetches lpSched afresh before the layout uses it.
    if (ChartIsLocked()) UnlockCurrentChart();
    LockCurrentChart();
    refreshAfterCopy(true);
    maximizeAgain(active, maximized);
}

void onCopyBitmap(HWND, UINT, LPARAM) {
    // The edit is closed before the lock test, so it ends even when there is no chart to copy.
    EndsEditing();
    if (!ChartIsLocked()) return;
    CopyPaneBitmap(lpSched->hwndChart);
}

} // namespace

void RegisterChartCopyCommands() {
    RegisterCommand(CMD_COPYMETAFILE, onCopyMetafile);
    RegisterCommand(CMD_COPYOLE, onCopyObject);
    RegisterCommand(CMD_DRAGCHART, onDragChart);
    RegisterCommand(CMD_COPYBITMAP, onCopyBitmap);
}
