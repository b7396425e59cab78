// The chosen printer and its geometry: one printer for the whole program, taken from the
// default printer at start-up, changed by Printer Setup and the Print dialog, and given
// a device mode of each chart's orientation. Every change rereads the geometry.
#pragma once

#include "platform/base.h"
#include "platform/cdlg_print.h"
#include "platform/gdi.h"

#include <cstdint>
#include <string>

// The driver, device and port names of the chosen printer (kept whole, whatever their
// length).
extern std::string szPrinterDriver;
extern std::string szPrinterDevice;
extern std::string szPrinterPort;
// Its device mode and device-names blocks; 0 none (the driver's defaults apply).
extern HGLOBAL hPrinterDevMode;
extern HGLOBAL hPrinterDevNames;
// The last update changed the driver name or the page orientation.
extern int16_t bPrinterChanged;
// The paper in inches, -1 when the driver cannot tell it.
extern double dPhysPageWidth;
extern double dPhysPageHeight;
inline double& dPrinterPaperWidth = dPhysPageWidth;
inline double& dPrinterPaperHeight = dPhysPageHeight;
// The printable area in inches (HORZSIZE and VERTSIZE / 25.4).
extern double dPrintableWidth;
extern double dPrintableHeight;
inline double& dPrinterUsableWidth = dPrintableWidth;
inline double& dPrinterUsableHeight = dPrintableHeight;
// From the paper's corner to the printable area, inches; 0 when the driver cannot tell.
extern float fPrintOffsetX;
extern float fPrintOffsetY;
// LOGPIXELSX and LOGPIXELSY of the printer.
extern double dPrinterPixPerInchX;
extern double dPrinterPixPerInchY;
inline double& dPrinterLogPixelsX = dPrinterPixPerInchX;
inline double& dPrinterLogPixelsY = dPrinterPixPerInchY;
// The print-dialog record shared by the Print dialog, Printer Setup and the default
// printer query.
extern PRINTDLG pdPrinter;

// Takes the default printer's names (the frame's creation). Without one: the
// common-dialog error, the start-up message, and WM_CLOSE posted to hwnd.
void GetDefaultPrinter(HWND hwnd);
// The Printer Setup dialog (command 166).
void ShowPrinterSetup();
// Keeps a device-names block and copies its names.
void SetPrinterDevNames(HGLOBAL hDevNames);
// Keeps a device mode, rereads the geometry, announces a change to the frame.
void SetPrinterDevMode(HGLOBAL hDevMode);
// Measures the chosen printer; the current chart's bLandscape follows a held device mode.
void ReadPrinterGeometry();
// A DC of the kept printer, or 0 (also when no chart is locked).
HDC CreatePrinterDCNoDialog();
// A device mode for the current chart's orientation and a device-names block of the kept
// names.
void ApplyChartOrientation();
HGLOBAL BuildOrientationDevMode(BOOL bPortrait, const char* device, const char* driver, const char* port);
HGLOBAL BuildDevModeFromDriver(HINSTANCE driver, BOOL bPortrait, const char* device, const char* port);
// The Page Layout dialog's orientation: 1, or 0 when the driver cannot be loaded.
int ApplyLayoutOrientation(BOOL bPortrait);
HGLOBAL ModifyDevModeOrientation(HINSTANCE driver, BOOL bPortrait, const char* device, const char* port,
                                 HGLOBAL hDevMode);
