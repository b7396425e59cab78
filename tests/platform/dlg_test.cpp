// Dialogs and controls driven by scripts: settings and clicks with their notifications,
// the keyboard interface, list searches, numbers, limits, owner-drawn items, the guards
// of the driver, and dialog units.
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/res.h"
#include "tests/kit/boxes.h"
#include "tests/kit/ui_driver.h"

#include <gtest/gtest-spi.h>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The template behind the dialog tests, with the ids that TestDlgProc handles. WS_GROUP on 111
// opens the radio group and the one on 120 closes it, which bounds the arrow keys and the
// automatic unchecking. Combo box 140 is owner-drawn without CBS_HASSTRINGS, so its items are
// plain numbers.
const char* kTemplate = R"(
TESTDLG DIALOG 10, 10, 220, 160
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Test Dialog"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "&Name:", -1, 5, 6, 30, 8
    EDITTEXT 101, 40, 5, 60, 12, ES_AUTOHSCROLL
    AUTOCHECKBOX "&Bold", 102, 5, 22, 50, 10
    CHECKBOX "&Manual", 103, 60, 22, 50, 10
    GROUPBOX "Align", 110, 5, 36, 100, 44
    AUTORADIOBUTTON "&Left", 111, 10, 46, 40, 10, WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "&Centre", 112, 10, 56, 40, 10
    AUTORADIOBUTTON "&Right", 113, 10, 66, 40, 10
    COMBOBOX 120, 110, 5, 100, 60, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_GROUP
    LISTBOX 130, 110, 24, 100, 40, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    COMBOBOX 140, 110, 70, 100, 60, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL
    DEFPUSHBUTTON "OK", IDOK, 40, 140, 50, 14, WS_GROUP
    PUSHBUTTON "Cancel", IDCANCEL, 120, 140, 50, 14
END
)";

// One WM_COMMAND as the receiver saw it. The comparison lets std::find look for an exact pair.
struct Note {
    int id;
    UINT code;
    bool operator==(const Note&) const = default;
};

std::vector<Note> notes;
// Filled on OK while the controls still exist, because the tests look at it after the dialog is
// gone. The -1 values cannot be mistaken for a selected item.
struct Result {
    std::string name;
    UINT bold = 0, manual = 0;
    int align = 0;
    int combo = -1, list = -1, drawn = -1;
} result;
const COLORREF kItemColors[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};
// Makes a click on 103 open a message box from inside the handler, for the test of nested boxes.
bool boxOnManual = false;

// The procedure under test. It fills the controls, records each WM_COMMAND in notes, and on OK
// copies the state into result before it ends the dialog.
BOOL TestDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* s : {"Gamma", "alpha", "Beta"})
            SendDlgItemMessage(dlg, 120, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        for (const char* s : {"one", "two", "three"})
            SendDlgItemMessage(dlg, 130, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // The colour itself is the item, not a pointer to a string. It comes back as itemData in
        // WM_DRAWITEM.
        for (COLORREF c : kItemColors) SendDlgItemMessage(dlg, 140, CB_ADDSTRING, 0, static_cast<LPARAM>(c));
        CheckRadioButton(dlg, 111, 113, 111);
        SetDlgItemText(dlg, 101, "start");
        // Filling the controls can send notifications too. Clearing last leaves what the script
        // causes.
        notes.clear();
        return TRUE;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 14;
        return TRUE;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(dis->itemData));
        // The copy is shrunk by one pixel on each side, so a margin stays unpainted. The drawing
        // test looks for that margin at pixel (0, 0).
        RECT r = dis->rcItem;
        InflateRect(&r, -1, -1);
        FillRect(dis->hDC, &r, b);
        DeleteObject(b);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        // The control id is in wp and the notification code in the high half of lp, the 16-bit
        // packing, and not in the high half of wp as in Win32.
        notes.push_back(Note{id, HIHALF(lp)});
        if (id == 103 && HIHALF(lp) == BN_CLICKED) {
            // 103 is a plain CHECKBOX, so it does not change by itself and the procedure must flip
            // it. 102 is an AUTOCHECKBOX and needs no code here.
            CheckDlgButton(dlg, 103, !IsDlgButtonChecked(dlg, 103));
            if (boxOnManual) MessageBox(dlg, "Manual mode", "Test Dialog", MB_OK);
        }
        if (id == IDOK) {
            char buf[64];
            GetDlgItemText(dlg, 101, buf, sizeof buf);
            result.name = buf;
            result.bold = IsDlgButtonChecked(dlg, 102);
            result.manual = IsDlgButtonChecked(dlg, 103);
            for (int r = 111; r <= 113; ++r)
                if (IsDlgButtonChecked(dlg, r)) result.align = r;
            result.combo = static_cast<int>(SendDlgItemMessage(dlg, 120, CB_GETCURSEL, 0, 0));
            result.list = static_cast<int>(SendDlgItemMessage(dlg, 130, LB_GETCURSEL, 0, 0));
            result.drawn = static_cast<int>(SendDlgItemMessage(dlg, 140, CB_GETCURSEL, 0, 0));
            // Comes after the reads above, since result has to be complete before the dialog goes
            // away.
            EndDialog(dlg, IDOK);
        }
        if (id == IDCANCEL) EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    // FALSE leaves the message to the dialog's default handling. That is how WM_CLOSE turns into
    // the IDCANCEL handled above.
    default: return FALSE;
    }
}

