/*
 * Carries the program from its entry point to its exit code: window classes and menus first, then
 * the command-line switches, the frame with OLE, the first chart and the message loop. The frame
 * is created with a loaded menu and a registered class, and the switches decide whether OLE and
 * the 3-D controls start at all. Switches are overwritten with blanks as they are found, so the
 * words left for the later file step are the file name and its options. The steps share global
 * handles, flags and one application record.
 */
#include "shell/startup.h"

#include "chartwin/symbol_maker.h"
#include "chartwin/chart_stubs.h"
#include "chartwin/chart_window.h"
#include "chartwin/panes.h"
#include "core/current_chart.h"
#include "core/holidays.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/sched.h"
#include "core/task_lines.h"
#include "exchange/import_options.h"
#include "files/load_dispatcher.h"
#include "files/file_commands.h"
#include "files/template_search.h"
#include "platform/com.h"
#include "ole/data_transfer.h"
#include "ole/server.h"
#include "platform/cursor.h"
#include "platform/fs.h"
#include "platform/gdi.h"
#include "platform/mem.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/win.h"
#include "shell/button_bar_state.h"
#include "shell/calendar_editor.h"
#include "shell/commands.h"
#include "shell/cursors.h"
#include "shell/file_state.h"
#include "shell/frame.h"
#include "shell/frame_state.h"
#include "shell/main_menu.h"
#include "shell/program_state.h"
#include "shell/share_check.h"
#include "shell/status_bar.h"
#include "shell/welcome_box.h"

#include "platform/dlg.h"
#include "platform/mdi.h"
#include "render/text_tokens.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

APPREC* appRec = nullptr;
// Kept here because the quit message is gone by the time FinishProgram returns its code.
int quitCode = 0;

// Six characters long; ParseSwitches blanks exactly six, so the two must change together.
constexpr const char* kDiagWord = "/kwilt";

// Whether `word` (any case) starts at line[i].
bool matchesAt(const std::string& line, size_t i, const char* word) {
    const size_t n = std::strlen(word);
    if (i + n > line.size()) return false;
    // The piece is cut to the word's length, so a match at 0 covers all of it.
    return FindSubstring(line.substr(i, n).c_str(), word) == 0;
}

// Whether the text before a switch's place in an argument is a path into a real folder:
// "/print" in "/home/ann/printouts/plan.kq4" is a folder's name, not a switch. (On the
// system the switches come from, '/' never separated a path, so there it never was.)
bool insidePath(const std::string& arg, size_t at) {
    if (at == 0) return false;
    // With the error code argument a failed lookup gives false instead of throwing. For
    // "plan.kq4/print" the text tested is "plan.kq4"; a plain file is no folder, so the switch
    // counts.
    std::error_code ec;
    return std::filesystem::is_directory(arg.substr(0, at), ec);
}

// Blanks the first occurrence of the switch in the command line; whether there was one.
bool takeSwitch(CommandLine& cmd, const char* word) {
    if (cmd.empty()) return false;
    for (std::string& arg : cmd.args)
        for (size_t i = 0; i < arg.size(); ++i)
            if (matchesAt(arg, i, word) && !insidePath(arg, i)) {
                // Blanks of the same length keep the rest of the argument in place.
                // "plan.kq4/print" becomes the name and six blanks, which commandWords trims.
                arg.replace(i, std::strlen(word), std::strlen(word), ' ');
                return true;
            }
    return false;
}

// The words of the command line: each argument without its surrounding blanks, empty
// ones left out, at most three.
std::vector<std::string> commandWords(const CommandLine& cmd) {
    std::vector<std::string> words;
    for (const std::string& arg : cmd.args) {
        const size_t first = arg.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        const size_t last = arg.find_last_not_of(' ');
        words.push_back(arg.substr(first, last - first + 1));
        if (words.size() == 3) break;
    }
    // Pads with empty words, so callers may index 0 to 2 without checking the size.
    words.resize(3);
    return words;
}

