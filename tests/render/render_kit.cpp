/*
 * Frees a global memory block and clears the caller's handle, so a later check does not free it
 * twice.
 */
#include "tests/render/render_kit.h"

#include "platform/mem.h"

namespace renderkit {

void OutputTest::GlobalFreeBlock(HGLOBAL& h) {
    GlobalFree(h);
    h = HGLOBAL{};
}

} // namespace renderkit
