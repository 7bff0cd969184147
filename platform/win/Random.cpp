#include <platform/win/Random.h>

namespace tavex::win {

namespace {
std::atomic<std::uint32_t> g_state{1};
}

int rand()
{
    // A lost race only repeats a value, as the runtime's shared state would.
    std::uint32_t next = g_state.load(std::memory_order_relaxed) * 214013u + 2531011u;
    g_state.store(next, std::memory_order_relaxed);
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void srand(unsigned seed)
{
    g_state.store(seed, std::memory_order_relaxed);
}

} // namespace tavex::win
