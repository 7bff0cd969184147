/*
 * Divides one picture copy into runs of consecutive rows that the calling thread and the helper
 * threads claim from a shared counter. Copy posts the job under the lock, wakes the helpers, then
 * claims parts by the same route as they do; whoever finishes the last part wakes the caller. The
 * bytes are moved outside the lock, which is sound because no two parts write the same row.
 */
#include <platform/dshow/renderers/RowCopier.h>

#include <algorithm>
#include <cstring>

namespace tavex::dshow {

CRowCopier::CRowCopier(int helpers) : m_helpers(std::max(helpers, 0)) {}

CRowCopier::~CRowCopier()
{
    {
        // Setting the flag under the lock keeps a helper that has just tested its wait condition
        // from going to sleep past the wake.
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
    }
    m_posted.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

int CRowCopier::HelpersFor(int processors)
{
    return PictureThreads(processors) - 1;
}

void CRowCopier::CopyPart(const Job& job, int part)
{
    // Each part ends where the next begins, so no row is missed or copied twice: 5 rows in 4 parts
    // give 0-1, 1-2, 2-3 and 3-5. The 64-bit product keeps rows times part from overflowing.
    const int first = int(std::int64_t(job.rows) * part / job.parts);
    const int last = int(std::int64_t(job.rows) * (part + 1) / job.parts);
    for (int y = first; y < last; ++y) {
        const int source = job.flip ? job.rows - 1 - y : y;
        std::memcpy(job.to + job.toStride * y, job.from + job.fromStride * source, job.bytes);
    }
}

void CRowCopier::Copy(const std::uint8_t* from, std::ptrdiff_t fromStride, std::uint8_t* to,
                      std::ptrdiff_t toStride, int rows, std::size_t bytes, bool flip)
{
    if (rows <= 0 || bytes == 0)
        return;
    Job job{from, to, fromStride, toStride, rows, 1, bytes, flip};
    const int parts = std::min(m_helpers + 1, rows);
    if (parts < 2 || bytes * std::size_t(rows) < kSharedFrom) {
        CopyPart(job, 0);
        return;
    }
    job.parts = parts;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Started on the first copy that shares its rows.
        while (int(m_threads.size()) < m_helpers)
            m_threads.emplace_back([this] { Help(); });
        m_job = job;
        m_next = 0;
        m_finished = 0;
    }
    m_posted.notify_all();
    Job mine;
    int part = 0;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!Claim(&mine, &part))
                break;
        }
        CopyPart(mine, part);
        Finished();
    }
    // Only parts a helper has already begun are left to wait for.
    std::unique_lock<std::mutex> lock(m_lock);
    // Returning sooner would give the caller back buffers that a helper still uses. The empty job
    // set next has no parts, so helpers stay asleep.
    m_done.wait(lock, [&] { return m_finished == m_job.parts; });
    m_job = Job{};
}

bool CRowCopier::Claim(Job* job, int* part)
{
    if (m_next >= m_job.parts)
        return false;
    *job = m_job;
    *part = m_next++;
    return true;
}

void CRowCopier::Finished()
{
    bool all = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        all = ++m_finished == m_job.parts;
    }
    if (all)
        m_done.notify_all();
}

void CRowCopier::Help()
{
    for (;;) {
        Job job;
        int part = 0;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_posted.wait(lock, [&] { return m_quit || m_next < m_job.parts; });
            if (m_quit)
                return;
            Claim(&job, &part);
        }
        CopyPart(job, part);
        Finished();
    }
}

} // namespace tavex::dshow
