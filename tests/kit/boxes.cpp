/*
 * Answers the program's message boxes from a queue that the running test fills. A box takes the
 * front entry, is compared with the fields that entry sets, and returns the entry's answer. The
 * listener gives each test an empty queue, an empty log and this handler, and reports entries left
 * over at the end.
 */
#include "tests/kit/boxes.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

std::deque<ExpectedBox> script;
std::optional<int> acceptAll;

int respond(const MessageBoxRecord& rec) {
    // While the blanket answer is set, the script is neither consumed nor checked.
    if (acceptAll) return *acceptAll;
    if (script.empty()) {
        ADD_FAILURE() << "unexpected message box: caption \"" << rec.caption << "\" text \""
                      << rec.text << "\"";
        return IDCANCEL;
    }
    ExpectedBox want = script.front();
    script.pop_front();
    if (want.text) {
        EXPECT_EQ(*want.text, rec.text) << "message box text";
    }
    if (want.caption) {
        EXPECT_EQ(*want.caption, rec.caption) << "message box caption";
    }
    if (want.icon) {
        // The masks split one flag word: flags 0x34 compare as 0x30 (MB_ICONWARNING) here and as
        // 0x04 (MB_YESNO) with the buttons.
        EXPECT_EQ(*want.icon, rec.flags & MB_ICONMASK) << "message box icon";
    }
    if (want.buttons) {
        EXPECT_EQ(*want.buttons, rec.flags & (MB_TYPEMASK | MB_DEFMASK)) << "message box buttons";
    }
    if (want.owner) {
        EXPECT_EQ(want.owner->id, rec.owner.id) << "message box owner";
    }
    return want.answer;
}

class BoxListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        script.clear();
        acceptAll.reset();
        ClearMessageBoxLog();
        // Set again for each test, since the test before may have installed another handler.
        SetMessageBoxHandler(respond);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Boxes the test expected but never saw fail the run.
        if (!script.empty())
            ADD_FAILURE() << script.size() << " expected message box(es) never shown";
        script.clear();
    }
};

} // namespace

void ExpectBox(ExpectedBox box) { script.push_back(std::move(box)); }

void ExpectBox(const std::string& text, const std::string& caption, int answer) {
    ExpectedBox b;
    b.text = text;
    b.caption = caption;
    b.answer = answer;
    script.push_back(b);
}

void AcceptAllBoxes(int answer) { acceptAll = answer; }
void AnswerBoxesByScript() { SetMessageBoxHandler(respond); }
size_t PendingBoxes() { return script.size(); }

void InstallBoxListener() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new BoxListener);
}

} // namespace kit
