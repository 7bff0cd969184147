// Which number of frame threads decodes a kind of video fastest on this
// machine, learnt from the seeks themselves. Frame threads at 1280x720 and
// up are not faster the more there are: on one machine with 15 processors
// 13 threads sought a fifth faster than 14 or 15 on every stream tried,
// 16 were as fast on one stream and a fifth slower on another, and where
// the fast counts lay moved with the processors the process had. So the
// readers of a kind try a few counts around the rule's, each for a few
// seeks in a row, and keep the fastest.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace tavex::dshow::editing {

class DecoderThreadTrial
{
public:
    // rounds: seeks timed per count, in a row; minPackets: a seek timed
    // over fewer packets says too little and is not taken.
    explicit DecoderThreadTrial(std::vector<int> counts, int rounds = 2, int minPackets = 30);

    // The count the next seek decodes with.
    int Next() const;
    // A seek on threads sent packets to the decoder in ms (its steady part,
    // as the reader times it). Only the count whose turn it is is taken.
    void Took(int threads, int packets, double ms);
    // threads could not be had (the decoder would not open with them).
    void Drop(int threads);
    bool Settled() const;

private:
    struct Count {
        int threads;
        int seeks = 0;
        int packets = 0;
        double ms = 0;
    };
    int NextLocked() const;
    void SettleIfDone();

    mutable std::mutex m_mutex;
    std::vector<Count> m_counts;
    std::size_t m_turn = 0;
    int m_rounds, m_minPackets;
    int m_best = 0; // once settled
};

// The counts a trial tries for a reader whose rule gives threads: the
// rule's first, then one fewer and two more (FFmpeg's own count where the
// rule leaves the packet reader a processor), within 2 and the most a
// decoder takes. One more was never the fastest where tried: a thread on
// every processor leaves the packet reader none. None (no trial) where
// the rule gives fewer than two.
std::vector<int> TrialCounts(int threads, int most);

// The trial the readers of one kind of video share in this process (the
// codec, the picture size and the rule's count): null where there is none
// to make.
std::shared_ptr<DecoderThreadTrial> DecoderThreadTrialFor(int codec, int width, int height, int threads);

} // namespace tavex::dshow::editing
