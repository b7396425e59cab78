// Classes, creation and destruction, the tree, window words and longs, texts, properties.
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/platform/win_recorder.h"

#include <gtest/gtest.h>

namespace {

// The recorder's log and handlers are static and outlive a test. They are cleared on both sides
// because a handler may capture a test's locals by reference and must not run once these are gone.
class WinWindow : public ::testing::Test {
protected:
    void SetUp() override { rec::Reset(); }
    void TearDown() override { rec::Reset(); }
};

HWND popup(const char* cls, int x, int y, int w, int h, DWORD extra = 0) {
    return CreateWindow(cls, "", WS_POPUP | WS_VISIBLE | extra, x, y, w, h, HWND{}, HMENU{},
                        HINSTANCE{}, nullptr);
}

TEST_F(WinWindow, CreateAnsweringMinusOneDestroysTheWindow) {
    rec::Register("Failing");
    // The messages arrive before CreateWindow returns, so the handle is not yet known to the test.
    // Key 0 catches them, as Proc tries it after the window's own id.
    rec::Handlers()[0] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE) return -1;
        return std::nullopt;
    };
    HWND h = CreateWindow("Failing", "t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND{}, HMENU{},
                          HINSTANCE{}, nullptr);
    EXPECT_FALSE(h);
    auto seq = rec::Sequence({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY});
    ASSERT_EQ(4u, seq.size());
    EXPECT_EQ(UINT(WM_NCCREATE), seq[0].second);
    EXPECT_EQ(UINT(WM_CREATE), seq[1].second);
    EXPECT_EQ(UINT(WM_DESTROY), seq[2].second);
    EXPECT_EQ(UINT(WM_NCDESTROY), seq[3].second);
    // CreateWindow returned null, so the id of the failed window can come only from the log.
    HWND failed(seq[0].first);
    EXPECT_FALSE(IsWindow(failed));
    EXPECT_EQ(0, LiveWindowCount());

    rec::Handlers().clear();
    HWND next = CreateWindow("Failing", "t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND{}, HMENU{},
                             HINSTANCE{}, nullptr);
    ASSERT_TRUE(next);
    // A failed creation still uses up its id. The next window gets a higher one, so the old handle
    // cannot come to mean a new window.
    EXPECT_GT(next.id, failed.id);
    EXPECT_FALSE(IsWindow(failed));
}

TEST_F(WinWindow, CreateRefusesUnknownClassAndOrphanChild) {
    rec::Register("Plain");
    EXPECT_FALSE(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, HWND{}, HMENU{},
                              HINSTANCE{}, nullptr));
    // A WS_CHILD window needs a live parent: a null one and an id that names no window are both
    // refused.
    EXPECT_FALSE(CreateWindow("Plain", "", WS_CHILD, 0, 0, 1, 1, HWND{}, HMENU{}, HINSTANCE{},
                              nullptr));
    EXPECT_FALSE(CreateWindow("Plain", "", WS_CHILD, 0, 0, 1, 1, HWND(999999), HMENU{},
                              HINSTANCE{}, nullptr));
    // Class names compare without regard to case; a second registration fails.
    EXPECT_TRUE(CreateWindow("PLAIN", "", WS_POPUP, 0, 0, 1, 1, HWND{}, HMENU{}, HINSTANCE{},
                             nullptr));
    WNDCLASS wc;
    wc.lpfnWndProc = rec::Proc;
    wc.lpszClassName = "plain";
    EXPECT_FALSE(RegisterClass(&wc));
}

TEST_F(WinWindow, CreateParamsReachCreateAndSizeFollows) {
    rec::Register("Params");
    int token = 0;
    void* seen = nullptr;
    rec::Handlers()[0] = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        // The pointer is read inside the message because the CREATESTRUCT belongs to the creation
        // call. Returning nullopt lets creation go on by default.
        if (m == WM_CREATE) seen = reinterpret_cast<CREATESTRUCT*>(l)->lpCreateParams;
        return std::nullopt;
    };
    HWND h = CreateWindow("Params", "Title", WS_POPUP | WS_BORDER, 10, 20, 102, 52, HWND{}, HMENU{},
                          HINSTANCE{}, &token);
    ASSERT_TRUE(h);
    EXPECT_EQ(&token, seen);
    auto sizes = rec::Of(h, WM_SIZE);
    // Creation sends a single WM_SIZE carrying the client size, width in the low word. The
    // one-pixel border takes one from each side: 102 - 2 = 100 and 52 - 2 = 50.
    ASSERT_EQ(1u, sizes.size());
    EXPECT_EQ(100, LOWORD(static_cast<DWORD>(sizes[0].lParam)));
    EXPECT_EQ(50, HIWORD(static_cast<DWORD>(sizes[0].lParam)));
    char buf[16];
    // The result counts characters without the terminating zero, so "Title" gives 5.
    EXPECT_EQ(5, GetWindowText(h, buf, sizeof buf));
    EXPECT_STREQ("Title", buf);
}

