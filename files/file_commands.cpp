/*
 * Puts the open, template and picture commands on top of LoadFileIntoChart, which chooses its
 * reader by nOpenMode. Opening a chart and choosing a picture set that mode here, while the
 * template command relies on its caller for it. The commands share the current chart through
 * bChartLocked and lpSched and check both before using it. The title depends on bHasFileName, so
 * opening a chart sets that flag before it asks for the title.
 */
#include "files/file_commands.h"

#include "chartwin/edit_state.h"
#include "chartwin/symbol_selection.h"
#include "core/current_chart.h"
#include "core/defaults.h"
#include "core/sched.h"
#include "files/codec.h"
#include "files/load_dispatcher.h"
#include "platform/fs.h"
#include "platform/win.h"
#include "render/invalidate.h"
#include "render/redo_flags.h"
#include "shell/file_state.h"
#include "shell/shell_enums.h"
#include "shell/toolbox_refresh.h"

#include <cstring>

namespace {

constexpr size_t kTitleBufUse = 200;
// A path of 59 characters is still shown; one of 60 matches no branch of the title code and leaves
// the cleared buffer as an empty title.
constexpr size_t kLongestTitledPath = 59;

void selectNothing(SCHED& s) {
    bSymSelBoxShown = 0;
    s.nSelKind = -1;
    s.Select_LineNo = -1;
    s.nSelSymbol = -1;
}

} // namespace

int OpenChartFile(HWND hwnd) {
    bInsertMode = 0;
    bTemplateMode = 0;
    // The defaults must go in before the read, or they would overwrite what the file supplies.
    SetNewChartDefaults();
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return 0;
    nOpenMode = OPEN_CHART;
    OFSTRUCT of;
    if (!LoadFileIntoChart(hwnd, &of, lpSched->szFileName)) return 0;
    SCHED& s = *lpSched;
    s.bHasFileName = 1;
    s.nCurPage = 1;
    SetChartWindowTitle(s.hwndChart ? s.hwndChart : hwnd);
    selectNothing(s);
    bRedrawCache = 1;
    return 1;
}

int OpenTemplateFile(HWND hwnd) {
    if (!bChartLocked || !lpSched) return 1;
    SCHED& s = *lpSched;
    s.bModified = 0;
    s.nScrollY = 0;
    s.nScrollX = 0;
    if (hwnd) {
        SetScrollPos(hwnd, SB_VERT, 0, TRUE);
        SetScrollPos(hwnd, SB_HORZ, 0, TRUE);
    }
    OFSTRUCT of;
    if (LoadFileIntoChart(hwnd, &of, s.szTemplateName)) lpSched->bIsTemplate = 1;
    selectNothing(*lpSched);
    InvalidateChart();
    InvalidateToolbox();
    return 1;
}

int ChooseGraphicFile(HWND hwnd) {
    if (!bChartLocked || !lpSched) return 1;
    bInsertMode = 0;
    nOpenMode = OPEN_GRAPHIC;
    // The chart's modified mark stays: placing the picture sets it, a Cancel leaves it.
    OFSTRUCT of;
    LoadFileIntoChart(hwnd, &of, szPicturePath);
    return 1;
}

void SetChartWindowTitle(HWND hwnd) {
    if (!bChartLocked || !lpSched) return;
    SCHED& s = *lpSched;
    std::memset(szFieldBuf, 0, kTitleBufUse);
    if (s.bEmbedded) {
        lstrcpyn(szFieldBuf, "Schedule:  embedded in ", static_cast<int>(kTitleBufUse));
        const size_t used = std::strlen(szFieldBuf);
        const size_t name = strnlen(s.szObjectName, sizeof s.szObjectName);
        // The name is measured with a bound because it may fill its array without a terminator.
        // The prefix takes 23 characters, so at most 200 - 1 - 23 = 176 are copied and byte 199
        // keeps the zero from the memset.
        std::memcpy(szFieldBuf + used, s.szObjectName, std::min(name, kTitleBufUse - 1 - used));
        s.bUntitled = 1;
    } else if (!s.bHasFileName) {
        lstrcpyn(szFieldBuf, "(Untitled)", static_cast<int>(kTitleBufUse));
    } else if (strnlen(s.szFileName, sizeof s.szFileName) <= kLongestTitledPath) {
        lstrcpyn(szFieldBuf, s.szFileName, static_cast<int>(kTitleBufUse));
    }
    SetWindowText(hwnd, szFieldBuf);
}
