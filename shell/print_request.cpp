// The recording stand-in of the print job. Its definitions are weak, so that the print
// job's own take their place when they are linked in.
#include "shell/print_request.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "exchange/print_setup.h"

__attribute__((weak)) int16_t nPrintFirstPage = 0;
__attribute__((weak)) int16_t nPrintLastPage = 0;
__attribute__((weak)) int16_t bPrintNoDialog = 0;
bool bPrintStandInCancels = false;

std::vector<PrintRequest>& PrintRequests() {
    static std::vector<PrintRequest> requests;
    return requests;
}

__attribute__((weak)) void PrintChart(HWND) {
    LockCurrentChart();
    bPrintCancelled = 0;
    if (!bChartLocked || !lpSched) return;
    PrintRequests().push_back({lpSched->hwndChart, nPrintFirstPage, nPrintLastPage, bPrintNoDialog});
    if (bPrintStandInCancels) {
        bPrintStandInCancels = false;
        bPrintCancelled = 1;
    }
}
