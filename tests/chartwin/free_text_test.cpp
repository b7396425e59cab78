// Free-form texts typed on the chart in the text tool: creating one on empty paper,
// reopening one by a press, the editor growing while typed, the text and its box stored
// back, Delete and Undo, and the limits of the record block and the text heap.
#include "tests/kit/chart_harness.h"

#include "chartwin/chart_modes.h"
#include "chartwin/free_text.h"
#include "chartwin/hit_tests.h"
#include "chartwin/in_place_edit.h"
#include "chartwin/mouse_state.h"
#include "core/chart_blocks.h"
#include "core/sched.h"
#include "core/text_store.h"
#include "platform/controls.h"
#include "platform/font.h"
#include "render/chart_mapping.h"
#include "render/output.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/boxes.h"
#include "tests/kit/message_expect.h"

#include <cstring>
#include <string>

namespace {

class FreeTexts : public kit::ChartHarness {
protected:
    // Empty paper of the date area, away from every symbol and text.
    POINT paper() { return ptOnLine(12, xOfDate(6, 1, 1991)); }
    FREETEXTOBJ& text(int i) { return kit::FreeText(S(), i); }
    std::string textOf(int i) {
        SCHED& s = S();
        const FREETEXTOBJ t = text(i);
        if (t.nFTTextOff < 0) return {};
        LockFreeTextHeap();
        return std::string(s.lpFreeTextHeap + t.nFTTextOff, static_cast<size_t>(t.nFTTextLen));
    }
    void command(UINT id) {
        SendMessage(hwndFrame, WM_COMMAND, id, 0);
        pump();
    }
    // Replaces the open editor's whole text by typing.
    void retype(const std::string& t) {
        SendMessage(editor().hwnd, EM_SETSEL, 0, -1);
        type(t);
    }
    // Two texts of page `page` (-1 every page) on the date area; text 1 overlaps the right
    // half of text 0.
    static void twoTexts(SCHED& s, int page = -1) {
        kit::AddFreeText(s, {"first"}, 4000, 2000, 5000, 2400, page);
        kit::AddFreeText(s, {"second"}, 4500, 2000, 5500, 2400, page);
    }
};

TEST_F(FreeTexts, APressOnEmptyPaperStartsATextThere) {
    Open();
    tool(TOOL_TEXT);
    const POINT p = paper();
    press(p);
    SCHED& s = S();
    ASSERT_EQ(0, s.nFreeTextLast);
    EXPECT_EQ(0, s.nSelFreeText);
    EXPECT_EQ(SEL_FREETEXT, s.nSelKind);
    const FREETEXTOBJ t = text(0);
    EXPECT_EQ(DeviceToLogicalX(static_cast<int16_t>(s.nScrollX * nScrollUnitX + p.x)), t.nFTLeft);
    EXPECT_EQ(DeviceToLogicalY(static_cast<int16_t>(s.nScrollY * nScrollUnitY + p.y)), t.nFTTop);
    EXPECT_EQ(DeviceToLogicalX(40), t.nFTRight - t.nFTLeft);
    EXPECT_EQ(s.nCurPage, t.nFTPage);
    EXPECT_EQ(-1, t.nFTTextOff);
    EXPECT_EQ(1, t.bFTTransparent);
    EXPECT_EQ(0, t.bFTBorder);
    EXPECT_EQ(-1, t.nFTBackColor);
    EXPECT_STREQ(s.szDefaultFont, t.szFTFont);
    EXPECT_EQ(s.nDefaultFontSize, t.nFTFontSize);
    EXPECT_EQ(s.nDefaultFreeTextAlign, t.nFTAlign);
    const auto e = editor();
    ASSERT_TRUE(e.visible);
    EXPECT_EQ(e.hwnd, GetFocus());
    EXPECT_EQ(PaneX(t.nFTLeft), e.rect.left);
    EXPECT_EQ(PaneY(t.nFTTop), e.rect.top);
    EXPECT_EQ(LogicalToDeviceX(static_cast<int16_t>(t.nFTRight - t.nFTLeft)), e.rect.right - e.rect.left);
    // One line high: the default font's height and two pixels.
    EXPECT_NEAR(nFreeTextHeight + 2, e.rect.bottom - e.rect.top, 1);
}

TEST_F(FreeTexts, TypingWidensTheEditorAndEnterAddsALine) {
    Open();
    tool(TOOL_TEXT);
    press(paper());
    const RECT start = editor().rect;
    type("Hello");
    const RECT typed = editor().rect;
    EXPECT_GT(typed.right - typed.left, start.right - start.left) << "widened while typing";
    EXPECT_EQ(start.left, typed.left);
    key(VK_RETURN);
    const RECT entered = editor().rect;
    const int hT = EditorTextHeight(editor().hwnd, "TEMP");
    EXPECT_EQ(2 * hT + 2, entered.bottom - entered.top) << "one line taller";
    type("World");
    EXPECT_EQ("Hello\r\nWorld", editor().text);
    const HWND edit = editor().hwnd;
    const int lineHeight = EditorTextHeight(edit, "T");
    const int wide = EditorTextWidth(edit, "World") > EditorTextWidth(edit, "Hello") ? EditorTextWidth(edit, "World")
                                                                                   : EditorTextWidth(edit, "Hello");
    const RECT before = editor().rect;
    key(VK_F9);
    SCHED& s = S();
    ASSERT_EQ(0, s.nFreeTextLast);
    EXPECT_EQ(-1, s.nSelFreeText);
    const FREETEXTOBJ t = text(0);
    EXPECT_EQ(12, t.nFTTextLen) << "the line break is CR LF";
    EXPECT_EQ("Hello\r\nWorld", textOf(0));
    EXPECT_EQ(1, t.nFTLastTextLine);
    EXPECT_EQ(4, t.aFTLineLen[0]);
    EXPECT_EQ(4, t.aFTLineLen[1]);
    // The box: the editor's top-left, the size of the text as the pane wraps it.
    EXPECT_EQ(DeviceToLogicalX(static_cast<int16_t>(s.nScrollX * nScrollUnitX + before.left)), t.nFTLeft);
    EXPECT_NEAR(wide, PaneX(t.nFTRight) - PaneX(t.nFTLeft), 1);
    EXPECT_NEAR(2 * lineHeight, PaneY(t.nFTBottom) - PaneY(t.nFTTop), 1);
    EXPECT_EQ(-300, editor().rect.left) << "parked";
    EXPECT_EQ(s.hwndMainPane, GetFocus());
    expectSame(referenceImage(), pixels(), "the pane shows the stored text");
}

TEST_F(FreeTexts, AnUntypedTextLeavesNothing) {
    Open();
    tool(TOOL_TEXT);
    press(paper());
    ASSERT_EQ(0, S().nFreeTextLast);
    const POINT other{paper().x + 80, paper().y + 40};
    press(other);
    // The first text went; the press started a new one in its place.
    ASSERT_EQ(0, S().nFreeTextLast);
    EXPECT_EQ(DeviceToLogicalX(static_cast<int16_t>(S().nScrollX * nScrollUnitX + other.x)), text(0).nFTLeft);
    key(VK_F9);
    EXPECT_EQ(-1, S().nFreeTextLast);
    EXPECT_EQ(0, S().nFreeTextChars);
}

TEST_F(FreeTexts, APressOnATextOpensItWithItsText) {
    Open([](SCHED& s) { twoTexts(s); });
    tool(TOOL_TEXT);
    // In the overlap the text drawn last wins.
    press(POINT{PaneX(4750), PaneY(2200)});
    EXPECT_EQ(1, S().nSelFreeText);
    EXPECT_EQ(SEL_FREETEXT, S().nSelKind);
    EXPECT_EQ(1, nLastFreeTextHit);
    EXPECT_EQ("second\r\n", editor().text);
    EXPECT_EQ(editor().hwnd, GetFocus());
    EXPECT_EQ(PaneX(text(1).nFTLeft) + 1, editor().rect.left);
    EXPECT_EQ(PaneY(text(1).nFTTop) + 1, editor().rect.top);
    key(VK_F9);
    press(POINT{PaneX(4100), PaneY(2200)});
    EXPECT_EQ(0, S().nSelFreeText);
    EXPECT_EQ("first\r\n", editor().text);
    EXPECT_EQ(1, S().nFreeTextLast) << "no text created";
}

TEST_F(FreeTexts, TheHitTestWidensTheBoxAndKeepsToThePage) {
    // Text 0 on every page, text 1 on page 1, text 2 on page 2, side by side.
    Open([](SCHED& s) {
        kit::AddFreeText(s, {"all"}, 3000, 2000, 4000, 2400, -1);
        kit::AddFreeText(s, {"one"}, 5000, 2000, 6000, 2400, 1);
        kit::AddFreeText(s, {"two"}, 7000, 2000, 8000, 2400, 2);
    });
    tool(TOOL_TEXT);
    ASSERT_EQ(1, S().nCurPage);
    const struct {
        const char* what;
        int text;
        int dx; // 0: the box's middle; else pixels right of its right edge (-1: one scroll unit)
        int expected;
    } cases[] = {
        {"every page", 0, 0, 0},
        {"this page", 1, 0, 1},
        {"another page", 2, 0, -1},
        {"one pixel right", 0, 1, 0},
        {"just within a scroll unit", 0, -2, 0},
        {"a whole scroll unit right", 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCHED& s = S();
        LockFreeTexts();
        const FREETEXTOBJ t = text(c.text);
        const int right = PaneX(t.nFTRight);
        int x = (PaneX(t.nFTLeft) + right) / 2;
        if (c.dx > 0) x = right + c.dx;
        if (c.dx == -1) x = right + nScrollUnitX;
        if (c.dx == -2) x = right + nScrollUnitX - 1;
        ptMouse = POINT{x, PaneY(2200)};
        EXPECT_EQ(c.expected, HitTestFreeTexts(s.hwndMainPane, s.lpFreeTexts));
        if (c.expected >= 0) {
            EXPECT_EQ(x - (PaneX(t.nFTLeft) - nScrollUnitX / 2), theMouse.ptDragDelta.x);
        }
        UnlockFreeTexts();
    }
}

TEST_F(FreeTexts, AShorterTextIsRewrittenInPlaceAnyOtherAppended) {
    Open();
    tool(TOOL_TEXT);
    const struct {
        const char* now;
        bool inPlace;
        POINT at;
    } cases[] = {{"ab", true, ptOnLine(3, xOfDate(2, 1, 1991))},
                 {"abcdefghijk", false, ptOnLine(8, xOfDate(2, 1, 1991))},
                 {"vwxyz", false, ptOnLine(13, xOfDate(2, 1, 1991))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        press(c.at);
        const int i = S().nSelFreeText;
        ASSERT_GE(i, 0);
        type("abcde");
        key(VK_F9);
        const int offset = text(i).nFTTextOff;
        const int used = S().nFreeTextChars;
        press(ptFreeText(i));
        ASSERT_EQ(i, S().nSelFreeText);
        retype(c.now);
        key(VK_F9);
        EXPECT_EQ(c.now, textOf(i));
        const int n = static_cast<int>(std::string(c.now).size());
        EXPECT_EQ(c.inPlace ? offset : used, text(i).nFTTextOff);
        EXPECT_EQ(c.inPlace ? used : used + n, S().nFreeTextChars);
    }
}

TEST_F(FreeTexts, DeleteRemovesTheTextAndUndoAppendsItAgain) {
    Open([](SCHED& s) {
        twoTexts(s);
        kit::AddFreeText(s, {"third"}, 7000, 3000, 8000, 3400, 1);
    });
    tool(TOOL_TEXT);
    press(POINT{PaneX(4100), PaneY(2200)});
    ASSERT_EQ(0, S().nSelFreeText);
    key(VK_F9);
    const FREETEXTOBJ deleted = text(0);
    command(CMD_DELETE);
    SCHED& s = S();
    ASSERT_EQ(1, s.nFreeTextLast);
    EXPECT_EQ("second\r\n", textOf(0)) << "the list closed up";
    EXPECT_EQ("third\r\n", textOf(1));
    EXPECT_EQ(UNDO_FREETEXTDELETE, s.nUndoKind);
    EXPECT_EQ(-1, nLastFreeTextHit);
    command(CMD_UNDO);
    ASSERT_EQ(2, S().nFreeTextLast);
    const FREETEXTOBJ back = text(2);
    EXPECT_EQ(0, std::memcmp(&deleted, &back, sizeof back)) << "box, style, page and text as they were";
    EXPECT_EQ("first\r\n", textOf(2));
    EXPECT_EQ(-1, S().nUndoKind);
}

TEST_F(FreeTexts, TypingStopsAtWhatTheFileKeeps) {
    Open();
    tool(TOOL_TEXT);
    press(paper());
    ResetBeepCount();
    type(std::string(1000, 'x'));
    EXPECT_EQ(999u, editor().text.size());
    EXPECT_EQ(1, BeepCount());
    key(VK_F9);
    EXPECT_EQ(std::string(999, 'x'), textOf(0));
    saveAndReopen();
    EXPECT_EQ(std::string(999, 'x'), textOf(0));
}

TEST_F(FreeTexts, AFullRecordBlockRefusesTheNextText) {
    Open();
    tool(TOOL_TEXT);
    SCHED& s = S();
    // Texts of another page until the block can take no more.
    while (kit::AddFreeText(s, {"t"}, 100, 100, 200, 200, 3) >= 0) {
    }
    UnlockFreeTexts();
    const int last = s.nFreeTextLast;
    ASSERT_GE(last, 300);
    kit::ExpectMessage(45, kit::Icon::Stop, s.hwndChart);
    press(paper());
    EXPECT_EQ(last, S().nFreeTextLast) << "nothing created";
    EXPECT_FALSE(editor().visible);
}

TEST_F(FreeTexts, ReEditingShortTextsNeverFillsTheHeap) {
    Open([](SCHED& s) {
        for (int i = 0; i < 3; ++i) kit::AddFreeText(s, {"0123456789"}, 1000 + 2000 * i, 1000, 1800 + 2000 * i, 1400, 1);
    });
    tool(TOOL_TEXT);
    press(paper()); // the editor the texts are stored from
    key(VK_F9);
    // Each round stores 11 characters (appended) or 10 (in place) into every text: far
    // more than the heap holds, were the superseded copies kept.
    for (int round = 0; round < 3000; ++round) {
        SCHED& s = S();
        LockFreeTexts();
        for (int i = 0; i < 3; ++i) {
            s.nSelFreeText = static_cast<int16_t>(i);
            const std::string t = std::string(10 + round % 2, static_cast<char>('a' + (round + i) % 26));
            SetWindowText(s.hwndCellEdit, t.c_str());
            StoreFreeText(s.lpFreeTexts);
            ASSERT_EQ(t, textOf(i)) << "round " << round;
        }
        s.nSelFreeText = -1;
    }
    EXPECT_LE(S().nFreeTextChars, 19998);
}


// Damaged records: opening, typing, storing, deleting and undoing stay inside the blocks
// (the sanitizer build runs this too), and a damaged reference reads as an empty text.
TEST_F(FreeTexts, DamagedTextsAreEditedSafely) {
    const struct {
        const char* what;
        void (*damage)(SCHED&, FREETEXTOBJ&);
        bool opensEmpty;
    } cases[] = {
        {"offset past the heap", [](SCHED&, FREETEXTOBJ& t) { t.nFTTextOff = 30000; }, true},
        {"length past the heap", [](SCHED&, FREETEXTOBJ& t) { t.nFTTextLen = 999; }, true},
        {"negative length", [](SCHED&, FREETEXTOBJ& t) { t.nFTTextLen = -5; }, true},
        {"500 lines", [](SCHED&, FREETEXTOBJ& t) { t.nFTLastTextLine = 500; }, false},
        {"lengths of lines past the text", [](SCHED&, FREETEXTOBJ& t) { t.aFTLineLen.fill(2000); }, false},
        {"face without an end", [](SCHED&, FREETEXTOBJ& t) { std::memset(t.szFTFont, 'A', sizeof t.szFTFont); }, false},
        {"more texts than the block", [](SCHED& s, FREETEXTOBJ&) { s.nFreeTextLast = 400; }, false},
        {"heap count past the heap", [](SCHED& s, FREETEXTOBJ&) { s.nFreeTextChars = 19990; }, false},
    };
    Open([](SCHED& s) { twoTexts(s); });
    tool(TOOL_TEXT);
    kit::AcceptAllBoxes();
    const FREETEXTOBJ first = text(0), second = text(1);
    const int16_t chars = S().nFreeTextChars;
    UnlockFreeTexts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCHED& s = S();
        // The two texts as written, then text 0 damaged.
        s.nFreeTextLast = 1;
        s.nFreeTextChars = chars;
        text(1) = second;
        FREETEXTOBJ& t = text(0);
        t = first;
        c.damage(s, t);
        UnlockFreeTexts();
        press(POINT{PaneX(4100), PaneY(2200)});
        ASSERT_EQ(0, S().nSelFreeText);
        if (c.opensEmpty) {
            EXPECT_EQ("", editor().text);
        }
        type("ab\tc\r\n" + std::string(40, 'z'));
        key(VK_F9);
        command(CMD_DELETE);
        command(CMD_UNDO);
        // Delete counts only the records the block holds.
        EXPECT_LT(S().nFreeTextLast, FreeTextRecords());
        repaint();
    }
}


// What is typed into a cell and a free text is what the saved chart holds.
TEST_F(FreeTexts, TypedTextsAreSavedWithCtrlS) {
    Open();
    tool(TOOL_TEXT);
    SCHED& s = S();
    LockChartBlocks();
    press(ptCell(0, 0, 3));
    type("abc");
    press(paper()); // stores the cell, starts a free text
    type("Hello");
    key(VK_F9);
    ASSERT_EQ(s.hwndMainPane, GetFocus());
    key('S', kit::kCtrl);
    EXPECT_EQ(0, S().bModified) << "Ctrl+S saved";
    SCHED& r = saveAndReopen();
    LockChartBlocks();
    char cell[kCellTextBuffer] = {};
    GetCellText(0, 3, cell, 0);
    EXPECT_STREQ("abc", cell);
    ASSERT_EQ(0, r.nFreeTextLast);
    EXPECT_EQ("Hello", textOf(0));
    const FREETEXTOBJ t = text(0);
    EXPECT_EQ(0, t.nFTLastTextLine);
    EXPECT_EQ(4, t.aFTLineLen[0]);
    EXPECT_LT(t.nFTLeft, t.nFTRight);
    EXPECT_LT(t.nFTTop, t.nFTBottom);
}

} // namespace
