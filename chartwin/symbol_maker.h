// The Symbol Maker: one program-wide window (class MakeSym) in which custom symbol
// outlines are drawn as points on a 41 x 41 grid, grouped into figures, and kept in
// symbol outline files (sym) that the chart's symbols name and draw.
#pragma once

#include "platform/gdi.h"
#include "platform/win.h"
#include "render/symbol_outline.h"

#include <array>
#include <cstdint>

// The editor's state, program-wide.
struct SymbolMakerState {
    std::array<OutlinePoint, kMaxOutlinePoints> aOutlinePoints{}; // file form: negative = figure start
    int16_t nOutlinePoints = 0;
    int16_t bOutlineModified = 0;
    int16_t bAddPointsMode = 1;
    int16_t bMovePointsMode = 0;
    int16_t bBackupPressed = 0;
    int16_t bPointDragging = 0;
    int16_t nDragPoint = -1, nDragPrevPoint = -1, nDragNextPoint = -1;
    POINT ptRubber{0, 0}; // grid position of the dragged point's marker and edges as drawn
    // Layout: panel width, grid right edge, cell size and half cell size (pixels).
    double dPanelWidth = 0;
    int nGridRight = 0;
    double dCellWidth = 0, dCellHeight = 0, dHalfCellWidth = 0, dHalfCellHeight = 0;
    int nClientHeight = 0;
    std::array<RECT, 3> rcButtons{}; // add, move, backup
    // The last save's write or finish failed (the old file kept).
    int16_t bLastSaveWriteFailed = 0;
};
extern SymbolMakerState theSymbolMaker;
// A new program run (or between tests): the state as at start.
void ResetSymbolMakerState();

LRESULT MakeSymWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The save after "Save Current Symbol?": 1 saved, 0 not (no points, no file, or the
// write failed and the old file was kept).
int SaveOutlineFromPrompt();
// Grid position of a pixel and pixel of a grid position, with cell size c.
int GridOfPixel(int p, double c);
int PixelOfGrid(int g, double c);
