/*
 * Checks how a message box gets its answer without a user: from expectations queued beforehand and
 * used in order, or, with no handler set, from the default button that the flags select. Each box
 * shown is logged with its text, flags and answer. Loading from the string table is checked as
 * well.
 */
#include "platform/msgbox.h"
#include "platform/res.h"
#include "tests/kit/boxes.h"

#include <gtest/gtest.h>

TEST(MessageBoxes, ScriptAnswersInOrderAndLogRecordsAll) {
    kit::ExpectBox("first", "cap", IDNO);
    // The caption is left open, so the box matches although it is shown with "x".
    kit::ExpectBox(kit::ExpectedBox{"second", std::nullopt, MB_ICONQUESTION, HWND(7), IDCANCEL});
    EXPECT_EQ(IDNO, MessageBox(HWND(7), "first", "cap", MB_YESNO));
    EXPECT_EQ(IDCANCEL, MessageBox(HWND(7), "second", "x", MB_YESNOCANCEL | MB_ICONQUESTION));
    ASSERT_EQ(2u, MessageBoxLog().size());
    EXPECT_EQ("first", MessageBoxLog()[0].text);
    EXPECT_EQ(UINT(MB_YESNOCANCEL | MB_ICONQUESTION), MessageBoxLog()[1].flags);
    EXPECT_EQ(IDCANCEL, MessageBoxLog()[1].answer);
}

TEST(MessageBoxes, WithoutHandlerTheDefaultButtonAnswers) {
    SetMessageBoxHandler(nullptr);
    EXPECT_EQ(IDOK, MessageBox(HWND(1), "t", "c", MB_OKCANCEL));
    EXPECT_EQ(IDYES, MessageBox(HWND(1), "t", "c", MB_YESNO));
    EXPECT_EQ(IDNO, MessageBox(HWND(1), "t", "c", MB_YESNO | MB_DEFBUTTON2));
}

TEST(MessageBoxes, DefaultButtonFollowsMbDefButton) {
    struct Case {
        UINT flags;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK}, // past the last button: the first
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_RETRYCANCEL, IDRETRY},
    };
    // The default-button flag picks by position: the second of yes, no and cancel is no. A third
    // button does not exist for yes and no, so the first answers.
    for (const auto& c : cases) EXPECT_EQ(c.answer, DefaultMessageBoxAnswer(c.flags)) << std::hex << c.flags;
}

TEST(MessageBoxes, ScriptMatchesButtonFlags) {
    kit::ExpectedBox want;
    // Only buttons and default button are compared; the question icon in the call does not prevent
    // the match.
    want.buttons = MB_YESNO | MB_DEFBUTTON2;
    want.answer = IDNO;
    kit::ExpectBox(want);
    EXPECT_EQ(IDNO, MessageBox(HWND(1), "t", "c", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION));
}

TEST(StringTable, LoadStringCutsToTheBuffer) {
    // Exactly room for the seven letters and the terminator, which the returned length leaves out.
    char buf[8];
    EXPECT_EQ(7, LoadString(HINSTANCE{}, 45, buf, sizeof buf));
    EXPECT_STREQ("Problem", buf);
    EXPECT_EQ(0, LoadString(HINSTANCE{}, 22, buf, sizeof buf));
    EXPECT_STREQ("", buf);
    EXPECT_EQ("JANUARY", ResString(0).value());
    EXPECT_EQ(" IV    ", ResString(15).value());
    // An absent string gives no value, as distinct from an empty one.
    EXPECT_FALSE(ResString(124).has_value());
}
