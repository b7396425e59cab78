// Saving a file without ever costing the copy on disk. The file to be saved is held
// open for writing with write sharing denied while the new content goes to a temporary
// file in the same folder; only when all of it is written and on disk does the
// temporary file take the file's place. A save that fails leaves the file byte for byte
// as it was, and a file that did not exist before does not exist after.
#pragma once

#include "platform/base.h"

struct OFSTRUCT;

// Starts a save to `path` (a DOS-style or native path): the file is opened for writing
// with write sharing denied, without emptying it, or created when it does not exist;
// then a temporary file is made beside the file it names (after any symbolic links).
// `of` receives the file's full path and, on failure, the DOS error of the open that
// failed. Returns the temporary file's handle, to write the content to and then to give
// to FinishSave or CancelSave; HFILE_ERROR when the file or the temporary file cannot be
// opened (nothing on disk has changed).
HFILE BeginSave(const char* path, OFSTRUCT* of);
// Ends a save whose content was written: closes the temporary file (writing what is
// pending), makes it durable, gives it the file's permission bits, puts it in the file's
// place and lets go of the file. TRUE when done; FALSE when any step failed, and then
// the temporary file is gone and the file is as it was before BeginSave.
BOOL FinishSave(HFILE h);
// Abandons a save: the temporary file is removed and the file left as it was (removed,
// when BeginSave created it).
void CancelSave(HFILE h);
// Opens a saved file again for reading with write sharing denied, as a chart holds its
// file. The handle, or HFILE_ERROR.
HFILE ReopenSavedFile(const char* path, OFSTRUCT* of);

// Tests: the next step of the kind named fails as if the system had refused it.
enum class SaveFault { Rename, Reopen };
void FailNextSaveStep(SaveFault step);
