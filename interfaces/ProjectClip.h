// What the project model reads and sets on the clips that the presenter
// (video and title clips) and the reporter (graphs) define. Those classes
// implement these interfaces; the project keeps them by shared pointer on its
// storyboards, in its title clip list and in its studies' graph lists.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <memory>

class QVXSorvaSession;

// The schema saved graphs are written and read with, in the study's graph
// file and on storyboards.
constexpr DWORD kGraphClipSchema = 0x20000;

class IProjectClip
{
public:
    // The kinds as the storyboards file numbers them; a plain picture clip
    // is never stored on its own.
    enum Kind { VideoClip = 0, TitleClip = 1, GraphClip = 2, PictureClip = 3 };

    virtual ~IProjectClip() = default;

    virtual Kind GetClipKind() const = 0;

    // The clip's archive form for that schema (storyboards, title clip and
    // graph files); false when it cannot be read or written. Archive
    // exceptions pass to the caller, who owns the file.
    virtual bool Serialize(CArchive& ar, DWORD schema) = 0;
    // After loading: whether the archive stands at the end of the clip's
    // record, so that the next record can be read. A clip refused half-way,
    // or one that skipped a part it could not read, answers false.
    virtual bool LoadedToItsEnd() const { return true; }

    virtual const CString& GetName() const = 0;
    virtual void SetName(LPCWSTR name) = 0;
    // The tree folder the clip is filed under (backslash-separated).
    virtual const CString& GetFolder() const = 0;
    virtual void SetFolder(LPCWSTR folder) = 0;
    // The recording a video clip is cut from; title clips answer the mark of
    // no recording (kTitleClipSourceGuid), other clips GUID_NULL.
    virtual const GUID& GetRecordingGUID() const { return GUID_NULL; }
    // Where a video clip starts in its recording (100-ns units).
    virtual LONGLONG GetStartTime() const { return 0; }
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
    // The picture's stored file name; empty for clips without one.
    virtual CString GetImageFileName() const { return {}; }
    // Takes the file name of the path as the picture (the file stays put).
    virtual void SetPictureFromFile(LPCWSTR path) { (void)path; }

    // The clip's properties dialog (recording: the video clip's, may be
    // empty); 2 when cancelled, 6 after a change, 7 for OK without one.
    // A copy that owns its own picture file; null for a kind the caller
    // copies itself.
    virtual std::shared_ptr<IProjectClip> Clone() const { return {}; }
    virtual int EditProperties(const std::shared_ptr<QVXSorvaSession>& recording, bool newClip)
    {
        (void)recording;
        (void)newClip;
        return 2;
    }
};

class IProjectMovieClip : public virtual IProjectClip
{
public:
    // Fills the clip's media description for that stretch of the recording;
    // owner keeps the recording alive for the call. Times in 100-ns units.
    virtual void ReadRecordingMedia(LONGLONG start, LONGLONG end, QVXSorvaSession* recording,
                                    const std::shared_ptr<QVXSorvaSession>& owner) = 0;
    // Where the clip ends in its recording (100-ns units) and its text note,
    // as the player's timeline strip shows them.
    virtual LONGLONG GetEndTime() const { return GetStartTime(); }
    virtual CString GetClipNote() const { return {}; }
};
