/*
 * Brings the menus and the button bar's font combos in line with the chart's state and selection.
 * UpdateMenus works in layers, each written over the one before: general captions, check marks and
 * greying, then what the selection allows, then the text tool's greying, and last the recent
 * files. The small helpers add each call to pMenuCallRecord, when that is set, just before making
 * it. ReplayMenuCalls makes such recorded calls again in the same order.
 */
#include "shell/menu_state.h"

#include "chartwin/chart_modes.h"
#include "chartwin/edit_state.h"
#include "chartwin/pane_state.h"
#include "core/columns.h"
#include "core/current_chart.h"
#include "core/font_tables.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "platform/controls.h"
#include "platform/dlg.h"
#include "platform/menu.h"
#include "render/font_lists.h"
#include "render/sched_names.h"
#include "render/style_transfer.h"
#include "shell/button_bar_state.h"
#include "shell/commands.h"
#include "shell/dispatcher.h"
#include "shell/main_menu.h"
#include "shell/program_state.h"
#include "shell/selected_style.h"

#include <cstring>
#include <string>

// Counts the calls that return early for want of a chart as well.
int nUpdateMenusCalls = 0;
// Null turns recording off. The vector belongs to whoever sets the pointer; calls are only
// appended to it here, so it must outlive the recording.
std::vector<MenuCall>* pMenuCallRecord = nullptr;

namespace {

void note(MenuCall::Kind kind, HMENU menu, UINT id, UINT flags, const char* text = nullptr) {
    if (pMenuCallRecord) pMenuCallRecord->push_back(MenuCall{kind, menu, HWND{}, id, flags, text ? text : "", 0});
}

// The record keeps the message number in the id field and wParam in the last one. A null text is
// recorded as an empty string, which ReplayMenuCalls turns back into an lParam of 0.
LRESULT boxMessage(HWND box, UINT msg, WPARAM wParam, const char* text) {
    if (pMenuCallRecord) pMenuCallRecord->push_back(MenuCall{MenuCall::Message, HMENU{}, box, msg, 0, text ? text : "", wParam});
    return SendMessage(box, msg, wParam, reinterpret_cast<LPARAM>(text));
}

// The on/off state travels in the record's flags field, where ReplayMenuCalls reads it.
void enableBox(HWND box, bool on) {
    if (pMenuCallRecord) pMenuCallRecord->push_back(MenuCall{MenuCall::EnableBox, HMENU{}, box, 0, on ? 1u : 0u, "", 0});
    EnableWindow(box, on ? TRUE : FALSE);
}

constexpr size_t kRecentNameMax = sizeof szRecentFiles[0];
// Also the length of a shortened name: 6 characters, three dots and 13 characters make 22.
constexpr size_t kRecentNameWhole = 22;

void enable(UINT id, bool on) {
    const UINT flags = MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED);
    note(MenuCall::Enable, hMainMenu, id, flags);
    EnableMenuItem(hMainMenu, id, flags);
}
void grey(UINT id) { enable(id, false); }
void check(UINT id, bool on) {
    const UINT flags = MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED);
    note(MenuCall::Check, hMainMenu, id, flags);
    CheckMenuItem(hMainMenu, id, flags);
}
// Replaces the item's text; the item stays enabled unless greyed.
void text(UINT id, const char* t, bool greyed = false) {
    // ModifyMenu replaces the item's whole state, so a new caption also enables the item unless
    // greyed is passed, and drops its check mark. Any greying has to come after the caption.
    const UINT flags = MF_BYCOMMAND | MF_STRING | (greyed ? MF_GRAYED : MF_ENABLED);
    note(MenuCall::Modify, hMainMenu, id, flags, t);
    ModifyMenu(hMainMenu, id, flags, id, t);
}

// Null for a kind without a caption of its own; UpdateMenus then enables Undo and leaves its text
// alone.
const char* undoText(int kind) {
    switch (kind) {
    case UNDO_SYMBOLMOVE: return "&Undo Symbol Move";
    case UNDO_LINEMOVE: return "&Undo Line Move/Stretch";
    case UNDO_BOXMOVE: return "&Undo Box Move/Size";
    case UNDO_CIRCLEMOVE: return "&Undo Circle Move/Size";
    case UNDO_FREETEXTMOVE: return "&Undo Free Form Text Move";
    case UNDO_GRAPHICMOVE: return "&Undo Graphic Move/Size";
    case UNDO_COLUMNWIDTH: return "&Undo Column Width Change";
    case UNDO_COLUMNDELETE: return "&Undo Column Delete";
    case UNDO_FREETEXTDELETE: return "&Undo Free-Form Text Delete";
    case UNDO_SYMBOLDELETE: return "&Undo Symbol Delete";
    default: return nullptr;
    }
}

