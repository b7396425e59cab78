/*
 * Carries settings just read into the chart record over to what the user sees: check marks in
 * hMainMenu and the chart pane's background.
 */
#include "files/settings_marks.h"

#include "core/palette.h"
#include "core/sched.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/win.h"
#include "render/device_colors.h"
#include "shell/frame_state.h"
#include "shell/main_menu.h"
#include "shell/pane_background.h"

namespace {

struct ZoomItem {
    int16_t zoom;
    UINT item;
};
constexpr ZoomItem kZoomItems[] = {
    {100, IDM_ZOOM_ACTUAL}, {75, IDM_ZOOM_75}, {50, IDM_ZOOM_50},
    {0, IDM_ZOOM_FIT},      {200, IDM_ZOOM_200}, {400, IDM_ZOOM_400},
};

} // namespace

void SetZoomCheckMarks(int16_t zoom) {
    // Clearing comes first, so a zoom without a menu item, such as 125, leaves no stale mark.
    for (const ZoomItem& z : kZoomItems) CheckMenuItem(hMainMenu, z.item, MF_BYCOMMAND | MF_UNCHECKED);
    for (const ZoomItem& z : kZoomItems)
        if (z.zoom == zoom) CheckMenuItem(hMainMenu, z.item, MF_BYCOMMAND | MF_CHECKED);
}

void SetPageNumberCheckMark(bool shown) {
    CheckMenuItem(hMainMenu, IDM_PAGE_NUMBERS, MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
}

void ApplyChartBackground(SCHED& s) {
    if (bStartupState) return;
    // Corrected before PaletteRGB takes it as a colour, and in the record itself, so the repair
    // holds without a main pane too.
    if (s.nBackColor < 0 || s.nBackColor > 18 || nDeviceColors < 3) s.nBackColor = nColorWhite;
    if (s.hwndMainPane) SetChartPaneBackground(s.hwndMainPane, PaletteRGB(s.nBackColor));
}
