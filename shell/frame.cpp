/*
 * Runs the program's main MDI window from creation to shutdown. FrameWndProc receives the
 * messages; WM_CREATE goes through onCreate, which allocates the work blocks, creates the child
 * windows and calls InitFrameWindow for cursors, fonts and settings. Sizing goes through
 * layoutChildren, and changes to the printer or the Windows settings refresh the matching globals
 * and repaint the current chart. Closing first asks the charts to go, and WM_DESTROY hands over to
 * FrameShutdown, which releases the global handles and ends the message loop. Most state is shared
 * through globals, so the order of the creation steps matters.
 */
#include "shell/frame.h"

#include "chartwin/panes.h"
#include "core/current_chart.h"
#include "core/font_tables.h"
#include "core/holidays.h"
#include "core/messages.h"
#include "core/sched.h"
#include "exchange/print_setup.h"
#include "exchange/printer_setup.h"
#include "platform/cursor.h"
#include "platform/dlg.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/mem.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "render/font_lists.h"
#include "render/invalidate.h"
#include "render/output.h"
#include "render/pens.h"
#include "render/redo_flags.h"
#include "render/style_transfer.h"
#include "shell/button_bar.h"
#include "shell/button_bar_state.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/dispatcher.h"
#include "shell/dropped_files.h"
#include "shell/file_state.h"
#include "shell/frame_state.h"
#include "shell/intl.h"
#include "shell/program_state.h"
#include "shell/recent_files.h"
#include "shell/startup.h"
#include "shell/status_bar.h"
#include "shell/status_notice.h"
#include "shell/welcome_box.h"

#include <cstring>

namespace {

constexpr UINT kNcMButtonDblClk = 0x00A9;

// Sizes in bytes, matched by index to theProgram.hWorkBlocks; the allocation loop relies on there
// being 20 entries.
constexpr DWORD kBlockBytes[20] = {256, 256, 256, 256, 256, 256, 256, 256, 256, 256,
                                   256, 256, 256, 256, 256, 256, 500, 100, 100, 100};

// Frees every work block that exists and clears its handle, so nothing is freed twice.
void freeWorkBlocks() {
    for (HGLOBAL& h : theProgram.hWorkBlocks)
        if (h) {
            GlobalUnlock(h);
            GlobalFree(h);
            h = HGLOBAL{};
        }
    FreeHolidayTables();
}

// Allocates and locks the 22 work blocks; FALSE when any is missing.
bool allocWorkBlocks() {
    // A failure is recorded but does not stop the loop, so each handle slot is written and
    // freeWorkBlocks can then release whatever was obtained.
    bool ok = true;
    for (size_t i = 0; i < 20; ++i) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBlockBytes[i]);
        if (h) GlobalLock(h);
        theProgram.hWorkBlocks[i] = h;
        ok = ok && h;
    }
    // Blocks 21 and 22: the month-division and holiday tables.
    ok = AllocHolidayTables() && ok;
    return ok;
}

// Returns the pixel height of one line of the system font, including the gap between lines.
// avgWidth may be null when the character width is not wanted. The old font goes back into the DC
// before the DC is released.
int16_t frameFontLine(HWND hwnd, int16_t* avgWidth) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    if (avgWidth) *avgWidth = static_cast<int16_t>(tm.tmAveCharWidth);
    return static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading);
}

// size counts the terminating zero, so a size of 2 keeps one character and a size of 5 keeps four.
void readIntlText(const char* key, const char* def, char* buf, int size) {
    GetProfileString("intl", key, def, buf, size);
}

LRESULT onCreate(HWND hwnd, const CREATESTRUCT* cs) {
    hwndFrame = hwnd;
    // Set before the child windows exist, because layoutChildren derives both bar heights from it.
    nBarTextHeight = static_cast<int16_t>(frameFontLine(hwnd, nullptr) + 4);
    const HCURSOR before = ShowChartCursor(hcurWait);
    const char* welcome = bEmbeddingSwitch ? "WELCOMEBOXOLE" : bPrintSwitch ? "WELCOMEBOXPRINT" : "WELCOMEBOX";
    hwndWelcomeBox = CreateDialog(hInstance, welcome, hwnd, WelcomeBoxDlgProc);
    if (hwndWelcomeBox) BringWindowToTop(hwndWelcomeBox);
    // The later steps rely on these blocks, so a shortage ends creation here: whatever was
    // obtained is freed, the message is shown, the cursor is put back, and -1 makes Windows
    // abandon the window.
    if (!allocWorkBlocks()) {
        freeWorkBlocks();
        ShowMessageById(hwnd, 16, 1);
        for (int i = 0; i < 5; ++i) TickWelcomeBox();
        ShowChartCursor(before);
        return -1;
    }
    // The client keeps its list of open charts in hWindowMenu and numbers the chart windows from
    // 9000 upwards, so other menu commands must stay below that range. The client starts with no
    // size and gets one from layoutChildren.
    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = hMenuInitFile;
    ccs.idFirstChild = 9000;
    hwndMDIClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, hwnd,
                                 HMENU{1}, hInstance, &ccs);
    InitFrameWindow(hwnd, cs);
    hwndStatusBar = CreateWindow("StatClass", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, hwnd,
                                 HMENU{}, hInstance, nullptr);
    hwndButtonBar = CreateDialog(hInstance, "MODELESSBOX", hwnd, ModelessBoxDlgProc);
    ReadRecentFiles();
    ShowChartCursor(before);
    return DefFrameProc(hwnd, HWND{}, WM_CREATE, 0, reinterpret_cast<LPARAM>(cs));
}

