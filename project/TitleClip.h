// A title clip of the project: a titled still picture that a storyboard can
// show, filed under a tree folder of the project's own. A stand-in with an
// archive form of ours (schemas 0x10100 and 0x10300) until the production
// side defines the clip; the editor answers through a seam tests script.
// Tests: tests/test_storyboards.cpp, tests/test_companion_files.cpp.
#pragma once

#include <project/AudioNote.h>
#include <project/ProjectClip.h>

#include <functional>
#include <memory>

class CTitleClip : public IProjectClip
{
public:
    static constexpr DWORD kSchemaOld = 0x10100;
    static constexpr DWORD kSchema = 0x10300;

    CTitleClip();

    Kind GetClipKind() const override { return TitleClip; }
    // 0x10100: name, text, duration. 0x10300 adds folder, picture, text
    // note and audio note. A newer schema is refused (false) before reading.
    bool Serialize(CArchive& ar, DWORD schema) override;

    const CString& GetName() const override { return m_name; }
    void SetName(LPCWSTR name) override { m_name = name ? name : u""; }
    const CString& GetFolder() const override { return m_folder; }
    void SetFolder(LPCWSTR folder) override { m_folder = folder ? folder : u""; }
    void SetTextNote(LPCWSTR note) override { m_textNote = note ? note : u""; }
    const CString& GetTextNote() const { return m_textNote; }
    void SetAudioNoteBaseFolder(LPCWSTR folder) override { m_audioNote.SetBaseFolder(folder ? folder : u""); }
    void SetAudioNoteSubFolder(LPCWSTR subFolder) override { m_audioNote.SetSubFolder(subFolder ? subFolder : u""); }
    void SetAudioNoteFileName(LPCWSTR fileName) override { m_audioNote.SetFileName(fileName ? fileName : u""); }
    CString GetAudioNotePath() const override { return m_audioNote.GetFilePath(); }
    bool AudioNoteExists() const override { return m_audioNote.Exists(); }
    // The project's images folder and the stored file name.
    bool HasPicture() const override;
    CString GetImageFilePath() const override;

    const CString& GetText() const { return m_text; }
    void SetText(LPCWSTR text) { m_text = text ? text : u""; }
    const CString& GetPictureFileName() const { return m_pictureName; }
    // Takes the picture's file name from the path; the file stays where it is.
    void SetPictureFromFile(LPCWSTR path);
    LONGLONG GetDuration() const { return m_duration; }
    // A title clip has no place in a recording: both times are accepted and
    // not kept.
    void SetStartTime(LONGLONG) {}
    void SetEndTime(LONGLONG) {}

    // The title editor; 2 when cancelled. The program plugs the editor in;
    // without one every edit is accepted (1).
    using Editor = std::function<int(CTitleClip& clip, bool newClip)>;
    static int EditProperties(CTitleClip& clip, bool newClip);
    static Editor SetEditor(Editor editor);

private:
    CString m_name;
    CString m_text;
    CString m_folder;
    CString m_pictureName;
    CString m_textNote;
    CAudioNote m_audioNote;
    LONGLONG m_duration = 50000000;
};
