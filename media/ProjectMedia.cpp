/*
 * Hands stream lengths to the project host, taking its media slot only when that is empty.
 */
#include <media/ProjectMedia.h>

#include <media/QVXDShow.h>

LONGLONG CProjectMedia::GetStreamLength(LPCWSTR path)
{
    return path ? QVXDShow::GetStreamLength(path) : 0;
}

void PlugProjectMedia()
{
    static CProjectMedia media;
    ProjectHostServices& host = GetProjectHost();
    if (!host.media)
        host.media = &media;
}
