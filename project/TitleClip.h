// A title clip: a still slide with a title (the clip's name) and a
// description (its text note), each in its own font, colour and alignment,
// over a background colour or image, shown for a duration. The project keeps
// its title clips by shared pointer, storyboards hold copies. Its archive
// form is the clip's common head, the picture part and the title part (see
// Serialize). Tests: tests/test_title_clip.cpp, tests/test_companion_files.cpp.
#pragma once

#include <annotations/AudioNote.h>
#include <interfaces/ProjectClip.h>

#include <platform/com/Guid.h>

#include <functional>

// The source identity that marks a clip as not cut from a recording.
inline constexpr GUID kTitleClipSourceGuid = {
    0x324BA067, 0x41A7, 0x11DA, {0xB1, 0x72, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}};

class CTitleClip : public IProjectClip
{
public:
    // Files of projects before the title clip file had a version.
    static constexpr DWORD kSchemaOld = 0x10100;
    // The form written; from it on the picture part and the folder are read.
    static constexpr DWORD kSchema = 0x10300;

    enum Alignment : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

    CTitleClip();
    CTitleClip(const CTitleClip&) = default;
    CTitleClip& operator=(const CTitleClip&) = default;
    ~CTitleClip() override = default;

    Kind GetClipKind() const override { return TitleClip; }

    // Storing writes the current form whatever the schema:
    //   head:    audio note, name, text note (strings), the source identity
    //            as a narrow string of its 36-character text, folder;
    //   picture: width, height (32-bit), duration (64-bit), background
    //            colour, match flag (32-bit), image file (string), image
    //            position (32-bit);
    //   title:   title LOGFONTW, description LOGFONTW (92 bytes each), title
    //            and description alignments, title and description colours.
    // Loading a schema below kSchema reads no folder (it becomes empty) and
    // no picture part; the title part is then followed by width, height,
    // duration, background colour and, from kSchemaOld on, the match flag.
    // A null identity becomes kTitleClipSourceGuid. A schema newer than
    // kSchema is refused (false) before anything is read. Too short an
    // archive throws CArchiveException*, leaving the clip partly read.
    bool Serialize(CArchive& ar, DWORD schema) override;

    // ---- the clip's common part ----
    const CString& GetName() const override { return m_name; }
    void SetName(LPCWSTR name) override { m_name = name ? name : u""; }
    const CString& GetFolder() const override { return m_folder; }
    void SetFolder(LPCWSTR folder) override { m_folder = folder ? folder : u""; }
    const CString& GetTextNote() const { return m_textNote; }
    void SetTextNote(LPCWSTR note) override { m_textNote = note ? note : u""; }
    // "Title Clip"; never stored.
    const CString& GetClipTypeText() const { return m_typeText; }
    const GUID& GetRecordingGUID() const override { return m_recording; }
    void SetRecordingGUID(const GUID& recording) { m_recording = recording; }
    void SetAudioNoteBaseFolder(LPCWSTR folder) override { m_audioNote.SetBaseFolder(folder ? folder : u""); }
    void SetAudioNoteSubFolder(LPCWSTR subFolder) override { m_audioNote.SetSubFolder(subFolder ? subFolder : u""); }
    void SetAudioNoteFileName(LPCWSTR fileName) override { m_audioNote.SetFileName(fileName ? fileName : u""); }
    CString GetAudioNotePath() const override { return m_audioNote.GetFilePath(); }
    bool AudioNoteExists() const override { return m_audioNote.Exists(); }
    const CAudioNote& GetAudioNote() const { return m_audioNote; }

    // ---- the picture part ----
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(COLORREF color) { m_backgroundColor = color; }
    // The stored file name; its path is the project's images folder and it.
    const CString& GetImageFileName() const { return m_imageFile; }
    // Takes the file name of the path; the file stays where it is.
    void SetPictureFromFile(LPCWSTR path);
    void ClearImageFile() { m_imageFile.Empty(); }
    bool HasPicture() const override;
    CString GetImageFilePath() const override;
    int GetImagePosition() const { return m_imagePosition; }
    void SetImagePosition(int position) { m_imagePosition = position; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Sizes below 1 are ignored.
    void SetWidth(int width);
    void SetHeight(int height);
    // The larger of the picture's duration and the audio note's length.
    LONGLONG GetDuration();
    LONGLONG GetPictureDuration() const { return m_duration; }
    // Stores the larger of the value and the audio note's length; answers it.
    LONGLONG SetDuration(LONGLONG duration);
    BOOL GetMatchAudioNote() const { return m_matchAudioNote; }
    void SetMatchAudioNote(BOOL match) { m_matchAudioNote = match; }
    // A title clip has no place in a recording: both times are accepted and
    // not kept.
    void SetStartTime(LONGLONG) {}
    void SetEndTime(LONGLONG) {}

    // ---- the title part ----
    void GetTitleFont(LOGFONTW& font) const { font = m_titleFont; }
    void SetTitleFont(const LOGFONTW& font) { m_titleFont = font; }
    COLORREF GetTitleColor() const { return m_titleColor; }
    void SetTitleColor(COLORREF color) { m_titleColor = color; }
    int GetTitleAlignment() const { return m_titleAlignment; }
    void SetTitleAlignment(int alignment) { m_titleAlignment = alignment; }
    void GetDescriptionFont(LOGFONTW& font) const { font = m_descriptionFont; }
    void SetDescriptionFont(const LOGFONTW& font) { m_descriptionFont = font; }
    COLORREF GetDescriptionColor() const { return m_descriptionColor; }
    void SetDescriptionColor(COLORREF color) { m_descriptionColor = color; }
    int GetDescriptionAlignment() const { return m_descriptionAlignment; }
    void SetDescriptionAlignment(int alignment) { m_descriptionAlignment = alignment; }

    // Names, text notes and the image file with case, folders without;
    // identity, audio note (not its base folder), every picture field, both
    // fonts byte for byte, colours and alignments.
    bool operator==(const CTitleClip& other) const;
    bool operator!=(const CTitleClip& other) const { return !(*this == other); }

    // The title editor; 2 when cancelled. The program plugs the editor in;
    // without one every edit is accepted (1).
    using Editor = std::function<int(CTitleClip& clip, bool newClip)>;
    static int EditProperties(CTitleClip& clip, bool newClip);
    static Editor SetEditor(Editor editor);

private:
    void SerializeHead(CArchive& ar, DWORD schema);
    void SerializePicture(CArchive& ar, DWORD schema);
    void SerializeTitle(CArchive& ar, DWORD schema);

    // The common part.
    CString m_name;
    CString m_folder;
    CString m_typeText;
    CString m_textNote;
    GUID m_recording = kTitleClipSourceGuid;
    CAudioNote m_audioNote;
    // The picture part.
    COLORREF m_backgroundColor = 0;
    CString m_imageFile;
    int m_imagePosition = 0;
    int m_width = 800;
    int m_height = 600;
    LONGLONG m_duration = 40000000;
    BOOL m_matchAudioNote = 0;
    // The title part.
    LOGFONTW m_titleFont{};
    COLORREF m_titleColor = 0xFFFFFF;
    int m_titleAlignment = AlignLeft;
    LOGFONTW m_descriptionFont{};
    COLORREF m_descriptionColor = 0xFFFFFF;
    int m_descriptionAlignment = AlignLeft;
};
