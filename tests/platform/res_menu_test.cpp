// The resource language, the program's menus and accelerators, menu calls by command and
// position, cursors and icons.
#include "platform/cursor.h"
#include "platform/dlg.h"
#include "platform/msgbox.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/res.h"
#include "tests/platform/win_recorder.h"

#include <gtest/gtest.h>

namespace {

// Reads an item's text through a fixed 128-byte buffer, so longer texts come back cut. By default
// item is a command id; with MF_BYPOSITION it is a zero-based index into m itself.
std::string menuText(HMENU m, UINT item, UINT flags = MF_BYCOMMAND) {
    char buf[128];
    GetMenuString(m, item, buf, sizeof buf, flags);
    return buf;
}

// Runs each broken text through the parser and checks where it stopped and why. The second half
// puts string tables and AddResourceText under the same rules.
TEST(ResourceLanguage, MalformedTextNamesTheLine) {
    struct Case {
        const char* text;
        int line;
        // Only a fragment, looked up with find, so the wording around it may change without
        // breaking the test.
        const char* message;
    } cases[] = {
        {"X MENU\nBEGIN\n  MENUITEM \"a\" 5\nEND\n", 3, "expected ','"},
        {"X MENU\nBEGIN\n  MENUITEM \"a, 5\nEND\n", 3, "unterminated string"},
        {"X MENU\nBEGIN\n  POPUP \"a\"\n  BEGIN\n", 5, "missing END"},
        {"X MENU\nBEGIN\nEND\nx menu\nBEGIN\nEND\n", 4, "second resource named x"},
        {"A ACCELERATORS\nBEGIN\n \"a\", 5, SHIFT\nEND\n", 3, "need VIRTKEY"},
        {"A ACCELERATORS\nBEGIN\n VK_NOPE, 5, VIRTKEY\nEND\n", 3, "unknown name VK_NOPE"},
        {"D DIALOG 0, 0, 10\nBEGIN\nEND\n", 1, "expected ','"},
        {"D DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP\nWIDTH 5\nBEGIN\nEND\n", 3, "expected STYLE"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n  EDITTEXT 5, 1, 2, 3\nEND\n", 3, "expected ','"},
        {"D DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"caf\xe9\", 5, 1, 2, 3, 4\nEND\n", 3, "above 127"},
        {"C CURSOR 1, 1\nBEGIN\n \"..\"\n \"...\"\nEND\n", 4, "same width"},
        {"C CURSOR 5, 1\nBEGIN\n \"..\"\nEND\n", 2, "hot spot"},
        {"C ICON\nBEGIN\n \".Z\"\nEND\n", 3, "unknown pixel colour"},
        {"Q WIDGET\n", 1, "expected MENU"},
    };
    for (const Case& c : cases) {
        // A fresh set for each case: several texts define X, A, D or C, and a shared set could
        // refuse them as second resources instead of for the fault under test.
        res::ResourceSet set;
        res::ParseError err;
        EXPECT_FALSE(res::ParseResources(c.text, "t.txt", set, err)) << c.text;
        EXPECT_EQ(c.line, err.line) << c.text;
        EXPECT_NE(std::string::npos, err.message.find(c.message)) << c.text << " -> " << err.message;
    }
    res::ParseError err;
    // An id may stand only once in a string table; the error points at the second entry, not the
    // first.
    EXPECT_FALSE(res::CheckStringTable("1\t\"a\"\n1\t\"b\"\n", "s.txt", err));
    EXPECT_EQ(2, err.line);
    // Nothing may follow the closing quote.
    EXPECT_FALSE(res::CheckStringTable("1\t\"a\" x\n", "s.txt", err));
    // Comment lines, blank lines and a quote escaped by a backslash are all accepted.
    EXPECT_TRUE(res::CheckStringTable("# c\n\n7\t\"a \\\" b\"\n", "s.txt", err));
    std::string error;
    EXPECT_FALSE(AddResourceText("X MENU\n", "mine.txt", &error));
    EXPECT_EQ("mine.txt:2: expected BEGIN, found 'end of file'", error);
}

// Parses one dialog and checks the styles that each statement adds by itself to those written out.
// The controls are kept in the order of their statements, so the indexes below follow the text.
TEST(ResourceLanguage, DialogTemplateStatements) {
    const char* text = R"(
// a test template
T1 DIALOG 10, 20, 200, 100
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Title"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "&Name:", -1, 5, 6, 40, 8
    EDITTEXT 101, 50, 5, 100, 12, ES_AUTOHSCROLL | NOT WS_BORDER
    AUTOCHECKBOX "Check", 102, 5, 20, 60, 10
    CONTROL "", 103, "COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 5, 30, 90, 60
    DEFPUSHBUTTON "OK", IDOK, 20, 80, 50, 14
    ICON "KORBO", 405, 150, 40
END
)";
    std::string error;
    ASSERT_TRUE(AddResourceText(text, "t1.txt", &error)) << error;
    // The name is matched without regard to case: the text says T1.
    const res::DialogDef* d = FindDialogResource("t1");
    ASSERT_TRUE(d);
    EXPECT_EQ(DS_MODALFRAME | WS_POPUP | WS_CAPTION, d->style);
    EXPECT_EQ("Title", d->caption);
    EXPECT_EQ(8, d->pointSize);
    EXPECT_EQ(200, d->cx);
    ASSERT_EQ(6u, d->controls.size());
    EXPECT_EQ("STATIC", d->controls[0].className);
    EXPECT_EQ(-1, d->controls[0].id);
    // EDITTEXT brings a border of its own, which NOT WS_BORDER takes away again. The comparison is
    // exact, so a border left in the style would fail here.
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | ES_LEFT | WS_TABSTOP | ES_AUTOHSCROLL, d->controls[1].style);
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, d->controls[2].style);
    EXPECT_EQ("COMBOBOX", d->controls[3].className);
    // A CONTROL statement gets only WS_CHILD and WS_VISIBLE on top of what it lists. It has no
    // WS_TABSTOP, unlike the check box and the edit field above.
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, d->controls[3].style);
    EXPECT_EQ(IDOK, d->controls[4].id);
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | SS_ICON, d->controls[5].style);
    // For an ICON statement the text field holds the name of the icon resource, not a caption.
    EXPECT_EQ("KORBO", d->controls[5].text);
    // Takes the dialog out again, so that the name T1 finds nothing afterwards, in either case.
    RemoveAddedResources();
    EXPECT_FALSE(FindDialogResource("T1"));
}