bool startsWithTemplate(const std::string& word) {
    return word.size() >= 9 && matchesAt(word, 0, "/template");
}

// Word 0 is the file name, so the search starts at 1. With two template words both are loaded, the
// second after the first.
void applyTemplateWords(const std::vector<std::string>& words) {
    for (int i = 1; i < 3; ++i)
        if (startsWithTemplate(words[static_cast<size_t>(i)])) ApplyTemplateSwitch(words[static_cast<size_t>(i)]);
}

void cannotOpenBox(const char* text) {
    MessageBox(hwndFrame, text, "Korbo: Cannot Open File", MB_OK | MB_ICONEXCLAMATION);
}

// The import branch: a new chart, then the file imported into it.
void importFromCommandLine(const std::vector<std::string>& words, const char* fullPath, int16_t kind) {
    SendMessage(hwndFrame, WM_COMMAND, CMD_NEW, 0);
    // Set because openCommandLineFile returns false after an import; without it StartupPhase2
    // would make a second, empty chart.
    bNoNewChart = 1;
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return; // no chart was made: nothing to import into
    applyTemplateWords(words);
    // Loading a template works on the chart's data, so the lock and pointer are taken afresh
    // before lpSched is written through.
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    std::memset(lpSched->szFileName, 0, sizeof lpSched->szFileName);
    lstrcpyn(lpSched->szFileName, fullPath, 256);
    bTemplateMode = 0;
    bAskFileName = 0;
    // The open mode and import kind travel in globals, as the load call has no argument for them;
    // they must be set before it.
    nOpenMode = 2; // OPEN_IMPORT
    nImportKind = kind;
    static const struct {
        const char* word;
        int16_t kind;
    } kLayouts[] = {{"/basic", 0},       {"/basic1", 1},      {"/basic2", 2},
                    {"/expanded", 3},    {"/projectcsv", 4},  {"/projectmpx", 5},
                    {"/timelinecsv", 6}, {"/timelinecsvwin", 7}, {"/expanded10", 9}};
    // A layout word in second place overrides the kind taken from the extension. "plan.csv"
    // arrives with 3, and "plan.csv /basic2" changes that to 2. The whole word must match, so
    // "/basic1" is not taken for "/basic", and an unknown word leaves the kind alone.
    for (const auto& l : kLayouts)
        if (lstrcmpi(words[1].c_str(), l.word) == 0) nImportKind = l.kind;
    if (nImportKind >= 0 && nImportKind <= 2) {
        bImportAutoconnect = 1;
        bImportAltSymbols = 1;
    }
    OFSTRUCT of;
    HWND chart = hwndCurrentChart;
    const BOOL ok = LoadFileIntoChart(chart, &of, lpSched->szFileName);
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    if (ok) {
        // The name served the load and is cleared on both outcomes. An imported chart thus counts
        // as having no file of its own, and its title is set after that.
        std::memset(lpSched->szFileName, 0, sizeof lpSched->szFileName);
        lpSched->bHasFileName = 0;
        NormalizeLineCount(1);
        lpSched->nCurPage = 1;
        SetChartWindowTitle(hwndCurrentChart);
    } else {
        cannotOpenBox(fullPath);
        std::memset(lpSched->szFileName, 0, sizeof lpSched->szFileName);
    }
}

