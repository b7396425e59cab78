#include "shell/selected_style.h"

#include "core/current_chart.h"
#include "core/sched.h"
#include "render/style_transfer.h"
#include "shell/button_bar.h"
#include "shell/commands.h"

#include <cstring>

void LoadSelectedStyle(HWND) {
    if (!bChartLocked || !lpSched) return;
    const SCHED& s = *lpSched;
    CurFontSize() = 0;
    CurStyleBold() = 0;
    CurStyleItalic() = 0;
    CurStyleUnderline() = 0;
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    lstrcpyn(szCurStyleFace, s.szChartFont, static_cast<int>(sizeof szCurStyleFace));
    CurStyleSize() = s.nChartFontSize;
    for (UINT id : {CMD_BOLD, CMD_ITALIC, CMD_ALIGNLEFT, CMD_ALIGNCENTER, CMD_ALIGNRIGHT}) SetBarButtonState(id, 0);
}
