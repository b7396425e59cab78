/*
 * Takes the titles and headings off the current chart for a paint and puts them back afterwards.
 * There is one program-wide set of saved values, so the two calls must alternate with the same
 * chart current: a second blanking before the restore would save blanks over the originals.
 */
#include "chartwin/pane_header.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "shell/program_state.h"

#include <cstring>

std::array<int16_t, 4> aSavedHeadUnits{};

namespace {
int16_t savedPageNumbers = 0;
int16_t savedAsOfDate = 0;
int16_t savedHeadLevels = -1;
} // namespace

void BlankPageHeader() {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    char* titles[3] = {s.szTitle1, s.szTitle2, s.szTitle3};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(szSavedTitles[i], titles[i], 100);
        std::memset(titles[i], 0, 100);
    }
    savedPageNumbers = s.bShowPageNumber;
    savedAsOfDate = s.bShowAsOfDate;
    aSavedHeadUnits = s.nHeadUnit;
    savedHeadLevels = s.nHeadLevels;
    s.bShowPageNumber = 0;
    s.bShowAsOfDate = 0;
    s.nHeadUnit.fill(-1);
    s.nHeadLevels = -1;
}

// Writes the saved values back without checking that any were saved, so it must follow a
// BlankPageHeader.
void RestorePageHeader() {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    char* titles[3] = {s.szTitle1, s.szTitle2, s.szTitle3};
    for (int i = 0; i < 3; ++i) std::memcpy(titles[i], szSavedTitles[i], 100);
    s.bShowPageNumber = savedPageNumbers;
    s.bShowAsOfDate = savedAsOfDate;
    s.nHeadUnit = aSavedHeadUnits;
    s.nHeadLevels = savedHeadLevels;
}