// Clears every mark before setting one, as the items are separate check marks and not a radio
// group. A custom size wins even when it equals a listed one. The listed sizes are multiples of
// 0.25, exact in a double, so comparing with == works; a size of 1.1 checks nothing.
void symbolSize(const SCHED& s) {
    static constexpr struct {
        UINT id;
        double size;
    } kSizes[] = {{CMD_SYMSIZE050, 0.5},  {CMD_SYMSIZE075, 0.75}, {CMD_SYMSIZE100, 1.0},
                  {CMD_SYMSIZE125, 1.25}, {CMD_SYMSIZE150, 1.5},  {CMD_SYMSIZE175, 1.75},
                  {CMD_SYMSIZE200, 2.0},  {CMD_SYMSIZE225, 2.25}};
    for (const auto& k : kSizes) check(k.id, false);
    check(CMD_SYMSIZECUSTOM, false);
    if (s.bCustomSymbolSize) {
        check(CMD_SYMSIZECUSTOM, true);
        return;
    }
    for (const auto& k : kSizes)
        if (s.dSymbolSize == k.size) check(k.id, true);
}

// The menu command for a zoom percentage, where 0 is Fit in Window. For any other value the result
// 0 tells UpdateMenus to leave the zoom marks as they are.
UINT zoomItem(int zoom) {
    switch (zoom) {
    case 0: return CMD_ZOOMFIT;
    case 50: return CMD_ZOOM50;
    case 75: return CMD_ZOOM75;
    case 100: return CMD_ZOOM100;
    case 200: return CMD_ZOOM200;
    case 400: return CMD_ZOOM400;
    default: return 0;
    }
}

// Number, space and name; a name over 22 characters keeps its first 6 and last 13. As item 2,
// C:\CHARTS\PROJECT\SCHEDULE.TXT (30 characters) becomes "2 C:\CHA...\SCHEDULE.TXT". The scan
// stops at the size of the slot, so an entry without a terminator is not overrun.
std::string recentText(int n, const char* entry) {
    size_t len = 0;
    while (len < kRecentNameMax && entry[len]) ++len;
    const std::string name(entry, len);
    std::string t = std::to_string(n) + " ";
    if (name.size() > kRecentNameWhole) t += name.substr(0, 6) + "..." + name.substr(name.size() - 13);
    else t += name;
    return t;
}

void recentFiles() {
    const HMENU popups[2] = {hMenuFullFile, hMenuInitFile};
    int16_t* bases[2] = {&nFullFileBaseCount, &nInitFileBaseCount};
    // The item count is taken once, before anything is appended, and later tells whether the
    // separator is already there.
    for (int i = 0; i < 2; ++i)
        if (popups[i] && *bases[i] == 0) *bases[i] = static_cast<int16_t>(GetMenuItemCount(popups[i]));
    for (HMENU popup : popups)
        if (popup)
            for (UINT id = CMD_RECENTFILE1; id <= CMD_RECENTFILE4; ++id) {
                // Deleting by id takes out the file items but leaves the separator, whose id is 0.
                note(MenuCall::Delete, popup, id, MF_BYCOMMAND);
                DeleteMenu(popup, id, MF_BYCOMMAND);
            }
    for (int n = 1; n <= 4; ++n) {
        const char* entry = szRecentFiles[n - 1];
        // The list ends at the first empty slot, even if later ones are filled.
        if (!entry[0]) break;
        const std::string t = recentText(n, entry);
        for (int i = 0; i < 2; ++i) {
            if (!popups[i]) continue;
            // With a base count of 12, the first file finds 12 items and adds the separator. On
            // the next update 13 are left after the deletions, so no second separator is added.
            if (n == 1 && GetMenuItemCount(popups[i]) == *bases[i]) {
                note(MenuCall::Append, popups[i], 0, MF_SEPARATOR);
                AppendMenu(popups[i], MF_SEPARATOR, 0, nullptr);
            }
            // Relies on the four recent-file ids being consecutive, as the deletion loop above
            // does.
            const UINT id = static_cast<UINT>(CMD_RECENTFILE1 - 1 + n);
            note(MenuCall::Append, popups[i], id, MF_STRING, t.c_str());
            AppendMenu(popups[i], MF_STRING, id, t.c_str());
        }
    }
}

