// The holiday calendar editor: a window of class CalEdit that shows one month at a time
// and marks and unmarks holidays of the program-wide holiday list with a click. OK writes
// the list to the holiday file, Cancel reads the file again; either closes the window.
#pragma once

#include "platform/win.h"

#include <cstdint>

// The editor's state, one set for the program whatever the number of editor windows.
struct RECT16 {
    int16_t left;
    int16_t right;
    int16_t top;
    int16_t bottom;
};
extern int16_t nCalMonth;           // 1..12, the month shown
extern int16_t nCalYear;            // the year shown
extern int16_t aDayMarked[31];      // 1 for a day of the shown month in the holiday list
extern RECT16 aDayCellRect[31];     // each day's cell as the last painting placed it
extern HWND hwndCalOk;              // the buttons of the last editor made
extern HWND hwndCalCancel;
extern HWND hwndHolidayEditor;      // the open editor, 0 when none

// Registers the class CalEdit: no class style, the arrow cursor, the white stock brush,
// no icon and no menu. Called by the registration of the child classes at start-up.
BOOL RegisterCalEditClass(HINSTANCE inst);
// Command 3001: makes the editor, owned by the given window (the MDI client), at
// x = W/4, y = W/8, (W/2) x 0.9 wide and W/2 high for W = SM_CXFULLSCREEN, shows it and
// brings it to the top; an editor already open is brought to the top instead.
HWND OpenHolidayEditor(HWND hwndOwner);

LRESULT CalEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// One day cell: filled with the face brush, edges in the two pens (the light one top and
// left while raised), the day number centred, in grey when not bNormalText.
void DrawDayCell(HDC hdc, int left, int right, int bottom, int top, HPEN hpenLight, HPEN hpenShadow,
                 HBRUSH hbrFace, BOOL bRaised, int nDay, BOOL bNormalText);
// Sets aDayMarked from the holiday list for nCalMonth and nCalYear.
void MarkMonthHolidays();
// Appends the holiday (nYear, nMonth, nDayIndex + 1) while the list holds fewer than 299.
void AddHoliday(int nYear, int nMonth, int nDayIndex);
// Removes the entries whose year is -1, keeping the others in order.
void RemoveMarkedHoliday();
// Writes the list to the holiday file (INI key `holidays`): one date a line in the
// user's date order, each followed by LF. The lines go to a new file beside it that
// replaces the old one only when every write succeeded; a file that cannot be made shows
// message 46, a failed write or replacement message 29, and the old file stays as it was.
// TRUE when the file was written.
BOOL WriteHolidayFile(HWND owner);
