/*
 * Runs the button bar dialog: it places the buttons and boxes, draws the button faces from icons
 * and passes commands on to the frame window. A click does not change a toggle here; the state
 * changes when SetBarButtonState is called, which stores it and redraws the button at once.
 * WM_DRAWITEM reads the same states, so later repaints agree. Icons and the background brush are
 * kept from the dialog's start until WM_DESTROY.
 */
#include "shell/button_bar.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "render/font_lists.h"
#include "shell/button_bar_state.h"
#include "shell/commands.h"
#include "shell/frame_state.h"
#include "shell/program_state.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"

#include <array>
#include <cstdlib>

int16_t bBoldDown = 0, bItalicDown = 0, bLeftDown = 0, bCenterDown = 0, bRightDown = 0;
int nBarButtonRedraws = 0;

namespace {

struct BarButton {
    // Serves both as the control's id in the dialog and as the command posted to the frame.
    UINT id;
    int x;
    const char* up;
    const char* down;
};

// The position in this table fixes the icon slots, two per button. An x step of 20 puts buttons
// edge to edge, and a larger one leaves a gap between groups.
constexpr std::array<BarButton, 16> kButtons = {{
    {CMD_EXIT, 2, "tbexit", "tbexitdn"},
    {CMD_NEW, 30, "tbnew", "tbnewdn"},
    {CMD_OPENCHART, 50, "tbopen", "tbopendn"},
    {CMD_SAVECHART, 70, "tbsave", "tbsavedn"},
    {CMD_PRINT, 101, "tbprint", "tbprintdn"},
    {CMD_PRINTERSETUP, 121, "tbprset", "tbprsetd"},
    {CMD_PAGELAYOUT, 154, "tbpage", "tbpagedn"},
    {CMD_HEADINGS, 173, "headup", "headdn"},
    {CMD_SCHEDULEDETAILS, 193, "tbsched", "tbschedn"},
    {CMD_SHOWSYMBOLMAKER, 226, "tbsym", "tbsymdn"},
    {CMD_BOLD, 258, "boldup1", "bolddn1"},
    {CMD_ITALIC, 278, "tbital", "tbitaldn"},
    {CMD_ALIGNLEFT, 310, "leftup", "leftdn"},
    {CMD_ALIGNCENTER, 330, "centerup", "centerdn"},
    {CMD_ALIGNRIGHT, 350, "rightup", "rightdn"},
    {CMD_DRAGCHART, 382, "ddup", "dddn"},
}};
constexpr const char* kGreyDrag = "ddgray";
constexpr int kButtonWidth = 20;
constexpr int kButtonHeight = 19;

// The icons of the faces, loaded when the bar starts: up and down of each button, then
// the grey drag face.
std::array<HICON, 2 * kButtons.size() + 1> aFaceIcons{};
HBRUSH hbrBarFace;

const BarButton* buttonOf(UINT id) {
    for (const BarButton& b : kButtons)
        if (b.id == id) return &b;
    return nullptr;
}

int16_t* toggleOf(UINT id) {
    switch (id) {
    case CMD_BOLD: return &bBoldDown;
    case CMD_ITALIC: return &bItalicDown;
    case CMD_ALIGNLEFT: return &bLeftDown;
    case CMD_ALIGNCENTER: return &bCenterDown;
    case CMD_ALIGNRIGHT: return &bRightDown;
    default: return nullptr;
    }
}

HICON iconOf(size_t button, bool down) {
    // The up face has the even slot and the down face the odd one: tbprint at index 4 uses slots 8
    // and 9. An empty slot is loaded on demand, so drawing does not depend on loadIcons having
    // run.
    const size_t i = 2 * button + (down ? 1 : 0);
    if (!aFaceIcons[i]) aFaceIcons[i] = LoadIcon(hInstance, down ? kButtons[button].down : kButtons[button].up);
    return aFaceIcons[i];
}

HICON greyDragIcon() {
    HICON& icon = aFaceIcons.back();
    if (!icon) icon = LoadIcon(hInstance, kGreyDrag);
    return icon;
}

// The bar's line height h: the font line of a device context of the bar plus 4.
int barLine(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight + tm.tmExternalLeading + 4;
}

void placeControls(HWND hwnd) {
    const int h = barLine(hwnd);
    // Centres the buttons in one and a quarter line heights, less one pixel: h = 20 gives (25 -
    // 19) / 2 - 1 = 2. A small font would give a negative top, hence the clamp.
    int top = (h + h / 4 - kButtonHeight) / 2 - 1;
    if (top < 0) top = 0;
    for (const BarButton& b : kButtons)
        if (HWND button = GetDlgItem(hwnd, static_cast<int>(b.id)))
            MoveWindow(button, b.x, top, kButtonWidth, kButtonHeight, FALSE);
    // For a combo box the height of 90 includes the list that drops down.
    if (HWND face = GetDlgItem(hwnd, kFaceComboId)) MoveWindow(face, 414, 1, 160, 90, FALSE);
    if (HWND size = GetDlgItem(hwnd, kSizeComboId)) MoveWindow(size, 581, 1, 55, 90, FALSE);
}

void loadIcons() {
    for (size_t i = 0; i < kButtons.size(); ++i) {
        iconOf(i, false);
        iconOf(i, true);
    }
    greyDragIcon();
}

void destroyIcons() {
    for (HICON& icon : aFaceIcons) {
        if (icon) DestroyIcon(icon);
        // An emptied slot is loaded again by iconOf if the bar is opened once more.
        icon = HICON{};
    }
}

} // namespace

