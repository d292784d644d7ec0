// How the process's allocator holds memory it was given back. The GL driver's software renderer makes
// and frees screen-sized buffers (textures, targets, its own scratch) at moments of its choosing; a
// C library that keeps freed memory for reuse would keep the largest of those peaks resident for the
// rest of the run.
#pragma once

#include <cstddef>

namespace Heap {

// Once, first thing in main, before any thread starts: large blocks (128 KiB and up) are mapped on
// their own and returned to the system when freed, whatever sizes the run has freed before.
void TuneForRun();

// Hands the free memory the allocator holds back to the system. For a quiet moment after a burst of
// short-lived buffers (a level built, a theme baked); costs a walk of the heap, never call it a frame.
// Logs how long it took at debug level.
void GiveBackFreed();

}  // namespace Heap
