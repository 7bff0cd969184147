/*
 * Sorts clips into the bin's group numbers and copies them by their concrete class.
 */
#include <presenter/ClipDragFormats.h>

#include <presenter/clips/MovieClip.h>
#include <presenter/clips/TitleClip.h>

#include <platform/win/Archive.h>
#include <platform/win/File.h>

#include <functional>

int ThumbKindOf(const IProjectClip* clip)
{
    if (!clip)
        return -1;
    switch (clip->GetClipKind()) {
    case IProjectClip::VideoClip:
        return 2;
    case IProjectClip::TitleClip:
        return 0;
    case IProjectClip::GraphClip:
        return 1;
    default:
        return -1;
    }
}

std::shared_ptr<IProjectClip> CopyClip(const std::shared_ptr<IProjectClip>& clip)
{
    // A graph matches neither cast and is copied by its own Clone; a null clip fails both casts
    // and comes back as null.
    if (auto* movie = dynamic_cast<CMovieClip*>(clip.get()))
        return std::make_shared<CMovieClip>(*movie);
    if (auto* title = dynamic_cast<CTitleClip*>(clip.get()))
        return std::make_shared<CTitleClip>(*title);
    return clip ? clip->Clone() : nullptr;
}
