// Scripted answers to the common file dialogs. Every test starts with an empty script: a
// dialog that the test did not expect fails the test and is cancelled, so nothing waits.
#pragma once

#include "platform/cdlg.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

struct ExpectedFileDialog {
    std::optional<std::string> title; // exact title, when given
    FileDialogAnswer answer;
};

// Adds a dialog to the script of the running test; dialogs are matched in order.
void ExpectFileDialog(ExpectedFileDialog dialog);
// Shorthands: the dialog titled `title` is answered with OK and the path, or cancelled.
void ExpectOpenDialog(const std::string& title, const std::string& path);
void ExpectOpenDialogCancel(const std::string& title);
// The same for a Save dialog; the dialog shown must also be a Save dialog.
void ExpectSaveDialog(const std::string& title, const std::string& path);
void ExpectSaveDialogCancel(const std::string& title);
// The dialogs still expected by the script.
size_t PendingFileDialogs();
// Every dialog asked for in the running test, oldest first.
const std::vector<FileDialogRequest>& FileDialogsAsked();

} // namespace kit
