// A saved graph of a study, which a storyboard can show as a clip. A
// stand-in with an archive form of ours (schema 0x20000) until the reporter
// defines the graph: form schema, name, folder, text note, graph kind,
// picture name, audio note. Tests: tests/test_study.cpp.
#pragma once

#include <annotations/AudioNote.h>
#include <interfaces/ProjectClip.h>

class CReportClip : public IProjectClip
{
public:
    static constexpr DWORD kSchema = 0x20000;

    CReportClip() = default;

    Kind GetClipKind() const override { return GraphClip; }
    // Reads the whole record whatever its form schema, so the next record
    // still lines up; a record of a newer schema, or read with a newer file
    // version, answers false.
    bool Serialize(CArchive& ar, DWORD schema) override;

    const CString& GetName() const override { return m_name; }
    void SetName(LPCWSTR name) override { m_name = name ? name : u""; }
    const CString& GetFolder() const override { return m_folder; }
    void SetFolder(LPCWSTR folder) override { m_folder = folder ? folder : u""; }
    void SetTextNote(LPCWSTR note) override { m_textNote = note ? note : u""; }
    void SetAudioNoteBaseFolder(LPCWSTR folder) override { m_audioNote.SetBaseFolder(folder ? folder : u""); }
    void SetAudioNoteSubFolder(LPCWSTR subFolder) override { m_audioNote.SetSubFolder(subFolder ? subFolder : u""); }
    void SetAudioNoteFileName(LPCWSTR fileName) override { m_audioNote.SetFileName(fileName ? fileName : u""); }
    CString GetAudioNotePath() const override { return m_audioNote.GetFilePath(); }
    bool AudioNoteExists() const override { return m_audioNote.Exists(); }
    const CString& GetAudioNoteBaseFolder() const { return m_audioNote.GetBaseFolder(); }
    bool HasPicture() const override;
    CString GetImageFilePath() const override;

    DWORD GetGraphKind() const { return m_graphKind; }
    void SetGraphKind(DWORD kind) { m_graphKind = kind; }
    void SetPictureName(LPCWSTR name) { m_pictureName = name ? name : u""; }

private:
    DWORD m_formSchema = kSchema;
    CString m_name;
    CString m_folder;
    CString m_textNote;
    DWORD m_graphKind = 0;
    CString m_pictureName;
    CAudioNote m_audioNote;
};
