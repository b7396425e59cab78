// The Text menu's commands and the button bar's style controls: the Font dialog for one
// element (702), the size dialogs (704), the six default styles, the free-form text
// options, bold, italic, the alignments and the face and size boxes.
#pragma once

#include "platform/base.h"

// The selected free-form text's area, grown to its new text extent, redrawn; the
// selection is dropped.
void InvalidateSelectedFreeText();
// The last rectangle of the main pane the text-style commands invalidated themselves (a
// restyled free-form text, a realigned column), for tests.
extern RECT rcTextStyleRedraw;
