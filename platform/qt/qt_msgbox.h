// The Qt side of message boxes: the program's boxes shown as modal QMessageBoxes.
#pragma once

#include "platform/msgbox.h"

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// Builds the QMessageBox for a box: text, caption, buttons, default button and icon from
// the MB_ flags. With a parent (the Qt window of the owner's top-level window) the box
// is modal to that window, else to the whole application. Escape closes the box only
// when it has a Cancel button.
std::unique_ptr<QMessageBox> BuildQtMessageBox(const MessageBoxRecord& box, QWidget* parent = nullptr);
// Maps the button a person pressed back to IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY
// or IDIGNORE.
int QtMessageBoxAnswer(const QMessageBox& shown, int result);
// Makes every MessageBox of the program a modal QMessageBox answered by a person;
// `ownerWidget` finds the Qt window that owns the box of a core window (null for none).
using QtBoxOwnerFinder = std::function<QWidget*(HWND owner)>;
void InstallQtMessageBoxHandler(QtBoxOwnerFinder ownerWidget = {});
