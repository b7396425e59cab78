// Painting onto the retained images: erase by the class brush, clipping to the update
// region, DCs outside painting, own DCs, scrolling, resizing, redraw switching, the grab.
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/kit/paint_loop_watch.h"
#include "tests/kit/ui_driver.h"
#include "tests/platform/win_recorder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Surfaces are compared as raw 32-bit pixels. A COLORREF has its own layout, so the other colours
// pass through PixelFromColor before any comparison.
constexpr uint32_t kWhite = 0xFFFFFFFF;
const uint32_t kBlack = PixelFromColor(RGB(0, 0, 0));
const uint32_t kRed = PixelFromColor(RGB(255, 0, 0));
const uint32_t kBlue = PixelFromColor(RGB(0, 0, 255));

// The checks here read pixels straight from a window's retained image, with no screen involved.
// All three classes erase with a white brush, so a white pixel means erased or untouched. They
// differ only in style: "WhiteOwn" keeps one DC for each window, and "Redraw" repaints fully when
// its size changes.
class WinPaint : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        rec::Register("White", 0, 0, HBRUSH(GetStockObject(WHITE_BRUSH)));
        rec::Register("WhiteOwn", CS_OWNDC, 0, HBRUSH(GetStockObject(WHITE_BRUSH)));
        rec::Register("Redraw", CS_HREDRAW | CS_VREDRAW, 0, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override { rec::Reset(); }
    // The pump gets the first paint of a visible window out of the way. A test then starts with an
    // empty update region and a white client, and the messages and paints it counts are its own. A
    // style without WS_VISIBLE leaves the window unpainted.
    HWND make(const char* cls, int w = 100, int h = 80, DWORD style = WS_POPUP | WS_VISIBLE) {
        HWND hw = CreateWindow(cls, "", style, 10, 10, w, h, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        kit::PumpUntilIdle();
        rec::Log().clear();
        return hw;
    }
    // Fills the client black when painting.
    static void paintBlack(HWND h) {
        rec::Handlers()[h.id] = [](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT) return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            // Larger than any window in these tests on purpose: what limits the black area is the
            // clipping set up by BeginPaint, not this rectangle.
            RECT all{0, 0, 1000, 1000};
            FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
            EndPaint(w, &ps);
            return 0;
        };
    }
    // The window must still exist, because the surface pointer is dereferenced without a check.
    const Surface& img(HWND h) { return *GetWindowSurface(h); }
};

TEST_F(WinPaint, BeginPaintErasesClipsAndValidates) {
    HWND h = make("White");
    paintBlack(h);
    RECT part{0, 0, 10, 10};
    InvalidateRect(h, &part, TRUE);
    RECT more{30, 30, 40, 35};
    // This second request asks for no erase, but it does not cancel the erase asked for by the
    // first.
    InvalidateRect(h, &more, FALSE);
    RECT upd;
    EXPECT_TRUE(GetUpdateRect(h, &upd, FALSE));
    // The rectangle reported is the box around both parts, (0,0) to (40,35). The region itself
    // keeps the parts separate, which is why (20,20) stays white below although it is inside the
    // box.
    EXPECT_EQ(0, upd.left);
    EXPECT_EQ(40, upd.right);
    EXPECT_EQ(35, upd.bottom);
    kit::PumpUntilIdle();
    EXPECT_EQ(kBlack, img(h).pixel(5, 5));
    EXPECT_EQ(kBlack, img(h).pixel(35, 32));
    EXPECT_EQ(kWhite, img(h).pixel(20, 20)); // outside the update region
    EXPECT_EQ(kWhite, img(h).pixel(10, 10)); // right and bottom edges left out
    EXPECT_FALSE(GetUpdateRect(h, &upd, FALSE));
    // Both parts are covered by a single erase message.
    EXPECT_EQ(1u, rec::Of(h, WM_ERASEBKGND).size());
}

TEST_F(WinPaint, EraseFlagAndPaintRectangle) {
    HWND h = make("White");
    PAINTSTRUCT seen{};
    rec::Handlers()[h.id] = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Zero tells BeginPaint that the background was not erased, so it sets fErase and leaves
        // that work to the painter.
        if (m == WM_ERASEBKGND) return 0; // not erased: BeginPaint says so
        if (m != WM_PAINT) return std::nullopt;
        BeginPaint(w, &seen);
        EndPaint(w, &seen);
        return 0;
    };
    RECT r{5, 6, 7, 8};
    InvalidateRect(h, &r, TRUE);
    kit::PumpUntilIdle();
    EXPECT_TRUE(seen.fErase);
    EXPECT_TRUE(EqualRect(&r, &seen.rcPaint));
    // The same rectangle without an erase request. The flag must be clear this time, so it was not
    // carried over from the earlier paint.
    InvalidateRect(h, &r, FALSE);
    kit::PumpUntilIdle();
    EXPECT_FALSE(seen.fErase);
}

