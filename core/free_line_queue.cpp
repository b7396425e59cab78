/*
 * Keeps line numbers in a fixed ring, so that taking one out moves no other entry.
 */
#include "core/free_line_queue.h"

#include <array>

namespace {

std::array<int16_t, kFreeLineQueueSize> aFreeLineQueue;
int nFreeLineQueueFirst = 0; // index of the first entry
int nFreeLineQueueCount = 0; // entries held

} // namespace

void ResetLineQueue() {
    nFreeLineQueueFirst = 0;
    nFreeLineQueueCount = 0;
}

void PushLineQueue(int line) {
    if (nFreeLineQueueCount >= kFreeLineQueueSize) return;
    // The slot after the last entry wraps past the array's end: with the first entry at 7999 and
    // one held, the new number goes to index 0.
    aFreeLineQueue[(nFreeLineQueueFirst + nFreeLineQueueCount) % kFreeLineQueueSize] =
        static_cast<int16_t>(line);
    ++nFreeLineQueueCount;
}

int PopLineQueue() {
    if (nFreeLineQueueCount == 0) return kFreeLineQueueEmpty;
    const int line = aFreeLineQueue[nFreeLineQueueFirst];
    nFreeLineQueueFirst = (nFreeLineQueueFirst + 1) % kFreeLineQueueSize;
    --nFreeLineQueueCount;
    return line;
}
