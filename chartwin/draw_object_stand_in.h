// The drawing objects' deletion as the Edit commands call it, kept as a recorder until
// the drawing objects' editing is built: each call with its kind (1 line, 2 box,
// 3 circle), index and pane; nothing in the chart changes.
#pragma once

#include "platform/win.h"

#include <vector>

struct DrawObjectDeleteCall {
    int type;
    int index;
    HWND pane;
};
void DeleteDrawObject(int type, int index, HWND pane);
std::vector<DrawObjectDeleteCall>& DrawObjectDeleteCalls();
