/*
 * Checks which message boxes the message routines show, with what text, icon and owner, and when
 * they show none. Boxes are not displayed: the tests accept or announce them through the kit and
 * then read the message box log. A box needs an owner window and an id within the routine's range,
 * and the range differs between the plain form and the one that appends text.
 */
#include "core/current_chart.h"
#include "core/messages.h"
#include "platform/msgbox.h"
#include "tests/kit/boxes.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const HWND w(42);

struct Shown {
    std::string text;
    UINT icon;
};

// Checks what the catalogue messages have in common, caption, owner and the OK button, and returns
// the parts that differ. An empty log gives nullopt, which callers must rule out before they read
// the text.
std::optional<Shown> lastBox() {
    if (MessageBoxLog().empty()) return std::nullopt;
    const auto& r = MessageBoxLog().back();
    EXPECT_EQ("Message from Korbo", r.caption);
    EXPECT_EQ(w, r.owner);
    EXPECT_EQ(UINT(MB_OK), r.flags & MB_TYPEMASK);
    return Shown{r.text, r.flags & MB_ICONMASK};
}

} // namespace

// Kind 1 gives no icon, kinds 2 and 7 the stop icon. Id 123 is the last one shown; 124 shows
// nothing.
TEST(Messages, ByIdShowsTheCatalogueOrNothing) {
    kit::AcceptAllBoxes();
    struct Case {
        HWND owner;
        UINT id;
        int kind;
        std::optional<std::string> text;
        UINT icon;
    } cases[] = {
        {HWND{}, 45, 2, std::nullopt, 0},
        {w, 124, 1, std::nullopt, 0},
        {w, 45, 1, "Problem allocating memory", 0},
        {w, 45, 2, "Problem allocating memory", MB_ICONSTOP},
        {w, 45, 7, "Problem allocating memory", MB_ICONSTOP},
        {w, 16, 1, "Memory Problems", 0},
        {w, 123, 1, "Unable to Undo Symbol Delete.", 0},
        // Trailing and doubled blanks are part of the texts.
        {w, 24, 1, "Save Current Template? ", 0},
        {w, 28, 1, "Replace existing ", 0},
        {w, 49, 1, "Save Current Changes: ", 0},
        {w, 68, 2, "Connection Not Possible. ", MB_ICONSTOP},
        {w, 100, 1, "   ", 0},
        {w, 29, 1, "File Problem.  Possibly insufficient disk space", 0},
        // Ids without a string show an empty box.
        {w, 22, 1, "", 0},
        {w, 73, 1, "", 0},
        {w, 91, 1, "", 0},
        {w, 97, 2, "", MB_ICONSTOP},
        // Ids below 16 are month names and numerals, shown as they are.
        {w, 0, 1, "JANUARY", 0},
    };
    for (const auto& c : cases) {
        // Without this, a case that shows nothing would find the box of the case before it.
        ClearMessageBoxLog();
        ShowMessageById(c.owner, c.id, c.kind);
        auto shown = lastBox();
        if (!c.text) {
            EXPECT_FALSE(shown) << "id " << c.id;
            continue;
        }
        ASSERT_TRUE(shown) << "id " << c.id;
        EXPECT_EQ(*c.text, shown->text) << "id " << c.id;
        EXPECT_EQ(c.icon, shown->icon) << "id " << c.id;
    }
}

TEST(Messages, WithTextAppendsAndStopsAt122) {
    kit::AcceptAllBoxes();
    ShowMessageByIdWithText(w, 106, 1, "75");
    ASSERT_EQ(1u, MessageBoxLog().size());
    EXPECT_EQ("Invalid Starting Minute, Use 0 to 59.  Value entered: 75", lastBox()->text);
    // The plain form shows id 123, but this one stops at 122; with the null owner below, the log
    // stays at one box.
    ShowMessageByIdWithText(w, 123, 1, "x");
    ShowMessageByIdWithText(HWND{}, 106, 1, "75");
    EXPECT_EQ(1u, MessageBoxLog().size());
    // A long appended text is shown whole.
    std::string tail(200, 'z');
    ShowMessageByIdWithText(w, 112, 2, tail.c_str());
    EXPECT_EQ("Invalid Symbol Hour, Use 0 to 24.  Value entered: " + tail, lastBox()->text);
    EXPECT_EQ(UINT(MB_ICONSTOP), lastBox()->icon);
}

TEST(Messages, StopMessageAndProgramError) {
    kit::ExpectBox(kit::ExpectedBox{"Korbo cannot go on", "Message from Korbo", MB_ICONSTOP, w});
    ShowStopMessage(w, "Korbo cannot go on");
    ShowStopMessage(HWND{}, "nothing");
    // ReportError takes no window: its box is owned by the current chart's window, a global that
    // is put back below.
    hwndCurrentChart = HWND(9);
    kit::ExpectBox(kit::ExpectedBox{"Error #GR-03", "Program Error", MB_ICONSTOP, HWND(9)});
    ReportError("Error #GR-03", "Program Error");
    hwndCurrentChart = HWND{};
    EXPECT_EQ(2u, MessageBoxLog().size());
}
