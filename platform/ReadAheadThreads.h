#pragma once

namespace platform {

// The number of threads a read-ahead may use, the caller's included: at most four and never
// more than the cores; VOLUTRAK_WALK_THREADS (1 to 4, read at each call) lowers it, and 1 lets
// the caller read everything itself. Shared by the walk's directory listings and the search
// across media.
unsigned ReadAheadThreads();
// The most threads a read-ahead ever uses, the caller's included: min(4, cores).
unsigned MaxReadAheadThreads();

} // namespace platform
