/*
 * Logs nSelLegend for each DeleteLegendEntry call, or -1 when no chart is locked.
 */
#include "shell/legend_stand_in.h"

#include "core/current_chart.h"
#include "core/sched.h"

std::vector<int>& DeleteLegendEntryCalls() {
    static std::vector<int> calls;
    return calls;
}

int DeleteLegendEntry() {
    DeleteLegendEntryCalls().push_back(bChartLocked && lpSched ? lpSched->nSelLegend : -1);
    return 0;
}