// Compares ranges, so the kinds between each pair of limits must stay numbered together.
bool isTitleOrHeading(int kind) {
    return (kind >= SEL_TITLE1 && kind <= SEL_HEADROW4) || (kind >= SEL_BOTTOMROW1 && kind <= SEL_BOTTOMROW4) ||
           kind == SEL_FREETEXT;
}

// Turns on or renames what the selected kind allows and greys nothing itself. It relies on
// UpdateMenus having greyed these items first; otherwise those of the previous selection would
// stay enabled.
void bySelection(const SCHED& s) {
    switch (s.nSelKind) {
    case SEL_LINE:
        // A line selection without a line leaves the general state as it is.
        if (s.Select_LineNo == -1) return;
        for (UINT id : {CMD_COPYLINES, CMD_INSERTLINE, CMD_CLEARVERT}) enable(id, true);
        text(CMD_DELETE, "&Delete Selected Line(s)");
        text(CMD_CUT, "&Cut Line");
        text(CMD_SHIFTDATES, "Shift Dates for Selected Tasks...");
        for (UINT id : {CMD_TEXTSTYLE, CMD_DATEOFFSET, CMD_GRIDLINE, CMD_CUT, CMD_CLEARHORZ, CMD_CLEARSYMBOLS})
            enable(id, true);
        return;
    case SEL_SYMBOL:
        text(CMD_TEXTSTYLE, "Text &Style/Size");
        enable(CMD_CLEARVERT, true);
        text(CMD_DELETE, "&Delete Selected Symbol(s)");
        for (UINT id : {CMD_DATEOFFSET, CMD_SYMBOLTEXT, CMD_TEXTSTYLE, CMD_CLEARHORZ}) enable(id, true);
        return;
    case SEL_LEGEND:
        text(CMD_DELETE, "&Delete Legend Entry");
        enable(CMD_CUT, true);
        enable(CMD_TEXTSTYLE, true);
        return;
    case SEL_LINEOBJ: text(CMD_DELETE, "&Delete Selected Line"); return;
    case SEL_BOXOBJ: text(CMD_DELETE, "&Delete Selected Box"); return;
    case SEL_CIRCLEOBJ: text(CMD_DELETE, "&Delete Selected Circle"); return;
    case SEL_COLUMN:
        text(CMD_DELETE, "&Delete Selected Column");
        // The new caption also enables the item. When the side has no free column it stays the
        // greyed "Insert Line" set by UpdateMenus.
        if (s.nSelColSide == kLeftSide || s.nSelColSide == kRightSide)
            if (SideHasFreeColumn(s.nSelColSide == kLeftSide ? s.fLeftColWidth : s.fRightColWidth))
                text(CMD_INSERTLINE, "&Insert Column");
        return;
    default:
        if (isTitleOrHeading(s.nSelKind)) enable(CMD_TEXTSTYLE, true);
        return;
    }
}

// Null without a button bar, so callers test the result before using it.
HWND barCombo(int id) { return hwndButtonBar ? GetDlgItem(hwndButtonBar, id) : HWND{}; }

} // namespace

