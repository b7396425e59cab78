#include "shell/toolbox_refresh.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "platform/win.h"

int nToolboxInvalidations = 0;

void InvalidateToolbox() {
    ++nToolboxInvalidations;
    if (bChartLocked && lpSched && lpSched->hwndToolbox && IsWindow(lpSched->hwndToolbox))
        InvalidateRect(lpSched->hwndToolbox, nullptr, TRUE);
}
