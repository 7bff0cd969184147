// The Analyze player as the program makes it (engine, movie window), over
// media files given in place of those a recording folder would list.
#pragma once

#include <player/AnalyzerPlayerView.h>
#include <player/SessionTimeline.h>

#include <memory>

class CFilePlayer : public CAnalyzerPlayerView
{
public:
    SessionMediaFiles media;
    int LoadSessionTimelineWorker(std::shared_ptr<QVXSorvaSession> recording, const int* usePIP) override
    {
        if (CAnalyzerPlayerView::LoadSessionTimelineWorker(recording, usePIP) != 0)
            return 1;
        CSessionTimelineTarget target(*m_engine);
        return LayOutSessionTimeline(media, target, false);
    }
};
