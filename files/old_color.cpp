#include "files/old_color.h"

#include "files/codec.h"

namespace {

// Early colour 0..14 -> palette index: White, Gray, Red, Yellow, Lime, Aqua, Blue,
// Fuschia, Lt. Yellow, Lt. Green, Lt. Blue, Navy, Fuschia, Black, Black.
constexpr int16_t kOldColors[15] = {0, 8, 6, 4, 5, 1, 3, 2, 15, 16, 17, 11, 2, 18, 18};

} // namespace

int16_t OldColorIndex(int16_t old) {
    return old >= 0 && old < 15 ? kOldColors[old] : old;
}

int16_t ReadOldColorIndex(HFILE h) {
    return OldColorIndex(ReadIntField(h));
}
