/*
 * Counts the processors open to the calling thread, falling back to one, and maps such a count to
 * a thread number.
 */
#include <platform/dshow/Processors.h>

#include <sched.h>

#include <algorithm>

namespace tavex::dshow {

int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return std::max(CPU_COUNT(&set), 1);
}

int PictureThreads(int processors)
{
    return processors <= 2 ? 1 : std::min(processors, 4);
}

} // namespace tavex::dshow
