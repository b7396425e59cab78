// Text tokens, the substring search, and free-form texts: re-fit, pages, alignment,
// backgrounds, erasing and hostile records.
#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/dates.h"
#include "core/formatters.h"
#include "core/sched.h"
#include "platform/base.h"
#include "platform/gdi_test.h"
#include "platform/win.h"
#include "render/chart_mapping.h"
#include "render/free_texts.h"
#include "render/output.h"
#include "render/text_tokens.h"
#include "tests/kit/chart_objects.h"
#include "tests/kit/paint_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A hit gives the index of the match, a miss gives -1, and an empty pattern matches at 0 even in
// an empty text. The bytes \xC4 and \xE4 are the two cases of one Latin-1 letter and have to stay
// different here, so a locale-aware lower-casing would break that row.
TEST(FindSubstring, FoldsOnlyAsciiLetters) {
    struct Case {
        const char* text;
        const char* pattern;
        int at;
    } cases[] = {{"Hello World", "WORLD", 6}, {"abc", "abcd", -1}, {"aXb", "x", 1},
                 {"\xC4rger", "\xE4", -1}, {"abc", "", 0}, {"", "", 0}, {"&DATE", "&date", 0}};
    for (const Case& c : cases) EXPECT_EQ(c.at, FindSubstring(c.text, c.pattern)) << c.text << " / " << c.pattern;
}

class Tokens : public kit::ChartTest {
  protected:
    void SetUp() override {
        kit::ChartTest::SetUp();
        SCHED& s = S();
        s.dtAsOf = DATEREC{3, 5, 1991, 0};
        s.nCurPage = 2;
        s.nLastLine = 20;
        s.nLinesPerPage = 10;
        s.szFileName[0] = 0;
        // Pinning the clock gives &sysdate, and the fallback for a negative month, one fixed
        // answer: 27 December 2026.
        SetTestClock(LOCALDATE{2026, 12, 27, 9, 0, 0});
    }
    void TearDown() override {
        ClearTestClock();
        kit::ChartTest::TearDown();
    }
    // FormatDate takes its input from dtShared and leaves its text in szTextBuf, both shared.
    // Returning a std::string copies the text before the next call overwrites it, which is why two
    // dates can be joined in one expression. Expected dates pass through the real formatter, so no
    // date format is written into the tests.
    static std::string date(int m, int d, int y) {
        dtShared = DATEREC{int16_t(m), int16_t(d), int16_t(y), 0};
        FormatDate();
        return szTextBuf;
    }
    // Expansion happens in place, so the array has to hold more than the largest maximum tried,
    // 401. The copy stops one byte short of the zeroed array, which guarantees a terminator.
    static std::string expand(const std::string& text, int max = 200) {
        char buf[500] = {};
        std::strncpy(buf, text.c_str(), sizeof buf - 1);
        ExpandTextTokens(buf, max);
        return buf;
    }
};

TEST_F(Tokens, TheTableOfValues) {
    SCHED& s = S();
    EXPECT_EQ("Due " + date(3, 5, 1991), expand("Due &date"));
    // An upper-case token by itself stays as typed, yet the next check shows the same &DATE
    // replaced when a lower-case &date also occurs in the text.
    EXPECT_EQ("&DATE", expand("&DATE"));
    EXPECT_EQ(date(3, 5, 1991) + " and " + date(3, 5, 1991), expand("&DATE and &date"));
    EXPECT_EQ(date(12, 27, 2026), expand("&sysdate"));
    EXPECT_EQ("2 of 3", expand("&curpage of &maxpage"));
    s.nLinesPerPage = 0;
    EXPECT_EQ("2 of 3", expand("&curpage of &maxpage")) << "7 lines a page";
    s.dtAsOf.nMonth = -1;
    EXPECT_EQ("Due " + date(12, 27, 2026), expand("Due &date")) << "today when the month is negative";
    EXPECT_EQ("&date", expand("&date", 401)) << "a maximum above 400 leaves the text alone";
    // With a maximum of 10 the value is cut to nine characters, which is exactly "/home/ann".
    std::strcpy(s.szFileName, "/home/ann/plans/long-project-name.kq4");
    EXPECT_EQ("/home/ann", expand("&filename", 10)) << "at most max - 1 characters";
}

