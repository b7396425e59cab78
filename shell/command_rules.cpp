/*
 * Reads and sets the chart lock, modified mark and relayout flags kept in globals; the relayout
 * functions only raise flags and draw nothing themselves.
 */
#include "shell/command_rules.h"

#include "chartwin/chart_stubs.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"
#include "render/redo_flags.h"
#include "shell/button_bar.h"
#include "shell/file_state.h"

bool ChartIsLocked() { return bChartLocked && lpSched; }

bool NeedsChart() {
    // An MDI client without a child ends the test before any lock is tried; without an MDI client
    // the lock alone decides.
    if (hwndMDIClient && !GetWindow(hwndMDIClient, GW_CHILD)) return false;
    if (!ChartIsLocked()) LockCurrentChart();
    return ChartIsLocked();
}

void EndsEditing() { EndInPlaceEdit(); }

void MarksModified() {
    if (ChartIsLocked()) lpSched->bModified = 1;
}

void Relayout() { bHeadingsDirty = bRelayoutLines = bGridStale = 1; }
void RelayoutLines() { bRelayoutLines = 1; }
void RelayoutHeadings() { bHeadingsDirty = 1; }
void RelayoutGrid() { bGridStale = 1; }

ButtonDown::ButtonDown(UINT id) : id_(id) { SetBarButtonState(id_, 1); }
ButtonDown::~ButtonDown() { SetBarButtonState(id_, 0); }