// The file named on the command line; whether it was handled.
bool openCommandLineFile(const CommandLine& cmd) {
    // Returns true for a chart file alone. An import also returns false and relies on bNoNewChart,
    // while a false for a bad name lets the caller fall back to a new chart.
    const std::vector<std::string> words = commandWords(cmd);
    if (words[0].empty()) return false;
    OFSTRUCT of;
    // A name, or its full path, that does not fit the 255-character buffers is not
    // opened: cutting it could name another file.
    if (words[0].size() > 255 || OpenFile(words[0].c_str(), &of, OF_PARSE) == HFILE_ERROR ||
        std::strlen(of.szPathName) > 255) {
        cannotOpenBox(words[0].c_str());
        return false;
    }
    const char* full = of.szPathName;
    const size_t len = std::strlen(full);
    // Takes the last three characters without looking for a dot: "/a/plan.csv" has 11, so the
    // pointer moves to 8, at "csv". A shorter path is compared whole.
    const char* ext = full + (len >= 3 ? len - 3 : 0);
    if (lstrcmpi(ext, "kq3") == 0 || lstrcmpi(ext, "kq4") == 0) {
        // The command carries no name, so the path and its flag must be in place before it is
        // sent. SendMessage returns after the command has been handled, which lets the next steps
        // use the chart.
        std::memset(szPendingFile, 0, sizeof szPendingFile);
        lstrcpyn(szPendingFile, full, kPathBufferSize);
        bFileNamePending = 1;
        SendMessage(hwndFrame, WM_COMMAND, CMD_OPENNAMEDFILE, 0);
        // The template words and the chart fields need the chart that was opened.
        LockCurrentChart();
        if (bChartLocked && lpSched) applyTemplateWords(words);
        bTemplateMode = 0;
        bAskFileName = 0;
        bNoNewChart = 1;
        return true;
    }
    if (lstrcmpi(ext, "csv") == 0 || lstrcmpi(ext, "mpx") == 0) {
        importFromCommandLine(words, full, lstrcmpi(ext, "csv") == 0 ? 3 : 5);
        return false;
    }
    return false;
}

} // namespace

// An argument of blanks is not empty here. A line holding nothing but blanked switches therefore
// still reaches openCommandLineFile, which finds no first word and returns false.
bool CommandLine::empty() const {
    for (const std::string& a : args)
        if (!a.empty()) return false;
    return true;
}

APPREC* CurrentAppRec() { return appRec; }

void OnFloatingPointError(int) { bFpFault = 1; }

BOOL APPREC::RegisterFrameClass() {
    // A previous instance is taken to have registered the class already.
    if (m_hPrevInstance) return TRUE;
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FrameWndProc;
    wc.cbWndExtra = 4;
    wc.hInstance = m_hInstance;
    wc.hIcon = LoadIcon(m_hInstance, "KORBO");
    wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    wc.hbrBackground = HBRUSH{GetStockObject(WHITE_BRUSH).id};
    wc.lpszClassName = "KorboFrame";
    return RegisterClass(&wc);
}

BOOL RegisterChildClasses() {
    const HBRUSH white{GetStockObject(WHITE_BRUSH).id};
    const HCURSOR arrow = LoadCursor(HINSTANCE{}, IDC_ARROW);
    struct Row {
        const char* name;
        UINT style;
        WNDPROC proc;
        int extra;
        bool icon;
        bool cursor;
        HBRUSH brush;
        const char* menu;
    };
    // The status class gives a system colour index plus one as its brush, which Windows accepts in
    // place of a brush handle.
    const Row rows[] = {
        {"KorboMain", CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ChartWndProc, 8, true, true, white, nullptr},
        {"Tool1Main", CS_SAVEBITS | CS_DBLCLKS, ToolboxWndProc, 2, false, false, white, nullptr},
        {"KorboGraph", CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, GraphWndProc, 0, false, false, white, nullptr},
        {"StatClass", CS_SAVEBITS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW, StatusWndProc, 0, false, true,
         HBRUSH{static_cast<uint32_t>(COLOR_BTNFACE + 1)}, nullptr},
    };
    for (const Row& r : rows) {
        // A new structure for each row keeps one row's icon or cursor from carrying over to the
        // next.
        WNDCLASS wc;
        wc.style = r.style;
        wc.lpfnWndProc = r.proc;
        wc.cbWndExtra = r.extra;
        wc.hInstance = hInstance;
        if (r.icon) wc.hIcon = LoadIcon(hInstance, "KORBO");
        if (r.cursor) wc.hCursor = arrow;
        wc.hbrBackground = r.brush;
        wc.lpszMenuName = r.menu;
        wc.lpszClassName = r.name;
        if (!RegisterClass(&wc)) return FALSE;
    }
    DiagBox("Creating Symbol Editor Window", true);
    WNDCLASS wc;
    wc.lpfnWndProc = MakeSymWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = arrow;
    wc.hbrBackground = white;
    wc.lpszMenuName = "SYMMENU";
    wc.lpszClassName = "MakeSym";
    if (!RegisterClass(&wc)) return FALSE;
    return RegisterCalEditClass(hInstance);
}

