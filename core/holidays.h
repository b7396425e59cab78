// The program-wide holiday list and month-division table, read from their text files at
// start-up. Neither belongs to a chart: every open chart sees the same tables.
//
// The holiday list is shaded by the painter and edited in place by the holiday calendar
// editor, which appends at the end and closes the gap when it removes an entry; it is
// kept in file order, unsorted, with duplicates, and no value is range-tested. The month
// divisions tell the date headings on which day a month begins when months are aligned
// with the week starting day.
#pragma once

#include "platform/base.h"

#include <cstdint>

// One holiday. A two-digit year stays as written in the file.
struct HOLIDAY {
    int16_t nHolYear;
    int16_t nHolMonth;
    int16_t nHolDay;
};

// The first day of one month: month nDivMonth of nDivYear begins on nDivStartMonth /
// nDivStartDay / nDivStartYear (which may lie in the month or year before).
struct MONTHDIV {
    int16_t nDivYear;
    int16_t nDivMonth;
    int16_t nDivStartYear;
    int16_t nDivStartMonth;
    int16_t nDivStartDay;
};

static_assert(sizeof(HOLIDAY) == 6);
static_assert(sizeof(MONTHDIV) == 10);

constexpr int kMaxHolidays = 300;
constexpr int kMaxMonthDivs = 300;

// The holiday list: entries 0..nLastHoliday are used, -1 none.
extern HGLOBAL hHolidays;
extern HOLIDAY* lpHolidays;
extern int16_t nLastHoliday;
// The month-division table: entries 0..nLastMonthDiv are valid, -1 none.
extern HGLOBAL hMonthDivs;
extern MONTHDIV* lpMonthDivs;
extern int16_t nLastMonthDiv;

// The help folder (INI key `help` of section "Korbo 4.0"), read when the frame is created;
// the month-division file lives in it. Until then it holds the start-up default.
constexpr int kHelpPathChars = 235;
extern char szHelpPath[256];
// Reads the help folder from Korbo.Ini into szHelpPath (at most 235 characters).
void ReadHelpPathSetting();

// Allocates both tables as zero-filled blocks with room for 300 entries each, locked
// until FreeHolidayTables; both start empty (-1). FALSE, with nothing allocated, when
// either block cannot be had; the frame's creation then fails with "Memory Problems".
// A second call while the tables exist does nothing and returns TRUE.
BOOL AllocHolidayTables();
// Frees both tables; they are empty (-1) and gone afterwards.
void FreeHolidayTables();

// Replaces the holiday list by the dates of the holiday file (INI key `holidays`, default
// "c:\korbo31", read anew at every call): one date per line in the user's date order, at
// most 300, ending at the first line that is not a date. A file that is missing, is no
// regular file or cannot be opened leaves the list empty; nothing is reported.
void ReadHolidayFile();

// Fills the month-division table from "monthdiv.txt" in the help folder: one entry per
// line, at most 300, five fields (month, year, start month, start day, start year) split
// at blanks, "/" and ","; a missing field reads 0. A field longer than its width (2, 4, 2,
// 2, 4 characters) empties the whole table after a message box owned by the frame. A
// missing file leaves the table empty without a message.
void ReadMonthDivisions();

// The first entry for a year and month, or null when the table has none.
const MONTHDIV* FindMonthDivision(int year, int month);
