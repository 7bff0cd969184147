// The user annotations that markers, segments and clips of a recording carry
// (name, tree folder, text note, creator, creation time, audio note) with
// their archive forms by schema, and the recording's segment item. The flag
// word is derived: it is recomputed after every setter and before every store.
// Tests: tests/test_annotations.cpp (golden bytes in tests/testdata/).
#pragma once

#include <annotations/AudioNote.h>

#include <platform/com/Bstr.h>
#include <platform/com/Variant.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>

#include <memory>

class IProjectMovieClip;
class QVXSorvaSession;

// Schemas of the annotation's archive form.
constexpr DWORD kAnnotationSchemaBase = 0x10000;
constexpr DWORD kAnnotationSchemaCreated = 0x10001; // adds the creation time
constexpr DWORD kAnnotationSchemaFolder = 0x10300;  // adds the tree folder

class CSessionAnnotation
{
public:
    enum : DWORD {
        FlagObserver = 0x1, // chosen by the maker, kept by the refresh
        FlagName = 0x2,
        FlagAudioNote = 0x4, // the note's file exists
        FlagTextNote = 0x8,
        FlagCreator = 0x10,
        FlagMarkerType = 0x20,
        FlagFolder = 0x40,
        DerivedFlags = FlagName | FlagAudioNote | FlagTextNote | FlagCreator | FlagMarkerType | FlagFolder,
    };

    // Empty texts, time 0, type 0, created now, creator the current user.
    explicit CSessionAnnotation(bool observer = false);
    CSessionAnnotation(const CSessionAnnotation&) = default;
    CSessionAnnotation& operator=(const CSessionAnnotation&) = default;
    virtual ~CSessionAnnotation() = default;

    // A copy of the name; E_FAIL when the copy came out short (it is still
    // handed out).
    virtual HRESULT GetName(BSTR* name);
    // A copy of the folder; E_OUTOFMEMORY and null when it came out short.
    virtual HRESULT GetFolder(BSTR* folder);
    // Each kind of annotation answers its own span; the plain one has none.
    virtual HRESULT GetTimeRange(VARIANT* starts, VARIANT* ends);
    // Storing writes every field with the refreshed flags; loading reads the
    // fields that the schema has (created from 0x10001, folder from 0x10300).
    // Too short an archive throws CArchiveException*.
    virtual void Serialize(CArchive& ar, DWORD schema);

    void RefreshFlags();
    // The logged-on user's display name, else the plain logon name.
    void SetCreatorToCurrentUser();

    void SetTime(LONGLONG time);
    void SetName(LPCWSTR name);
    void SetFolder(LPCWSTR folder);
    void SetTextNote(LPCWSTR note);
    void SetCreator(LPCWSTR creator);
    void SetMarkerType(LONG type);
    void SetCreated(LONGLONG secondsSince1970);
    void SetAudioNote(const CAudioNote& note);
    void SetAudioNoteBaseFolder(LPCWSTR folder);

    LONGLONG GetTime() const { return m_time; }
    const CString& GetNameText() const { return m_name; }
    const CString& GetFolderText() const { return m_folder; }
    const CString& GetTextNote() const { return m_textNote; }
    const CString& GetCreator() const { return m_creator; }
    LONG GetMarkerType() const { return m_markerType; }
    DWORD GetFlags() const { return m_flags; }
    LONGLONG GetCreated() const { return m_created; }
    const CAudioNote& GetAudioNote() const { return m_audioNote; }

    void GetAudioNotePath(CString& path) const { m_audioNote.GetFilePath(path); }
    const CString& GetAudioNoteFileName() const { return m_audioNote.GetFileName(); }
    const CString& GetAudioNoteSubFolder() const { return m_audioNote.GetSubFolder(); }

    // Flags, time, name (exact), folder (without case), text note, creator,
    // type, creation time and audio note.
    bool operator==(const CSessionAnnotation& other) const;
    bool operator!=(const CSessionAnnotation& other) const { return !(*this == other); }

protected:
    LONGLONG m_time = 0;
    CString m_name;
    CString m_folder;
    CString m_textNote;
    CString m_creator;
    LONG m_markerType = 0;
    DWORD m_flags = 0;
    LONGLONG m_created = 0;
    CAudioNote m_audioNote;
};

// A named stretch of a recording.
class CSessionSegment : public CSessionAnnotation
{
public:
    // Not an observer's item; named "Segment"; end time 0.
    CSessionSegment();

    // Two one-element VT_I8 arrays: the start and the end time.
    HRESULT GetTimeRange(VARIANT* starts, VARIANT* ends) override;
    // The annotation's form, then the end time.
    void Serialize(CArchive& ar, DWORD schema) override;

    // A video clip of the recording over the segment's span with its notes;
    // a segment that kept the default name leaves the clip's own name. Empty
    // when no clip can be made.
    std::shared_ptr<IProjectMovieClip> MakeMovieClip(QVXSorvaSession* recording,
                                                     const std::shared_ptr<QVXSorvaSession>& owner) const;

    LONGLONG GetEndTime() const { return m_endTime; }
    void SetEndTime(LONGLONG time) { m_endTime = time; }

private:
    LONGLONG m_endTime = 0;
};
