// The style transfer fields: the text style being carried between the button bar, the
// text-style commands and the selected element. Making a chart font writes its request
// into them. The 16-bit fields live in the current chart's record (their names there
// are the text-style dialogs' own).
#pragma once

#include "core/current_chart.h"
#include "core/sched.h"

#include <cstdint>

// The default-style dialogs are choosing a style: the button bar's boxes stay disabled.
inline int16_t bDefaultStyleMode = 0;

// The alignment being carried (0 left, 1 centred, 2 right) and the colour (palette index,
// 99 not set).
inline int16_t nCurStyleAlign = 0;
inline int16_t nCurStyleColor = 99;
// The Font dialog's "Reset Size" box was ticked (the chart default style sets every size).
inline int16_t bReplaceDefaultSize = 0;
// The size dialog's "Reset to Default" box is ticked.
inline int16_t bResetToDefault = 0;
// The size dialog's colour list reported something while it was open.
inline int16_t bColourChosen = 0;

// The face being carried (60 characters, zero-padded).
extern char szCurStyleFace[60];

// The fields in the current chart; a scratch word when no chart is locked.
int16_t& StyleScratch(int which);
inline int16_t& CurFontSize() { return lpSched ? lpSched->nStyleHeight : StyleScratch(0); }
inline int16_t& CurStyleBold() { return lpSched ? lpSched->nStyleBold : StyleScratch(1); }
inline int16_t& CurStyleItalic() { return lpSched ? lpSched->nStyleItalic : StyleScratch(2); }
inline int16_t& CurStyleUnderline() { return lpSched ? lpSched->nStyleUnderline : StyleScratch(3); }
inline int16_t& CurStyleSize() { return lpSched ? lpSched->nStyleSize : StyleScratch(4); }
