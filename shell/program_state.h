// The program-wide state of start-up, the frame, the chart windows and the panes, in one
// record that a test re-creates (ResetProgramState). Each field is reached by the name the
// rest of the program uses; those names are references into the one record.
#pragma once

#include "platform/com.h"
#include "platform/base.h"
#include "shell/frame_state.h"

#include <array>
#include <cstdint>

struct Figure;
struct ImpIClassFactory;
struct ImpIDropTarget;

constexpr int kWorkBlockCount = 22;

struct ProgramState {
    // ---- start-up ----
    HINSTANCE hInstance;
    int16_t bFpFault = 0;
    int16_t bDiagBoxes = 0;
    int16_t bEmbeddingSwitch = 0;
    int16_t bUserControl = 1;
    int16_t bWant3dControls = 1;
    int16_t bPrintSwitch = 0;
    int16_t bOleAvailable = 1;
    int16_t bNoNewChart = 0;
    int16_t b3dControls = 0;
    HACCEL hAccelTable;
    HMENU hMenuFull;
    HMENU hMenuInit;
    HMENU hMenuInitFile;
    HMENU hMenuFullFile;
    HMENU hMenuWindow;
    HGLOBAL hSharedText;
    char* lpSharedText = nullptr;
    HWND hwndSymbolMaker;
    int16_t bFileNamePending = 0;
    int16_t nEditTextHeight = 0;

    // ---- the frame ----
    std::array<HGLOBAL, kWorkBlockCount> hWorkBlocks{};
    // The recent-files list was read at the frame's creation (so it may be written back).
    int16_t bRecentFilesRead = 0;
    char szRecentFiles[4][256] = {};
    char szExportFile[256] = {};
    char szMetafileDir[256] = {};
    char szDefaultTemplateDir[256] = {};
    char szSymbolsDir[256] = "c:\\korbo\\symbols";
    char szSavedTitles[3][100] = {};
    char szScratchText[200] = {};
    // The work buffer of the text-token expansion.
    char szTokenBuf[500] = {};
    int16_t nBarTextHeight = 0;
    int16_t bButtonBarShown = 1;
    int16_t nButtonBarHeight = 0;
    int16_t nStatusBarHeight = 0;
    HWND hwndWelcomeBox;
    int16_t nMenuHelpId = 0;
    HGDIOBJ hSystemFont;
    char szListSep[2] = ",";
    char szTimeSep[2] = ":";
    char szDecimalSep[2] = ".";
    char szCurrency[5] = "$";
    char szThousandSep[2] = ",";
    int16_t nNegCurr = 0;
    char szAmText[10] = "am";
    char szPmText[10] = "pm";
    int16_t nIntlMeasure = 0;

    // ---- the dispatcher and the chart windows ----
    int16_t bShowToolbox = 0;
    // The status bar's readout shows the duration box (Show Calculated Date).
    int16_t bShowCalcDate = 0;
    // The horizontal grid dialog edits the chart's defaults (1) or the selected lines (0).
    int16_t bHorzGridChart = 0;
    // The pane painter is painting: the button bar's font boxes are left alone.
    int16_t bComboUpdateLocked = 0;
    // What the status bar shows now: a display mode, 1 the readout boxes, 450 import and
    // 461 sort progress.
    int16_t nStatusLastDrawn = 0;
    // The item counts of the two File popups before any recent file was added; 0 until
    // the first menu update.
    int16_t nFullFileBaseCount = 0;
    int16_t nInitFileBaseCount = 0;
    int16_t bChartCreateOK = 0;
    int16_t bOpenInProgress = 0;
    int16_t bOpeningFile = 0;
    int16_t nNewChartCount = 0;
    HWND hwndActivatingChart;
    int16_t bRestoreCurrentChart = 0;
    HWND hwndChartToRestore;

    // ---- the welcome box ----
    int16_t bWelcomeBoxUp = 0;
    int16_t nWelcomeMouseMoves = 0;
    int16_t nWelcomeTicks = 0;

