// A video clip: a stretch of one recording with its name, tree folder, text
// note and audio note. It stands in for the presenter's clip until that
// lands, with an archive form of its own (below); the project keeps clips by
// shared pointer in each recording's ".smc" file and on storyboards.
// Tests: tests/test_movie_clip.cpp.
#pragma once

#include <annotations/AudioNote.h>
#include <interfaces/HostServices.h>
#include <interfaces/ProjectClip.h>

#include <platform/com/Guid.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <memory>

// The schema the recording's clip list writes; newer ones are refused.
constexpr DWORD kMovieClipSchema = 0x10300;

class CMovieClip : public IProjectMovieClip
{
public:
    // The clip of that recording (null: of none), named "Clip", span 0 to 0.
    explicit CMovieClip(const GUID* recording = nullptr);
    CMovieClip(const CMovieClip&) = default;
    CMovieClip& operator=(const CMovieClip&) = default;
    ~CMovieClip() override = default;

    // ---- IProjectClip ----
    Kind GetClipKind() const override { return VideoClip; }
    void SetName(LPCWSTR name) override;
    void SetTextNote(LPCWSTR note) override;
    void SetAudioNoteBaseFolder(LPCWSTR folder) override;
    void SetAudioNoteSubFolder(LPCWSTR subFolder) override;
    void SetAudioNoteFileName(LPCWSTR fileName) override;
    // "%s\%s\%s" of base folder, sub-folder and file name; empty when any is.
    CString GetAudioNotePath() const override;
    bool AudioNoteExists() const override;
    // A video clip has no picture of its own.
    bool HasPicture() const override { return false; }
    CString GetImageFilePath() const override { return {}; }

    // ---- IProjectMovieClip ----
    // Takes the span and the recording's identity; the recording is not kept.
    void ReadRecordingMedia(LONGLONG start, LONGLONG end, QVXSorvaSession* recording,
                            const std::shared_ptr<QVXSorvaSession>& owner) override;

    // The tree folder path (backslash-separated, relative to the clips' root).
    virtual void SetFolder(LPCWSTR folder);
    // Times in 100-ns units from the recording's start.
    virtual void SetStartTime(LONGLONG time);
    virtual void SetEndTime(LONGLONG time);

    // The clip's properties dialog; without the presenter it shows nothing and
    // answers 2 (cancelled).
    virtual int EditProperties(const std::shared_ptr<QVXSorvaSession>& recording, bool newClip);

    // Storing writes the form below whatever the schema; loading refuses
    // (false, nothing changed) a schema newer than kMovieClipSchema. Too short
    // an archive throws CArchiveException*, leaving the clip partly read.
    //   GUID (16 bytes), start, end (64-bit), name, folder, text note (strings),
    //   the audio note's own form.
    virtual bool Serialize(CArchive& ar, DWORD schema);

    const GUID& GetRecordingGUID() const { return m_recording; }
    const CString& GetName() const { return m_name; }
    const CString& GetFolder() const { return m_folder; }
    const CString& GetTextNote() const { return m_textNote; }
    LONGLONG GetStartTime() const { return m_start; }
    LONGLONG GetEndTime() const { return m_end; }
    const CAudioNote& GetAudioNote() const { return m_audioNote; }

    // Everything stored (the audio note's base folder is not).
    bool operator==(const CMovieClip& other) const;
    bool operator!=(const CMovieClip& other) const { return !(*this == other); }

private:
    GUID m_recording = GUID_NULL;
    LONGLONG m_start = 0;
    LONGLONG m_end = 0;
    CString m_name;
    CString m_folder;
    CString m_textNote;
    CAudioNote m_audioNote;
};

// Makes CMovieClip objects; the program plugs it into the project host's
// clip factory until the presenter brings its own.
class CMovieClipFactory : public IProjectClipFactory
{
public:
    std::shared_ptr<IProjectMovieClip> CreateMovieClip(const GUID* recording) override;
};
