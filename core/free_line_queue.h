// The free-line queue of a deletion: the line numbers freed while the gaps are closed,
// first in first out. It holds as many numbers as there are lines, so no deletion can
// overflow it.
#pragma once

#include <cstdint>

constexpr int kFreeLineQueueSize = 8000;
constexpr int kFreeLineQueueEmpty = 9999;

// Empties the queue.
void ResetLineQueue();
// Adds a line number at the end; ignored when the queue is full.
void PushLineQueue(int line);
// Takes the first line number out, or 9999 when the queue is empty.
int PopLineQueue();