// Shows the selection's typeface and size in the button bar. The style is loaded and the lists are
// filled before the search, which needs both. Selections that carry no text, and the default style
// mode, leave both combos disabled with no entry chosen here.
void UpdateFontCombos() {
    if (bComboUpdateLocked) return;
    if (!bChartLocked || !lpSched) return;
    const SCHED& s = *lpSched;
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    LoadSelectedStyle(s.hwndChart);
    FillFontCombosFromChart();
    const HWND face = barCombo(kFaceComboId), size = barCombo(kSizeComboId);
    const int kind = s.nSelKind;
    if (bDefaultStyleMode || kind < 0 || kind == SEL_LINEOBJ || kind == SEL_BOXOBJ || kind == SEL_CIRCLEOBJ ||
        kind == SEL_COLUMN) {
        if (face) enableBox(face, false);
        if (size) enableBox(size, false);
        return;
    }
    if (face) enableBox(face, true);
    if (size) enableBox(size, true);
    bDefaultStyleMode = 0;
    if (face) {
        // One byte longer than the face buffer and zeroed, so the copy is terminated even if the
        // face fills its buffer.
        char wanted[sizeof szCurStyleFace + 1] = {};
        std::memcpy(wanted, szCurStyleFace, sizeof szCurStyleFace);
        // A start index of -1 searches the whole list from the top. If Arial is missing too, the
        // index stays negative and CB_SETCURSEL clears the selection.
        LRESULT index = boxMessage(face, CB_FINDSTRING, static_cast<WPARAM>(-1), wanted);
        if (index < 0) index = boxMessage(face, CB_FINDSTRING, static_cast<WPARAM>(-1), "Arial");
        boxMessage(face, CB_SETCURSEL, static_cast<WPARAM>(index), nullptr);
    }
    if (size) {
        // Sizes below 3 count as unset. The chart's size is written into the current style itself,
        // not just shown.
        if (CurStyleSize() < 3) CurStyleSize() = s.nChartFontSize;
        const std::string points = std::to_string(CurStyleSize());
        const LRESULT index = boxMessage(size, CB_FINDSTRING, static_cast<WPARAM>(-1), points.c_str());
        boxMessage(size, CB_SETCURSEL, static_cast<WPARAM>(index), nullptr);
    }
    if (bFontFacesLocked) UnlockFontFaceLists();
    if (bFontSizesLocked) UnlockFontSizeTables();
}

