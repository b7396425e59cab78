// Printers: the system's (CUPS) printers and the built-in "PDF Printer"; device modes
// and device names as byte layouts in global blocks; the printer driver modules with
// their ExtDeviceMode; the printer escapes; print jobs.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi_test.h"
#include "platform/surface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- device modes ------------------------------------------------------------------------------
constexpr int CCHDEVICENAME = 32;
constexpr WORD DM_SPECVERSION = 0x30A;

constexpr DWORD DM_ORIENTATION = 0x0001;
constexpr DWORD DM_PAPERSIZE = 0x0002;
constexpr DWORD DM_PAPERLENGTH = 0x0004;
constexpr DWORD DM_PAPERWIDTH = 0x0008;
constexpr DWORD DM_SCALE = 0x0010;
constexpr DWORD DM_COPIES = 0x0100;
constexpr DWORD DM_DEFAULTSOURCE = 0x0200;
constexpr DWORD DM_PRINTQUALITY = 0x0400;
constexpr DWORD DM_COLOR = 0x0800;
constexpr DWORD DM_DUPLEX = 0x1000;
constexpr DWORD DM_YRESOLUTION = 0x2000;
constexpr DWORD DM_TTOPTION = 0x4000;

constexpr int16_t DMORIENT_PORTRAIT = 1;
constexpr int16_t DMORIENT_LANDSCAPE = 2;
constexpr int16_t DMPAPER_LETTER = 1;
constexpr int16_t DMPAPER_LEGAL = 5;
constexpr int16_t DMPAPER_A3 = 8;
constexpr int16_t DMPAPER_A4 = 9;
constexpr int16_t DMCOLOR_MONOCHROME = 1;
constexpr int16_t DMCOLOR_COLOR = 2;

// The 68-byte device mode with the mode version field 0x30A.
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    int16_t dmOrientation;
    int16_t dmPaperSize;
    int16_t dmPaperLength; // tenths of a millimetre
    int16_t dmPaperWidth;
    int16_t dmScale;
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmPrintQuality;
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
};
static_assert(sizeof(DEVMODE) == 68);

// The device-names block: offsets of the driver, device and output (port) names from
// the block's start, the default flag, then the names.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

// A device mode read from a global block; false when the block is smaller than a device
// mode or its size field does not fit it ("no printer").
bool ReadDevModeBlock(HGLOBAL h, DEVMODE* out);
// The names of a device-names block; false when an offset lies outside the block or a
// name has no terminator inside it.
bool ReadDevNamesBlock(HGLOBAL h, std::string* driver, std::string* device, std::string* port,
                       WORD* defaultFlag = nullptr);
// A new moveable block holding the names (offsets 8, 9 + driver, ...); 0 on failure.
HGLOBAL MakeDevNamesBlock(const char* driver, const char* device, const char* port, WORD defaultFlag);

// ---- driver modules ------------------------------------------------------------------------------
using FARPROC = void (*)();
// The driver module of a printer driver ("PDF.DRV", "CUPS.DRV", a test printer's): a
// handle of 32 or more; any other name answers 2 (file not found).
HINSTANCE LoadLibrary(const char* name);
void FreeLibrary(HINSTANCE module);
// "ExtDeviceMode" of a driver module (cast to LPFNDEVMODE); 0 otherwise.
FARPROC GetProcAddress(HINSTANCE module, const char* name);

constexpr WORD DM_UPDATE = 1;
constexpr WORD DM_COPY = 2;
constexpr WORD DM_PROMPT = 4;
constexpr WORD DM_MODIFY = 8;
using LPFNDEVMODE = int (*)(HWND hwnd, HINSTANCE driver, DEVMODE* out, const char* device, const char* port,
                            const DEVMODE* in, const char* profile, WORD mode);
// Mode 0: the size of the device's device mode. DM_COPY: the device's defaults (with
// DM_MODIFY changed by the input's fields named in its dmFields) copied to out; IDOK.
// A device the driver does not know: -1.
int ExtDeviceMode(HWND hwnd, HINSTANCE driver, DEVMODE* out, const char* device, const char* port,
                  const DEVMODE* in, const char* profile, WORD mode);

// ---- escapes ------------------------------------------------------------------------------------
constexpr int NEWFRAME = 1;
constexpr int QUERYESCSUPPORT = 8;
constexpr int GETPHYSPAGESIZE = 12;
constexpr int GETPRINTINGOFFSET = 13;
constexpr int SETCOPYCOUNT = 17;
// QUERYESCSUPPORT (input: the escape as an int) answers 1 when the printer has it;
// GETPHYSPAGESIZE fills a POINT with the paper in device pixels, GETPRINTINGOFFSET with
// the printable area's offset. SETCOPYCOUNT (input and output an int): a CUPS printer
// (and a test printer with copy support) takes a count of at least 1 and answers it; the
// PDF printer answers 0. Other escapes, and DCs of no printer, answer 0.
int Escape(HDC hdc, int escape, int inputBytes, const void* in, void* out);

