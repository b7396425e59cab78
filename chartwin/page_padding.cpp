#include "chartwin/page_padding.h"

#include "core/chart_blocks.h"
#include "core/current_chart.h"
#include "core/page_count.h"
#include "core/sched.h"
#include "core/task_lines.h"

int nAddNewPageCalls = 0;

void AddNewPage() { ++nAddNewPageCalls; }
