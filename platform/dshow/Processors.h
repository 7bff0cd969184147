// How many processors a filter's threads may share.
#pragma once

#include <cstddef>

namespace tavex::dshow {

// The processors the calling thread may run on (its affinity, which threads
// it starts inherit), at least 1; not the machine's count.
int UsableProcessors();

// Work over a picture of this many bytes or more (a copy, a conversion) is
// shared among threads; below it one processor's pass is the shorter wait.
constexpr std::size_t kSharedPictureFrom = 2u << 20;

// The threads that share such work on this many processors: one on one or
// two, at most four (it goes at memory speed from there).
int PictureThreads(int processors);

} // namespace tavex::dshow
