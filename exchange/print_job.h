// The print job: the current chart to the chosen printer, pages from a first to a last
// page, each as often as copies were asked for, in one of three scaling modes, tiled over
// several sheets when a page is larger than the paper ("Use Specified Size"). A modeless
// status box offers Cancel while an abort procedure keeps the queue moving. The job
// borrows the chart's geometry scaled for the printer and always puts it back.
#pragma once

#include "exchange/print_setup.h"
#include "platform/base.h"
#include "platform/gdi.h"

#include <cstdint>

struct SCHED;

enum PRINTSCALING : int16_t {
    PRSCALE_SPECIFIED = 0, // "Use Specified Size"
    PRSCALE_FIT = 1,       // "Scale to Fit"
    PRSCALE_CUSTOM = 2,    // "Custom Scaling"
};

// The next job uses the kept printer and the page range already stored, without the
// Print dialog.
extern int16_t bPrintNoDialog;
inline int16_t& bPrintWithoutDialog = bPrintNoDialog;
// The page range of the job, 1-based.
extern int16_t nPrintFirstPage;
extern int16_t nPrintLastPage;
// Copies asked for (the copies field of pdPrinter).
extern int16_t nPrintCopies;
// 1: the driver makes the copies and each page is printed once.
extern int16_t bDriverCopies;
// The result of the last StartPage or EndPage; negative ends the job.
extern int16_t nPageResult;
// The cancelled job has been aborted and ended.
extern int16_t bJobEnded;
// The status box, 0 none.
extern HWND hwndPrintStatus;
// HORZRES and VERTRES of the job's device.
extern int16_t nDevHorzRes;
extern int16_t nDevVertRes;
// The printable area of the job's device in inches.
extern double dJobPrintableWidth;
extern double dJobPrintableHeight;
// The unprintable margin on each side, inches.
extern float fPaperMarginX;
extern float fPaperMarginY;
// The device offset that centres a chart smaller than the printable area.
extern int16_t nPrintCentreX;
extern int16_t nPrintCentreY;

// Status-box items.
constexpr int kPrintStatusDocument = 502;
constexpr int kPrintStatusDevice = 503;
constexpr int kPrintStatusMode = 508;
constexpr int kPrintStatusScaleX = 509;
constexpr int kPrintStatusScaleY = 510;
constexpr int kPrintStatusCancel = 2000;

// Prints the current chart (locking it when it is not locked); the caller reads
// bPrintCancelled.
void PrintChart(HWND hwndOwner);
// The Print dialog; its printer DC, or 0.
HDC GetPrinterDCFromDialog();
// Makes the printer the renderer's output, disables the windows, shows the status box,
// starts the document. 0.
int StartPrintJob(HWND hwndOwner);
// One sheet: the tile in column nTileX and row nTileY of the current page.
void PrintSheet(int nTileX, int nTileY);
// Ends or aborts the document and releases what the job took. 1.
int EndPrintJob();
BOOL PrintDlgBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PrintAbortProc(HDC hdc, int nCode);

// "%-5.2f" without the C locale: two decimals, left-aligned in five places.
void FormatScaleFactor(double value, char* out, size_t size);