    // ---- the OLE server ----
    LONG cObjects = 0;
    LONG cLocks = 0;
    int16_t bCreatingEmbedded = 0;
    int16_t bInvisibleInstance = 0;
    int16_t bOleStarted = 0;
    Figure* lpSnapshotFigure = nullptr;
    void* pmkCopySource = nullptr;
    void* lpszCopySourceName = nullptr;
    HWND hwndServerFrame;
    std::array<FORMATETC, 6> rgOfferedFormats{};
    std::array<UINT, 7> aClipFormats{};
    ImpIDropTarget* lpFrameDropTarget = nullptr;
    DVTARGETDEVICE* lpTargetDevice = nullptr;

    // ---- the panes ----
    HWND hwndCurrentPane;
    HWND hwndEditPane;
    int16_t bKeepSelection = 0;
    // The next title-block invalidation covers only the title rectangle.
    int16_t bTitleRectOnly = 0;
    HCURSOR hCursorCurrent;
    int16_t nPaneWidth = 0;
    int16_t nPaneHeight = 0;
    int16_t nLastScrollStepX = 0;
    int16_t nLastScrollStepY = 0;
    // The chart window of the button press a drag began with; 0 none.
    HWND hwndPressChart;
    // The chart cursors loaded at the frame's creation.
    HCURSOR hcurAddCur, hcurAddLin, hcurAddBox, hcurAddCir, hcurSelColumn, hcurColWidth,
        hcurColMove, hcurPasteC, hcurConCur, hcurInsert, hcurPlace, hcurIBeam, hcurCross;
};

extern ProgramState theProgram;

// Creates the record anew and puts the shared globals of the other modules that start-up
// sets (frame, MDI client, folders, pending file, open mode) back to their start values.
void ResetProgramState();