// Tells whether a pair occurred at all. It says nothing about order or how often.
bool noted(int id, UINT code) {
    for (const Note& n : notes)
        if (n.id == id && n.code == code) return true;
    return false;
}

// Adds the template as a resource and makes an owner window for each test. The globals are reset
// as well, because the dialog procedure is a plain function and can leave its results nowhere
// else.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        // A template that does not parse stops the test here with the parser's message, rather
        // than later as a dialog that cannot be made.
        ASSERT_TRUE(AddResourceText(kTemplate, "testdlg.txt", &err)) << err;
        notes.clear();
        result = Result{};
        boxOnManual = false;
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DlgOwner";
        RegisterClass(&wc);
        owner = CreateWindow("DlgOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, HWND{},
                             HMENU{}, HINSTANCE{}, nullptr);
    }
    void TearDown() override { RemoveAddedResources(); }
    // Runs the whole dialog before returning, so a test has to queue its script with ExpectDialog
    // first.
    int run() { return DialogBox(HINSTANCE{}, "TESTDLG", owner, TestDlgProc); }
    HWND owner;
};

TEST_F(Dialogs, SettingsAndClicksReachTheProcedure) {
    bool ownerDisabled = false;
    // The name is given in another case than in the template, and the two still match. The steps
    // run later, inside DialogBox.
    kit::ExpectDialog("TestDlg", kit::DialogScript()
                                     .ExpectText(101, "start")
                                     .ExpectItems(120, {"alpha", "Beta", "Gamma"})
                                     .ExpectChecked(111, BST_CHECKED)
                                     .SetText(101, "Plan")
                                     .Check(102)
                                     .Click(103)
                                     .Check(112)
                                     .ExpectChecked(111, BST_UNCHECKED)
                                     .SelectString(120, "b")
                                     .Select(130, 2)
                                     .Select(140, 1)
                                     .Do([&](HWND) { ownerDisabled = !IsWindowEnabled(owner); })
                                     .Ok());
    EXPECT_EQ(IDOK, run());
    // The value was captured while the dialog was open: a modal dialog disables its owner and must
    // enable it again at the end.
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ("Plan", result.name);
    EXPECT_EQ(BST_CHECKED, result.bold);
    // One click on the unchecked box reaches the procedure, which flips it to checked.
    EXPECT_EQ(BST_CHECKED, result.manual);
    EXPECT_EQ(112, result.align);
    // The list is sorted, so "Gamma", "alpha", "Beta" became alpha 0, Beta 1, Gamma 2. The prefix
    // "b" finds Beta in spite of its case, hence 1.
    EXPECT_EQ(1, result.combo);
    EXPECT_EQ(2, result.list);
    EXPECT_EQ(1, result.drawn);
    // The notifications, focus ones included.
    for (Note n : {Note{101, EN_SETFOCUS}, Note{101, EN_CHANGE}, Note{101, EN_KILLFOCUS}, Note{102, BN_CLICKED},
                   Note{103, BN_CLICKED}, Note{112, BN_CLICKED}, Note{120, CBN_SETFOCUS}, Note{120, CBN_SELCHANGE},
                   Note{120, CBN_KILLFOCUS}, Note{130, LBN_SETFOCUS}, Note{130, LBN_SELCHANGE},
                   Note{130, LBN_KILLFOCUS}, Note{140, CBN_SELCHANGE}, Note{IDOK, BN_CLICKED}})
        EXPECT_TRUE(noted(n.id, n.code)) << n.id << " " << n.code;
    EXPECT_EQ(0, LiveWindowCount() - 1); // only the owner is left
    EXPECT_EQ(owner, GetActiveWindow());
}

TEST_F(Dialogs, KeyboardInterface) {
    // In the radio group just 111 has WS_TABSTOP. Tab therefore leaves the group without stopping
    // at 113, and Shift+Tab comes back to 111 although 112 is the checked one.
    kit::ExpectDialog("TESTDLG", kit::DialogScript()
                                     .Focus(111)
                                     .Key(VK_DOWN) // arrows move inside the group and check
                                     .ExpectChecked(112, BST_CHECKED)
                                     .ExpectChecked(111, BST_UNCHECKED)
                                     .Key(VK_TAB) // the next tab stop after the group
                                     .Do([](HWND dlg) { EXPECT_EQ(GetDlgItem(dlg, 120), GetFocus()); })
                                     .Key(VK_TAB, kit::kShift) // back to the group's tab stop
                                     .Do([](HWND dlg) { EXPECT_EQ(GetDlgItem(dlg, 111), GetFocus()); })
                                     .Key('B', kit::kAlt) // the mnemonic clicks the check box
                                     .ExpectChecked(102, BST_CHECKED)
                                     .Key(VK_RETURN)); // the default button
    EXPECT_EQ(IDOK, run());
    EXPECT_EQ(112, result.align);
    // A second run with a new script, since each ExpectDialog serves one dialog.
    kit::ExpectDialog("TESTDLG", kit::DialogScript().Key(VK_ESCAPE));
    EXPECT_EQ(IDCANCEL, run());
}

