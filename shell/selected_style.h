// The text style model: every text element of a chart (title lines, heading levels, page
// number, as-of date, legend, column headings, free-form texts) and the six default
// styles, loaded into and stored from the style transfer fields (render/style_transfer.h);
// task lines and symbols give their style to the transfer fields but take theirs from the
// size dialog and the button bar (shell/size_dialog.h).
#pragma once

#include "platform/base.h"

#include <cstdint>

// Which default style the default-style commands edit (nDefaultStyleKind).
enum DEFSTYLE : int16_t {
    DEFSTYLE_CHART = 0,
    DEFSTYLE_COLUMNTEXT = 1,
    DEFSTYLE_LEGEND = 2,
    DEFSTYLE_SYMBOLTEXT = 3,
    DEFSTYLE_SYMBOLMARK = 4,
    DEFSTYLE_FREETEXT = 5,
};

// The transfer fields take the selected element's style, or the default style's while
// bDefaultStyleMode is set; the bar's bold, italic and alignment toggles follow it. A
// selection that names nothing of the chart loads nothing.
void LoadSelectedStyle(HWND hwndChart);
// The transfer fields go into the selected element or the default style; nothing while
// szCurStyleFace is empty.
void StoreSelectedStyle(HWND hwndChart);
// The palette index of these exact components, Black (18) when none has them.
int ColourIndexFromRgb(int red, int green, int blue);
// The free-form text objects the chart's block holds (nFreeTextLast bounded by it), -1
// none; the free texts must be locked.
int LastFreeTextRecord();
