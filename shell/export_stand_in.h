// The data export's entry as the File menu calls it, kept as a recorder until the export
// driver is built: the kind asked for and each call's window.
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <vector>

enum ExportKind : int16_t {
    EXP_BASIC = 0,
    EXP_BASIC_OPT1 = 1,
    EXP_BASIC_OPT12 = 2,
    EXP_EXPANDED = 3,
    EXP_MPX = 4,
    EXP_EXPANDED10 = 5,
};

// The export kind of the next ExportDataFile.
inline int16_t nExportKind = EXP_BASIC;

struct ExportDataCall {
    int16_t kind;
    HWND hwnd;
};
// Records the call (with nExportKind) and writes nothing. 1.
int ExportDataFile(HINSTANCE instance, HWND hwnd);
std::vector<ExportDataCall>& ExportDataCalls();