TEST_F(WinPaint, ValidateAndHiddenWindowsAndRedrawSwitch) {
    HWND h = make("White");
    InvalidateRect(h, nullptr, TRUE);
    // Validating the whole client empties the update region before the pump runs, so no paint is
    // due.
    ValidateRect(h, nullptr);
    int paints = GetWindowPaintCount(h);
    kit::PumpUntilIdle();
    EXPECT_EQ(paints, GetWindowPaintCount(h));

    SendMessage(h, WM_SETREDRAW, FALSE, 0);
    // While redraw is off, the window can be invalidated without being painted. The paint comes
    // once redraw is on again, and exactly once.
    InvalidateRect(h, nullptr, TRUE);
    kit::PumpUntilIdle();
    EXPECT_EQ(paints, GetWindowPaintCount(h));
    SendMessage(h, WM_SETREDRAW, TRUE, 0);
    kit::PumpUntilIdle();
    EXPECT_EQ(paints + 1, GetWindowPaintCount(h));

    // Created without WS_VISIBLE, so even the pump inside make() has not painted it and its count
    // is exactly 0. The paint stays owed until the window is shown.
    HWND hidden = make("White", 50, 50, WS_POPUP);
    InvalidateRect(hidden, nullptr, TRUE);
    kit::PumpUntilIdle();
    EXPECT_EQ(0, GetWindowPaintCount(hidden));
    ShowWindow(hidden, SW_SHOWNA);
    kit::PumpUntilIdle();
    EXPECT_EQ(1, GetWindowPaintCount(hidden));
}

TEST_F(WinPaint, GetDCDrawsOutsidePainting) {
    HWND h = make("White");
    HDC dc = GetDC(h);
    ASSERT_TRUE(dc);
    RECT r{0, 0, 50, 50};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_TRUE(FillRect(dc, &r, red));
    EXPECT_EQ(1, ReleaseDC(h, dc));
    // Right and bottom edges are exclusive: a fill to 50 ends at pixel 49.
    EXPECT_EQ(kRed, img(h).pixel(49, 49));
    EXPECT_EQ(kWhite, img(h).pixel(50, 50));
    // A released DC is dead.
    EXPECT_EQ(0, FillRect(dc, &r, red));
    EXPECT_EQ(0, ReleaseDC(h, dc));
    EXPECT_TRUE(DeleteObject(red));
    // A DC of a window that went away draws nothing and does not crash.
    HDC dc2 = GetDC(h);
    DestroyWindow(h);
    RECT rr{0, 0, 5, 5};
    FillRect(dc2, &rr, HBRUSH(GetStockObject(BLACK_BRUSH)));
    // The window no longer exists, so a null handle stands in its place.
    ReleaseDC(HWND{}, dc2);
}

TEST_F(WinPaint, OwnDCKeepsItsObjects) {
    HWND h = make("WhiteOwn");
    HDC a = GetDC(h);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Selected and deliberately left in the DC across the release. An own DC must still have this
    // brush and the text colour when it is fetched again.
    SelectObject(a, blue);
    SetTextColor(a, RGB(1, 2, 3));
    ReleaseDC(h, a);
    HDC b = GetDC(h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(RGB(1, 2, 3), GetTextColor(b));
    // SelectObject returns the brush it replaces, which shows that blue survived. It also takes
    // blue out of the DC, so that it can be deleted at the end.
    EXPECT_EQ(blue, SelectObject(b, HBRUSH(GetStockObject(WHITE_BRUSH))));
    HDC painted{};
    rec::Handlers()[h.id] = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        painted = BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    };
    InvalidateRect(h, nullptr, TRUE);
    kit::PumpUntilIdle();
    // Painting uses the window's own DC too, not a separate one.
    EXPECT_EQ(a, painted);
    EXPECT_TRUE(DeleteObject(blue));
}

