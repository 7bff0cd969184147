/*
 * Answers stream length requests from QVXDShowFacts, with 0 for a null path, through one static
 * object, so the pointer kept by the host stays valid.
 */
#include <media/facts/ProjectMedia.h>

#include <media/facts/QVXDShowFacts.h>

LONGLONG CProjectMedia::GetStreamLength(LPCWSTR path)
{
    return path ? QVXDShowFacts::GetStreamLength(path) : 0;
}

void PlugProjectMedia()
{
    static CProjectMedia media;
    ProjectHostServices& host = GetProjectHost();
    if (!host.media)
        host.media = &media;
}