// Resets the recorder on both sides of each test, so that no test depends on which one ran before
// it.
class Menus : public ::testing::Test {
protected:
    void SetUp() override { rec::Reset(); }
    void TearDown() override { rec::Reset(); }
};

// Pins the texts and shape of the program's menus. Texts come back exactly as stored, mnemonic
// marks and odd spaces included, so the leading space of the Edit title matters.
TEST_F(Menus, ProgramMenusKeepTheirTexts) {
    HMENU full = LoadMenu(HINSTANCE{}, "MainMenu");
    ASSERT_TRUE(full);
    EXPECT_EQ(7, GetMenuItemCount(full));
    EXPECT_EQ(" &Edit", menuText(full, 1, MF_BYPOSITION));
    HMENU window = GetSubMenu(full, 5);
    EXPECT_EQ("&Window", menuText(full, 5, MF_BYPOSITION));
    // The shortcut is set off from the label by the character \b, which GetMenuString hands back
    // with the rest.
    EXPECT_EQ("&Cascade\bShift+F4", menuText(window, 531));
    // The id is found from the top menu although the item sits in a popup. The doubled ampersand,
    // which a menu draws as a single one, stays doubled in the text.
    EXPECT_EQ("Free&ze Columns && Headings \bF8", menuText(full, 565));
    EXPECT_EQ("&Edit Holiday Calendar...", menuText(full, 3001));
    HMENU init = LoadMenu(HINSTANCE{}, "INITMENU");
    EXPECT_EQ(1, GetMenuItemCount(init));
    EXPECT_EQ(6, GetMenuItemCount(GetSubMenu(init, 0)));
    EXPECT_EQ(0u, GetMenuItemID(GetSubMenu(init, 0), 2)); // a separator
    EXPECT_EQ(MF_SEPARATOR, GetMenuState(GetSubMenu(init, 0), 2, MF_BYPOSITION));
    EXPECT_FALSE(LoadMenu(HINSTANCE{}, "NoSuchMenu"));
    // Destroying a menu destroys its popups too, so the handle taken from GetSubMenu dies with it.
    EXPECT_TRUE(DestroyMenu(full));
    EXPECT_FALSE(IsMenu(window));
}

