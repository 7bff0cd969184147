// The dialog bases of the clip dialogs with an audio note: Record, Play,
// Stop and Clear Audio Note over the audio recorder, a new recording deleted
// on Cancel, the buttons kept to the recorder's state (a recording or
// playback must stop before the dialog can close). The modal dialog base and
// the property page base share one note state and its button logic.
// Tests: tests/test_audio_note_dialogs.cpp.
#pragma once

#include <controls/ModalDialogs.h>
#include <controls/QVXButton.h>
#include <media/AudioRecorder.h>

#include <platform/win/ui/PropertySheet.h>
#include <platform/win/ui/ToolTipCtrl.h>

#include <functional>

constexpr int IDC_NOTE_RECORD = 1045;
constexpr int IDC_NOTE_PLAY = 1046;
constexpr int IDC_NOTE_STOP = 1047;
constexpr int IDC_NOTE_CLEAR = 1048;
constexpr UINT IDI_NOTE_RECORD = 575, IDI_NOTE_PLAY = 574, IDI_NOTE_STOP = 573;

// Enables a control of a dialog, whether or not an object wraps it.
void EnableDlgItem(const CWnd* owner, int id, bool enable);

// The note an item had, a new recording made here (or a cleared note: the
// flag with no name), and where notes live: "<project folder>/<sub-folder>".
class CAudioNoteState
{
public:
    // Stored only when the folder exists or can be made.
    bool SetNoteSubFolder(const CString& subFolder);
    void SetExistingAudioNoteFileName(const CString& name);
    const CString& GetNoteSubFolder() const { return m_subFolder; }
    const CString& GetNewRecordingFileName() const { return m_newName; }
    const CString& GetExistingAudioNoteFileName() const { return m_existingName; }
    bool HasNewRecording() const { return m_hasNewRecording; }
    bool HasExistingNote() const { return m_hasExistingNote; }
    CString GetAudioNotePath() const;
    bool HasAudioNote() const { return !GetAudioNotePath().IsEmpty(); }
    // Empty when the name or the sub-folder is empty.
    CString NotePath(const CString& fileName) const;
    CString NoteFolder() const;
    // The page's OK: the new recording becomes the item's note.
    void AdoptNewRecording();

private:
    friend class CAudioNoteButtons;
    CString m_existingName;
    bool m_hasExistingNote = false;
    bool m_hasNewRecording = false;
    CString m_newName;
    CString m_subFolder;
};

// The four buttons' commands on a dialog or page window; the owner says
// which closing buttons follow Stop.
class CAudioNoteButtons
{
public:
    CAudioNoteButtons(CWnd* owner, CAudioNoteState& state, CAudioRecorder& recorder)
        : m_owner(owner), m_state(state), m_recorder(recorder)
    {
    }
    void SetIcons(QVXCtrl::QVXIconButton& record, QVXCtrl::QVXIconButton& play, QVXCtrl::QVXIconButton& stop);
    void CreateToolTips(CToolTipCtrl& tips);
    // Each answers whether it changed the note (Record, Clear).
    bool Record();
    void Play();
    void Stop();
    bool Clear();
    void OnGraphEvent();
    // Answers whether Stop is enabled (a recording or playback runs).
    bool Update();
    void StopIfActive();
    // Cancel: a file recorded here goes.
    void DeleteNewRecording();

private:
    void Focus(int id);
    void Enable(int id, bool enable);
    CWnd* m_owner;
    CAudioNoteState& m_state;
    CAudioRecorder& m_recorder;
};

class CAudioNoteDialogBase : public CTavexManagerModalDlgBase
{
public:
    CAudioNoteDialogBase(UINT templateId, CWnd* parent = nullptr);
    ~CAudioNoteDialogBase() override;

    bool SetNoteSubFolder(const CString& subFolder) { return m_note.SetNoteSubFolder(subFolder); }
    void SetExistingAudioNoteFileName(const CString& name) { m_note.SetExistingAudioNoteFileName(name); }
    const CString& GetNoteSubFolder() const { return m_note.GetNoteSubFolder(); }
    const CString& GetNewRecordingFileName() const { return m_note.GetNewRecordingFileName(); }
    const CString& GetExistingAudioNoteFileName() const { return m_note.GetExistingAudioNoteFileName(); }
    bool HasNewRecording() const { return m_note.HasNewRecording(); }
    CString GetAudioNotePath() const { return m_note.GetAudioNotePath(); }
    bool HasAudioNote() const { return m_note.HasAudioNote(); }
    CAudioRecorder& GetRecorder() { return m_recorder; }

    virtual void OnGraphEvent();
    virtual void OnRecord();
    virtual void OnPlay();
    virtual void OnStop();
    virtual void OnClearAudioNote();
    virtual void UpdateAudioButtons();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CAudioRecorder m_recorder;
    CAudioNoteState m_note;
    CAudioNoteButtons m_buttons;
    QVXCtrl::QVXIconButton m_record, m_play, m_stop;
    CToolTipCtrl m_tips;
};

class CAudioNotePropertyPageBase : public CPropertyPage
{
public:
    explicit CAudioNotePropertyPageBase(UINT templateId, UINT captionId = 0);
    ~CAudioNotePropertyPageBase() override;

    bool SetNoteSubFolder(const CString& subFolder) { return m_note.SetNoteSubFolder(subFolder); }
    void SetExistingAudioNoteFileName(const CString& name) { m_note.SetExistingAudioNoteFileName(name); }
    const CString& GetNoteSubFolder() const { return m_note.GetNoteSubFolder(); }
    const CString& GetNewRecordingFileName() const { return m_note.GetNewRecordingFileName(); }
    const CString& GetExistingAudioNoteFileName() const { return m_note.GetExistingAudioNoteFileName(); }
    bool HasNewRecording() const { return m_note.HasNewRecording(); }
    CString GetAudioNotePath() const { return m_note.GetAudioNotePath(); }
    bool HasAudioNote() const { return m_note.HasAudioNote(); }
    bool IsChanged() const { return m_changed; }
    CAudioRecorder& GetRecorder() { return m_recorder; }

    virtual void OnGraphEvent();
    virtual void OnRecord();
    virtual void OnPlay();
    virtual void OnStop();
    virtual void OnClearAudioNote();
    virtual void UpdateAudioButtons();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CAudioRecorder m_recorder;
    CAudioNoteState m_note;
    CAudioNoteButtons m_buttons;
    QVXCtrl::QVXIconButton m_record, m_play, m_stop;
    CToolTipCtrl m_tips;
    bool m_changed = false;
};