TEST_F(Tokens, FileNameValuesAndTheirOwnTokens) {
    SCHED& s = S();
    // SetUp left the file name empty, so the window title is used instead, cut after 18 characters
    // to "A chart window tit".
    SetWindowText(s.hwndChart, "A chart window title longer than 18");
    EXPECT_EQ(std::string("A chart window title longer than 18").substr(0, 18), expand("&filename"));
    std::strcpy(s.szFileName, "plans/&date.kq4");
    EXPECT_EQ("plans/" + date(3, 5, 1991) + ".kq4", expand("&filename")) << "the value's token in the next pass";
    // The value contains its own token, so one pass turns it into plans/plans/&filename.kq4.kq4,
    // ten characters longer, and the next pass finds the token again. The default maximum of 200
    // has to end this, hence at most 199 characters.
    std::strcpy(s.szFileName, "plans/&filename.kq4");
    const std::string grown = expand("&filename");
    EXPECT_LE(grown.size(), 199u) << "the self-reproducing token ends";
    EXPECT_EQ(0u, grown.find("plans/plans/"));
}

class FreeTexts : public kit::PaintTest {
  protected:
    void SetUp() override {
        kit::PaintTest::SetUp();
        // This global outlives a test. A value no real zoom has makes the first paint look like a
        // zoom change, which is what triggers the re-fit.
        nFreeTextZoomSeen = INT16_MIN;
    }
    void TearDown() override {
        GdiLogAll(false);
        GdiClearCallLog();
        kit::PaintTest::TearDown();
    }
    // Logging is on just for the paint, so calls from the test's own preparation do not show up in
    // the result.
    std::vector<GdiCall> paintLogged(const std::string& name) {
        GdiClearCallLog();
        GdiLogAll(true);
        kit::PaintPane(pane);
        GdiLogAll(false);
        return GdiCallsNamed(name);
    }
    // The pointer leads into the caller's vector: it dangles once that vector is reassigned or
    // destroyed. A temporary may be passed if the result is merely compared with null in the same
    // expression.
    static const GdiCall* withText(const std::vector<GdiCall>& calls, const std::string& text) {
        for (const GdiCall& c : calls)
            if (c.text == text) return &c;
        return nullptr;
    }
};

TEST_F(FreeTexts, FirstPaintRefitsTheBoxAndAWiderBoxStays) {
    SCHED& s = S();
    const int i = kit::AddFreeText(s, {"Hi"}, 1000, 1000, 2000, 1500);
    std::vector<GdiCall> calls = paintLogged("DrawText");
    const GdiCall* c = withText(calls, "Hi");
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(106, c->args[0]);
    EXPECT_EQ(82, c->args[1]);
    FREETEXTOBJ& t = kit::FreeText(s, i);
    EXPECT_LT(t.nFTRight, 2000) << "the first paint re-fits to the text";
    EXPECT_LT(t.nFTBottom, 1500);
    // Kept as the reference width: the font change further down has to arrive at exactly this edge
    // again.
    const int refitRight = t.nFTRight;

    t.nFTRight = 3000;
    kit::PaintPane(pane);
    const int kept = kit::FreeText(s, i).nFTRight;
    EXPECT_NEAR(3000, kept, 10) << "a second paint at the same zoom keeps a wider box";
    kit::PaintPane(pane);
    EXPECT_EQ(kept, kit::FreeText(s, i).nFTRight) << "and it does not creep";

    // The flag is a one-shot request: the paint re-fits the box and sets it back to 0, otherwise
    // later widening by hand would be lost at each paint.
    bRemeasureFreeTexts = 1;
    kit::PaintPane(pane);
    EXPECT_EQ(refitRight, kit::FreeText(s, i).nFTRight) << "a font change re-fits once";
    EXPECT_EQ(0, bRemeasureFreeTexts);
    kit::FreeText(s, i).nFTRight = 3000;
    s.nZoom = 75;
    kit::PaintPane(pane);
    EXPECT_NE(3000, kit::FreeText(s, i).nFTRight) << "a zoom change re-fits";
}

