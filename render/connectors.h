// Connector primitives: the vertical connector of a task link and the arrowhead of
// lines. Until the connector painter is built, each call is only logged with its
// arguments (scale factors and size times 1000).
#pragma once

#include "platform/gdi.h"

void DrawVertConnector(HDC hdc, double scaleX, double scaleY, int x1, int y1, int x2, int y2,
                       double size, int bSample, int penKind, int colour, int shape);
void DrawArrowHead(HDC hdc, int fromX, int fromY, int tipX, int tipY, int length, int bFilled);
// The horizontal connectors of one task line (pass 1 of the line painter). Until the
// connector painter is built, each call is only logged: the pane's handle value, the
// line, the sample flag and the line's lSplitX.
void DrawLineConnectors(HWND pane, int line, int bSample);