TEST_F(Dialogs, BoxFromTheProcedureAndCloseBox) {
    boxOnManual = true;
    // Must be queued before the dialog runs: the box opens from inside the handler of the click,
    // and the click does not finish until the box is answered.
    kit::ExpectBox("Manual mode", "Test Dialog");
    kit::ExpectDialog("TESTDLG", kit::DialogScript().Click(103).Do([](HWND dlg) {
        SendMessage(dlg, WM_CLOSE, 0, 0); // the close box means Cancel
    }));
    EXPECT_EQ(IDCANCEL, run());
}

TEST_F(Dialogs, UnexpectedDialogFailsAndIsCancelled) {
    // EXPECT_NONFATAL_FAILURE runs its statement inside a static function, which cannot see locals
    // or members of the test. The answer is static for that reason, and the owner is copied into a
    // static too.
    static int answer;
    static HWND who;
    who = owner;
    EXPECT_NONFATAL_FAILURE(answer = DialogBox(HINSTANCE{}, "TESTDLG", who, TestDlgProc), "unexpected dialog TESTDLG");
    EXPECT_EQ(IDCANCEL, answer);
    // The cancel sent by the driver carries code 0, like a click on Cancel, so the procedure can
    // clean up in its usual place.
    EXPECT_TRUE(noted(IDCANCEL, 0)); // the procedure heard IDCANCEL
    EXPECT_NONFATAL_FAILURE(answer = MessageBox(who, "Hello", "Box", MB_OKCANCEL), "unexpected message box");
    EXPECT_EQ(IDCANCEL, answer);
    // A script that ends without closing the dialog, and one that never ran.
    kit::ExpectDialog("TESTDLG", kit::DialogScript().Check(102));
    EXPECT_NONFATAL_FAILURE(answer = DialogBox(HINSTANCE{}, "TESTDLG", who, TestDlgProc), "still open after its script");
    EXPECT_EQ(IDCANCEL, answer);
    // No dialog of this name is opened, so the script stays queued until the check for pending
    // ones reports it.
    kit::ExpectDialog("NEVER", kit::DialogScript());
    EXPECT_NONFATAL_FAILURE(kit::VerifyNoPendingDialogs(), "never shown, the first NEVER");
}

TEST_F(Dialogs, MissingTemplateAndHeadlessLoopWithoutScript) {
    // -1 means that no dialog could be made, which keeps it apart from IDOK and IDCANCEL.
    EXPECT_EQ(-1, DialogBox(HINSTANCE{}, "NOSUCH", owner, TestDlgProc));
    // Without a driver, a dialog whose loop would wait for ever is cancelled.
    SetModalDialogHook(nullptr);
    EXPECT_EQ(IDCANCEL, run());
}

