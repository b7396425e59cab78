// The settings blocks of the 3.0 templates, which the program reads and never writes:
// "KV30 " (also named by 3.0 chart files) and "KV30B" (named by the KV30A, KV30B and
// KV30C chart files). A template file is the 5-byte tag and one block; the caller has
// consumed the tag and locked the current chart.
//
// Besides storing the values the readers repair some of them, fill empty faces from the
// chart font, set the zoom and page-number check marks of the main menu and give the
// chart windows' classes (KorboMain, and KorboGraph once the chart has its main pane) a
// background brush of the chart's colour, unless the program is still starting.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Reads a "KV30 " settings block into the current chart. 0 on success, also when the
// block ends early at a field that allows it; -1 when a field fails (what was stored
// before stays). The window is not used.
int16_t ReadSettingsV30(HWND hwnd, HFILE h);
// Reads a "KV30B" settings block into the current chart. 0 on success (also after an
// early end), 1 when a month name cannot be read (the block ends there, which counts as
// success), -1 when a field fails. The window is not used.
int16_t ReadTemplateV30B(HWND hwnd, HFILE h);