TEST_F(WinWindow, WindowLongsAndWordsAreBoundedSlots) {
    rec::Register("Extra8", 0, 8);
    HWND h = popup("Extra8", 0, 0, 10, 10);
    ASSERT_TRUE(h);
    int object = 0;
    // With 8-byte pointers this value would span bytes 4 to 11 of an 8-byte area, yet it is kept
    // whole. Values are stored by offset, not laid out as raw bytes.
    SetWindowLongPtr(h, 4, reinterpret_cast<LONG_PTR>(&object));
    EXPECT_EQ(&object, reinterpret_cast<int*>(GetWindowLongPtr(h, 4)));
    // The setters return the previous value: 0 for a slot not yet written, then 0x1234 when 7
    // replaces it.
    EXPECT_EQ(0, SetWindowWord(h, 0, 0x1234));
    EXPECT_EQ(0x1234, GetWindowWord(h, 0));
    EXPECT_EQ(&object, reinterpret_cast<int*>(GetWindowLongPtr(h, 4)));
    EXPECT_EQ(0x1234, SetWindowWord(h, 0, 7));

    // An offset is good if it is not negative and the nominal size fits in the 8 extra bytes, 2
    // for a word and 4 for a long. Offset 6 takes a word (6 + 2 = 8) but not a long (6 + 4 = 10);
    // offset 7 takes neither.
    struct Case {
        int offset;
        bool wordOk;
        bool longOk;
    } cases[] = {{0, true, true}, {2, true, true}, {6, true, false}, {7, false, false},
                 {8, false, false}, {-2, false, false}};
    for (const Case& c : cases) {
        SetWindowWord(h, c.offset, 0x55);
        EXPECT_EQ(c.wordOk ? 0x55 : 0, GetWindowWord(h, c.offset)) << c.offset;
        // The value needs more than 16 bits, so a long cut to a word would be noticed. Where the
        // long is refused, reading it gives 0 and not the word just stored there.
        SetWindowLong(h, c.offset, 0x77777);
        EXPECT_EQ(c.longOk ? 0x77777 : 0, GetWindowLong(h, c.offset)) << c.offset;
    }
    // The long at 2 and the word at 6 would overlap the pointer at 4 in raw memory; it must still
    // read back unchanged.
    EXPECT_EQ(&object, reinterpret_cast<int*>(GetWindowLongPtr(h, 4)));
    EXPECT_EQ(0, GetWindowLongPtr(HWND(424242), 4));
    EXPECT_EQ(0, SetWindowWord(HWND(424242), 0, 1));
}

TEST_F(WinWindow, HeadlessWindowsTakeAnyOffset) {
    HWND h = CreateWindowHeadless("KorboMain", "chart", HWND{});
    ASSERT_TRUE(h);
    EXPECT_STREQ("KorboMain", GetWindowClassName(h));
    int x = 0;
    SetWindowLongPtr(h, 0, reinterpret_cast<LONG_PTR>(&x));
    SetWindowWord(h, 4, 9);
    // No class was registered to declare extra bytes, so there is no upper bound to check and
    // offset 400 works like any other.
    SetWindowLong(h, 400, 3);
    EXPECT_EQ(&x, reinterpret_cast<int*>(GetWindowLongPtr(h, 0)));
    EXPECT_EQ(9, GetWindowWord(h, 4));
    EXPECT_EQ(3, GetWindowLong(h, 400));
    HWND child = CreateWindowHeadless("KorboGraph", "", h);
    EXPECT_EQ(h, GetParent(child));
    // Class words work on a class never registered, shared by its windows.
    HWND other = CreateWindowHeadless("korbograph", "", h);
    // Class words are found by class name without regard to case, so "KorboGraph" and "korbograph"
    // share one value, while the class of h keeps its own 0.
    EXPECT_EQ(0u, SetClassWord(child, GCW_HBRBACKGROUND, HBRUSH(7u)));
    EXPECT_EQ(7u, GetClassWord(other, GCW_HBRBACKGROUND));
    EXPECT_EQ(0u, GetClassWord(h, GCW_HBRBACKGROUND));
    // A null parent makes a top-level headless window, but a non-null one must exist.
    EXPECT_FALSE(CreateWindowHeadless("X", "", HWND(777777)));
    DestroyWindow(h);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(0, LiveWindowCount());
}