TEST_F(Dialogs, ProcedureDestroyingItsDialog) {
    // Static, so the lambda below can use it without a capture. A lambda that captures would not
    // convert to the plain function pointer DialogBox takes.
    static BOOL (*inner)(HWND, UINT, WPARAM, LPARAM) = TestDlgProc;
    auto destroyer = [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> BOOL {
        if (msg == WM_COMMAND && LOWORD(wp) == 102) {
            // The window disappears in the middle of its own notification, so the modal loop must
            // not touch the dialog after this returns.
            DestroyWindow(dlg);
            return TRUE;
        }
        return inner(dlg, msg, wp, lp);
    };
    kit::ExpectDialog("TESTDLG", kit::DialogScript().Click(102));
    // EndDialog was not called, so there is no result to give and -1 comes back.
    EXPECT_EQ(-1, DialogBox(HINSTANCE{}, "TESTDLG", owner, destroyer));
    // The loop ended in an unusual way, yet the owner has to be enabled again, or the program
    // would stay locked.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(1, LiveWindowCount());
}

TEST_F(Dialogs, TemplateSizeInPixels) {
    // 220 x 160 dialog units in 8-point "MS Sans Serif", measured on the catalogue's face
    // (base units 6 x 12).
    kit::ExpectDialog("TESTDLG", kit::DialogScript().Do([](HWND dlg) {
        RECT rc;
        GetClientRect(dlg, &rc);
        // Across, a unit is a quarter of the base width: 220 x 6 / 4 = 330. Down, it is an eighth
        // of the base height: 160 x 12 / 8 = 240.
        EXPECT_EQ(330, rc.right);
        EXPECT_EQ(240, rc.bottom);
        RECT ok;
        GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
        POINT o{0, 0};
        // GetWindowRect answers in screen coordinates, so the client origin is turned into the
        // same system before subtracting.
        ClientToScreen(dlg, &o);
        // The OK button is at 40, 140 with width 50 in units: 40 x 6 / 4 = 60, 140 x 12 / 8 = 210
        // and 50 x 6 / 4 = 75.
        EXPECT_EQ(60, ok.left - o.x);
        EXPECT_EQ(210, ok.top - o.y);
        EXPECT_EQ(75, ok.right - ok.left);
        // A rectangle of 4 x 8 units is exactly one base cell, so the mapping gives the base units
        // themselves, 6 x 12.
        RECT du{0, 0, 4, 8};
        MapDialogRect(dlg, &du);
        EXPECT_EQ(6, du.right);
        EXPECT_EQ(12, du.bottom);
    }).Cancel());
    run();
}

TEST_F(Dialogs, OwnerDrawnItemsDrawInsideTheirRectangle) {
    kit::ExpectDialog("TESTDLG", kit::DialogScript().Select(140, 2).Do([](HWND dlg) {
        HWND combo = GetDlgItem(dlg, 140);
        // 14 is the height the procedure gave in WM_MEASUREITEM.
        EXPECT_EQ(14, SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
        const Surface* img = GetOwnerDrawnItemImage(combo, 0);
        ASSERT_TRUE(img);
        EXPECT_EQ(14, img->height());
        EXPECT_EQ(PixelFromColor(kItemColors[0]), img->pixel(5, 5));
        // The last painted pixel: the rectangle was shrunk by one, so the fill ends at width - 2
        // and at row 14 - 2 = 12.
        EXPECT_EQ(PixelFromColor(kItemColors[0]), img->pixel(img->width() - 2, 12));
        EXPECT_NE(PixelFromColor(kItemColors[0]), img->pixel(0, 0)); // the 1-pixel margin is left
        // There are three items, 0 to 2, so 3 has no image.
        EXPECT_FALSE(GetOwnerDrawnItemImage(combo, 3));
        EXPECT_FALSE(GetOwnerDrawnItemImage(GetDlgItem(dlg, 120), 0)); // not owner-drawn
        // The field shows the selected item.
        UpdateWindow(combo);
        // Item 2 was selected by the script, and its colour shows in the closed field once the
        // window has painted.
        EXPECT_EQ(PixelFromColor(kItemColors[2]), GetWindowSurface(combo)->pixel(5, 5));
    }).Cancel());
    run();
}

// Puts single controls on a bare host window, without a dialog. The host's procedure records their
// WM_COMMAND messages and, when ctlBrush is set, answers WM_CTLCOLOR for static controls.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc;
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_COMMAND) commands.push_back(Note{LOWORD(w), HIHALF(l)});
            if (m == WM_CTLCOLOR && ctlBrush && HIHALF(l) == CTLCOLOR_STATIC) {
                // The message carries the DC's number in w, and the handle is built from it.
                // Colours set on this DC are those the control then draws its text with.
                HDC dc(static_cast<uint32_t>(w));
                SetTextColor(dc, RGB(0, 0, 255));
                SetBkMode(dc, TRANSPARENT);
                // The return value is the brush for the background. Without one, the message falls
                // through to DefWindowProc and the control keeps its own colours.
                return static_cast<LRESULT>(ctlBrush.id);
            }
            return DefWindowProc(h, m, w, l);
        };
        wc.lpszClassName = "CtlHost";
        RegisterClass(&wc);
        host = CreateWindow("CtlHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND{}, HMENU{}, HINSTANCE{},
                            nullptr);
        // The list is static and still holds the previous test's notes, so it is emptied once the
        // host is up.
        commands.clear();
    }
    // Makes a 150 x 100 child. For a child window the menu argument carries the control id, which
    // comes back in WM_COMMAND.
    HWND make(const char* cls, DWORD style, int id, const char* text = "", int x = 10, int y = 10) {
        return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, 150, 100, host, HMENU(id),
                            HINSTANCE{}, nullptr);
    }
    // Static because the window procedure is a lambda without captures and cannot reach the
    // fixture object.
    static inline std::vector<Note> commands;
    static inline HBRUSH ctlBrush;
    HWND host;
};

