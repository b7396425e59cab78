// Start-up and the message loop: the application record, the window classes, the menus,
// the command-line switches, the frame and OLE, the second start-up phase with the first
// chart, and the loop. A test runs start-up up to the loop, then the loop until idle or
// until the quit message, then the end.
#pragma once

#include "platform/base.h"

#include <string>
#include <vector>

struct ImpIClassFactory;

// The application record, one per run.
struct APPREC {
    APPREC(HINSTANCE inst, HINSTANCE prev, int nCmdShow)
        : m_hInstance(inst), m_hPrevInstance(prev), m_nCmdShow(static_cast<int16_t>(nCmdShow)) {}
    // Revokes and releases the OLE registrations and shuts OLE down.
    ~APPREC();
    BOOL RegisterFrameClass();
    BOOL CreateFrameAndInitOle();

    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    int16_t m_nCmdShow;
    HWND m_hwndFrame;
    int16_t m_bOleInitialized = 0;
    ImpIClassFactory* m_lpClassFactory = nullptr;
    DWORD m_dwRegisterClass = 0;
};

// The command line: the program's arguments, one word each (the shell has split them;
// an argument may hold blanks). Switches are blanked in place.
struct CommandLine {
    std::vector<std::string> args;
    bool empty() const;
};

// The record of the running program, null outside a run.
APPREC* CurrentAppRec();

BOOL RegisterChildClasses();
void LoadMenus();
void DestroyUnusedMenus(HWND hwndFrame);
// Finds, blanks and notes the switches; TRUE.
BOOL ParseSwitches(CommandLine& cmd);
// The second start-up phase: accelerators, the holiday tables, the shared text block,
// the Symbol Maker, showing the frame and the first chart. TRUE.
BOOL StartupPhase2(int nCmdShow, CommandLine& cmd);
// Applies a "/template<name>" word to the current chart.
void ApplyTemplateSwitch(const std::string& word);
// The handler of floating-point faults: notes the fault and returns.
void OnFloatingPointError(int);

// WinMain's steps up to the message loop. TRUE: the loop may run. FALSE: start-up ended
// and *result is what WinMain returns.
BOOL RunStartup(HINSTANCE inst, HINSTANCE prev, CommandLine cmd, int nCmdShow, int* result);
// The message loop: until the quit message (TRUE, its code in QuitCode()) or, with
// untilIdle, until no message is ready (FALSE when no quit message came).
BOOL RunMessageLoop(bool untilIdle);
int QuitCode();
// The steps after the loop: the 3-D controls, the application record. The quit code.
int FinishProgram();
// All of it.
int WinMain(HINSTANCE inst, HINSTANCE prev, CommandLine cmd, int nCmdShow);
