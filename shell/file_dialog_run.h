// The one run of the program's Open and Save dialogs: the dialog's record and buffers in a
// fixed memory block, the filter from the string table, the chosen path handed back.
#pragma once

#include "platform/cdlg.h"

struct FileDialogRow {
    const char* title;
    UINT filterId;  // string whose last character separates the filter's texts
    const char* defExt;
    const char* folder;  // the start folder
};

// Runs the dialog of a row; the chosen path goes to `path` (256 bytes) and its file-name
// offset to *nameOffset. 1 chosen, 0 cancelled (a dialog that refused the choice has
// shown its extended error first), -1 when the work block cannot be had (after its box).
int RunFileDialog(FileDialogKind kind, const FileDialogRow& row, HWND owner, DWORD flags, char* path,
                  WORD* nameOffset);

// The folder of a chosen path into `folder` (256 bytes): the path cut before its file
// name, when the name's offset is not 0 and lies before the last character; else the path.
// A native path of the root folder leaves "/".
void RememberDialogFolder(char* folder, const char* path, WORD nameOffset);