TEST_F(Controls, ComboFindStringPrefixCaseStartAndWrap) {
    // No CBS_SORT here, so the items keep their order: Apple 0, apricot 1, Banana 2, apple pie 3.
    HWND c = make("COMBOBOX", CBS_DROPDOWN, 5);
    for (const char* s : {"Apple", "apricot", "Banana", "apple pie"})
        SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // The search begins after start, wraps round and tries start itself last. From 1, "AP" skips
    // Banana and finds 3; from 3, "ap" wraps to 0; from 2, "banana" comes round to 2 again. A
    // start past the end, such as 10, searches from the top.
    struct Case {
        int start;
        const char* text;
        LRESULT want;
    } cases[] = {{-1, "ap", 0}, {0, "ap", 1},   {1, "AP", 3},       {3, "ap", 0},    {-1, "cherry", CB_ERR},
                 {-1, "", 0},   {10, "ban", 2}, {2, "banana", 2}, {-1, "Apple p", 3}};
    for (const Case& k : cases)
        EXPECT_EQ(k.want, SendMessage(c, CB_FINDSTRING, static_cast<WPARAM>(k.start), reinterpret_cast<LPARAM>(k.text)))
            << k.start << " " << k.text;
    EXPECT_EQ(2, SendMessage(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b")));
    EXPECT_EQ("Banana", kit::TextOf(c));
    EXPECT_EQ(CB_ERR, SendMessage(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")));
    // A search that finds nothing leaves the earlier selection in place.
    EXPECT_EQ(2, SendMessage(c, CB_GETCURSEL, 0, 0));
    // A sorted list without strings keeps its data in the order added.
    HWND d = make("COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT, 6);
    // The number is the item itself. Without CBS_HASSTRINGS it must not be read as a pointer to
    // text, so there is nothing to sort by.
    SendMessage(d, CB_ADDSTRING, 0, 30);
    SendMessage(d, CB_ADDSTRING, 0, 10);
    EXPECT_EQ(30, SendMessage(d, CB_GETITEMDATA, 0, 0));
    EXPECT_EQ(10, SendMessage(d, CB_GETITEMDATA, 1, 0));
    EXPECT_EQ(CB_ERR, SendMessage(d, CB_GETITEMDATA, 2, 0));
    // Deleting answers with the number of items left, here 1 of 2. An index out of range gives
    // CB_ERR.
    EXPECT_EQ(1, SendMessage(d, CB_DELETESTRING, 0, 0));
    EXPECT_EQ(CB_ERR, SendMessage(d, CB_DELETESTRING, 5, 0));
}

// Reading a list changes nothing on screen: a view that reads the lists of its combo
// boxes and list boxes must not make them paint again (a paint on every read kept the
// program busy at idle and starved the print job's abort procedure).
TEST_F(Controls, ListQueriesNeverInvalidate) {
    // Both controls are tried in a plain form and in an owner-drawn form that keeps strings, so
    // the text queries have something to return in each.
    struct Kind {
        const char* cls;
        DWORD style;
    } kinds[] = {{"COMBOBOX", CBS_DROPDOWN}, {"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS},
                 {"LISTBOX", LBS_NOTIFY}, {"LISTBOX", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS}};
    char buf[64];
    for (const Kind& k : kinds) {
        const bool combo = std::string(k.cls) == "COMBOBOX";
        HWND c = make(k.cls, k.style, 7);
        for (const char* t : {"Arial", "Courier New", "Times New Roman"})
            SendMessage(c, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendMessage(c, combo ? CB_SETCURSEL : LB_SETCURSEL, 1, 0);
        // Making and filling the control left paints waiting. They have to be done first, or the
        // check after each query would see an old update region.
        kit::PumpUntilIdle();
        ASSERT_FALSE(GetUpdateRect(c, nullptr, FALSE)) << k.cls;
        const UINT queries[] = {combo ? CB_GETCOUNT : LB_GETCOUNT, combo ? CB_GETCURSEL : LB_GETCURSEL,
                                combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, combo ? CB_GETLBTEXT : LB_GETTEXT,
                                combo ? CB_GETITEMDATA : LB_GETITEMDATA, combo ? CB_FINDSTRING : LB_FINDSTRING,
                                combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                                combo ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT};
        for (UINT q : queries) {
            // The find messages take the index to start after, where -1 means from the top. The
            // others take an item index, and 1 is a valid one.
            const bool byText = q == CB_FINDSTRING || q == LB_FINDSTRING || q == CB_FINDSTRINGEXACT ||
                                q == LB_FINDSTRINGEXACT;
            // Filled again for each message, because the get-text queries write an item's text
            // into the same buffer.
            std::strcpy(buf, "Times");
            SendMessage(c, q, byText ? static_cast<WPARAM>(-1) : 1, reinterpret_cast<LPARAM>(buf));
            EXPECT_FALSE(GetUpdateRect(c, nullptr, FALSE)) << k.cls << " " << k.style << " message 0x" << std::hex << q;
        }
        GetWindowText(c, buf, sizeof buf);
        EXPECT_FALSE(GetUpdateRect(c, nullptr, FALSE)) << k.cls << " WM_GETTEXT";
        // A change still repaints.
        SendMessage(c, combo ? CB_SETCURSEL : LB_SETCURSEL, 2, 0);
        EXPECT_TRUE(GetUpdateRect(c, nullptr, FALSE)) << k.cls;
        DestroyWindow(c);
    }
}

// A drop-down combo box's window is its field, whatever height it is given: the height of
// a template or of MoveWindow counts the dropped list (a box moved to 90 pixels showed its
// field text 45 pixels down, outside a 23-pixel bar).
TEST_F(Controls, ADropDownKeepsTheHeightOfItsField) {
    for (DWORD type : {CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
        HWND c = make("COMBOBOX", type, 9);
        RECT r;
        GetWindowRect(c, &r);
        // The height the control chose for itself when made, used as the measure for the move
        // below. The test needs no fixed number of pixels for the font.
        const int field = r.bottom - r.top;
        EXPECT_LT(field, 100) << "made 100 high";
        MoveWindow(c, 10, 10, 160, 90, TRUE);
        GetWindowRect(c, &r);
        EXPECT_EQ(field, r.bottom - r.top) << type;
        // The new width is taken as asked; the height is the part that is ignored.
        EXPECT_EQ(160, r.right - r.left) << type;
        DestroyWindow(c);
    }
    // The counterpart: CBS_SIMPLE has its list permanently open, so the height it is given is its
    // real height.
    HWND simple = make("COMBOBOX", CBS_SIMPLE, 10);
    MoveWindow(simple, 10, 10, 160, 90, TRUE);
    RECT r;
    GetWindowRect(simple, &r);
    EXPECT_EQ(90, r.bottom - r.top) << "a simple combo box shows its list";
}

TEST_F(Controls, GetDlgItemIntRules) {
    HWND e = make("EDIT", 0, 7);
    // Numbers have to fit 16 bits. Signed, 32767 passes and 32768 fails; unsigned, 65535 passes
    // and 70000 fails. Leading blanks are skipped, but anything after the digits spoils the whole
    // text, and a failure gives 0 with ok FALSE.
    struct Case {
        const char* text;
        BOOL isSigned;
        int want;
        BOOL ok;
    } cases[] = {{"12", TRUE, 12, TRUE},     {" -5", TRUE, -5, TRUE},      {"-5", FALSE, 0, FALSE},
                 {"12a", TRUE, 0, FALSE},    {"70000", FALSE, 0, FALSE},   {"", TRUE, 0, FALSE},
                 {"32767", TRUE, 32767, TRUE}, {"-32768", TRUE, -32768, TRUE}, {"32768", TRUE, 0, FALSE},
                 {"65535", FALSE, 65535, TRUE}, {"1 2", TRUE, 0, FALSE},     {"-", TRUE, 0, FALSE}};
    for (const Case& k : cases) {
        SetWindowText(e, k.text);
        // 7 is neither TRUE nor FALSE, so a call that forgets to write the flag fails the
        // comparison.
        BOOL ok = 7;
        UINT v = GetDlgItemInt(host, 7, &ok, k.isSigned);
        // The value comes back unsigned, and the cast restores the sign: -5 would otherwise show
        // as a huge number.
        EXPECT_EQ(k.want, static_cast<int>(v)) << k.text;
        EXPECT_EQ(k.ok, ok) << k.text;
    }
    SetDlgItemInt(host, 7, static_cast<UINT>(-12), TRUE);
    EXPECT_EQ("-12", kit::TextOf(e));
    SetDlgItemInt(host, 7, 65535, FALSE);
    EXPECT_EQ("65535", kit::TextOf(e));
    // With no control 99 the result is 0, as for bad text, so the flag is what tells a failure
    // from a real 0.
    BOOL ok;
    EXPECT_EQ(0u, GetDlgItemInt(host, 99, &ok, TRUE));
    EXPECT_FALSE(ok);
}

TEST_F(Controls, EditLimitSelectionAndLines) {
    HWND e = make("EDIT", ES_AUTOHSCROLL, 8);
    SendMessage(e, EM_LIMITTEXT, 5, 0);
    SetFocus(e);
    // Taking the focus sends a notification as well, so the list is emptied before the typing is
    // counted.
    commands.clear();
    kit::TypeText("abcdefg");
    EXPECT_EQ("abcde", kit::TextOf(e));
    int maxText = 0;
    for (const Note& n : commands) maxText += n.code == EN_MAXTEXT;
    // The limit is 5, so f and g are refused, with one EN_MAXTEXT for each.
    EXPECT_EQ(2, maxText);
    // Text set as if by the user obeys the limit like typing does, and is cut to five characters.
    UserSetEditText(e, "123456789");
    EXPECT_EQ("12345", kit::TextOf(e));
    SendMessage(e, EM_SETSEL, 1, 3);
    // The start of the selection is in the low half and the end in the high half. The end is
    // exclusive: 1 to 3 covers "23".
    EXPECT_EQ(MAKELONG(1, 3), static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0)));
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("x"));
    // "23" in "12345" gives way to "x". The caret then stands after the x, which is why the
    // Backspace below removes it and leaves "145".
    EXPECT_EQ("1x45", kit::TextOf(e));
    kit::Key(VK_BACK);
    EXPECT_EQ("145", kit::TextOf(e));
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    // Read-only stops typing, so the z must leave the text as it was.
    SendMessage(e, EM_SETREADONLY, TRUE, 0);
    kit::TypeText("z");
    EXPECT_EQ("145", kit::TextOf(e));
    // Texts longer than the buffer are cut.
    char small[3];
    // Two characters and the NUL fill the 3 bytes. The result counts the characters without the
    // NUL.
    EXPECT_EQ(2, GetWindowText(e, small, sizeof small));
    EXPECT_STREQ("14", small);

    HWND m = make("EDIT", ES_MULTILINE, 9, "first line\r\nsecond\r\n");
    // The text ends in a line break, and the empty line after it counts as the third.
    EXPECT_EQ(3, SendMessage(m, EM_GETLINECOUNT, 0, 0));
    // "first line" has 10 characters and the break has 2, so the second line starts at 12.
    EXPECT_EQ(12, SendMessage(m, EM_LINEINDEX, 1, 0));
    char line[16];
    WORD room = sizeof line;
    // EM_GETLINE reads the room it has from the first word of the buffer itself. The size must be
    // written there before each call, since the line overwrites it.
    std::memcpy(line, &room, sizeof room);
    LRESULT n = SendMessage(m, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line));
    // The string is built from the returned length, because EM_GETLINE does not put a NUL after
    // the text.
    EXPECT_EQ("second", std::string(line, static_cast<size_t>(n)));
    EXPECT_EQ(0, SendMessage(m, EM_GETLINE, 7, reinterpret_cast<LPARAM>(line)));
    // Words wrap at the edit's width (150 pixels of 7-pixel characters).
    SetWindowText(m, "aaaa bbbb cccc dddd eeee ffff gggg hhhh");
    // 150 / 7 leaves room for 21 characters. Four words with their blanks take 19 and a fifth
    // would make 24, so the eight words fill two lines.
    EXPECT_EQ(2, SendMessage(m, EM_GETLINECOUNT, 0, 0));
}

TEST_F(Controls, ButtonsAndListsWithoutADialog) {
    HWND chk = make("BUTTON", BS_AUTO3STATE, 11, "&Three");
    // Three clicks go once round the cycle: from unchecked to checked, then indeterminate, then
    // unchecked again.
    for (UINT want : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        SendMessage(chk, BM_CLICK, 0, 0);
        EXPECT_EQ(want, static_cast<UINT>(SendMessage(chk, BM_GETCHECK, 0, 0)));
    }
    // A group box over the list lets clicks through.
    HWND group = make("BUTTON", BS_GROUPBOX, 12, "", 200, 10);
    EXPECT_EQ(HTTRANSPARENT, SendMessage(group, WM_NCHITTEST, 0, MAKELPARAM(220, 20)));
    HWND list = make("LISTBOX", LBS_SORT | LBS_NOTIFY, 13, "", 200, 10);
    for (const char* s : {"pear", "Apple", "fig"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ((std::vector<std::string>{"Apple", "fig", "pear"}), kit::ListItems(list));
    // -1 clears the selection. LB_ERR is the answer to that as well, so here it does not mean the
    // call failed.
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0));
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_GETCURSEL, 0, 0));
    // Three items have the indexes 0 to 2, so 3 is out of range.
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_GETTEXTLEN, 3, 0));
    SendMessage(list, LB_SETITEMDATA, 1, 77);
    EXPECT_EQ(77, SendMessage(list, LB_GETITEMDATA, 1, 0));
    // A click on the second item (items 16 pixels high) selects it.
    commands.clear();
    // Row 20 / 16 = 1, the second item.
    kit::Click(list, POINT{10, 20});
    EXPECT_EQ(1, SendMessage(list, LB_GETCURSEL, 0, 0));
    EXPECT_TRUE(std::find(commands.begin(), commands.end(), Note{13, LBN_SELCHANGE}) != commands.end());
    kit::DoubleClick(list, POINT{10, 20});
    EXPECT_TRUE(std::find(commands.begin(), commands.end(), Note{13, LBN_DBLCLK}) != commands.end());
    // Gives the number of items left. The selected item was below the deleted one and moves from 1
    // to 0, so the selection index has to move with it.
    EXPECT_EQ(2, SendMessage(list, LB_DELETESTRING, 0, 0));
    EXPECT_EQ(0, SendMessage(list, LB_GETCURSEL, 0, 0));
}

