// The printer models behind printer DCs, driver modules and escapes. Not for the
// program's code.
#pragma once

#include "platform/gdi_backend.h"
#include "platform/print.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PrinterModel {
    PrinterName name;
    bool pdf = false;
    bool test = false;
    int dpiX = 300;
    int dpiY = 300;
    struct Paper {
        int16_t dm = DMPAPER_LETTER;
        double width = 8.5; // portrait, inches
        double height = 11.0;
        // The printable area, portrait, inches from the paper's top-left corner.
        double left = 0, top = 0, right = 8.5, bottom = 11.0;
    };
    std::vector<Paper> papers;
    size_t defaultPaper = 0;
    bool landscape = false;
    int technology = DT_RASPRINTER;
    int numColors = 256;
    bool physEscape = true;
    bool offsetEscape = true;
    bool keepImages = false;
    bool isDefault = false;
    // Test printers' print-job behaviour (platform/print.h).
    bool copySupport = false;
    int failStartPageFrom = 0;
    bool logSheets = false;
    std::function<void(int)> onEndPage;
};

// The state of one printer DC or IC.
struct PrinterPages {
    PrinterModel model;
    DEVMODE dm{};            // the device mode in effect
    PrinterModel::Paper paper;
    bool landscape = false;
    int paperW = 0, paperH = 0;      // the paper in device pixels, as oriented
    RECT printable{0, 0, 0, 0};      // the printable area in device pixels on the paper
    bool info = false;
    std::shared_ptr<std::vector<Surface>> pages; // test printers that keep images
    std::unique_ptr<Canvas> pdf;                  // a PDF job's canvas
    // The print job of the DC.
    struct Job {
        bool active = false;
        bool aborted = false; // the abort procedure ended it
        bool inPage = false;
        int pagesStarted = 0;
        int pagesEnded = 0;
        size_t logStart = 0;  // the call log's size at StartPage
        std::string tempPath; // the PDF being written
    } job;
    ABORTPROC abortProc = nullptr;
    int copies = 0; // accepted by SETCOPYCOUNT, 0 none
    ~PrinterPages();
};

// The job record of a test printer (platform/print_job.cpp).
PrinterJobRecord& TestPrinterJobRecord(const std::string& device);

// Every printer model in enumeration order (test printers, the system's, the PDF
// printer); empty when printers are forced away.
std::vector<PrinterModel> PrinterModels();
// A model by device name (without regard to case; driver too when given).
bool FindPrinterModel(const char* device, const char* driver, PrinterModel* out);
// The default device mode of a model.
DEVMODE DefaultDevMode(const PrinterModel& m);
// The input's fields named in its dmFields applied to dm.
void ApplyDevModeFields(DEVMODE& dm, const DEVMODE& in);
