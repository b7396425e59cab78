// The inverted feedback of a selected column. Until the selection code draws it, each
// call is recorded (pane, side, column) so that the invalidators' use of it can be seen.
#pragma once

#include "platform/base.h"

#include <vector>

struct InvertColumnCall {
    HWND pane;
    int side;
    int column;
};
inline std::vector<InvertColumnCall> aInvertColumnCalls;

inline void InvertColumnBody(HWND pane, int side, int column) {
    aInvertColumnCalls.push_back({pane, side, column});
}
inline void InvertColumnHeading(HWND pane, int side, int column) {
    InvertColumnBody(pane, side, column);
}
