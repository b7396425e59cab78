// Reading the holiday file into the holiday list.
#include "core/dates.h"
#include "core/holidays.h"
#include "core/text_line_file.h"
#include "platform/profile.h"

namespace {
constexpr int kHolidayPathChars = 235;
}

void ReadHolidayFile() {
    char path[kHolidayPathChars + 1] = {};
    GetPrivateProfileString("Korbo 4.0", "holidays", "c:\\korbo31", path, sizeof path, "Korbo.Ini");

    nLastHoliday = -1;
    if (!lpHolidays) return;
    TextLineFile file(path);
    if (!file.IsOpen()) return;
    for (int n = 0; n < kMaxHolidays; ++n) {
        if (!file.ReadLine()) break;
        // The first line that is not a date ends the list.
        if (SplitDateText(file.Line()) != 0) break;
        HOLIDAY& h = lpHolidays[nLastHoliday + 1];
        h.nHolYear = dtShared.nYear;
        h.nHolMonth = dtShared.nMonth;
        h.nHolDay = dtShared.nDay;
        ++nLastHoliday;
    }
}
