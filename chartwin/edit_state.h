// Transient state of the chart window's mouse, toolbox and in-place editing that a new
// chart starts without.
#pragma once

#include <cstdint>

// The Insert key's insert mode.
inline int16_t bInsertMode = 0;
// Values waiting for the next action of the toolbox and of the mouse handler, -1 none.
inline int16_t nToolboxPending = -1;
inline int16_t nMousePending = -1;
// The picture being edited, -1 none.
inline int16_t nPictureEditState = -1;
// A value waiting for the in-place editor, -1 none.
inline int16_t nInPlaceEditPending = -1;
// How far from a symbol or object a click still hits it, in chart units.
inline int16_t nHitTestDistance = 9999;

// Armed mouse actions: a drag in the date area adds a symbol, the next symbol clicked
// is connected, the next click pastes the copied lines.
inline int16_t bSymbolDragArmed = 0;
inline int16_t bConnectNextSymbol = 0;
inline int16_t bPasteArmed = 0;
// The internal paste buffer holds task lines.
inline int16_t bPasteHasLines = 0;
// Import Graphics chose a picture: the next click in the chart places it.
inline int16_t bPlacePictureArmed = 0;
inline int16_t& bPlacingPicture = bPlacePictureArmed;
// The selected picture, -1 none.
inline int16_t nSelPicture = -1;
