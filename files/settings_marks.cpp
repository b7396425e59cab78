#include "files/settings_marks.h"

#include "core/palette.h"
#include "core/sched.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "render/device_colors.h"
#include "shell/frame_state.h"
#include "shell/main_menu.h"

void SetZoomCheckMarks(int16_t zoom) { (void)zoom; }

void SetPageNumberCheckMark(bool shown) { (void)shown; }

void ApplyChartBackground(SCHED& s) {
    if (bStartupState) return;
    if (s.nBackColor < 0 || s.nBackColor > 18 || nDeviceColors < 3) s.nBackColor = nColorWhite;
    if (!s.hwndMainPane) return;
    const HBRUSH brush = CreateSolidBrush(PaletteRGB(s.nBackColor));
    const DWORD old = SetClassWord(s.hwndMainPane, GCW_HBRBACKGROUND, brush);
    if (old) DeleteObject(HGDIOBJ(static_cast<uint32_t>(old)));
}