void DrawBarButton(HDC hdc, BOOL bUp, int id) {
    const UINT command = static_cast<UINT>(std::abs(id));
    nMenuHelpId = static_cast<int16_t>(command);
    const BarButton* b = buttonOf(command);
    if (b) {
        const auto index = static_cast<size_t>(b - kButtons.data());
        // Without OLE the drag button shows its grey face whether up or down.
        const bool grey = command == CMD_DRAGCHART && !bOleAvailable;
        const HICON icon = grey ? greyDragIcon() : iconOf(index, !bUp);
        DrawIcon(hdc, 0, 0, icon);
        NoteBarFace(command, grey ? kGreyDrag : bUp ? b->up : b->down);
    }
    if (!bUp && id > 0) {
        nStatusMode = kStatusMenuHelp;
        InvalidateStatusBar();
    }
}

void SetBarButtonState(UINT nCommand, BOOL bDown) {
    if (int16_t* state = toggleOf(nCommand)) {
        // Compares truth values, so any nonzero state counts as pressed. Returning here saves a
        // redraw when nothing changes.
        if ((*state != 0) == (bDown != 0)) return;
        *state = static_cast<int16_t>(bDown ? 1 : 0);
    }
    // The state is already stored at this point, so a bar created later paints its toggles
    // correctly.
    if (!hwndButtonBar || !IsWindow(hwndButtonBar)) return;
    const HWND button = GetDlgItem(hwndButtonBar, static_cast<int>(nCommand));
    if (!button) return;
    HDC dc = GetDC(button);
    // The negative id keeps a change made by the program from putting help text in the status bar.
    DrawBarButton(dc, bDown ? FALSE : TRUE, -static_cast<int>(nCommand));
    ReleaseDC(button, dc);
    ++nBarButtonRedraws;
}

BOOL ModelessBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        // Comes before the boxes are filled, because that call is given no window.
        hwndButtonBar = hwnd;
        placeControls(hwnd);
        FillFontCombosFromCurrent();
        loadIcons();
        if (!hbrBarFace) hbrBarFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        return TRUE;
    case WM_CTLCOLOR:
        if (HIHALF(lParam) == CTLCOLOR_DLG) {
            // Colour messages can arrive before the brush has been made in WM_INITDIALOG, so it is
            // made here if needed.
            if (!hbrBarFace) hbrBarFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            SetBkColor(HDC{static_cast<uint32_t>(wParam)}, GetSysColor(COLOR_BTNFACE));
            return static_cast<BOOL>(hbrBarFace.id);
        }
        return FALSE;
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!dis) return FALSE;
        const int id = static_cast<int>(dis->CtlID);
        // This is the moment of pressing, as opposed to a repaint while held, so the positive id
        // is passed and the help text appears.
        if ((dis->itemAction & ODA_SELECT) && (dis->itemState & ODS_SELECTED)) {
            DrawBarButton(dis->hDC, FALSE, id);
            return TRUE;
        }
        // A repaint while the button is held keeps it down (without touching the status
        // bar again), as does a pressed toggle.
        const int16_t* state = toggleOf(dis->CtlID);
        if ((dis->itemState & ODS_SELECTED) || (state && *state)) DrawBarButton(dis->hDC, FALSE, -id);
        else DrawBarButton(dis->hDC, TRUE, id);
        return TRUE;
    }
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        const UINT code = HIHALF(lParam);
        const bool change = code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
        // Changes in the two boxes are sent, so the frame has dealt with them before the box goes
        // on. The rest is posted and handled after the control's own message is finished.
        if (id == static_cast<UINT>(kFaceComboId) && change)
            SendMessage(hwndFrame, WM_COMMAND, CMD_FONTNAME, 0);
        else if (id == static_cast<UINT>(kSizeComboId) && change)
            SendMessage(hwndFrame, WM_COMMAND, CMD_FONTSIZE, 0);
        else
            PostMessage(hwndFrame, WM_COMMAND, id, 0);
        return TRUE;
    }
    case WM_DESTROY:
        destroyIcons();
        if (hbrBarFace) DeleteObject(hbrBarFace);
        hbrBarFace = HBRUSH{};
        // Leaves the handle alone if it already belongs to another bar.
        if (hwndButtonBar == hwnd) hwndButtonBar = HWND{};
        return TRUE;
    default:
        return FALSE;
    }
}
