// The clip model's maker for the project: video, title and graph clips by
// the kind the storyboards file numbers them with. PlugPresenterClips puts
// it into the project host at start-up. Tests: tests/test_clip_factory.cpp.
#pragma once

#include <interfaces/HostServices.h>

class CPresenterClipFactory : public IProjectClipFactory
{
public:
    std::shared_ptr<IProjectMovieClip> CreateMovieClip(const GUID* recording) override;
    // Graphs are the reporter's, which plugs its own maker in front.
    std::shared_ptr<IProjectClip> CreateClip(IProjectClip::Kind kind) override;
};

void PlugPresenterClips();
