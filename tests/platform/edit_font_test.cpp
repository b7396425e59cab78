// The multi-line EDIT measuring with its own font: line breaks, the caret, clicks and tab
// stops agree with the font's tabbed extents, and the alignment styles move all three.
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The helpers measure the font on the host's DC, without the control, so what a test expects and
// what the EDIT answers are reached separately.
class EditFont : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "EditFontHost";
        RegisterClass(&wc);
        host = CreateWindow("EditFontHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND{}, HMENU{}, HINSTANCE{},
                            nullptr);
        // A negative height asks for an em of 20 pixels, not a cell of 20.
        font = CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        ASSERT_TRUE(font);
    }
    void TearDown() override {
        // Takes along any control a test has left open, and comes before the font is deleted
        // because those controls still use it.
        DestroyWindow(host);
        DeleteObject(font);
    }
    HWND make(DWORD style, int width = 200) {
        HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | style, 0, 0, width, 120, host,
                              HMENU(5), HINSTANCE{}, nullptr);
        SendMessage(e, WM_SETFONT, font.id, 0);
        return e;
    }
    // The tabbed width of a text in the font, tabs every `tab` dialog units.
    int width(const std::string& s, int tab = 32) {
        HDC dc = GetDC(host);
        HFONT old = SelectObject(dc, font);
        // A horizontal dialog unit is a quarter of the base width W, so 32 units are 8W and 28 are
        // 7W. Multiplying first matters for 25, which would otherwise be cut to 6W.
        const int stops[1] = {tab * LOWORD(GetDialogBaseUnits()) / 4};
        const DWORD ext = GetTabbedTextExtent(dc, s.c_str(), static_cast<int>(s.size()), 1, stops);
        SelectObject(dc, old);
        ReleaseDC(host, dc);
        return LOWORD(ext);
    }
    int height() {
        HDC dc = GetDC(host);
        HFONT old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(host, dc);
        return tm.tmHeight;
    }
    // An empty selection at pos moves the caret there. GetCaretPos reads the one caret there is,
    // so the control must have the focus.
    POINT caret(HWND e, int pos) {
        SendMessage(e, EM_SETSEL, static_cast<WPARAM>(pos), pos);
        POINT p{};
        GetCaretPos(&p);
        return p;
    }
    // Press and release at one point leave an empty selection, so its end, the high word of
    // EM_GETSEL, is where the caret went.
    int clickAt(HWND e, int x, int y) {
        SendMessage(e, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
        SendMessage(e, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return HIWORD(static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0)));
    }
    HWND host{};
    HFONT font{};
};

TEST_F(EditFont, LinesBreakWhereTheFontsWrapBreaksThem) {
    HWND e = make(0, 150);
    const std::string text = "Wide words wrap where this font says, WWWW iiii WWWW iiii";
    SetWindowText(e, text.c_str());
    RECT rc;
    GetClientRect(e, &rc);
    const auto want = WrapText(text, rc.right, [&](const char* p, int k) { return width(std::string(p, k)); });
    // A text that fits on one line would make the comparison below prove nothing.
    ASSERT_GT(want.size(), 1u);
    ASSERT_EQ(LRESULT(want.size()), SendMessage(e, EM_GETLINECOUNT, 0, 0));
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(want[i].offset, SendMessage(e, EM_LINEINDEX, i, 0)) << i;
}

TEST_F(EditFont, TheCaretAndClicksMeasureWithTheFontAndTheTabStop) {
    // Four narrow and four wide letters end at the same position but at a different x, which a
    // fixed cell could not give. In the tab rows position 2 is just behind the tab, so x is the
    // stop itself.
    const struct {
        const char* what;
        DWORD style;
        int tab; // dialog units; 0 the default
        std::string text;
        int pos;
    } cases[] = {
        {"narrow letters", ES_LEFT, 0, "iiiiW", 4},
        {"wide letters", ES_LEFT, 0, "WWWWi", 4},
        {"after a tab at 28", ES_LEFT, 28, "a\tb", 2},
        {"after a tab at 25", ES_LEFT, 25, "a\tb", 2},
        {"centred", ES_CENTER, 0, "WiWi", 2},
        {"right", ES_RIGHT, 0, "WiWi", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND e = make(c.style);
        // The stop is passed by address as an array of one. For 0 no message is sent and the
        // control's default must match the 32 units used below.
        if (c.tab) SendMessage(e, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&c.tab));
        SetFocus(e);
        SetWindowText(e, c.text.c_str());
        const int tab = c.tab ? c.tab : 32;
        RECT rc;
        GetClientRect(e, &rc);
        const int line = width(c.text, tab);
        // In a client area 200 wide, a line of 60 starts at 70 when centred and at 140 when
        // right-aligned.
        const int left = c.style == ES_CENTER ? (rc.right - line) / 2 : c.style == ES_RIGHT ? rc.right - line : 0;
        const int x = left + width(c.text.substr(0, static_cast<size_t>(c.pos)), tab);
        const POINT p = caret(e, c.pos);
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(0, p.y);
        // A click just right of that x puts the caret there again.
        EXPECT_EQ(c.pos, clickAt(e, x + 1, height() / 2));
        // On the second line the caret is one font line lower.
        SetWindowText(e, (c.text + "\r\n" + c.text).c_str());
        // The line end counts as two positions: for "iiiiW" and position 4 this is 5 + 2 + 4 = 11.
        const int second = static_cast<int>(c.text.size()) + 2 + c.pos;
        EXPECT_EQ(height(), caret(e, second).y);
        EXPECT_EQ(second, clickAt(e, x + 1, height() + height() / 2));
        DestroyWindow(e);
    }
}

TEST_F(EditFont, WithoutAFontTheFixedCellStays) {
    HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 120, host, HMENU(6),
                          HINSTANCE{}, nullptr);
    SetFocus(e);
    SetWindowText(e, "WWii\r\nx");
    // Without WM_SETFONT a character is 7 wide whatever the letter, so three of them reach 21.
    EXPECT_EQ(7 * 3, caret(e, 3).x);
    // The second line starts at position 6, after four letters and the line end, so 7 is behind
    // the x; y is one cell of 16.
    EXPECT_EQ(16, caret(e, 7).y);
}

} // namespace
