// The current chart: the one chart whose window every entry point names before working,
// with its record locked behind lpSched.
#pragma once

#include "platform/base.h"

struct SCHED;

// The chart window whose chart is current; set by every entry point before it locks.
extern HWND hwndCurrentChart;
// The handle of the current chart's record, 0 none.
extern HGLOBAL hCurSched;
// The locked record of the current chart; valid only while bChartLocked is set.
extern SCHED* lpSched;
// lpSched points at the locked record of hwndCurrentChart.
extern int16_t bChartLocked;

// The record handle kept with a chart window (window word 0), 0 when it has none.
HGLOBAL GetChartHandle(HWND hwnd);
void SetChartHandle(HWND hwnd, HGLOBAL handle);

// Locks the record of hwndCurrentChart into lpSched and sets bChartLocked; returns
// lpSched. With no window or no record, bChartLocked and hCurSched stay 0 and lpSched
// keeps its value. A chart locked before is not unlocked.
SCHED* LockCurrentChart();
// Unlocks the current record: clears bChartLocked, hCurSched and lpSched. The chart's
// blocks are left alone.
void UnlockCurrentChart();

// The window that owns the current chart's reports: the locked chart's own window when
// it has one, else hwndCurrentChart.
HWND CurrentChartWindow();
