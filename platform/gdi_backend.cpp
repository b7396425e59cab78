// The drawing backend in use.
#include "platform/gdi_backend.h"

namespace {
GraphicsBackend* gBackend = nullptr;
} // namespace

GraphicsBackend& Graphics() { return gBackend ? *gBackend : DefaultGraphicsBackend(); }

void SetGraphicsBackend(GraphicsBackend* backend) { gBackend = backend; }