// ---- printers -------------------------------------------------------------------------------------
struct PrinterName {
    std::string driver; // "PDF", "CUPS" or a test printer's
    std::string device; // "PDF Printer", the queue name, ...
    std::string port;   // "FILE:", "CUPS:", ...
};
// Every printer: the test printers, the system's, then the PDF printer.
std::vector<PrinterName> EnumPrinterNames();
// The default printer: a test printer marked default, CUPS's default printer, else the PDF
// printer; false when printers are forced away.
bool GetDefaultPrinterName(PrinterName* out);
// Whether a printer exists by its device name (and driver when given).
bool FindPrinterName(const char* device, const char* driver, PrinterName* out);
// The papers a printer offers, as DMPAPER numbers.
std::vector<int16_t> PrinterPapers(const char* device);
// The folder the PDF printer writes its jobs to: KORBO_PRINT_DIR, else ~/korbo/print.
std::string PdfPrintFolder();

// ---- tests ----------------------------------------------------------------------------------------
struct TestPrinter {
    std::string device = "Test Printer";
    std::string driver = "TESTPRN";
    std::string port = "LPT1:";
    int dpiX = 300;
    int dpiY = 300;
    int16_t dmPaper = DMPAPER_LETTER;
    double paperWidth = 8.5; // portrait, inches
    double paperHeight = 11.0;
    double printableWidth = -1; // portrait, inches; -1 the whole paper
    double printableHeight = -1;
    double offsetX = 0; // portrait, inches
    double offsetY = 0;
    bool landscape = false; // the orientation of its default device mode
    int technology = DT_RASPRINTER;
    int numColors = 256;
    bool physPageEscape = true;
    bool offsetEscape = true;
    bool isDefault = false;
    bool keepImages = true; // pages as images; otherwise only the call log
    // Print jobs: SETCOPYCOUNT accepted (a count of at least 1 answered), StartPage
    // failing from this sheet of a job on (1-based, 0 never), each sheet's calls kept in
    // its record, and a hook run at EndPage of every sheet (1-based) before the abort
    // procedure is called.
    bool copySupport = false;
    int failStartPageFrom = 0;
    bool logSheets = false;
    std::function<void(int sheet)> onEndPage;
};
void RegisterTestPrinter(const TestPrinter& p);
void ClearTestPrinters();
// No printer at all (also no PDF printer).
void ForceNoPrinters(bool on);
// Leave the system's printers out (tests do, so that a machine's printers do not count).
void UseSystemPrinters(bool on);
// The pages a test printer's DCs drew, in order (the last DC's pages while it lives).
std::vector<Surface> TestPrinterPages(const char* device);
// Starts the next page of a printer DC outside a print job; a test printer keeps the
// page as an image.
BOOL PrinterNextPage(HDC hdc);

// One sheet a test printer's job ended (EndPage): the window and viewport origins at
// EndPage, and the GDI calls drawn on it when the printer logs sheets.
struct PrinterSheet {
    int job = 0;        // 1 for the first job since the records were cleared
    POINT windowOrg;
    POINT viewportOrg;
    bool discarded = false; // the abort procedure answered FALSE
    std::vector<GdiCall> calls;
};
// What the print jobs of a test printer did since the records were cleared.
struct PrinterJobRecord {
    int startDoc = 0;
    int endDoc = 0;
    int abortDoc = 0;
    int startPage = 0;       // calls, failed ones included
    int startPageFailed = 0;
    int copyCount = -1;      // the last SETCOPYCOUNT argument, -1 none
    std::vector<PrinterSheet> sheets;
};
const PrinterJobRecord& TestPrinterJobs(const char* device);
void ClearTestPrinterJobs();

// ---- print jobs -------------------------------------------------------------------------------------
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
constexpr int SP_OUTOFMEMORY = -5;

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr; // not used: the printer decides where the job goes
};
using ABORTPROC = BOOL (*)(HDC, int);

// A job draws its pages into a temporary PDF file at the printer's resolution, the paper
// from the DC's device mode. EndDoc delivers it: the PDF printer moves it into its folder
// (PdfPrintFolder(), made when missing) as "Korbo-NNNN.pdf", the lowest free number; a
// CUPS printer gets it through its queue. AbortDoc deletes it. Results above 0 succeed.
// StartDoc fails with SP_ERROR (after a box owned by the program's top window) when the
// PDF printer's file cannot be made.
int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc);
// Calls the abort procedure once the page is drawn: FALSE discards the page and ends
// the job (SP_APPABORT; a later StartPage answers SP_ERROR).
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC proc);
// Milliseconds from StartPage to EndPage of each page of the last job that started, on
// any printer (for benchmarks).
const std::vector<double>& PrintJobPageMillis();