// WM_CTLCOLOR: the parent's brush fills the control, the DC colours it set draw the text.
TEST_F(Controls, CtlColorPaintsWithTheParentsBrushAndColours) {
    // Setting the brush switches on the WM_CTLCOLOR answer in the host's procedure. It must come
    // before the first paint of the label.
    ctlBrush = CreateSolidBrush(RGB(255, 0, 0));
    HWND label = make("STATIC", SS_LEFT, 21, "Holidays");
    UpdateWindow(label);
    const Surface* img = GetWindowSurface(label);
    ASSERT_TRUE(img);
    // A point near the lower right corner of the 150 x 100 control, well away from the text, so it
    // shows the background alone.
    EXPECT_EQ(PixelFromColor(RGB(255, 0, 0)), img->pixel(140, 90));
    int blue = 0;
    // Counts pure blue pixels where the text stands. The host set that colour on the DC, so
    // finding it shows that the control drew with the DC's own settings.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) blue += img->pixel(x, y) == PixelFromColor(RGB(0, 0, 255));
    EXPECT_GT(blue, 10);
    // Without an answer the control keeps its own colours.
    HBRUSH red = ctlBrush;
    // The brush is static, so this also keeps it from reaching later tests. The handle stays in
    // red, to be deleted at the end.
    ctlBrush = HBRUSH{};
    InvalidateRect(label, nullptr, TRUE);
    UpdateWindow(label);
    EXPECT_NE(PixelFromColor(RGB(255, 0, 0)), GetWindowSurface(label)->pixel(140, 90));
    // The label goes first and its brush after it, so no control is left that could paint with a
    // deleted brush.
    DestroyWindow(label);
    DeleteObject(red);
}

