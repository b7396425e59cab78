// The two menus item by item: ids, texts, separators and popups in order.
#include "platform/menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A menu as text: "id text" per item, "-" for a separator, "[text ... ]" for a popup.
std::string dump(HMENU menu) {
    // Built depth first in menu order. A popup holding New and Exit would read "[&File 151 &New;
    // 156 E&xit; ] ": every part ends with a space, even the last one, and the expected texts
    // below have to keep those spaces.
    std::string out;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        // Zeroed afresh for each item, so an item without a text gives an empty string and not the
        // text of the item before it.
        char text[128] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Popups have to be sorted out before the separator test. For a popup, GetMenuState
        // returns the number of its items in the high byte, and MF_SEPARATOR is 0x800, so a popup
        // with 8 items would pass for a separator.
        if (HMENU sub = GetSubMenu(menu, i)) {
            out += "[" + std::string(text) + " " + dump(sub) + "] ";
        } else if (state & MF_SEPARATOR) {
            out += "- ";
        } else {
            // The text is copied as it stands, with ampersands and trailing blanks, so a blank
            // before the semicolon in an expected text belongs to the item.
            out += std::to_string(GetMenuItemID(menu, i)) + " " + text + "; ";
        }
    }
    return out;
}

TEST(Menus, InitMenuHoldsTheShortFileMenu) {
    HMENU menu = LoadMenu(HINSTANCE{}, "INITMENU");
    ASSERT_TRUE(menu);
    // The whole menu is one popup, so this is a single bracketed group with two separators in it.
    EXPECT_EQ("[&File 151 &New; 152 &Open...; - 157 &About; - 156 E&xit ; ] ", dump(menu));
    DestroyMenu(menu);
}

TEST(Menus, MainMenuHoldsEveryCommandInOrder) {
    HMENU menu = LoadMenu(HINSTANCE{}, "MAINMENU");
    ASSERT_TRUE(menu);
    // The pieces are joined into one string without anything between them, so a piece must end
    // with the space that dump writes after an item. The \b in some texts is a single backspace
    // character within the item text. Ids do not rise with the position; the order here is that of
    // the menu.
    const std::string expected =
        "[&File 151 &New; [&Open 152 C&hart...; 163 T&emplate...; 162 Chart to &Merge...; ] 167 &Close; "
        "[&Save 153 &Chart; 164 &Template; ] [Sa&ve As 154 &Chart...; 165 &Template...; ] - "
        "[&Import Data 170 &Basic...; 173 &Expanded...; 192 Expanded (&10 Columns)...; "
        "[&Project MPX 182 &MPX Import Options...; 175 M&PX Import...; ] 176 C&ustom Import...; "
        "177 Timeline &5 CSV (Plain Text)..; 178 Timeline &Windows CSV..; ] "
        "[&Export Data 2012 &Basic...; 2013 B&asic+Opt1...; 2014 Ba&sic+Opt1&&2...; 2015 Ex&panded...; "
        "2033 Expanded (1&0 Columns)...; [&MPX 2017 &MPX Export Options...; 2016 M&PX Export...; ] ] "
        "181 I&mport Graphics...; 8119 Export &Graphics...; - 180 Pr&eferences...; - 155 &Print...; "
        "193 Print &All; 166 P&rinter Setup...; 158 Con&trol Panel...; - 156 E&xit; ] "
        "[ &Edit 288 &Undo; 261 &Cut; 262 Copy &Metafile to Clipboard; 283 Copy &Schedule to Clipboard (OLE); "
        "281 Copy &Task Line(s); 282 Delete; [C&lear Lines 265 C&lear Horz. Connections; "
        "280 Cl&ear Vert. Connections; 266 Cle&ar Symbols; ] - 263 &Paste Line ; 221 &Insert Line; "
        "273 &Date Offset...; 267 &Grid Line...; [S&ort Tasks 285 &Using Selected Column as Key...; "
        "286 &By Date..; ] - 277 S&ymbol Text...; 268 Sy&mbol/Task Dependency Mode; 278 Shift &All Dates...; - "
        "223 Imported G&raphics Options...; - 224 S&how Calculated Date; ] "
        "[ &Setup [D&ates 625 &Schedule Details...; 624 &Headings...; 609 Cu&rrent Date...; "
        "626 S&ymbols - Date Sensitive; 627 &Connectors - Date Sensitive; 3001 &Edit Holiday Calendar...; ] "
        "601 &Page Layout...; 9888 A&dd a New Page...; [G&rid Lines 604 &Vertical...; 623 &Horizontal...; ] "
        "[&International 2003 &Month Names...; 2004 &Weekday Names...; 2005 &Page n of n...; ] "
        "605 &Frame/Background...; - 606 &Title...; 610 Page &Numbers; "
        "[&Legend 640 Legend &Entry...; 611 &Legend Options...; ] 2010 Symbol &Date Format...; "
        "[Symbol Si&ze 801 &0.5; 802 0.&75; 803 &1.0; 804 1.&25; 805 1.&50; 706 1&.75; 707 2.00; 708 2.25; "
        "709 &Custom...; ] ] "
        "[ &Text [&Default Text Styles 5000 &Chart...; 5001 C&olumn Text...; 5002 &Legend...; "
        "5003 &Symbol Text...; 5005 Symbol &Mark...; 7062 &Freeform Text...; ] "
        "1079 Text &Style/Size/Color...; 7061 &Free Form Text Options...; ] "
        "[ &View 550 &Actual; 551 &75 %; 552 &50 %; 553 &Fit in Window; 554 &200 %; 555 &400 %; - "
        "557 &Next Page \bPgDn; 556 &Previous Page \bPgUp; 558 &Go To Page...; - 560 &ToolBox; "
        "568 ToolBox &Size/Highlight...; 559 Task &Links; 561 Line G&uides; 566 &Border; 953 T&oolbar; "
        "567 Outl&ine Only for Imported Graphics; - 562 &Redraw Screen \bF9; - "
        "565 Free&ze Columns && Headings \bF8; ] "
        "[&Window 531 &Cascade\bShift+F4; 530 &Tile Horizontal \bShift+F5; 535 Tile &Vertical; "
        "532 Arrange &Icons; 533 Close &All; ] "
        "[&Help 3 Help &Index...; 2023 &Using Help...; 2025 &Tutorial...; - 157 A&bout Korbo..; ] ";
    // One comparison covers the ids, texts, nesting and order together, so a moved or renamed item
    // fails here and the two strings show where.
    EXPECT_EQ(expected, dump(menu));
    // Frees the popups along with the menu. A menu that failed to load never gets here, as the
    // assertion above has already left the test.
    DestroyMenu(menu);
}

} // namespace
