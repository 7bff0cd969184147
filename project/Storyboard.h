// One storyboard of the project: its clips in play order, its name and its
// fade flags. The transitions and the storyboard operations come with the
// storyboards file.
#pragma once

#include <project/ProjectClip.h>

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
    bool m_fadeIn = false;
    bool m_fadeOut = false;
};
