// Copy Metafile to Clipboard: the current page of the current chart painted into a memory
// metafile and put on the clipboard as a metafile picture (CF_METAFILEPICT), which the
// desktop sees as a placeable WMF.
#pragma once

#include "platform/base.h"

// TRUE when the clipboard took the picture. A pass that made no metafile puts nothing on
// the clipboard (message 63 without a printer, else 45); each clipboard step that fails
// shows message 48; a picture the clipboard did not take is freed.
BOOL CopyMetafileToClipboard();