// Stacks the button bar, the MDI client and the status bar. With a text height of 20 the button
// bar is 25 and the status bar 26 high, so a bottom of 400 leaves the client 349. The handles are
// tested because a size message can arrive before the children are created.
void layoutChildren(int left, int top, int width, int bottom) {
    nButtonBarHeight = static_cast<int16_t>(nBarTextHeight + nBarTextHeight / 4);
    nStatusBarHeight = static_cast<int16_t>(nBarTextHeight + nBarTextHeight / 3);
    // A hidden bar keeps its window but gets no height, which gives its space to the MDI client.
    if (!bButtonBarShown) nButtonBarHeight = 0;
    if (hwndMDIClient)
        MoveWindow(hwndMDIClient, left, top + nButtonBarHeight, width,
                   (bottom - nStatusBarHeight) - (top + nButtonBarHeight), TRUE);
    if (hwndStatusBar) MoveWindow(hwndStatusBar, 0, bottom - nStatusBarHeight, width, nStatusBarHeight, TRUE);
    if (hwndButtonBar) MoveWindow(hwndButtonBar, 0, 0, width, nButtonBarHeight, TRUE);
    if (hwndStatusBar) InvalidateRect(hwndStatusBar, nullptr, TRUE);
}

// Whether the MDI client still has a chart window.
bool anyChartLeft() { return hwndMDIClient && GetWindow(hwndMDIClient, GW_CHILD); }

// Rebuilds the printer's font lists after a change of printer settings, then refreshes the font
// boxes and repaints. With no chart to lock it returns at once and the lists stay as they are.
void onDevModeChange() {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    const HCURSOR before = ShowChartCursor(hcurWait);
    const int16_t kind = nOutputKind;
    // The output kind is switched to the printer for the rebuild and put back afterwards, so the
    // rest of the program goes on with the kind it had.
    nOutputKind = OUT_PRINTER;
    LockFontSizeTables();
    LockFontFaceLists();
    BuildFontLists();
    UnlockFontSizeTables();
    UnlockFontFaceLists();
    nOutputKind = kind;
    std::memset(szCurStyleFace, 0, sizeof szCurStyleFace);
    // The chart's own font is put into the transfer fields first, since the font boxes are filled
    // from the current style.
    lstrcpyn(szCurStyleFace, lpSched->szChartFont, static_cast<int>(sizeof szCurStyleFace));
    CurStyleSize() = lpSched->nChartFontSize;
    FillFontCombosFromCurrent();
    ShowChartCursor(before);
    // The flags are raised before the chart is invalidated, so that the repaint finds them set.
    bRelayoutLines = bGridStale = bHeadingsDirty = 1;
    InvalidateChart();
}

} // namespace

void ReadIntlSettings() {
    nIntlDate = static_cast<int16_t>(GetProfileInt("intl", "idate", 0));
    readIntlText("sdate", "/", szIntlDateSep, 2);
    readIntlText("sList", ",", szListSep, 2);
    readIntlText("sTime", ":", szTimeSep, 2);
    readIntlText("sDecimal", ".", szDecimalSep, 2);
    readIntlText("sCurrency", "$", szCurrency, 5);
    readIntlText("sThousand", ",", szThousandSep, 2);
    nNegCurr = static_cast<int16_t>(GetProfileInt("intl", "iNegCurr", 0));
    std::memset(szAmText, 0, sizeof szAmText);
    readIntlText("s1159", "am", szAmText, 8);
    // The default passed to the profile call covers a missing entry; this test covers an entry
    // that is present but empty.
    if (!szAmText[0]) std::strcpy(szAmText, "am");
    std::memset(szPmText, 0, sizeof szPmText);
    readIntlText("s2359", "pm", szPmText, 8);
    if (!szPmText[0]) std::strcpy(szPmText, "pm");
    // The sense is turned round: Windows uses 0 for metric, which is stored here as 1, while a
    // missing entry counts as 1 and is stored as 0.
    nIntlMeasure = GetProfileInt("intl", "iMeasure", 1) == 0 ? 1 : 0;
}

