/*
 * Makes the presenter's clips as shared pointers and hands the project host one factory that lives
 * as long as the program. A kind without a case gives an empty pointer, so callers must test the
 * result.
 */
#include <presenter/clips/ClipFactory.h>

#include <presenter/clips/MovieClip.h>
#include <presenter/clips/TitleClip.h>

std::shared_ptr<IProjectMovieClip> CPresenterClipFactory::CreateMovieClip(const GUID* recording)
{
    return std::make_shared<CMovieClip>(recording);
}

std::shared_ptr<IProjectClip> CPresenterClipFactory::CreateClip(IProjectClip::Kind kind)
{
    switch (kind) {
    case IProjectClip::VideoClip:
        return std::make_shared<CMovieClip>();
    case IProjectClip::TitleClip:
        return std::make_shared<CTitleClip>();
    default:
        return {};
    }
}

void PlugPresenterClips()
{
    static CPresenterClipFactory factory;
    GetProjectHost().clips = &factory;
}
