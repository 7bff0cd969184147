// The root of the clip model: what every clip on a storyboard or in the clip
// bin shares (name, tree folder, text note, audio note, the recording it was
// made from, a cached thumbnail), the operations through which storyboards,
// the clip bin, the trees and the production treat every kind alike, and the
// common head of every clip's archive form. UI thread only.
// Tests: tests/test_clip_base.cpp.
#pragma once

#include <annotations/AudioNote.h>
#include <interfaces/ProjectClip.h>

#include <platform/com/Bstr.h>
#include <platform/com/Guid.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QImage>

#include <memory>

class CClipTimeline;

// The archive schemas the clip kinds know: the current form, the first with
// the title clip's match flag, and the last without segment lengths.
constexpr DWORD kClipSchema = 0x10300;
constexpr DWORD kClipSchemaMatchFlag = 0x10200;
constexpr DWORD kClipSchemaOld = 0x10100;
constexpr DWORD kClipSchemaNoSegments = 0x100FF;

// The identity that marks a clip as not cut from a recording.
inline constexpr GUID kTitleClipSourceGuid = {
    0x324BA067, 0x41A7, 0x11DA, {0xB1, 0x72, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}};

class CClipBase : public virtual IProjectClip
{
public:
    CClipBase();
    CClipBase(const CClipBase& other);
    ~CClipBase() override;
    // Copies the strings, the identity and the audio note; the thumbnail is
    // left alone (the kinds drop it).
    CClipBase& operator=(const CClipBase& other);

    // ---- the operations every kind offers ----
    void SetName(LPCWSTR name) override;
    void SetName(const CString& name) { SetName(name.GetString()); }
    // A new picture the caller owns; null when none can be made.
    virtual std::unique_ptr<QImage> CreateThumbnail() = 0;
    virtual BOOL ShowsPIP() { return FALSE; }
    void SetFolder(LPCWSTR folder) override;
    // 100-ns units.
    virtual LONGLONG GetDuration() = 0;
    // Lays the clip on the timeline from start; answers where it ends.
    virtual LONGLONG AddToTimeline(CClipTimeline& timeline, LONGLONG& start, int width, int height) = 0;
    // Stores the current form whatever the schema; loads the schema's form.
    // A short archive throws CArchiveException* to the caller.
    bool Serialize(CArchive& ar, DWORD schema) override;
    // Empties the text and answers 0 unless the kind has a tooltip.
    virtual int GetToolTipText(CString& text);
    HRESULT get_Name(BSTR* name);
    HRESULT get_Folder(BSTR* folder);

    // ---- shared members ----
    const CString& GetName() const override { return m_name; }
    const CString& GetFolder() const override { return m_folder; }
    // With lastPartOnly, the part behind the last backslash when text follows it.
    void GetFolder(CString& folder, bool lastPartOnly) const;
    const CString& GetClipTypeText() const { return m_typeText; }
    CString GetStudyName() const { return m_studyName; }
    void SetStudyName(const CString& name) { m_studyName = name; }
    // The name with each CR LF turned into one blank.
    CString GetSingleLineName() const;
    const CString& GetTextNote() const { return m_textNote; }
    void SetTextNote(LPCWSTR note) override;
    const GUID& GetRecordingGUID() const override { return m_recording; }
    // Also caches the recording's name from the project (empty when absent).
    void SetRecordingGUID(const GUID& recording);
    CString GetRecordingName();

    // The cached thumbnail, built on first demand and scaled into 200 x 200;
    // the clip keeps it. Null when the kind makes no picture.
    const QImage* GetThumbnail();
    bool HasThumbnail() const { return m_thumbnail != nullptr; }
    void DeleteThumbnail() { m_thumbnail.reset(); }

    // ---- the audio note ----
    bool AudioNoteExists() const override { return m_audioNote.Exists(); }
    void SetAudioNoteFileName(LPCWSTR name) override { m_audioNote.SetFileName(name ? name : u""); }
    const CString& GetAudioNoteFileName() const { return m_audioNote.GetFileName(); }
    void SetAudioNoteSubFolder(LPCWSTR folder) override { m_audioNote.SetSubFolder(folder ? folder : u""); }
    const CString& GetAudioNoteSubFolder() const { return m_audioNote.GetSubFolder(); }
    void SetAudioNoteBaseFolder(LPCWSTR folder) override { m_audioNote.SetBaseFolder(folder ? folder : u""); }
    // The cached length, else the note file's media length (then cached), else 0.
    LONGLONG GetAudioNoteLength() { return m_audioNote.GetDuration(); }
    CString GetAudioNotePath() const override { return m_audioNote.GetFilePath(); }
    const CAudioNote& GetAudioNote() const { return m_audioNote; }
    CAudioNote& GetAudioNote() { return m_audioNote; }

    // Names, notes and identities with case, folders without; the audio
    // notes without their base folder.
    bool IsEqual(const CClipBase& other) const;

protected:
    // The common head of the archive form.
    void SerializeHead(CArchive& ar, DWORD schema);

    CString m_name;
    CString m_folder;
    CString m_typeText;
    CString m_studyName;
    CString m_textNote;
    CString m_recordingName;
    std::unique_ptr<QImage> m_thumbnail;
    GUID m_recording = GUID_NULL;
    CAudioNote m_audioNote;
};

// A new ARGB picture of the source fitted into the maximum, aspect kept,
// never enlarged; null for an empty source.
std::unique_ptr<QImage> ScaleBitmapToFit(const QImage& source, int maxWidth, int maxHeight);

// Longer than the maximum: cut to it and "..." added; then every CR LF
// becomes one blank.
CString TruncateNoteForDisplay(const CString& text, int maxLength);

// The identity as the archive keeps it: a narrow 36-character text. A text
// that is no identity reads as the null GUID.
void StoreClipIdentity(CArchive& ar, const GUID& identity);
GUID LoadClipIdentity(CArchive& ar);
