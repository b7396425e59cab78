// The messages of the common dialogs' extended errors.
#include "shell/commdlg_error.h"

#include "platform/msgbox.h"
#include "tests/kit/boxes.h"

#include <gtest/gtest.h>

namespace {

// Each expected box is announced before the call that raises it: text, caption, flags 0 (a plain
// OK box), no owner window, and IDOK as the answer handed back.
TEST(CommDlgError, EachCodeShowsItsText) {
    struct Case {
        DWORD code;
        const char* text;
    };
    const Case cases[] = {
        {0xFFFF, "Creation of Common Dialog failed on call to DialogBox()"},
        {0x0002, "Failure initializing Common Dialog.  Possibly\n\r do to insufficient memory."},
        {0x1003, "PD_RETURNDEFAULT flag was set but either the \n\rhDevMode or hDevNames field was nonzero"},
        {0x1008, "No default printer was found"},
        {0x100B, "Printer not found"},
        {0x3003, "Buffer passed to Common Dialog too small to accomodate string"},
    };
    for (const Case& c : cases) {
        kit::ExpectBox({c.text, "Korbo Common Dialogs", 0u, HWND{}, IDOK});
        ShowCommDlgError(c.code);
    }
}

// No box is announced here, so the log must stay empty after all three calls. 0x000C is as low a
// code as 0x0002, which has a text, so codes are matched one by one and not by range.
TEST(CommDlgError, ACancelAndUnknownCodesShowNothing) {
    ShowCommDlgError(0);
    ShowCommDlgError(0x4242);
    ShowCommDlgError(0x000C);
    EXPECT_TRUE(MessageBoxLog().empty());
}

} // namespace
