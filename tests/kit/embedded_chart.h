// The OLE server's sequences around an embedded chart, on an in-memory stream: the save
// (the whole chart written to the stream, the line count normalised) and the load (the
// chart read from the stream into the current chart).
#pragma once

#include "platform/base.h"
#include "platform/storage.h"

#include <cstdint>

namespace kit {

// Writes the current chart to the stream as the server's save does; the writer's result.
int16_t SaveEmbeddedChart(IStream* stream);
// Reads the current chart from the stream as the server's load does, under the name
// "Embedded Schedule"; LoadFileIntoChart's result.
BOOL LoadEmbeddedChart(IStream* stream, HWND hwnd);

} // namespace kit
