#include <project/Storyboard.h>

#include <resources/manager/project_ids.h>

CStoryboard::CStoryboard()
{
    m_name.LoadString(IDS_DEFAULT_STORYBOARD_NAME);
}
