// The metafile export's steps around the painter, as Export Graphics calls them, kept as
// recorders until the placeable-metafile writer is built: the file choice (through the
// real Export Graphics dialog), then the read of the painted metafile and the placeable
// write, each recorded with its window.
#pragma once

#include "platform/win.h"

#include <vector>

// The handle of the chosen export file, 0 none.
extern HFILE hExportFile;
inline HFILE& hMetafileExportFile = hExportFile;

// Runs ExportMetafileDlg and keeps its handle in hExportFile: 1 when a file was chosen
// (its path in szMetafileFile), 0 otherwise (hExportFile 0).
int ChooseMetafileExportFile(HWND hwnd);
// Recorded; 1.
int ReadMetafileFile(HWND hwnd);
int WritePlaceableMetafile(HWND hwnd);
std::vector<HWND>& MetafileReadCalls();
std::vector<HWND>& PlaceableWriteCalls();
