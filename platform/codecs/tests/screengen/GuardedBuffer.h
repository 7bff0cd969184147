// A byte buffer with guard zones on both sides, for tests that must show a
// codec never writes outside the buffer it was given. The guards hold a
// known pattern that Intact() checks; under AddressSanitizer they are also
// poisoned, so a stray write is reported where it happens.
#pragma once

#include <platform/win/WinTypes.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TAVEX_GUARD_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TAVEX_GUARD_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TAVEX_GUARD_POISON(p, n) ((void)(p), (void)(n))
#define TAVEX_GUARD_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tavex::screengen {

class GuardedBuffer
{
public:
    static constexpr std::size_t kGuard = 256;
    static constexpr BYTE kPattern = 0xA5;

    explicit GuardedBuffer(std::size_t size, BYTE fill = 0) : size_(size), storage_(size + 2 * kGuard, kPattern)
    {
        std::memset(data(), fill, size_);
        Poison();
    }
    ~GuardedBuffer() { Unpoison(); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    BYTE* data() { return storage_.data() + kGuard; }
    const BYTE* data() const { return storage_.data() + kGuard; }
    std::size_t size() const { return size_; }
    std::vector<BYTE> Bytes() const { return std::vector<BYTE>(data(), data() + size_); }
    void Assign(const std::vector<BYTE>& bytes) { std::memcpy(data(), bytes.data(), std::min(size_, bytes.size())); }

    bool Intact()
    {
        Unpoison();
        const auto clean = [](const BYTE* p) {
            return std::all_of(p, p + kGuard, [](BYTE b) { return b == kPattern; });
        };
        const bool intact = clean(storage_.data()) && clean(storage_.data() + kGuard + size_);
        Poison();
        return intact;
    }

private:
    void Poison()
    {
        TAVEX_GUARD_POISON(storage_.data(), kGuard);
        TAVEX_GUARD_POISON(storage_.data() + kGuard + size_, kGuard);
    }
    void Unpoison() { TAVEX_GUARD_UNPOISON(storage_.data(), storage_.size()); }

    std::size_t size_;
    std::vector<BYTE> storage_;
};

} // namespace tavex::screengen
