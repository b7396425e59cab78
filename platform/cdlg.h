// Common dialogs: the Open and Save dialogs (GetOpenFileName, GetSaveFileName) and the
// extended error of the last common dialog. Who answers a dialog is set by the program (the Qt host will show a
// real one) or by a test (a scripted driver); without anyone to answer, a dialog is
// cancelled, so a program without a screen never waits.
#pragma once

#include "platform/base.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Flags of OPENFILENAME.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// Extended errors (CommDlgExtendedError).
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The record of an Open dialog. lpstrFilter is a list of description and pattern texts,
// each with its terminating zero, ended by an empty text. lpstrFile gives the initial
// name and receives the full path chosen (at most nMaxFile bytes with the terminator);
// nFileOffset and nFileExtension are then the offsets of its file name and of the
// extension after the dot (0 when it has none).
struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner;
    HINSTANCE hInstance;
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0; // 1 = the first pair; receives the filter in use
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr; // receives the file name alone, when given
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char* lpstrDefExt = nullptr; // added to a name typed without an extension
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

// Runs the Open dialog. TRUE with the path in lpstrFile; FALSE when cancelled or failed
// (CommDlgExtendedError tells which: 0 for Cancel).
BOOL GetOpenFileName(OPENFILENAME* ofn);
// Runs the Save dialog: the same record and results as the Open dialog. The answer is
// the user's last word: with OFN_OVERWRITEPROMPT the view asks before an existing file
// is replaced (the Qt dialog does so itself), and a scripted answer stands for the
// question already answered. No existence check is made on the path chosen.
BOOL GetSaveFileName(OPENFILENAME* ofn);
// The error of the last common dialog, 0 when it succeeded or was cancelled.
DWORD CommDlgExtendedError();
// The other common dialogs (Font, Print) set the error of their last call here.
void SetCommDlgExtendedError(DWORD error);

// ---- Who answers ----

enum class FileDialogKind { Open, Save };

// What a dialog was asked to show.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    HWND owner;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters; // description, pattern
    DWORD filterIndex = 0;
    std::string initialFile;
    std::string initialDir;
    std::string defExt;
    DWORD flags = 0;
    DWORD maxFile = 0;
};

// How a dialog is closed: OK with a path, Cancel, or a failure with an extended error.
struct FileDialogAnswer {
    enum Kind { Ok, Cancel, Error };
    Kind kind = Cancel;
    std::string path;  // Ok: the path typed or picked
    DWORD error = 0;   // Error: the extended error code
    DWORD filterIndex = 0; // Ok: the filter in use, 0 to keep the one asked for

    static FileDialogAnswer Choose(std::string p) { return {Ok, std::move(p), 0, 0}; }
    static FileDialogAnswer Cancelled() { return {Cancel, {}, 0, 0}; }
    static FileDialogAnswer Failed(DWORD code) { return {Error, {}, code, 0}; }
};

using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest&)>;
// Sets who answers the dialogs; an empty handler cancels every dialog.
void SetFileDialogHandler(FileDialogHandler handler);

// Every dialog shown since the record was last cleared, oldest first.
const std::vector<FileDialogRequest>& FileDialogLog();
void ClearFileDialogLog();
