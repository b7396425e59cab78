// The column heading dialog COLHEAD of the selected column (nSelHeadSide, nSelHeadColumn),
// owned by `owner`: 1 on OK, 0 on Cancel.
#pragma once

#include "platform/base.h"

int ColumnHeadingDialog(HWND owner);
