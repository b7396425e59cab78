#include "files/settings_v31a.h"

#include "chartwin/page_geometry.h"
#include "core/current_chart.h"
#include "core/sched.h"
#include "files/codec.h"
#include "files/settings_block.h"
#include "files/settings_v31a_table.h"

int16_t WriteSettingsV31A(HFILE h) {
    RestorePageGeometry();
    return WriteSettingsFields(kV31Groups, kV31GroupCount, h);
}

int16_t ReadSettingsV31A(HWND /*hwnd*/, HFILE h, int16_t* endedEarly) {
    if (endedEarly) *endedEarly = 0;
    if (!lpSched) return -1;
    // The block has no opening marker: the legend frame is on until its field says.
    lpSched->bLegendFrame = 1;
    return ReadSettingsFields(kV31Groups, kV31GroupCount, ReadStringFieldKeepOld, h, endedEarly);
}
