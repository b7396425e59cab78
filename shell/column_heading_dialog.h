// The column heading dialog COLHEAD, owned by the chart window: 1 on OK, 0 on Cancel.
// Until the chart element dialogs are built it answers Cancel without showing anything.
#pragma once

#include "platform/base.h"

int ColumnHeadingDialog(HWND owner);
