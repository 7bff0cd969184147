// What the render engine's pins deliver: the picture of a video group at a
// time and the sound of an audio group over a span of samples, composed
// from the group's tree as it is when asked (callers hold the tree lock).
#pragma once

#include <platform/dshow/editing/TimelineNodes_p.h>

#include <platform/dshow/MediaType.h>

#include <memory>

namespace tavex::dshow::editing {

class Composer
{
public:
    virtual ~Composer() = default;
    // The frame at timeline time t into the group's picture layout.
    virtual void Video(REFERENCE_TIME t, BYTE* data, LONG size) = 0;
    // count sample frames from sample frame first on, in the group's PCM.
    virtual void Audio(LONGLONG first, LONGLONG count, BYTE* data) = 0;
};

std::unique_ptr<Composer> MakeComposer(CTimelineNode* group, const AM_MEDIA_TYPE& type);

} // namespace tavex::dshow::editing