// Must run before the frame is created, which takes hMenuInit. The submenu handles belong to the
// two loaded menus and are valid as long as those are; positions count from 0, so 5 is the sixth
// entry.
void LoadMenus() {
    hMenuFull = LoadMenu(hInstance, "MainMenu");
    hMainMenu = hMenuFull;
    hMenuInit = LoadMenu(hInstance, "InitMenu");
    hMenuInitFile = GetSubMenu(hMenuInit, 0);
    hMenuFullFile = GetSubMenu(hMenuFull, 0);
    hMenuWindow = GetSubMenu(hMenuFull, 5);
}

// Windows destroys the menu attached to a window together with that window, so the frame's current
// menu is skipped and the detached one is freed here. The frame must still exist for GetMenu.
void DestroyUnusedMenus(HWND frame) {
    const HMENU current = GetMenu(frame);
    if (hMenuInit && hMenuInit != current) DestroyMenu(hMenuInit);
    if (hMenuFull && hMenuFull != current) DestroyMenu(hMenuFull);
}

BOOL ParseSwitches(CommandLine& cmd) {
    // Unlike the other switches, this one counts just at the very start of the first argument.
    if (!cmd.empty() && !cmd.args.empty() && cmd.args[0].size() >= 6 && matchesAt(cmd.args[0], 0, kDiagWord)) {
        bDiagBoxes = 1;
        cmd.args[0].replace(0, 6, 6, ' ');
    }
    if (takeSwitch(cmd, "/embedding") || takeSwitch(cmd, "-embedding")) {
        bUserControl = 0;
        bEmbeddingSwitch = 1;
    }
    // An absent switch leaves its flag as it was, so the defaults hold unless the command line
    // changes them.
    if (takeSwitch(cmd, "/no3d")) bWant3dControls = 0;
    if (takeSwitch(cmd, "/print")) bPrintSwitch = 1;
    if (takeSwitch(cmd, "/noole")) bOleAvailable = 0;
    if (takeSwitch(cmd, "/nonew")) bNoNewChart = 1;
    return TRUE;
}