TEST_F(FreeTexts, PagesTheEditedTextAndEmptyLines) {
    SCHED& s = S();
    kit::AddFreeText(s, {"every page"}, 1000, 1000, 2000, 1500, -1);
    kit::AddFreeText(s, {"page three"}, 1000, 3000, 2000, 3500, 3);
    const int edited = kit::AddFreeText(s, {"being edited"}, 1000, 5000, 2000, 5500, -1);
    kit::AddFreeText(s, {"top", "", "bottom"}, 5000, 1000, 6000, 1500, -1);
    // The selected text is the one open in the editor, and the paint has to leave it out although
    // its page number, -1, puts it on every page.
    s.nSelFreeText = int16_t(edited);
    s.nLastLine = 60;
    s.nCurPage = 1;
    std::vector<GdiCall> calls = paintLogged("DrawText");
    EXPECT_NE(nullptr, withText(calls, "every page"));
    EXPECT_EQ(nullptr, withText(calls, "page three"));
    EXPECT_EQ(nullptr, withText(calls, "being edited"));
    const GdiCall* top = withText(calls, "top");
    const GdiCall* bottom = withText(calls, "bottom");
    ASSERT_TRUE(top && bottom);
    // Top and bottom are two lines apart, so half the distance is one line's height. If the empty
    // line collapsed, the result would drop to about half of that.
    const int lineHeight = (bottom->args[1] - top->args[1]) / 2;
    EXPECT_GT(lineHeight, 8) << "the empty middle line keeps a line's height";
    s.nCurPage = 3;
    calls = paintLogged("DrawText");
    EXPECT_NE(nullptr, withText(calls, "every page"));
    EXPECT_NE(nullptr, withText(calls, "page three"));
}

TEST_F(FreeTexts, RightAlignmentOnScreenAndLeftInAMetafile) {
    SCHED& s = S();
    const int i = kit::AddFreeText(s, {"right", "a longer line"}, 1000, 1000, 4000, 1500);
    kit::FreeText(s, i).nFTAlign = 2;
    std::vector<GdiCall> calls = paintLogged("DrawText");
    const GdiCall* shortLine = withText(calls, "right");
    const GdiCall* longLine = withText(calls, "a longer line");
    ASSERT_TRUE(shortLine && longLine);
    // Both lines end at the same edge on the screen, so the shorter one has to start further
    // right. In the metafile below, both start at the same x instead.
    EXPECT_GT(shortLine->device[0], longLine->device[0]) << "the short line ends at the right edge";

    GdiClearCallLog();
    GdiLogAll(true);
    kit::PaintMetafile(s, ::testing::TempDir() + "/free_text.wmf");
    GdiLogAll(false);
    const std::vector<GdiCall> texts = GdiCallsNamed("TextOut");
    const GdiCall* a = withText(texts, "right");
    const GdiCall* b = withText(texts, "a longer line");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->args[0], b->args[0]) << "left-aligned TextOut in a metafile";
}

TEST_F(FreeTexts, TransparentBlackFillAndBorder) {
    SCHED& s = S();
    const int i = kit::AddFreeText(s, {"boxed"}, 1000, 1000, 2000, 1500);
    FREETEXTOBJ& t = kit::FreeText(s, i);
    t.bFTTransparent = 1;
    t.nFTBackColor = 18;
    t.bFTBorder = 1;

    GdiClearCallLog();
    GdiLogAll(true);
    kit::PaintMetafile(s, ::testing::TempDir() + "/free_text_fill.wmf");
    GdiLogAll(false);
    bool blackPolygonWhiteOutline = false;
    // Ten arguments are five points with x and y each, enough for a closed rectangle. The match
    // rests on that count and on the white pen.
    for (const GdiCall& c : GdiCallsNamed("Polygon"))
        if (c.args.size() == 10 && c.penInfo.lopnColor == RGB(255, 255, 255)) blackPolygonWhiteOutline = true;
    EXPECT_TRUE(blackPolygonWhiteOutline) << "a metafile draws the background polygon of a transparent text";

    GdiClearCallLog();
    GdiLogAll(true);
    kit::PaintPane(pane);
    GdiLogAll(false);
    // The box's left edge at 1000 units is device x 106, as in the re-fit test, so the border is
    // expected dx pixels to the left of it. The conversion uses the mapping in force after the
    // pane paint.
    const int dx = LogicalToDeviceX(30);
    bool border = false;
    for (const GdiCall& c : GdiCallsNamed("LineTo"))
        if (c.args.size() >= 2 && c.args[0] == 106 - dx) border = true;
    EXPECT_TRUE(border) << "the border runs 30 units outside the box";
    for (const GdiCall& c : GdiCallsNamed("FillRect"))
        EXPECT_FALSE(c.args[0] == 106 - dx) << "a transparent text is not filled on the screen";
}

