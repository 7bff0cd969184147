// What the project model reads and sets on the clips that the presenter
// (video and title clips) and the reporter (graphs) define. Those classes
// implement these interfaces; the project keeps them by shared pointer on its
// storyboards, in its title clip list and in its studies' graph lists.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <memory>

class QVXSorvaSession;

class IProjectClip
{
public:
    // The kinds as the storyboards file numbers them.
    enum Kind { VideoClip = 0, TitleClip = 1, GraphClip = 2 };

    virtual ~IProjectClip() = default;

    virtual Kind GetClipKind() const = 0;

    virtual void SetName(LPCWSTR name) = 0;
    virtual void SetTextNote(LPCWSTR note) = 0;

    // The audio note: base folder, sub-folder and file name. Its path is
    // empty when any part is empty. A null base folder clears it.
    virtual void SetAudioNoteBaseFolder(LPCWSTR folder) = 0;
    virtual void SetAudioNoteSubFolder(LPCWSTR subFolder) = 0;
    virtual void SetAudioNoteFileName(LPCWSTR fileName) = 0;
    virtual CString GetAudioNotePath() const = 0;
    virtual bool AudioNoteExists() const = 0;

    // Title clips and graphs: the picture in the project's images folder.
    virtual bool HasPicture() const = 0;
    virtual CString GetImageFilePath() const = 0;
};

class IProjectMovieClip : public IProjectClip
{
public:
    // Fills the clip's media description for that stretch of the recording;
    // owner keeps the recording alive for the call. Times in 100-ns units.
    virtual void ReadRecordingMedia(LONGLONG start, LONGLONG end, QVXSorvaSession* recording,
                                    const std::shared_ptr<QVXSorvaSession>& owner) = 0;
};