TEST_F(WinPaint, ScrollWindowMovesTheImageAndInvalidatesTheStrip) {
    HWND h = make("White");
    HDC dc = GetDC(h);
    RECT band{0, 20, 100, 30};
    FillRect(dc, &band, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(h, dc);
    // The black band at y 20..29 moves up ten pixels to y 10..19, so y 15 turns black and y 25
    // turns white. Nothing moves into the lowest ten rows of the 80-pixel client, so y 70..79
    // becomes the update region. It is read before any pump could paint it away.
    ScrollWindow(h, 0, -10, nullptr, nullptr);
    EXPECT_EQ(kBlack, img(h).pixel(50, 15));
    EXPECT_EQ(kWhite, img(h).pixel(50, 25));
    RECT upd;
    ASSERT_TRUE(GetUpdateRect(h, &upd, FALSE));
    EXPECT_EQ(70, upd.top);
    EXPECT_EQ(80, upd.bottom);
    EXPECT_EQ(0, upd.left);
    EXPECT_EQ(100, upd.right);
}

TEST_F(WinPaint, ResizeKeepsContentOrRedrawsAll) {
    HWND keep = make("White");
    HDC dc = GetDC(keep);
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(keep, dc);
    // The width grows from 100 to 120 while the height stays, so the old image is kept and only x
    // 100..119 needs painting.
    MoveWindow(keep, 10, 10, 120, 80, TRUE);
    EXPECT_EQ(kBlack, img(keep).pixel(5, 5));
    RECT upd;
    ASSERT_TRUE(GetUpdateRect(keep, &upd, FALSE));
    EXPECT_EQ(100, upd.left); // only the new strip
    EXPECT_EQ(120, upd.right);

    // CS_HREDRAW and CS_VREDRAW turn the same resize into a full repaint, so the update region
    // starts at 0 and not at 100.
    HWND all = make("Redraw");
    MoveWindow(all, 10, 10, 120, 80, TRUE);
    ASSERT_TRUE(GetUpdateRect(all, &upd, FALSE));
    EXPECT_EQ(0, upd.left);
    EXPECT_EQ(120, upd.right);
    auto sizes = rec::Of(all, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(120, LOWORD(static_cast<DWORD>(sizes.back().lParam)));
}

TEST_F(WinPaint, GrabShowsFrameClientAndChildren) {
    HWND top = make("White", 200, 150, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    HWND child = CreateWindow("White", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, HMENU{},
                              HINSTANCE{}, nullptr);
    // Lets the child's first paint and its white erase pass before the blue is drawn, so that they
    // cannot cover it.
    kit::PumpUntilIdle();
    HDC dc = GetDC(child);
    RECT r{0, 0, 20, 20};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &r, blue);
    ReleaseDC(child, dc);
    Surface grab;
    ASSERT_TRUE(GrabWindow(top, &grab));
    EXPECT_EQ(200, grab.width());
    EXPECT_EQ(150, grab.height());
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    RECT wr;
    GetWindowRect(top, &wr);
    // The grab starts at the window's outer corner, so client points must be shifted by the frame
    // before they are looked up.
    int cx = origin.x - wr.left, cy = origin.y - wr.top;
    EXPECT_EQ(1, cx);  // one-pixel border
    EXPECT_EQ(21, cy); // border and caption
    // The child covers client x and y 10..29, so (15,15) falls on it and (5,5) on the parent
    // alone.
    EXPECT_EQ(kBlue, grab.pixel(cx + 15, cy + 15));
    EXPECT_EQ(kWhite, grab.pixel(cx + 5, cy + 5));
    EXPECT_EQ(PixelFromColor(RGB(0, 0, 128)), grab.pixel(60, 10)); // the active caption
    EXPECT_EQ(kBlack, grab.pixel(0, 0));
    DestroyWindow(top);
    EXPECT_TRUE(DeleteObject(blue));
}

TEST_F(WinPaint, CaptionShowsTheTitleBetweenItsBoxes) {
    HWND top = make("White", 200, 150, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    // Only an active caption is drawn in COLOR_CAPTIONTEXT, the colour counted below.
    SetActiveWindow(top);
    // Counts text-coloured pixels in x 22..177 and y 2..18. The 22 columns left out at each end of
    // the 200-pixel caption keep its boxes out of the count.
    auto inkInCaption = [&] {
        Surface grab;
        EXPECT_TRUE(GrabWindow(top, &grab));
        int ink = 0;
        for (int y = 2; y < 19; ++y)
            for (int x = 22; x < 178; ++x) ink += grab.pixel(x, y) == PixelFromColor(GetSysColor(COLOR_CAPTIONTEXT));
        return ink;
    };
    // With an empty title the count must be 0. That shows the area holds no other ink, so whatever
    // is counted next belongs to the title.
    EXPECT_EQ(0, inkInCaption());
    SetWindowText(top, "Plan");
    EXPECT_GT(inkInCaption(), 20);
    DestroyWindow(top);
}

// Overlapping children: the one on top shows where they overlap, a child reaching out
// of its parent is cut at the parent's client area, a hidden child shows nothing.
TEST_F(WinPaint, GrabFollowsTheZOrderOfOverlappingChildren) {
    HWND top = make("White", 120, 100, WS_POPUP | WS_VISIBLE);
    // The colour goes directly into the child's image, so the brush can be deleted at once. No
    // pump runs after the children are made, so a pending first paint cannot erase the colours
    // before the grabs.
    auto child = [&](int x, int y, COLORREF c, DWORD style = WS_VISIBLE) {
        HWND h = CreateWindow("White", "", WS_CHILD | style, x, y, 50, 50, top, HMENU{}, HINSTANCE{}, nullptr);
        HDC dc = GetDC(h);
        RECT r{0, 0, 50, 50};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(h, dc);
        return h;
    };
    kit::PumpUntilIdle();
    // Children go below their older siblings, as the dialog manager counts on.
    child(10, 10, RGB(255, 0, 0));
    // Covers 30..79 each way, while the red child covers 10..59. They overlap in 30..59, which
    // holds (40,40), and (70,70) belongs to blue alone.
    HWND blue = child(30, 30, RGB(0, 0, 255));
    child(0, 0, RGB(0, 0, 0), 0); // hidden
    // Runs to (150,130) in a parent of 120 by 100, so only its upper left 20 by 20 pixels can
    // show, and the grab keeps the parent's size.
    HWND out = child(100, 80, RGB(255, 0, 0));
    Surface g;
    ASSERT_TRUE(GrabWindow(top, &g));
    EXPECT_EQ(kRed, g.pixel(15, 15));
    EXPECT_EQ(kRed, g.pixel(40, 40)); // the overlap
    EXPECT_EQ(kBlue, g.pixel(70, 70));
    EXPECT_EQ(kWhite, g.pixel(5, 5));   // behind the hidden child
    EXPECT_EQ(kRed, g.pixel(110, 90));  // the part inside the parent
    EXPECT_EQ(120, g.width());
    // Raising blue changes the overlap only. (15,15) is outside blue and stays red.
    BringWindowToTop(blue);
    ASSERT_TRUE(GrabWindow(top, &g)); // the same image again, reused
    EXPECT_EQ(kBlue, g.pixel(40, 40));
    EXPECT_EQ(kRed, g.pixel(15, 15));
    DestroyWindow(blue);
    DestroyWindow(out);
    ASSERT_TRUE(GrabWindow(top, &g));
    // The reused image must not keep pixels of windows that are gone: both places show the
    // parent's white again.
    EXPECT_EQ(kWhite, g.pixel(70, 70));
    EXPECT_EQ(kWhite, g.pixel(110, 90));
    DestroyWindow(top);
}

} // namespace

// A window that asks for its next paint while painting is a repaint loop: the guard every
// test binary runs with names it, and the pump still ends.
TEST_F(WinPaint, ARepaintLoopFailsTheTestNamingTheWindow) {
    HWND h = make("White");
    int paints = 0;
    rec::Handlers()[h.id] = [&paints](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        ++paints;
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        // Comes after EndPaint, so each paint leaves a new update region behind and the next paint
        // is due at once.
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    };
    InvalidateRect(h, nullptr, FALSE);
    // The guard reports a test failure, and this macro expects exactly that: it passes only if the
    // pump raises one non-fatal failure containing the text.
    EXPECT_NONFATAL_FAILURE(kit::PumpUntilIdle(), "repaint loop: window White id 0");
    EXPECT_LE(paints, kit::kPaintLoopLimit);
    EXPECT_GE(paints, kit::kPaintLoopLimit - 2); // paints before it count too
    // The handler invalidated after its last paint as well, yet nothing is pending once the guard
    // has stepped in.
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
}

// Paints that each follow a message of their own (input, a posted command) are no loop.
TEST_F(WinPaint, PaintsBetweenOtherMessagesAreNoLoop) {
    HWND h = make("White");
    paintBlack(h);
    // Three times the limit in total, but each paint has a posted message before it. The guard
    // counts paints that follow one another, not paints over a whole test.
    for (int i = 0; i < 3 * kit::kPaintLoopLimit; ++i) {
        PostMessage(h, WM_USER, 0, 0);
        InvalidateRect(h, nullptr, FALSE);
        kit::PumpUntilIdle();
    }
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
}

// The number a host synchronises at: still while nothing happens, moved by a message to a
// window, by drawing, and by changes made without a message.
TEST_F(WinPaint, TheViewGenerationMovesOnlyWhenSomethingChanged) {
    HWND h = make("White");
    paintBlack(h);
    kit::PumpUntilIdle();
    const uint64_t idle = WindowViewGeneration();
    kit::PumpUntilIdle();
    // A pump with nothing to deliver leaves the number alone, so a host can compare it to skip
    // needless work.
    EXPECT_EQ(idle, WindowViewGeneration());
    RECT r;
    GetClientRect(h, &r);
    EXPECT_EQ(idle, WindowViewGeneration()) << "a query is no change";
    HDC dc = GetDC(h);
    RECT dot{0, 0, 2, 2};
    // White on a white client: the drawing call counts as a change even though no pixel looks
    // different.
    FillRect(dc, &dot, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(h, dc);
    const uint64_t drawn = WindowViewGeneration();
    EXPECT_GT(drawn, idle);
    // Changes state without a redraw, and the number still has to move.
    SetScrollPos(h, SB_VERT, 3, FALSE);
    EXPECT_GT(WindowViewGeneration(), drawn);
}