// Buttons show their text headless: centred on a push button, right of a check box.
TEST_F(Controls, ButtonsDrawTheirText) {
    // Paints the control, then counts the pixels of the button text colour inside a rectangle. The
    // exact glyphs do not matter, just whether there is ink.
    auto inkIn = [](HWND h, RECT r) {
        UpdateWindow(h);
        const Surface* img = GetWindowSurface(h);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += img->pixel(x, y) == PixelFromColor(GetSysColor(COLOR_BTNTEXT));
        return n;
    };
    HWND push = make("BUTTON", BS_PUSHBUTTON, 31, "OK");
    HWND blank = make("BUTTON", BS_PUSHBUTTON, 32, "", 200, 10);
    // The rectangle lies round the middle of the 150 x 100 button at (75, 50), clear of the edges.
    // It has to hold the centred text.
    EXPECT_GT(inkIn(push, RECT{50, 30, 100, 70}), 10);
    // The same area on a button without text must be empty, which shows that the count above comes
    // from the letters and not from the frame.
    EXPECT_EQ(0, inkIn(blank, RECT{50, 30, 100, 70}));
    HWND check = make("BUTTON", BS_AUTOCHECKBOX, 33, "&Bold", 10, 150);
    // Starts at x = 17 to leave out the check box itself.
    EXPECT_GT(inkIn(check, RECT{17, 30, 100, 70}), 10);
    EnableWindow(push, FALSE);
    InvalidateRect(push, nullptr, TRUE);
    EXPECT_EQ(0, inkIn(push, RECT{50, 30, 100, 70})); // grey when disabled
}

} // namespace

