// Template files: the tag "KV400" followed by one settings block and nothing else.
// Templates are always plain files.
#pragma once

#include "platform/base.h"

#include <cstdint>

// Writes the current chart's settings as a template: the tag, then the settings block.
// 0, or -1 when a write fails.
int16_t WriteTemplateV400(HFILE h);
// Reads a template into the current chart: consumes the 5-byte tag, which must be
// "KV400" in any case, then reads the settings block. The result of ReadSettingsV400
// (an early end of the block counts as success); -1 when the tag is missing or another.
int16_t ReadTemplateV400(HWND hwnd, HFILE h);
