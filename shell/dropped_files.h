// The files of a drop on the frame or a chart pane: each name goes to szPendingFile and
// is opened as a chart by command 183, in the order the drop lists them.
#pragma once

#include "platform/win.h"

// Opens every file of the drop (wParam of WM_DROPFILES) and finishes the drop. A name, or
// the full path made from it, that does not fit the 255-character buffers is not opened
// (cut, it could name another file): a box owned by the frame shows it instead.
void OpenDroppedFiles(WPARAM drop);
