// The Qt side of message boxes: the program's boxes shown as modal QMessageBoxes.
#pragma once

#include "platform/msgbox.h"

#include <memory>

class QMessageBox;

// Builds the QMessageBox for a box: text, caption, buttons and icon from the MB_ flags.
std::unique_ptr<QMessageBox> BuildQtMessageBox(const MessageBoxRecord& box);
// Maps the button a person pressed back to IDOK, IDCANCEL, IDYES or IDNO.
int QtMessageBoxAnswer(const QMessageBox& shown, int result);
// Makes every MessageBox of the program a modal QMessageBox answered by a person.
void InstallQtMessageBoxHandler();
