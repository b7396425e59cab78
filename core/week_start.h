// The first day of the week as the weekly headings and the month alignment read it.
#pragma once

#include "core/sched.h"

// Sets nWeekStartIndex (0 Monday ... 6 Sunday) from the stored nWeekStartDay (1 Sunday ...
// 7 Saturday): 6 for 1, nWeekStartDay - 2 for 2 to 7, 0 (Monday) for any other value.
// Called wherever a chart's settings arrive (a chart or template read, new-chart
// defaults) and by the Schedule dates dialog's OK.
void SetWeekStartIndex(SCHED& s);
