// The Qt side of the program's clipboard: each content the program closes the clipboard
// with is published to the desktop clipboard (QClipboard) at once as MIME data, and the
// program's store is emptied when another program takes the desktop clipboard.
#pragma once

// Installs the mirror (the Qt host does at its install); a second call does nothing.
void InstallQtClipboard();
void UninstallQtClipboard();
