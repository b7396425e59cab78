// The Qt side of the Open and Save As dialogs: a request of the common dialog shown as
// Qt's own (non-native) QFileDialog. One view serves both kinds: the Open dialog and the
// Save As dialog reach it through the same request, told apart by its kind.
#pragma once

#include "platform/cdlg.h"

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

// The Qt name filters of a request's filter pairs: "Charts (*.kq4 *.kv4)" for the pair
// "Charts", "*.kq4;*.kv4".
QStringList QtNameFilters(const FileDialogRequest& req);
// Sets up a dialog for a request: title (the kind's own when the request has none),
// folder, file name, filters and the filter asked for, and the mode from the kind and
// the OFN_ flags. Names match their filter without regard to case.
void SetUpQtFileDialog(QFileDialog& dlg, const FileDialogRequest& req);
// Shows the dialog for a request, modal to `parent` (the whole application without one),
// and returns what the person did: the path chosen (a native path, which the core takes
// as it is) with the filter in use, or Cancel.
FileDialogAnswer ShowQtFileDialog(const FileDialogRequest& req, QWidget* parent);
// Makes every Open and Save As dialog of the program a QFileDialog; `ownerWidget` finds
// the Qt window of a core window (null for none).
void InstallQtFileDialogHandler(std::function<QWidget*(HWND owner)> ownerWidget = {});
