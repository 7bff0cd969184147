// The original C runtime's 15-bit generator, so outputs that depend on rand()
// match stored results: state = state * 214013 + 2531011, output bits 16-30.
// Tests: tests/test_random.cpp.
#pragma once

#include <atomic>
#include <cstdint>

namespace tavex::win {

constexpr int kRandMax = 0x7FFF;

// One generator state, for callers that want their own sequence.
class CrtRandom
{
public:
    explicit CrtRandom(std::uint32_t seed = 1) : m_state(seed) {}
    void Seed(std::uint32_t seed) { m_state = seed; }
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state;
};

// The process-wide state, seeded 1 at start as the runtime does.
int rand();
void srand(unsigned seed);

} // namespace tavex::win
