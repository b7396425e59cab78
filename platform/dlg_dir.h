// Directory listings in dialog combo boxes: the files of a folder that match a DOS-style
// pattern, the way a file-picking list in a dialog shows them.
#pragma once

#include "platform/base.h"

constexpr UINT DDL_READWRITE = 0x0000; // files that can be written
constexpr UINT DDL_READONLY = 0x0001;  // read-only files as well

// Fills combo box nIDComboBox of hDlg with the regular files of the folder in lpPathSpec
// whose names match its last component ("*" and "?" wildcards, without regard to case),
// sorted without regard to case; the folder is mapped as every DOS-style path is.
// Read-only files are listed only with DDL_READONLY; directories, FIFOs, devices and
// names longer than 12 characters never are. The static control nIDStaticPath (0: none)
// shows the folder as lpPathSpec spells it. FALSE when the folder cannot be read (the
// list is then empty).
int DlgDirListComboBox(HWND hDlg, const char* lpPathSpec, int nIDComboBox, int nIDStaticPath, UINT uFileType);
