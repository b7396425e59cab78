/*
 * Appends each deletion request to one function-local list, which nothing here ever empties.
 */
#include "chartwin/draw_object_stand_in.h"

std::vector<DrawObjectDeleteCall>& DrawObjectDeleteCalls() {
    static std::vector<DrawObjectDeleteCall> calls;
    return calls;
}

void DeleteDrawObject(int type, int index, HWND pane) { DrawObjectDeleteCalls().push_back({type, index, pane}); }