BOOL APPREC::CreateFrameAndInitOle() {
    HWND frame = CreateWindowEx(WS_EX_ACCEPTFILES, "KorboFrame", "Korbo 4.0",
                                WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, HWND{}, hMenuInit,
                                m_hInstance, this);
    // Stored before the null test: if creation fails hwndFrame is null and RunStartup has no
    // window to destroy. If a later OLE step fails, it finds the frame here and destroys it.
    hwndFrame = frame;
    m_hwndFrame = frame;
    hwndServerFrame = frame;
    if (!frame) return FALSE;
    if (bOleAvailable) {
        // The high word must equal 23; a higher one is refused as well.
        if (HIWORD(OleBuildVersion()) != 23) {
            bOleStarted = 0;
            MessageBox(HWND{}, "OLE Version mis-match.\n\nCannot start Korbo.", "Korbo", MB_OK | MB_ICONSTOP);
            return FALSE;
        }
        bOleStarted = 1;
        if (OleInitialize(nullptr) != S_OK) {
            bOleStarted = 0;
            MessageBox(HWND{}, "OLE Cannot Initialize.\n\nCannot start Korbo.", "Korbo", MB_OK | MB_ICONSTOP);
            return FALSE;
        }
        // Noted at once, so that a failure further down still leaves the record knowing that OLE
        // was started.
        m_bOleInitialized = 1;
        RegisterOleFormats();
        UpdateOfferedFormats();
        ImpIClassFactory* factory = NewClassFactory();
        if (!factory) return FALSE;
        factory->AddRef();
        m_lpClassFactory = factory;
        // Multiple use lets this one factory serve repeated requests. The number received is what
        // a later revoke needs.
        if (CoRegisterClassObject(CLSID_KorboChart, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                  &m_dwRegisterClass) != S_OK)
            return FALSE;
        // A missing drop target does not end start-up. The external lock holds a strong reference,
        // which keeps the target connected while it is registered.
        if (ImpIDropTarget* target = NewDropTarget(frame)) {
            theProgram.lpFrameDropTarget = target;
            target->AddRef();
            RegisterDragDrop(frame, target);
            CoLockObjectExternal(target, TRUE, FALSE);
        }
    }
    CheckShareSettings(frame);
    return TRUE;
}

void ApplyTemplateSwitch(const std::string& word) {
    LockCurrentChart();
    if (!bChartLocked || !lpSched) return;
    std::memset(lpSched->szTemplateName, 0, sizeof lpSched->szTemplateName);
    // The name is what follows the nine characters of "/template": "/templateplan" gives "plan",
    // and the bare switch leaves the name empty.
    if (word.size() > 9) lstrcpyn(lpSched->szTemplateName, word.c_str() + 9, 256);
    LoadChartTemplate(HFILE_ERROR);
    NormalizeLineCount(1);
}

BOOL StartupPhase2(int nCmdShow, CommandLine& cmd) {
    hAccelTable = LoadAccelerators(hInstance, "KorboAccel");
    ReadMonthDivisions();
    ReadHolidayFile();
    // Relies on the MDI client being the frame's first child, so the frame must be complete by
    // now.
    hwndMDIClient = GetWindow(hwndFrame, GW_CHILD);
    hSharedText = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10000);
    // A failed allocation is reported but does not stop start-up; lpSharedText is then not set
    // here.
    if (!hSharedText) {
        ShowMessageById(hwndMDIClient, 16, 1);
    } else {
        lpSharedText = static_cast<char*>(GlobalLock(hSharedText));
        lpSharedText[0] = 0;
    }
    nEditTextHeight = 100;
    DiagBox("Creating Symbol Editor Window", true);
    // Position and size all derive from the screen width. With 1000 the window stands at 250, 125
    // and measures 525 by 500. It is created without the visible style and stays hidden.
    const int w = GetSystemMetrics(SM_CXFULLSCREEN);
    hwndSymbolMaker = CreateWindow("MakeSym", "Symbol Maker", WS_POPUP | WS_CAPTION, w / 4, w / 8,
                                   static_cast<int>((w / 2) * 1.05), w / 2, hwndMDIClient, HMENU{},
                                   hInstance, nullptr);
    if (!hAccelTable || !hwndFrame || !hwndMDIClient) return TRUE;
    int show = SW_SHOWMAXIMIZED;
    // The caller's show value is kept for embedding, printing, or when bit 2 is set, as in
    // SW_SHOWMINIMIZED (2). A plain SW_SHOWNORMAL (1) lacks the bit and becomes maximized.
    if (bEmbeddingSwitch || bPrintSwitch || (nCmdShow & 2)) show = nCmdShow;
    ShowWindow(hwndFrame, show);
    UpdateWindow(hwndFrame);
    DiagBox("Reading command line params");
    bool handled = false;
    if (!cmd.empty()) {
        DiagBox("Parsing params");
        handled = openCommandLineFile(cmd);
    }
    if (!handled && !bEmbeddingSwitch && !bNoNewChart) SendMessage(hwndFrame, WM_COMMAND, CMD_NEW, 0);
    return TRUE;
}

