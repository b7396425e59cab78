/*
 * Gives the shared file-command state its storage; apart from the four default folders, everything
 * starts zeroed, so paths begin empty.
 */
#include "shell/file_state.h"

char szChartsFolder[kPathBufferSize] = "c:\\korbo";
char szTemplatesFolder[kPathBufferSize] = "c:\\korbo";
char szImportFolder[kPathBufferSize] = "c:\\korbo";
char szGraphicsFolder[kPathBufferSize] = "c:\\korbo";
char szPendingFile[kPathBufferSize];
char szGraphicFile[kPathBufferSize];
int16_t nOpenMode;
int16_t nImportKind;
int16_t bAskFileName;
int16_t bTemplateMode;
HWND hwndMDIClient;
