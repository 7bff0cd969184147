// One storyboard of the project: its clips in play order, its name, the
// transitions (before the first clip, between clips, after the last) and its
// fade flags. The operations on it are the project's.
// Tests: tests/test_storyboards.cpp.
#pragma once

#include <project/MovieTransition.h>
#include <interfaces/ProjectClip.h>

#include <platform/win/CString.h>

#include <memory>
#include <vector>

class CStoryboard
{
public:
    // Named with the string-table text "Storyboard", no clips, no fades.
    CStoryboard();

    std::vector<std::shared_ptr<IProjectClip>> m_clips;
    CString m_name;
    std::vector<std::shared_ptr<CMovieTransition>> m_transitions;
    bool m_fadeIn = false;
    bool m_fadeOut = false;
};