void UpdateMenus() {
    ++nUpdateMenusCalls;
    // Set before the chart is tested, so the handle is current even when the rest is skipped.
    hMainMenu = hMenuFull;
    if (!bChartLocked || !lpSched || !lpSched->hwndChart) return;
    const SCHED& s = *lpSched;
    grey(CMD_COPYLINES);
    if (barCombo(kFaceComboId)) UpdateFontCombos();
    symbolSize(s);
    // Three cases: nothing to undo greys the item, a known kind gets its own caption, and an
    // unknown kind is enabled with the text it has.
    if (s.nUndoKind == UNDO_NONE) text(CMD_UNDO, "&Undo", true);
    else if (const char* t = undoText(s.nUndoKind)) text(CMD_UNDO, t);
    else enable(CMD_UNDO, true);
    if (bShowCalcDate) check(CMD_SHOWCALCDATE, true);
    text(CMD_INSERTLINE, "&Insert Line", true);
    grey(CMD_CLEARVERT);
    text(CMD_DELETE, "&Delete", true);
    enable(CMD_SORTBYCOLUMN, s.nSelKind == SEL_COLUMN && s.nSelColSide != -1 && s.nSelColIndex != -1);
    check(CMD_TOOLBAR, bButtonBarShown != 0);
    check(CMD_TASKLINKS, s.bHideTaskLinks == 0);
    check(CMD_GRAPHICSOUTLINE, s.bOutlineGraphics != 0);
    check(CMD_BORDER, s.bHideBorder == 0);
    check(CMD_TOOLBOX, bShowToolbox != 0);
    check(CMD_LINEGUIDES, s.bLineGuides != 0);
    check(CMD_SYMBOLSDATESENS, s.bSymbolsDateSensitive != 0);
    check(CMD_DEPENDENCYMODE, s.bDependencyMode != 0);
    check(CMD_CONNECTORSDATESENS, s.bConnectorsDateSensitive != 0);
    check(CMD_PAGENUMBERS, s.bShowPageNumber != 0);
    check(CMD_FREEZE, s.bFrozen != 0);
    const int pages = ChartPageCount(s);
    // On page 1 of 3, Next and Go To are enabled and Previous is greyed; a chart of one page greys
    // all three.
    enable(CMD_NEXTPAGE, pages > s.nCurPage);
    enable(CMD_PREVPAGE, s.nCurPage > 1);
    enable(CMD_GOTOPAGE, pages > 1);
    text(CMD_TEXTSTYLE, "Text &Style/Size/Color");
    text(CMD_SHIFTDATES, "Shift All Dates...");
    enable(CMD_NEW, true);
    enable(CMD_OPENCHART, true);
    for (UINT id : {CMD_EXPORTMPX, CMD_SYMBOLTEXT, CMD_GRIDLINE}) grey(id);
    enable(CMD_PRINT, true);
    enable(CMD_EXIT, true);
    for (UINT id : {CMD_ZOOM100, CMD_ZOOM75, CMD_ZOOM50, CMD_ZOOM200}) enable(id, true);
    enable(CMD_ZOOMFIT, !s.bFrozen);
    enable(CMD_ZOOM400, !s.bFrozen);
    if (const UINT zoom = zoomItem(s.nZoom)) CheckZoomCommand(s.hwndChart, zoom);
    for (UINT id : {CMD_PAGELAYOUT, CMD_SCHEDULEDETAILS, CMD_CURRENTDATE, CMD_TITLE, CMD_PAGENUMBERS}) enable(id, true);
    enable(CMD_PASTELINE, bPasteHasLines != 0);
    // Has to follow the Text Style caption above, which enabled that item, and come before the
    // selection steps below, which enable some of these again.
    for (UINT id : {CMD_CUT, CMD_CLEARHORZ, CMD_CLEARSYMBOLS, CMD_GRAPHICSOPTIONS, CMD_TEXTSTYLE, CMD_DATEOFFSET})
        grey(id);
    if (!bOleAvailable) grey(CMD_COPYOLE);
    if (s.bEmbedded && !s.bReadOnlySnapshot) {
        // The extra zero byte ends the name even when it fills its field.
        char name[sizeof s.szObjectName + 1] = {};
        std::memcpy(name, s.szObjectName, sizeof s.szObjectName);
        const std::string exit = std::string("E&xit and Return to ") + name;
        text(CMD_EXIT, exit.c_str());
        text(CMD_SAVECHART, "&Copy of Chart");
    } else {
        text(CMD_EXIT, "E&xit");
        text(CMD_SAVECHART, "&Chart");
    }
    // Greyed above; a chart that is unmodified, unnamed and without lines keeps it so.
    if (s.bModified || s.bHasFileName || s.nLastLine > -1) enable(CMD_EXPORTMPX, true);
    if (s.nSelKind == SEL_FREETEXT) {
        text(CMD_DELETE, "&Delete Text Item");
        enable(CMD_CUT, true);
    } else if (s.nSelKind == SEL_GRAPHIC) {
        text(CMD_DELETE, "&Delete Graphic Item");
        enable(CMD_GRAPHICSOPTIONS, true);
    }
    bySelection(s);
    enable(CMD_FREETEXTOPTIONS, s.nSelKind == SEL_FREETEXT && nActiveFreeText > -1);
    // Comes after the selection so that the text tool wins: with a line selected, bySelection has
    // just enabled Cut and Copy Lines, and both are greyed again here.
    if (s.nTool == TOOL_TEXT)
        for (UINT id : {CMD_CUT, CMD_COPYLINES, CMD_DELETE, CMD_PASTELINE, CMD_INSERTLINE, CMD_DATEOFFSET}) grey(id);
    recentFiles();
}

// Calls Windows directly instead of the helpers, so a replay adds nothing to the record, even
// while recording is on. The menu and window handles are those stored in each call and must still
// exist.
void ReplayMenuCalls(const std::vector<MenuCall>& calls) {
    for (const MenuCall& c : calls) {
        switch (c.kind) {
        case MenuCall::Enable: EnableMenuItem(c.menu, c.id, c.flags); break;
        case MenuCall::Check: CheckMenuItem(c.menu, c.id, c.flags); break;
        case MenuCall::Modify: ModifyMenu(c.menu, c.id, c.flags, c.id, c.text.c_str()); break;
        case MenuCall::Delete: DeleteMenu(c.menu, c.id, c.flags); break;
        case MenuCall::Append: AppendMenu(c.menu, c.flags, c.id, c.flags & MF_SEPARATOR ? nullptr : c.text.c_str()); break;
        case MenuCall::Message:
            SendMessage(c.box, c.id, c.wParam, c.text.empty() ? 0 : reinterpret_cast<LPARAM>(c.text.c_str()));
            break;
        case MenuCall::EnableBox: EnableWindow(c.box, c.flags ? TRUE : FALSE); break;
        }
    }
}