BOOL RunStartup(HINSTANCE inst, HINSTANCE prev, CommandLine cmd, int nCmdShow, int* result) {
    *result = 0;
    hInstance = inst;
    // Floating-point faults stay masked: nothing traps, so OnFloatingPointError is not
    // installed as a signal handler.
    SetMessageQueue(96);
    appRec = new (std::nothrow) APPREC(inst, prev, nCmdShow);
    if (!appRec) {
        *result = -1;
        return FALSE;
    }
    SetHandleCount(40);
    hcurWait = LoadCursor(HINSTANCE{}, IDC_WAIT);
    hcurArrow = LoadCursor(HINSTANCE{}, IDC_ARROW);
    ShowChartCursor(hcurWait);
    SetDefaultPalette();
    // Deleting the record runs its OLE shutdown. *result stays 0 on these paths; -1 is kept for
    // the failed allocation above.
    auto fail = [&]() {
        delete appRec;
        appRec = nullptr;
        return FALSE;
    };
    if (!appRec->RegisterFrameClass()) return fail();
    if (!prev && !RegisterChildClasses()) return fail();
    LoadMenus();
    // Has to come before the 3-D controls and OLE, since "/no3d" and "/noole" decide whether they
    // start.
    ParseSwitches(cmd);
    if (bWant3dControls) {
        Ctl3dRegister(inst);
        b3dControls = static_cast<int16_t>(Ctl3dAutoSubclass(inst) ? 1 : 0);
    } else {
        b3dControls = 0;
    }
    if (!appRec->CreateFrameAndInitOle()) {
        // The frame was given the record's pointer at creation, so it is destroyed before the
        // record is deleted.
        if (hwndFrame && IsWindow(hwndFrame)) DestroyWindow(hwndFrame);
        return fail();
    }
    if (bEmbeddingSwitch) nCmdShow = SW_HIDE;
    StartupPhase2(nCmdShow, cmd);
    if (bEmbeddingSwitch && bWelcomeBoxUp)
        for (int i = 0; i < 5; ++i) TickWelcomeBox();
    // Posted, not sent: the command waits in the queue until the message loop runs.
    if (bPrintSwitch) PostMessage(hwndFrame, WM_COMMAND, CMD_PRINTALLANDCLOSE, 0);
    return TRUE;
}

BOOL RunMessageLoop(bool untilIdle) {
    MSG msg;
    for (;;) {
        if (untilIdle) {
            if (!PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) return FALSE;
            // PeekMessage hands out the quit message like any other, whereas GetMessage signals it
            // by returning 0; hence a test of its own.
            if (msg.message == WM_QUIT) {
                quitCode = static_cast<int>(msg.wParam);
                return TRUE;
            }
        } else if (!GetMessage(&msg, HWND{}, 0, 0)) {
            quitCode = msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
            return TRUE;
        }
        // The first taker consumes the message. Accelerators come before the button bar's dialog
        // keys, so they still work while the bar has the focus.
        if (hwndMDIClient && TranslateMDISysAccel(hwndMDIClient, &msg)) continue;
        if (hAccelTable && TranslateAccelerator(hwndFrame, hAccelTable, &msg)) continue;
        if (hwndButtonBar && IsWindow(hwndButtonBar) && IsDialogMessage(hwndButtonBar, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

int QuitCode() { return quitCode; }

int FinishProgram() {
    if (b3dControls) Ctl3dUnregister(hInstance);
    delete appRec;
    appRec = nullptr;
    return quitCode;
}

int WinMain(HINSTANCE inst, HINSTANCE prev, CommandLine cmd, int nCmdShow) {
    int result = 0;
    if (!RunStartup(inst, prev, std::move(cmd), nCmdShow, &result)) return result;
    RunMessageLoop(false);
    return FinishProgram();
}
