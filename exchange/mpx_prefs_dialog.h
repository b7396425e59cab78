// The MPX import options (MPXIMPPREFS) and the MPX export options (MPXPREFS): which MPX
// field goes to or comes from each text column, and for the import which date kinds
// become symbols and whether names are indented by outline level. Both write the section
// "MPX Preferences" of Korbo.Ini.
#pragma once

#include "platform/base.h"

#include <cstdint>

// The check states of MPXIMPPREFS: they belong to the program, not to one opening.
struct MpxImportChecks {
    int16_t indent = 1;
    int16_t dates[8] = {}; // Scheduled, Early, Late, Planned, Actual, Start/Finish 1..3
};
extern MpxImportChecks mpxImportChecks;

// The box of each date kind and its start field (the finish field is the next number).
constexpr int kMpxDateKindBoxes[8] = {415, 420, 421, 417, 418, 422, 423, 424};
constexpr int kMpxDateKindStarts[8] = {50, 52, 54, 56, 58, 60, 62, 64};

BOOL MpxImpPrefsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL MpxPrefsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
