/*
 * Counts each copy request and returns the preset answer; no clipboard call is made.
 */
#include "shell/metafile_clipboard_stand_in.h"

BOOL CopyMetafileToClipboard() {
    ++nMetafileCopyCalls;
    return bMetafileCopyAnswer;
}
