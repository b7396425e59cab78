// Export Graphics: the choice of the export file, the read-back of the metafile the
// painter wrote there, and its rewrite as a placeable metafile (the 22-byte header in
// front, box and units per inch of the page).
#pragma once

#include "platform/base.h"
#include "platform/gdi.h"

#include <functional>

// The handle of the chosen export file as the Save dialog opened it, 0 none; closed by
// the command at its end.
extern HFILE hExportFile;
inline HFILE& hMetafileExportFile = hExportFile;
// The memory metafile made from the written file.
extern HMETAFILE hExportMetaFile;

// Runs the metafile Save dialog and keeps its file in hExportFile: TRUE when a file was
// chosen and opened for writing (its path in szExportPath), FALSE otherwise.
BOOL ChooseMetafileExportFile(HINSTANCE instance, HWND chart);
// Reads the file at szExportPath into hExportMetaFile. FALSE after message 61 (cannot be
// opened) or 62 (no memory, short read, not a metafile).
BOOL ReadMetafileFile(HWND owner);
// Rewrites the file at szExportPath as a placeable metafile from hExportMetaFile, which
// it frees. FALSE after message 62 when the file cannot be created; TRUE otherwise, also
// after message 62 for a short write (the file keeps what was written).
BOOL WritePlaceableMetafile(HWND owner);

// Tests: run at the start of every read-back, after the painter wrote the file.
void SetMetafileReadBackHook(std::function<void()> hook);
