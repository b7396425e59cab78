// Printing the current chart as the dispatcher asks for it. Until the print jobs are
// built, the request is recorded and nothing is printed; a test can make it report a
// cancelled job.
#pragma once

#include "platform/base.h"

#include <cstdint>
#include <vector>

// The page range of the job (1-based) and whether it runs without the Print dialog.
extern int16_t nPrintFirstPage;
extern int16_t nPrintLastPage;
extern int16_t bPrintNoDialog;
inline int16_t& bPrintWithoutDialog = bPrintNoDialog;

// Prints the current chart; the caller reads bPrintCancelled.
void PrintChart(HWND hwndOwner);

struct PrintRequest {
    HWND chart;
    int16_t firstPage = 0;
    int16_t lastPage = 0;
    int16_t withoutDialog = 0;
};
std::vector<PrintRequest>& PrintRequests();
// The next recorded request reports a cancelled job.
extern bool bPrintStandInCancels;
