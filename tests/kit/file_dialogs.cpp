#include "tests/kit/file_dialogs.h"

#include <gtest/gtest.h>

#include <deque>

namespace kit {
namespace {

std::deque<ExpectedFileDialog> script;

FileDialogAnswer respond(const FileDialogRequest& req) {
    if (script.empty()) {
        ADD_FAILURE() << "unexpected file dialog \"" << req.title << "\"";
        return FileDialogAnswer::Cancelled();
    }
    ExpectedFileDialog want = script.front();
    script.pop_front();
    if (want.title) {
        EXPECT_EQ(*want.title, req.title) << "file dialog title";
    }
    return want.answer;
}

class FileDialogListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        script.clear();
        ClearFileDialogLog();
        SetFileDialogHandler(respond);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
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
    script.push_back(std::move(dialog));
}

void ExpectOpenDialog(const std::string& title, const std::string& path) {
    ExpectFileDialog({title, FileDialogAnswer::Choose(path)});
}

void ExpectOpenDialogCancel(const std::string& title) { ExpectFileDialog({title, FileDialogAnswer::Cancelled()}); }

size_t PendingFileDialogs() { return script.size(); }

const std::vector<FileDialogRequest>& FileDialogsAsked() { return FileDialogLog(); }

} // namespace kit
