/*
 * Answers file dialogs from a queue that tests fill in advance. A gtest listener installs respond
 * as the dialog handler when a test starts and removes it at the end, so the Expect functions are
 * called inside a test. Each dialog shown takes the front entry, is compared with it and gets its
 * answer; entries left at the end fail the test.
 */
#include "tests/kit/file_dialogs.h"

#include <gtest/gtest.h>

#include <deque>

namespace kit {
namespace {

// A scripted dialog, with the kind it must be when one is asked for.
struct ScriptedDialog {
    ExpectedFileDialog want;
    std::optional<FileDialogKind> kind;
};

std::deque<ScriptedDialog> script;

const char* kindName(FileDialogKind k) { return k == FileDialogKind::Save ? "Save" : "Open"; }

FileDialogAnswer respond(const FileDialogRequest& req) {
    if (script.empty()) {
        ADD_FAILURE() << "unexpected file dialog \"" << req.title << "\"";
        return FileDialogAnswer::Cancelled();
    }
    // The entry is copied because pop_front destroys the element that front refers to. It is
    // consumed even when a check below fails, so one mismatch does not shift the later dialogs.
    const ScriptedDialog next = script.front();
    script.pop_front();
    if (next.want.title) {
        EXPECT_EQ(*next.want.title, req.title) << "file dialog title";
    }
    // An entry without a kind accepts either kind; ExpectFileDialog and the Open shorthands leave
    // it unset. Comparing names makes a failure print "Save" or "Open".
    if (next.kind) {
        EXPECT_STREQ(kindName(*next.kind), kindName(req.kind)) << "file dialog \"" << req.title << "\"";
    }
    return next.want.answer;
}

class FileDialogListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        script.clear();
        ClearFileDialogLog();
        SetFileDialogHandler(respond);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // This runs before the clear, while the size still tells how many dialogs were missed.
        if (!script.empty()) ADD_FAILURE() << script.size() << " expected file dialog(s) never shown";
        script.clear();
        SetFileDialogHandler({});
    }
};

// The listener joins every test binary that uses the script.
const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FileDialogListener);
    return true;
}();

} // namespace

void ExpectFileDialog(ExpectedFileDialog dialog) {
    (void)installed;
    script.push_back({std::move(dialog), std::nullopt});
}

void ExpectOpenDialog(const std::string& title, const std::string& path) {
    ExpectFileDialog({title, FileDialogAnswer::Choose(path)});
}

void ExpectOpenDialogCancel(const std::string& title) { ExpectFileDialog({title, FileDialogAnswer::Cancelled()}); }

void ExpectSaveDialog(const std::string& title, const std::string& path) {
    (void)installed;
    script.push_back({{title, FileDialogAnswer::Choose(path)}, FileDialogKind::Save});
}

void ExpectSaveDialogCancel(const std::string& title) {
    (void)installed;
    script.push_back({{title, FileDialogAnswer::Cancelled()}, FileDialogKind::Save});
}

size_t PendingFileDialogs() { return script.size(); }

const std::vector<FileDialogRequest>& FileDialogsAsked() { return FileDialogLog(); }

} // namespace kit
