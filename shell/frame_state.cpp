/*
 * Provides the storage for the frame's handle and start-up flag.
 */
#include "shell/frame_state.h"

HWND hwndFrame;
int16_t bStartupState;
