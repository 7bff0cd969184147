// Copies a picture's rows into another picture, turning bottom-up rows the
// right way up on the way, split among a few helper threads for pictures
// large enough that one processor's copy is the frame's longest wait.
#pragma once

#include <platform/dshow/Processors.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tavex::dshow {

class CRowCopier
{
public:
    // helpers: the threads that share a large copy with the caller, started
    // on the first one; 0 copies on the caller's thread alone.
    explicit CRowCopier(int helpers);
    ~CRowCopier();
    CRowCopier(const CRowCopier&) = delete;
    CRowCopier& operator=(const CRowCopier&) = delete;

    // Row y of `to` (rows of toStride bytes) gets `bytes` bytes of row y of
    // `from`, or of row rows - 1 - y when `flip`. The caller takes parts
    // itself as long as any are left, so helpers that are slow to wake cost
    // nothing beyond the copy on one thread. One caller at a time.
    void Copy(const std::uint8_t* from, std::ptrdiff_t fromStride, std::uint8_t* to, std::ptrdiff_t toStride,
              int rows, std::size_t bytes, bool flip);

    // Helpers for a machine of this many processors: the caller's share of
    // the picture threads aside (none on one or two, at most three).
    static int HelpersFor(int processors);

    // Below this many bytes a copy stays on the caller's thread.
    static constexpr std::size_t kSharedFrom = kSharedPictureFrom;

private:
    struct Job {
        const std::uint8_t* from = nullptr;
        std::uint8_t* to = nullptr;
        std::ptrdiff_t fromStride = 0, toStride = 0;
        int rows = 0, parts = 0;
        std::size_t bytes = 0;
        bool flip = false;
    };
    static void CopyPart(const Job& job, int part);
    // Takes the next part of the job posted, if any is left (under m_lock).
    bool Claim(Job* job, int* part);
    void Finished();
    void Help();

    const int m_helpers;
    std::mutex m_lock;
    std::condition_variable m_posted, m_done;
    std::vector<std::thread> m_threads;
    Job m_job;
    int m_next = 0, m_finished = 0;
    bool m_quit = false;
};

} // namespace tavex::dshow