inline HINSTANCE& hInstance = theProgram.hInstance;
inline int16_t& bFpFault = theProgram.bFpFault;
inline int16_t& bDiagBoxes = theProgram.bDiagBoxes;
inline int16_t& bEmbeddingSwitch = theProgram.bEmbeddingSwitch;
inline int16_t& bUserControl = theProgram.bUserControl;
inline int16_t& bWant3dControls = theProgram.bWant3dControls;
inline int16_t& bPrintSwitch = theProgram.bPrintSwitch;
inline int16_t& bOleAvailable = theProgram.bOleAvailable;
inline int16_t& bNoNewChart = theProgram.bNoNewChart;
inline int16_t& b3dControls = theProgram.b3dControls;
inline HACCEL& hAccelTable = theProgram.hAccelTable;
inline HMENU& hMenuFull = theProgram.hMenuFull;
inline HMENU& hMenuInit = theProgram.hMenuInit;
inline HMENU& hMenuInitFile = theProgram.hMenuInitFile;
inline HMENU& hMenuFullFile = theProgram.hMenuFullFile;
inline HMENU& hMenuWindow = theProgram.hMenuWindow;
inline HGLOBAL& hSharedText = theProgram.hSharedText;
inline char*& lpSharedText = theProgram.lpSharedText;
inline HWND& hwndSymbolMaker = theProgram.hwndSymbolMaker;
inline int16_t& bFileNamePending = theProgram.bFileNamePending;
inline int16_t& nEditTextHeight = theProgram.nEditTextHeight;
inline char (&szRecentFiles)[4][256] = theProgram.szRecentFiles;
inline char (&szExportFile)[256] = theProgram.szExportFile;
// The metafile export's path is the one the metafile painter writes to (render/output.h).
extern char szExportPath[260];
inline char (&szMetafileFile)[260] = szExportPath;
inline char (&szMetafileDir)[256] = theProgram.szMetafileDir;
inline char (&szDefaultTemplateDir)[256] = theProgram.szDefaultTemplateDir;
inline char (&szSymbolsDir)[256] = theProgram.szSymbolsDir;
inline char (&szSavedTitles)[3][100] = theProgram.szSavedTitles;
inline char (&szTokenBuf)[500] = theProgram.szTokenBuf;
inline int16_t& nBarTextHeight = theProgram.nBarTextHeight;
inline int16_t& bButtonBarShown = theProgram.bButtonBarShown;
inline int16_t& nButtonBarHeight = theProgram.nButtonBarHeight;
inline int16_t& nStatusBarHeight = theProgram.nStatusBarHeight;
inline HWND& hwndWelcomeBox = theProgram.hwndWelcomeBox;
inline int16_t& nMenuHelpId = theProgram.nMenuHelpId;
inline char (&szListSep)[2] = theProgram.szListSep;
inline char (&szTimeSep)[2] = theProgram.szTimeSep;
inline char (&szDecimalSep)[2] = theProgram.szDecimalSep;
inline char (&szCurrency)[5] = theProgram.szCurrency;
inline char (&szThousandSep)[2] = theProgram.szThousandSep;
inline int16_t& nNegCurr = theProgram.nNegCurr;
inline char (&szAmText)[10] = theProgram.szAmText;
inline char (&szPmText)[10] = theProgram.szPmText;
inline int16_t& nIntlMeasure = theProgram.nIntlMeasure;
// 1 from the frame's creation until the first command (the frame's start-up caption).
inline int16_t& bStartupCaption = bStartupState;
inline int16_t& bShowToolbox = theProgram.bShowToolbox;
inline int16_t& bHorzGridChart = theProgram.bHorzGridChart;
inline int16_t& bShowCalcDate = theProgram.bShowCalcDate;
inline int16_t& bComboUpdateLocked = theProgram.bComboUpdateLocked;
inline int16_t& nStatusLastDrawn = theProgram.nStatusLastDrawn;
inline int16_t& nFullFileBaseCount = theProgram.nFullFileBaseCount;
inline int16_t& nInitFileBaseCount = theProgram.nInitFileBaseCount;
inline int16_t& bChartCreateOK = theProgram.bChartCreateOK;
inline int16_t& bOpenInProgress = theProgram.bOpenInProgress;
inline int16_t& bOpeningFile = theProgram.bOpeningFile;
inline int16_t& nNewChartCount = theProgram.nNewChartCount;
inline HWND& hwndActivatingChart = theProgram.hwndActivatingChart;
inline HWND& hwndActiveChart = theProgram.hwndActivatingChart;
inline int16_t& bRestoreCurrentChart = theProgram.bRestoreCurrentChart;
inline HWND& hwndChartToRestore = theProgram.hwndChartToRestore;
inline int16_t& bWelcomeBoxUp = theProgram.bWelcomeBoxUp;
inline LONG& cObjects = theProgram.cObjects;
inline LONG& cLocks = theProgram.cLocks;
inline int16_t& bCreatingEmbedded = theProgram.bCreatingEmbedded;
inline int16_t& bInvisibleInstance = theProgram.bInvisibleInstance;
inline int16_t& bOleStarted = theProgram.bOleStarted;
inline Figure*& lpSnapshotFigure = theProgram.lpSnapshotFigure;
inline void*& pmkCopySource = theProgram.pmkCopySource;
inline void*& lpszCopySourceName = theProgram.lpszCopySourceName;
inline HWND& hwndServerFrame = theProgram.hwndServerFrame;
inline std::array<FORMATETC, 6>& rgOfferedFormats = theProgram.rgOfferedFormats;
inline HWND& hwndCurrentPane = theProgram.hwndCurrentPane;
inline HWND& hwndEditPane = theProgram.hwndEditPane;
inline int16_t& bKeepSelection = theProgram.bKeepSelection;
inline int16_t& bTitleRectOnly = theProgram.bTitleRectOnly;
inline HCURSOR& hCursorCurrent = theProgram.hCursorCurrent;
inline int16_t& nPaneWidth = theProgram.nPaneWidth;
inline int16_t& nPaneHeight = theProgram.nPaneHeight;
inline int16_t& nLastScrollStepX = theProgram.nLastScrollStepX;
inline int16_t& nLastScrollStepY = theProgram.nLastScrollStepY;

// A box with OK and the caption "Debug Message" (or "debug message" when lowerCaption),
// shown only while the diagnostic boxes are on.
void DiagBox(const char* text, bool lowerCaption = false, HWND owner = HWND{});
