// The print commands of the dispatcher: Print (155), Print All (193), the print-all-and-
// close command that start-up posts for /print (3003) and Printer Setup (166). Each does
// nothing when there is no chart window.
#pragma once

#include "shell/commands.h"

// "&Print...": the Print dialog, then the job; custom factors hold for that job only.
void PrintCommand();
// "Print &All": every chart window of the MDI client, all pages, on the kept printer.
void PrintAllCommand();
// CMD_PRINTALLANDCLOSE (3003, posted at start-up for /print): all pages of the current
// chart on the kept printer, then WM_CLOSE to the frame.
void PrintAllAndCloseCommand();
// "P&rinter Setup...".
void PrinterSetupCommand();