// Prepares brushes, cursors, printer data, font lists and regional settings, announcing its stages
// through DiagBox. onCreate calls it after making the MDI client and before the status and button
// bars.
void InitFrameWindow(HWND hwnd, const CREATESTRUCT* cs) {
    DiagBox("Creating Main Window");
    ReadFolderSettings();
    fPrintScaleX = fPrintScaleY = 1.0f;
    DiagBox("Creating Edit Brush");
    hbrEditBack = CreateSolidBrush(RGB(255, 255, 255));
    std::memset(theProgram.szScratchText, 0, sizeof theProgram.szScratchText);
    DiagBox("Making Pens");
    theProgram.hSystemFont = GetStockObject(SYSTEM_FONT);
    hcurWait = LoadCursor(HINSTANCE{}, IDC_WAIT);
    ShowChartCursor(hcurWait);
    ProgramState& p = theProgram;
    p.hcurAddCur = LoadCursor(hInstance, "addcur");
    p.hcurAddLin = LoadCursor(hInstance, "addlin");
    p.hcurAddBox = LoadCursor(hInstance, "addbox");
    p.hcurAddCir = LoadCursor(hInstance, "addcir");
    p.hcurSelColumn = LoadCursor(hInstance, "selcolumn");
    p.hcurColWidth = LoadCursor(hInstance, "colwidth");
    p.hcurColMove = LoadCursor(hInstance, "colmove");
    p.hcurPasteC = LoadCursor(hInstance, "pastec");
    p.hcurConCur = LoadCursor(hInstance, "concur");
    p.hcurInsert = LoadCursor(hInstance, "insert");
    p.hcurPlace = LoadCursor(hInstance, "place");
    hcurArrow = LoadCursor(HINSTANCE{}, IDC_ARROW);
    p.hcurIBeam = LoadCursor(HINSTANCE{}, IDC_IBEAM);
    p.hcurCross = LoadCursor(HINSTANCE{}, IDC_CROSS);
    ResetDrawingCaches();
    SetWindowText(hwnd, "Korbo (untitled) - no chart open");
    bStartupCaption = 1;
    DiagBox("Making more screen pens");
    GetDefaultPrinter(hwnd);
    DiagBox("Getting info about printer");
    // Cleared ahead of both font passes and tested after them, so message 52 appears at most once.
    bFontLimitHit = 0;
    // BuildFontLists runs once for the screen and once for the printer, with nOutputKind set
    // before each run. The kind ends as OUT_SCREEN, the state the program starts in.
    nOutputKind = OUT_SCREEN;
    (void)cs;
    DiagBox("Getting Screen Fonts");
    BuildFontLists();
    nOutputKind = OUT_PRINTER;
    DiagBox("Getting Printer Fonts");
    BuildFontLists();
    if (bFontFacesLocked) UnlockFontFaceLists();
    if (bFontSizesLocked) UnlockFontSizeTables();
    nOutputKind = OUT_SCREEN;
    if (bFontLimitHit) ShowMessageById(hwnd, 52, 1);
    DiagBox("Reading in file");
    bAskFileName = 1;
    int16_t width = 0;
    // One scroll step is a text line vertically and an average character horizontally.
    nScrollStepY = frameFontLine(hwnd, &width);
    nScrollStepX = width;
    std::memset(theProgram.szScratchText, 0, sizeof theProgram.szScratchText);
    DiagBox("Reading WIN.INI");
    ReadIntlSettings();
}

// Frees what the frame's creation and later work left in the globals. Handles are cleared once
// released, so code that tests them afterwards finds nothing to free. The system font is a stock
// object and is dropped without being deleted.
void FrameShutdown() {
    theProgram.hSystemFont = HGDIOBJ{};
    if (hSharedText) {
        GlobalUnlock(hSharedText);
        GlobalFree(hSharedText);
        hSharedText = HGLOBAL{};
        lpSharedText = nullptr;
    }
    FreeFontFaceLists();
    FreeFontSizeTables();
    if (hClipRegion) {
        DeleteObject(hClipRegion);
        hClipRegion = HRGN{};
    }
    WriteRecentFiles();
    if (hPrinterDevMode) {
        GlobalFree(hPrinterDevMode);
        hPrinterDevMode = HGLOBAL{};
    }
    if (hPrinterDevNames) {
        GlobalFree(hPrinterDevNames);
        hPrinterDevNames = HGLOBAL{};
    }
    freeWorkBlocks();
    theProgram.lpTargetDevice = nullptr;
    DeleteChartPensAndBrushes();
}

