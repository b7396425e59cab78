// Program-wide state of the file commands that the chart files read and set: the folders
// the dialogs start in, the paths kept for the callers, and what the next load does.
// The folders hold the start-up defaults until the settings are read from Korbo.Ini.
#pragma once

#include "platform/base.h"

#include <cstdint>

constexpr int kPathBufferSize = 256;

// Folders (INI keys charts, templates, import, graphics of section "Korbo 4.0").
extern char szChartsFolder[kPathBufferSize];
extern char szTemplatesFolder[kPathBufferSize];
extern char szImportFolder[kPathBufferSize];
extern char szGraphicsFolder[kPathBufferSize];
// The names the file dialogs know them by.
inline char (&szChartsDir)[kPathBufferSize] = szChartsFolder;
inline char (&szTemplatesDir)[kPathBufferSize] = szTemplatesFolder;
inline char (&szImportDir)[kPathBufferSize] = szImportFolder;
inline char (&szGraphicsDir)[kPathBufferSize] = szGraphicsFolder;

// The file named on the command line, the import file chosen last, and, during a merge,
// the chart's own path kept aside.
extern char szPendingFile[kPathBufferSize];
// The picture file chosen last; the picture placement reads it.
extern char szGraphicFile[kPathBufferSize];
inline char (&szPicturePath)[kPathBufferSize] = szGraphicFile;

// What the next load does (OPENMODE) and the import layout (0..9) it uses.
extern int16_t nOpenMode;
extern int16_t nImportKind;
// The load asks for the file in the Open dialog instead of opening the chart's own path.
extern int16_t bAskFileName;
// The save writes a template.
extern int16_t bTemplateMode;

// The MDI client of the frame: owner of the file dialogs.
extern HWND hwndMDIClient;
