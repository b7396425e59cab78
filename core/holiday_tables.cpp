// The holiday list and month-division table, and the help folder they are read from.
#include "core/holidays.h"

#include "platform/mem.h"
#include "platform/profile.h"

#include <cstring>

HGLOBAL hHolidays;
HOLIDAY* lpHolidays = nullptr;
int16_t nLastHoliday = -1;
HGLOBAL hMonthDivs;
MONTHDIV* lpMonthDivs = nullptr;
int16_t nLastMonthDiv = -1;

namespace {
constexpr const char* kDefaultHelpPath = "c:\\korbo\\system\\korbov3.hlp";
}

char szHelpPath[256] = "c:\\korbo\\system\\korbov3.hlp";

void ReadHelpPathSetting() {
    // The 236 bytes passed, 235 characters and the terminating zero, fit the 256 of szHelpPath.
    GetPrivateProfileString("Korbo 4.0", "help", kDefaultHelpPath, szHelpPath, kHelpPathChars + 1,
                            "Korbo.Ini");
}

BOOL AllocHolidayTables() {
    if (lpHolidays && lpMonthDivs) return TRUE;
    // With just one of the two tables present, it is freed first, so that its handle is not lost
    // when both are allocated anew.
    FreeHolidayTables();
    HGLOBAL holidays = GlobalAlloc(GHND, kMaxHolidays * sizeof(HOLIDAY));
    // Tried only after the first block was had, so a failure can leave just the holiday block to
    // free.
    HGLOBAL monthDivs = holidays ? GlobalAlloc(GHND, kMaxMonthDivs * sizeof(MONTHDIV)) : HGLOBAL{};
    if (!holidays || !monthDivs) {
        if (holidays) GlobalFree(holidays);
        return FALSE;
    }
    hHolidays = holidays;
    hMonthDivs = monthDivs;
    lpHolidays = static_cast<HOLIDAY*>(GlobalLock(hHolidays));
    lpMonthDivs = static_cast<MONTHDIV*>(GlobalLock(hMonthDivs));
    nLastHoliday = -1;
    nLastMonthDiv = -1;
    return TRUE;
}

void FreeHolidayTables() {
    if (hHolidays) GlobalFree(hHolidays);
    if (hMonthDivs) GlobalFree(hMonthDivs);
    // Cleared handles and pointers make a second call free nothing and let AllocHolidayTables
    // allocate again.
    hHolidays = HGLOBAL{};
    hMonthDivs = HGLOBAL{};
    lpHolidays = nullptr;
    lpMonthDivs = nullptr;
    nLastHoliday = -1;
    nLastMonthDiv = -1;
}