void CloseAllCharts() {
    // The search starts again at the first child on each pass, because the window just destroyed
    // has left the list.
    for (;;) {
        HWND child = hwndMDIClient ? GetWindow(hwndMDIClient, GW_CHILD) : HWND{};
        while (child && GetWindow(child, GW_OWNER)) child = GetWindow(child, GW_HWNDNEXT);
        if (!child) return;
        SendMessage(hwndMDIClient, WM_MDIACTIVATE, child.id, 0);
        const LRESULT active = SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0);
        // The high half of the answer is the maximised flag. A chart that is not maximised is
        // restored, so an icon opens up before it is asked to close.
        if (!HIHALF(active)) SendMessage(hwndMDIClient, WM_MDIRESTORE, LOHALF(active), 0);
        if (!SendMessage(child, WM_QUERYENDSESSION, 0, 0)) return;
        SendMessage(hwndMDIClient, WM_MDIDESTROY, child.id, 0);
    }
}

LRESULT FrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The creation parameter is kept in the window's extra bytes at offset 0, so the window
        // class must reserve room for it.
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return DefFrameProc(hwnd, HWND{}, msg, wParam, lParam);
    }
    case WM_CREATE:
        return onCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SIZE:
        // The message stops here, because DefFrameProc would stretch the MDI client over the whole
        // frame and cover both bars.
        layoutChildren(0, 0, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return 0;
    case WM_FRAMELAYOUT: {
        RECT r;
        GetClientRect(hwnd, &r);
        layoutChildren(r.left, r.top, r.right - r.left, r.bottom);
        return 0;
    }
    case WM_COMMAND:
        DoCommand(hwnd, wParam, lParam);
        // The command is passed on even after DoCommand, since DefFrameProc handles the MDI
        // choices such as picking a chart from the window list.
        return DefFrameProc(hwnd, hwndMDIClient, msg, wParam, lParam);
    case WM_MENUSELECT:
        nMenuHelpId = static_cast<int16_t>(LOWORD(wParam));
        nStatusMode = kStatusMenuHelp;
        if (hwndStatusBar) InvalidateRect(hwndStatusBar, nullptr, TRUE);
        return 0;
    case WM_DROPFILES:
        OpenDroppedFiles(wParam);
        return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        // SendMessage returns after the close command has run, so a chart still present means that
        // one refused. Returning 0 then keeps the frame open or turns down the end of the session.
        SendMessage(hwnd, WM_COMMAND, CMD_CLOSEALL, 0);
        if (anyChartLeft()) return 0;
        return DefFrameProc(hwnd, hwndMDIClient, msg, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        // A maximised chart shows its system box at the left end of the frame's menu bar, and a
        // double-click there closes the chart. The mouse position arrives in screen coordinates;
        // with SM_CXSIZE at 18, client positions up to 19 count as the box.
        if (wParam == static_cast<WPARAM>(HTMENU)) {
            BOOL maximized = FALSE;
            HWND active = IsActiveChartMaximized(&maximized);
            if (active && maximized) {
                POINT pt = MAKEPOINT(lParam);
                ScreenToClient(hwnd, &pt);
                if (pt.x <= GetSystemMetrics(SM_CXSIZE) + 1 && SendMessage(active, WM_QUERYENDSESSION, 0, 0))
                    SendMessage(hwndMDIClient, WM_MDIDESTROY, active.id, 0);
            }
        }
        return 0;
    case WM_NCRBUTTONDBLCLK:
    case kNcMButtonDblClk:
        return 0;
    case WM_SYSCOLORCHANGE:
        if (b3dControls) Ctl3dColorChange();
        return 0;
    case WM_WININICHANGE: {
        const int16_t measure = nIntlMeasure;
        const int16_t date = nIntlDate;
        ReadIntlSettings();
        // The settings are re-read in full, but a repaint follows only a change of measurement
        // system or date order.
        if (measure != nIntlMeasure || date != nIntlDate) {
            LockCurrentChart();
            InvalidateChart();
        }
        return 0;
    }
    case WM_DEVMODECHANGE:
        onDevModeChange();
        return 0;
    case WM_DESTROY:
        DestroyUnusedMenus(hwnd);
        FrameShutdown();
        bChartLocked = 0;
        PostQuitMessage(0);
        return 0;
    default:
        return DefFrameProc(hwnd, hwndMDIClient, msg, wParam, lParam);
    }
}