namespace {

// Seeded texts of words, blanks, tabs and line breaks of every kind.
std::string seededEditText(unsigned seed) {
    // The long run of e is wider than a line of 21 characters, so it forces a break inside a word.
    // The three kinds of line break and the tab are there for the other rules of wrapping.
    static const char* pieces[] = {"a", "bb", "ccc", "dddddd", "eeeeeeeeeeeeeeeeeeeeeeeeee",
                                   " ", "  ", "\t", "\r\n", "\n", "\r", "x y"};
    std::string t;
    // Unsigned arithmetic wraps by definition, so a seed gives the same text on each run and a
    // failure can be repeated from its number.
    unsigned v = seed * 2654435761u + 1;
    // Between 3 and 19 pieces: seed 5 gives 3 + 5 = 8, and seed 16 gives 19.
    const int count = 3 + int(seed % 17);
    for (int i = 0; i < count; ++i) {
        v = v * 1103515245u + 12345u;
        // Takes the bits from 16 up, since the low bits of a generator like this repeat after a
        // short cycle.
        t += pieces[(v >> 16) % std::size(pieces)];
    }
    return t;
}

} // namespace

TEST_F(Controls, EditLinesAreTheWrapOfItsText) {
    HWND m = make("EDIT", ES_MULTILINE, 21, "");
    RECT rc;
    GetClientRect(m, &rc);
    for (unsigned seed = 0; seed < 20; ++seed) {
        const std::string text = seededEditText(seed);
        SetWindowText(m, text.c_str());
        // The expected lines come from WrapText at the edit's client width, with 7 pixels for each
        // character. Should the control break its lines by a rule of its own, the two would drift
        // apart here.
        const auto want = WrapText(text, rc.right, [](const char*, int k) { return 7 * k; });
        // An assert and not an expect: with a different number of lines, comparing them one by one
        // would mean nothing.
        ASSERT_EQ(LRESULT(want.size()), SendMessage(m, EM_GETLINECOUNT, 0, 0)) << seed;
        for (size_t i = 0; i < want.size(); ++i) {
            char line[512];
            WORD room = sizeof line;
            std::memcpy(line, &room, sizeof room);
            const LRESULT n = SendMessage(m, EM_GETLINE, WPARAM(i), reinterpret_cast<LPARAM>(line));
            // Offset and length point into the original text, so this checks where each line
            // starts and ends, including which blanks and breaks are left out.
            EXPECT_EQ(text.substr(size_t(want[i].offset), size_t(want[i].length)),
                      std::string(line, size_t(n)))
                << "seed " << seed << " line " << i;
        }
    }
}