TEST_F(FreeTexts, EraseThenDrawAsTheEditorCloses) {
    SCHED& s = S();
    const int i = kit::AddFreeText(s, {"old"}, 1000, 1000, 2000, 1500);
    kit::PaintPane(pane);
    // DrawFreeTexts is called here without the painter around it, so the test supplies the output
    // DC and output kind itself. The paint before this has already fitted the box.
    hdcOut = GetDC(pane);
    nOutputKind = OUT_SCREEN;
    GdiClearCallLog();
    GdiLogAll(true);
    DrawFreeTexts(pane, s.lpFreeTexts, i, 1);
    DrawFreeTexts(pane, s.lpFreeTexts, i, 0);
    GdiLogAll(false);
    ReleaseDC(pane, hdcOut);
    // The DC has been released, so the global handle is emptied to keep later drawing from using
    // it.
    hdcOut = HDC{};
    const std::vector<GdiCall> calls = GdiCallsNamed("DrawText");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(RGB(255, 255, 255), calls[0].textColor) << "mode 1 draws in the background colour";
    EXPECT_NE(RGB(255, 255, 255), calls[1].textColor);
}

TEST_F(FreeTexts, TokensAreExpandedWhenDrawn) {
    SCHED& s = S();
    s.nLastLine = 30;
    kit::AddFreeText(s, {"&curpage of &maxpage"}, 1000, 1000, 2000, 1500);
    EXPECT_NE(nullptr, withText(paintLogged("DrawText"), "1 of 2"));
}

TEST_F(FreeTexts, HostileRecordsDrawWithinTheirBlocks) {
    SCHED& s = S();
    const int i = kit::AddFreeText(s, {"abc", "def"}, 1000, 1000, 2000, 1500);
    struct Case {
        int off, len, last, lineLen;
    } cases[] = {{-1, 5, 1, 2},      {30000, 5, 1, 2}, {0, 0, 1, 2},   {0, 999, 1, 2}, {0, 1000, 1, 2},
                 {0, 8, -1, 2},      {0, 8, 39, 2},    {0, 8, 40, 2},  {0, 8, 999, 2}, {0, 8, 1, -5},
                 {0, 8, 1, 398},     {0, 8, 1, 32767}, {0, 32767, 999, 32767}};
    // Each case spoils the offset, the length, the last line index or the line lengths while
    // colours and font size are out of range too. The record is fetched and filled anew each time,
    // because painting may have changed it.
    for (const Case& c : cases) {
        FREETEXTOBJ& t = kit::FreeText(s, i);
        t.nFTTextOff = int16_t(c.off);
        t.nFTTextLen = int16_t(c.len);
        t.nFTLastTextLine = int16_t(c.last);
        t.aFTLineLen.fill(int16_t(c.lineLen));
        t.nFTBackColor = -3;
        t.nFTTextColor = 99;
        t.nFTFontSize = 999;
        // Filling the whole field leaves no terminator, so a reader of the font name has to stop
        // at the field's size.
        std::memset(t.szFTFont, 'x', sizeof t.szFTFont);
        kit::PaintPane(pane);
        kit::PrintPage(s);
    }
    s.nFreeTextLast = 400; // past the block
    kit::PaintPane(pane);
    // There is nothing to compare: the test passes by getting here without a crash.
    SUCCEED();
}

} // namespace