TEST_F(WinWindow, SystemLongsAndSubclassing) {
    rec::Register("Sub");
    HWND h = popup("Sub", 0, 0, 10, 10);
    EXPECT_EQ(WS_POPUP | WS_VISIBLE, static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)));
    // A lambda converts to a plain function pointer only without captures, so what it needs must
    // be static. The count is set to 0 separately because a static keeps its value if the test is
    // repeated in one process.
    static WNDPROC original;
    static int intercepted;
    intercepted = 0;
    original = SubclassWindow(h, [](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) ++intercepted;
        // Forwarding to the earlier procedure keeps the recorder working: the one message is
        // counted here and also logged by rec::Proc.
        return CallWindowProc(original, hw, m, w, l);
    });
    EXPECT_EQ(rec::Proc, original);
    rec::Log().clear();
    SendMessage(h, WM_USER, 0, 0);
    EXPECT_EQ(1, intercepted);
    EXPECT_EQ(1u, rec::Of(h, WM_USER).size());
    // A 32-bit long cannot hold a procedure.
    EXPECT_EQ(0, SetWindowLong(h, GWL_WNDPROC, 1234));
    EXPECT_NE(rec::Proc, GetWindowProc(h));
}

TEST_F(WinWindow, TextIsCutToTheBuffer) {
    rec::Register("Text");
    HWND h = popup("Text", 0, 0, 10, 10);
    SetWindowText(h, "Holiday Calendar Editor");
    char buf[8] = "xxxxxxx";
    // Eight bytes hold seven characters and the terminating zero, so the text is cut to "Holiday".
    // The length query still reports the full 23.
    EXPECT_EQ(7, GetWindowText(h, buf, sizeof buf));
    EXPECT_STREQ("Holiday", buf);
    EXPECT_EQ(23, GetWindowTextLength(h));
    EXPECT_EQ(0, GetWindowText(h, buf, 0));
    EXPECT_EQ(0, GetWindowText(h, nullptr, 8));
    // Asking a dead window empties the buffer as well as returning 0, so "Holiday" from the first
    // call does not linger.
    EXPECT_EQ(0, GetWindowText(HWND(555555), buf, sizeof buf));
    EXPECT_STREQ("", buf);
    EXPECT_FALSE(SetWindowText(HWND(555555), "x"));
}

TEST_F(WinWindow, PropertiesByNameWithoutCase) {
    HWND h = CreateWindowHeadless("P", "", HWND{});
    EXPECT_TRUE(SetProp(h, "Figure", 42));
    EXPECT_EQ(42, GetProp(h, "FIGURE"));
    // This replaces the value stored as "Figure" and adds no second entry, so one removal leaves
    // nothing under either spelling.
    EXPECT_TRUE(SetProp(h, "figure", 43));
    EXPECT_EQ(43, RemoveProp(h, "Figure"));
    EXPECT_EQ(0, GetProp(h, "Figure"));
    EXPECT_FALSE(SetProp(HWND(99999), "a", 1));
}

TEST_F(WinWindow, TreeOrderOwnerAndDestructionOrder) {
    rec::Register("Tree");
    HWND owner = popup("Tree", 0, 0, 200, 200);
    // Without WS_CHILD the window argument names an owner, not a parent. GetParent returns the
    // owner for such a popup, so the two relations look alike there.
    HWND parent = CreateWindow("Tree", "", WS_POPUP, 0, 0, 100, 100, owner, HMENU{}, HINSTANCE{},
                               nullptr);
    // For a child window the menu argument carries its control id, which GetDlgCtrlID reads back.
    // Children are listed in order of creation, a before b.
    HWND a = CreateWindow("Tree", "", WS_CHILD, 0, 0, 10, 10, parent, HMENU(5), HINSTANCE{}, nullptr);
    HWND b = CreateWindow("Tree", "", WS_CHILD, 0, 0, 10, 10, parent, HMENU(6), HINSTANCE{}, nullptr);
    EXPECT_EQ(a, GetWindow(parent, GW_CHILD));
    EXPECT_EQ(b, GetWindow(a, GW_HWNDNEXT));
    EXPECT_FALSE(GetWindow(b, GW_HWNDNEXT));
    EXPECT_EQ(owner, GetWindow(parent, GW_OWNER));
    EXPECT_EQ(owner, GetParent(parent));
    EXPECT_EQ(parent, GetParent(a));
    EXPECT_EQ(6, GetDlgCtrlID(b));
    EXPECT_TRUE(IsChild(parent, b));

    rec::Log().clear();
    DestroyWindow(owner); // takes the owned window and its children with it
    auto seq = rec::Sequence({WM_DESTROY, WM_NCDESTROY});
    // Owned windows go completely before their owner. Within a tree the parent gets WM_DESTROY
    // first, then each child gets both its messages, and the parent's WM_NCDESTROY comes last.
    std::vector<std::pair<uint32_t, UINT>> want = {
        {parent.id, WM_DESTROY}, {a.id, WM_DESTROY},    {a.id, WM_NCDESTROY},
        {b.id, WM_DESTROY},      {b.id, WM_NCDESTROY},  {parent.id, WM_NCDESTROY},
        {owner.id, WM_DESTROY},  {owner.id, WM_NCDESTROY}};
    EXPECT_EQ(want, seq);
    EXPECT_EQ(0, LiveWindowCount());
}

