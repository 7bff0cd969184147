/*
 * Times decoder thread counts against each other and settles on the one with the least time per
 * packet. A reader asks Next, decodes a seek on that many threads and reports it to Took, or calls
 * Drop when they cannot be had. The reports move m_turn along m_counts until m_best is set.
 * Readers of one kind share a trial, so its public methods lock m_mutex.
 */
#include <platform/dshow/editing/ThreadTrial_p.h>

#include <platform/dshow/editing/SourceReaders_p.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace tavex::dshow::editing {

DecoderThreadTrial::DecoderThreadTrial(std::vector<int> counts, int rounds, int minPackets)
    : m_rounds(std::max(rounds, 1)), m_minPackets(minPackets)
{
    for (int n : counts)
        m_counts.push_back({n});
    SettleIfDone();
}

int DecoderThreadTrial::Next() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return NextLocked();
}

int DecoderThreadTrial::NextLocked() const
{
    // With every count dropped and nothing settled this gives 0.
    if (m_best > 0 || m_counts.empty())
        return m_best;
    return m_counts[m_turn].threads;
}

void DecoderThreadTrial::Took(int threads, int packets, double ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Readers share the trial, so a report may come for a count whose turn has passed. !(ms > 0)
    // also turns NaN away.
    if (m_best > 0 || m_counts.empty() || threads != NextLocked() || packets < m_minPackets || !(ms > 0))
        return;
    Count& c = m_counts[m_turn];
    c.packets += packets;
    c.ms += ms;
    if (++c.seeks == m_rounds)
        ++m_turn;
    SettleIfDone();
}

void DecoderThreadTrial::Drop(int threads)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_best > 0)
        return;
    const auto it = std::find_if(m_counts.begin(), m_counts.end(), [&](const Count& c) { return c.threads == threads; });
    if (it == m_counts.end())
        return;
    // In {14, 13, 16} at turn 2, dropping 14 moves 16 to index 1, and m_turn follows it.
    if (std::size_t(it - m_counts.begin()) < m_turn)
        --m_turn;
    m_counts.erase(it);
    SettleIfDone();
}

void DecoderThreadTrial::SettleIfDone()
{
    if (m_counts.size() == 1)
        m_best = m_counts.front().threads;
    if (m_counts.empty() || m_turn < m_counts.size())
        return;
    // Least time per packet; on a tie the earlier, the rule's count first.
    const Count* best = &m_counts.front();
    // Cross-multiplied: 250 ms over 80 packets against a best of 300 ms over 100 compares 25000
    // with 24000, so the best stays.
    for (const Count& other : m_counts)
        if (other.ms * best->packets < best->ms * other.packets)
            best = &other;
    m_best = best->threads;
}

bool DecoderThreadTrial::Settled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_best > 0 || m_counts.empty();
}

std::vector<int> TrialCounts(int threads, int most)
{
    if (threads < 2)
        return {};
    std::vector<int> counts;
    // With at most 16, 14 gives {14, 13, 16}, 15 gives {15, 14}, and 2 gives {2, 4}.
    for (int n : {threads, threads - 1, threads + 2})
        if (n >= 2 && n <= most && std::find(counts.begin(), counts.end(), n) == counts.end())
            counts.push_back(n);
    return counts;
}

std::shared_ptr<DecoderThreadTrial> DecoderThreadTrialFor(int codec, int width, int height, int threads)
{
    std::vector<int> counts = TrialCounts(threads, kMaxDecoderThreads);
    if (counts.size() < 2)
        return nullptr;
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int, int>, std::shared_ptr<DecoderThreadTrial>> trials;
    std::lock_guard<std::mutex> lock(mutex);
    auto& trial = trials[{codec, width, height, threads}];
    if (!trial)
        trial = std::make_shared<DecoderThreadTrial>(std::move(counts));
    return trial;
}

} // namespace tavex::dshow::editing
