// The metafile copy to the clipboard as Copy Schedule calls it, kept as a recorder until
// the clipboard copy is built: counts its calls and answers what a test sets.
#pragma once

#include "platform/base.h"

// Whether the clipboard took the picture: bMetafileCopyAnswer (TRUE unless a test sets
// it otherwise).
BOOL CopyMetafileToClipboard();
inline BOOL bMetafileCopyAnswer = TRUE;
inline int nMetafileCopyCalls = 0;