TEST_F(WinWindow, ProcedureDestroyingItsParentMidMessage) {
    rec::Register("Selfish");
    HWND parent = popup("Selfish", 0, 0, 100, 100);
    HWND child = CreateWindow("Selfish", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, HMENU{},
                              HINSTANCE{}, nullptr);
    // The handler is keyed by the child, so the parent's messages get default handling. It takes
    // parent by value and needs nothing from the test's frame.
    rec::Handlers()[child.id] = [parent](HWND self, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            // The child dies with its parent, so WM_DESTROY enters this same handler again before
            // the call returns.
            DestroyWindow(parent);
            // The window is gone: every call on it fails quietly.
            EXPECT_FALSE(IsWindow(self));
            EXPECT_FALSE(SetWindowText(self, "x"));
            EXPECT_EQ(0, GetWindowLong(self, GWL_STYLE));
            return 1;
        }
        if (m == WM_DESTROY) {
            // Destroying again from inside the destruction does nothing more.
            EXPECT_TRUE(DestroyWindow(self));
        }
        return std::nullopt;
    };
    // The answer still reaches the sender although the window that gave it no longer exists.
    EXPECT_EQ(1, SendMessage(child, WM_USER, 0, 0));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_EQ(0, LiveWindowCount());
    // The nested DestroyWindow reports success without starting a second round, so the final
    // message appears once.
    EXPECT_EQ(1u, rec::Of(child, WM_NCDESTROY).size());
}

TEST_F(WinWindow, ClassWordsAndBackgroundBrush) {
    HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH));
    rec::Register("Painted", 0, 0, white);
    // A class brush can be a system colour index plus one; the offset keeps index 0 apart from a
    // null brush.
    rec::Register("Face", 0, 0, HBRUSH(COLOR_BTNFACE + 1));
    HWND a = popup("Painted", 0, 0, 40, 40);
    HWND b = popup("Painted", 50, 0, 40, 40);
    HWND face = popup("Face", 100, 0, 40, 40);
    // The surfaces are filled when the paint messages are handled, so the queue must run before
    // pixels are read.
    kit::PumpUntilIdle();
    EXPECT_EQ(PixelFromColor(RGB(255, 255, 255)), GetWindowSurface(a)->pixel(5, 5));
    EXPECT_EQ(PixelFromColor(RGB(192, 192, 192)), GetWindowSurface(face)->pixel(5, 5));

    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The brush belongs to the class: setting it through a returns the old one and changes what b
    // reads too.
    EXPECT_EQ(white.id, SetClassWord(a, GCW_HBRBACKGROUND, red));
    EXPECT_EQ(red.id, GetClassWord(b, GCW_HBRBACKGROUND));
    // Setting the class brush does not repaint existing windows. Each has to be invalidated with
    // erase on to show the new colour.
    InvalidateRect(a, nullptr, TRUE);
    InvalidateRect(b, nullptr, TRUE);
    kit::PumpUntilIdle();
    EXPECT_EQ(PixelFromColor(RGB(255, 0, 0)), GetWindowSurface(a)->pixel(5, 5));
    // Pixel 39,39 is the last corner of a 40 by 40 window, so the erase must reach the far edge.
    EXPECT_EQ(PixelFromColor(RGB(255, 0, 0)), GetWindowSurface(b)->pixel(39, 39));
    // A brush selected nowhere but used by a class is the program's to keep.
    DestroyWindow(a);
    DestroyWindow(b);
    EXPECT_TRUE(DeleteObject(red));
}

} // namespace