// Changes items deep in the tree through the top menu's handle. A call by command searches the
// popups as well, while a call by position looks only at the menu it is given.
TEST_F(Menus, ByCommandReachesNestedPopups) {
    HMENU full = LoadMenu(HINSTANCE{}, "MAINMENU");
    // "M&PX Import..." lives in File > Import Data > Project MPX.
    EXPECT_EQ(MF_UNCHECKED, CheckMenuItem(full, 175, MF_BYCOMMAND | MF_CHECKED));
    EXPECT_EQ(MF_CHECKED, GetMenuState(full, 175, MF_BYCOMMAND));
    // The return value is the state before the change, here enabled, and the new state shows only
    // in the next GetMenuState.
    EXPECT_EQ(MF_ENABLED, EnableMenuItem(full, 175, MF_BYCOMMAND | MF_GRAYED));
    // Check mark and greying are separate bits, so greying the item keeps its check mark.
    EXPECT_EQ(MF_CHECKED | MF_GRAYED, GetMenuState(full, 175, MF_BYCOMMAND));
    // MF_BYCOMMAND is zero and may be left out. MF_ENABLED is zero as well, so enabling means that
    // the grey bit is absent.
    EXPECT_EQ(MF_GRAYED, EnableMenuItem(full, 175, MF_ENABLED));
    // Replaces id and text together. The item answers to 1176 from here on, and the old id 175
    // finds nothing.
    EXPECT_TRUE(ModifyMenu(full, 175, MF_BYCOMMAND | MF_STRING, 176 + 1000, "MPX &Now"));
    EXPECT_EQ("MPX &Now", menuText(full, 1176));
    EXPECT_EQ(MENU_ITEM_MISSING, GetMenuState(full, 175, MF_BYCOMMAND));
    EXPECT_TRUE(DeleteMenu(full, 1176, MF_BYCOMMAND));
    // A missing item gives MENU_ITEM_MISSING in place of an earlier state, so callers must tell
    // the two apart.
    EXPECT_EQ(MENU_ITEM_MISSING, CheckMenuItem(full, 1176, MF_CHECKED));
    EXPECT_EQ(MENU_ITEM_MISSING, EnableMenuItem(full, 1176, MF_GRAYED));
    // A popup's state carries its item count.
    HMENU file = GetSubMenu(full, 0);
    UINT importState = GetMenuState(file, 6, MF_BYPOSITION);
    EXPECT_TRUE(importState & MF_POPUP);
    // The low byte holds the flags and the next one the number of items in the popup, hence the
    // shift by 8.
    EXPECT_EQ(7u, importState >> 8);

    HMENU window = GetSubMenu(full, 5);
    int before = GetMenuItemCount(window);
    EXPECT_TRUE(AppendMenu(window, MF_SEPARATOR, 0u, nullptr));
    EXPECT_TRUE(AppendMenu(window, MF_STRING | MF_CHECKED, 9000u, "&1 PLAN.KQ4"));
    // Inserting by command puts the new item in front of 531. That was the first item of the
    // popup, so 599 ends up at position 0.
    EXPECT_TRUE(InsertMenu(window, 531, MF_BYCOMMAND | MF_STRING, 599u, "First"));
    EXPECT_EQ(before + 3, GetMenuItemCount(window));
    EXPECT_EQ(599u, GetMenuItemID(window, 0));
    EXPECT_EQ(MF_CHECKED, GetMenuState(full, 9000, MF_BYCOMMAND));
    HMENU pop = CreatePopupMenu();
    EXPECT_TRUE(AppendMenu(full, MF_POPUP, pop, "&Extra"));
    // A menu can't be hung into itself, since the tree would then contain itself and have no
    // lowest level.
    EXPECT_FALSE(AppendMenu(full, MF_POPUP, full, "&Self"));
    // The top menu had seven items, 0 to 6, so the popup just appended stands at 7. RemoveMenu
    // only detaches it, and the handle stays alive; DeleteMenu would destroy the popup as well.
    EXPECT_TRUE(RemoveMenu(full, 7, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(pop));
    char tiny[4];
    // Four bytes hold three characters and the closing zero. The zero isn't counted in the result.
    EXPECT_EQ(3, GetMenuString(full, 531, tiny, sizeof tiny, MF_BYCOMMAND));
    EXPECT_STREQ("&Ca", tiny);

    // Dead handles.
    DestroyMenu(full);
    // On a destroyed menu each call gives its own failure value: MENU_ITEM_MISSING, -1, FALSE or
    // 0.
    EXPECT_EQ(MENU_ITEM_MISSING, CheckMenuItem(full, 531, MF_CHECKED));
    EXPECT_EQ(-1, GetMenuItemCount(full));
    EXPECT_FALSE(AppendMenu(full, MF_STRING, 1u, "x"));
    EXPECT_EQ(0, GetMenuString(full, 531, tiny, sizeof tiny, MF_BYCOMMAND));
}

// A window created without a menu gets the one its class names. The test then follows the client
// area as the menu bar goes, and the menu's life once it is attached again.
TEST_F(Menus, ClassMenuAndMenuBarLayout) {
    WNDCLASS wc;
    wc.lpfnWndProc = rec::Proc;
    wc.lpszClassName = "MakeSymTest";
    wc.lpszMenuName = "SYMMENU";
    RegisterClass(&wc);
    HWND h = CreateWindow("MakeSymTest", "Symbol Maker", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND{},
                          HMENU{}, HINSTANCE{}, nullptr);
    HMENU m = GetMenu(h);
    ASSERT_TRUE(m);
    EXPECT_EQ("E&xit Symbol Maker", menuText(m, 5605));
    RECT cr;
    GetClientRect(h, &cr);
    // This comes to 154. Without the menu the height is 172 below, so the bar takes 18 off the
    // client area.
    EXPECT_EQ(200 - 4 - 4 - 20 - 18, cr.bottom);
    // Detaching the menu doesn't destroy it, so m can be set again further down.
    SetMenu(h, HMENU{});
    GetClientRect(h, &cr);
    EXPECT_EQ(200 - 4 - 4 - 20, cr.bottom);
    // Needed for the last check: DestroyWindow takes down only the menu attached at that moment.
    SetMenu(h, m);
    DestroyWindow(h);
    EXPECT_FALSE(IsMenu(m)); // the menu goes with its window
}

// A loop step as the program's: accelerators first.
void pumpWithAccelerators(HWND frame, HACCEL accel) {
    MSG msg;
    while (PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        // A non-zero result means the key is used up. Dispatching it as well would let the window
        // see a key press next to the command.
        if (!TranslateAccelerator(frame, accel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

TEST_F(Menus, AcceleratorsSendCommands) {
    rec::Register("Frame");
    HWND frame = CreateWindow("Frame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND{},
                              LoadMenu(HINSTANCE{}, "MAINMENU"), HINSTANCE{}, nullptr);
    HACCEL accel = LoadAccelerators(HINSTANCE{}, "KorboAccel");
    ASSERT_TRUE(accel);
    // Loading the same table again, in any case, gives the same handle.
    EXPECT_EQ(accel, LoadAccelerators(HINSTANCE{}, "KORBOACCEL"));
    kit::PumpUntilIdle();
    // Holds Shift around the whole key stroke, so it is already down when the key arrives, then
    // returns the WM_COMMAND parameters the frame received. Clearing the log first keeps the calls
    // apart.
    auto keyAndCommands = [&](UINT vk, bool shift) {
        rec::Log().clear();
        if (shift) QueueKeyInput(VK_SHIFT, TRUE);
        QueueKeyInput(vk, TRUE);
        QueueKeyInput(vk, FALSE);
        if (shift) QueueKeyInput(VK_SHIFT, FALSE);
        pumpWithAccelerators(frame, accel);
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const rec::Msg& m : rec::Of(frame, WM_COMMAND)) out.emplace_back(m.wParam, m.lParam);
        return out;
    };
    using V = std::vector<std::pair<WPARAM, LPARAM>>;
    // The command id travels in wParam, and the 1 in lParam marks a command that came from an
    // accelerator.
    EXPECT_EQ((V{{531, MAKELPARAM32(0, 1)}}), keyAndCommands(VK_F5, true));
    EXPECT_EQ((V{{530, MAKELPARAM32(0, 1)}}), keyAndCommands(VK_F4, true));
    EXPECT_EQ(V{}, keyAndCommands(VK_F5, false));
    // A greyed command's accelerator is swallowed.
    EnableMenuItem(GetMenu(frame), 531, MF_GRAYED);
    EXPECT_EQ(V{}, keyAndCommands(VK_F5, true));
    // Had the greyed accelerator been passed on, F5 would have been logged as a second WM_KEYDOWN.
    EXPECT_TRUE(rec::Of(frame, WM_KEYDOWN).size() == 1); // the Shift key alone went through
    // An unknown table handle gives 0, even with no message to look at.
    EXPECT_EQ(0, TranslateAccelerator(frame, HACCEL(999), nullptr));
}

// A COMBOBOX statement's own type takes the place of the default simple type: a
// drop-down stays one the user can type in, rather than becoming a drop-down list.
TEST(ResourceLanguage, AComboBoxStatementKeepsItsOwnType) {
    const char* text = R"(
T2 DIALOG 0, 0, 100, 60
BEGIN
    COMBOBOX 201, 5, 5, 80, 50
    COMBOBOX 202, 5, 20, 80, 50, CBS_DROPDOWN | WS_VSCROLL
    COMBOBOX 203, 5, 35, 80, 50, CBS_DROPDOWNLIST
    COMBOBOX 204, 5, 50, 80, 50, CBS_SORT
END
)";
    std::string error;
    ASSERT_TRUE(AddResourceText(text, "t2.txt", &error)) << error;
    const res::DialogDef* d = FindDialogResource("t2");
    ASSERT_TRUE(d);
    ASSERT_EQ(4u, d->controls.size());
    // The first and last statements name no type, and CBS_SORT isn't one, so both fall back to
    // CBS_SIMPLE.
    const DWORD want[] = {CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST, CBS_SIMPLE};
    for (size_t i = 0; i < 4; ++i) {
        // The types are values in a masked field, not single bits: simple is 1, drop-down 2 and
        // drop-down list 3. Merging the default into a written CBS_DROPDOWN would give 1 | 2 = 3,
        // the wrong type.
        EXPECT_EQ(want[i], d->controls[i].style & CBS_TYPEMASK) << "control " << d->controls[i].id;
        EXPECT_TRUE(d->controls[i].style & WS_TABSTOP) << "control " << d->controls[i].id;
    }
    EXPECT_TRUE(d->controls[1].style & WS_VSCROLL);
    EXPECT_TRUE(d->controls[3].style & CBS_SORT);
}

TEST(Cursors, SystemAndResourceCursorsAndIcons) {
    HCURSOR arrow = LoadCursor(HINSTANCE{}, IDC_ARROW);
    ASSERT_TRUE(arrow);
    // A system cursor is one shared object: loading it twice gives equal handles.
    EXPECT_EQ(arrow, LoadCursor(HINSTANCE{}, IDC_ARROW));
    EXPECT_NE(arrow, LoadCursor(HINSTANCE{}, IDC_WAIT));
    CursorShape shape;
    ASSERT_TRUE(GetCursorShape(arrow, &shape));
    // The number behind IDC_ARROW. A cursor from the resources is told apart by its image, checked
    // next.
    EXPECT_EQ(32512, shape.systemId);
    HCURSOR addlin = LoadCursor(HINSTANCE(1), "ADDLIN");
    ASSERT_TRUE(GetCursorShape(addlin, &shape));
    ASSERT_TRUE(shape.image);
    EXPECT_EQ(32, shape.image->width);
    EXPECT_EQ(15, shape.image->hotX);
    EXPECT_FALSE(LoadCursor(HINSTANCE(1), "NOSUCH"));
    EXPECT_FALSE(LoadCursor(HINSTANCE(1), "KORBO")); // an icon, not a cursor
    HICON icon = LoadIcon(HINSTANCE(1), "KORBO");
    ASSERT_TRUE(icon);
    // Cursor and icon handles are different kinds, so an icon's id wrapped as a cursor is refused.
    EXPECT_FALSE(GetCursorShape(HCURSOR(icon.id), &shape));

    kit::ResetUi();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "IconHost";
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    HWND h = CreateWindow("IconHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, HWND{}, HMENU{},
                          HINSTANCE{}, nullptr);
    // Lets the window paint its white background first; painted later, it would cover the icon.
    kit::PumpUntilIdle();
    HDC dc = GetDC(h);
    EXPECT_TRUE(DrawIcon(dc, 10, 10, icon));
    ReleaseDC(h, dc);
    const Surface& s = *GetWindowSurface(h);
    // The icon stands at 10, 10, so its own pixel 10, 5 is found at 20, 15.
    EXPECT_EQ(PixelFromColor(RGB(0, 0, 128)), s.pixel(10 + 10, 10 + 5)); // the heading band
    // White comes from the window's brush and shows that the icon left this pixel alone.
    EXPECT_EQ(0xFFFFFFFFu, s.pixel(10 + 1, 10 + 1)); // transparent corner
    EXPECT_EQ(PixelFromColor(RGB(0, 0, 0)), s.pixel(10 + 3, 10 + 10)); // the page's edge
    EXPECT_FALSE(DrawIcon(dc, 0, 0, icon)); // a released DC
}

} // namespace
