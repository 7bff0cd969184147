// How many processors a filter's threads may share.
#pragma once

namespace tavex::dshow {

// The processors the calling thread may run on (its affinity, which threads
// it starts inherit), at least 1; not the machine's count.
int UsableProcessors();

} // namespace tavex::dshow
