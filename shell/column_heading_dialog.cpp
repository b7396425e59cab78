#include "shell/column_heading_dialog.h"

int ColumnHeadingDialog(HWND /*owner*/) {
    return 0;
}
