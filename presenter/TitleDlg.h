// The title clip editor: title and description with font, colour and
// alignment, background colour or image with its position, an audio note
// and the duration, over a live preview; and the entry point that runs it
// for a new or an existing title clip. Tests: tests/test_title_dlg.cpp.
#pragma once

#include <presenter/TitleSettings.h>

#include <resources/manager/package_ids.h>

#include <workspace/AudioNoteDialogs.h>

#include <controls/QVXButton.h>
#include <controls/RelativeTimeEdit.h>

#include <QImage>

#include <functional>
#include <memory>

constexpr UINT IDD_TITLE_CLIP = 150;
constexpr int IDC_TITLE_FONT = 1013;
constexpr int IDC_TITLE_LEFT = 1014;
constexpr int IDC_TITLE_CENTER = 1015;
constexpr int IDC_TITLE_RIGHT = 1016;
constexpr int IDC_TITLE_TEXT = 1017;
constexpr int IDC_DESCRIPTION_FONT = 1019;
constexpr int IDC_DESCRIPTION_LEFT = 1020;
constexpr int IDC_DESCRIPTION_CENTER = 1021;
constexpr int IDC_DESCRIPTION_RIGHT = 1022;
constexpr int IDC_DESCRIPTION_TEXT = 1023;
constexpr int IDC_BACKGROUND_COLOR = 1024;
constexpr int IDC_BACKGROUND_IMAGE = 813;
constexpr int IDC_IMAGE_POSITION = 814;
constexpr int IDC_IMAGE_POSITION_LABEL = 815;
constexpr int IDC_USE_BACKGROUND_IMAGE = 817;
constexpr int IDC_TITLE_PREVIEW = 1072;
constexpr int IDC_MATCH_NOTE = 1338;
constexpr int IDC_TITLE_DURATION = 1339;
constexpr DWORD kTitleClipFolderKind = 512;

class CTitleDlg : public CAudioNoteDialogBase
{
public:
    // A new title of the size; an existing one.
    CTitleDlg(int width, int height);
    explicit CTitleDlg(const CTitleClip& clip);
    ~CTitleDlg() override;

    void SetFolderPath(const CString& folder) { m_folder = folder; }
    const CString& GetFolderPath() const { return m_folder; }
    // The edited values into a clip.
    void StoreInto(CTitleClip& clip);
    const CTitleClip& GetWorkingClip() const { return m_working; }
    LONGLONG GetDuration() const { return m_duration; }
    bool IsDurationEditEnabled() const;
    const QImage& GetPreview() const { return m_preview; }
    // The audio note's length in milliseconds (0 without one).
    LONGLONG NoteLengthMs() const;
    bool HasAudioNote() const { return !m_noteDropped && CAudioNoteDialogBase::HasAudioNote(); }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A duration refused below its bound tells the bound once (tip 273).
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void UpdateAudioButtons() override;
    void OnDestroy() override;

    // Tests: the length of a note file in milliseconds.
    using NoteLengthQuery = std::function<LONGLONG(const CString& path)>;
    static NoteLengthQuery SetNoteLengthQuery(NoteLengthQuery query);

private:
    void Fill(const CTitleClip& clip);
    void UpdateControls();
    void Redraw();
    void ReadTexts();
    void ChooseFont(bool title);

    CTitleClip m_working;
    CTitleSettings m_settings;
    CString m_title, m_description, m_folder, m_imagePath;
    LOGFONTW m_titleFont{}, m_descriptionFont{};
    COLORREF m_titleColor = 0xFFFFFF, m_descriptionColor = 0xFFFFFF, m_background = 0;
    int m_titleAlign = 0, m_descriptionAlign = 0, m_imagePosition = 0;
    LONGLONG m_duration = CTitleSettings::kDefaultDuration;
    BOOL m_match = FALSE;
    bool m_useImage = false;
    bool m_noteDropped = false;
    bool m_inUpdate = false;
    bool m_ready = false;
    COLORREF m_customColors[16] = {};
    QImage m_preview;
    CRelativeTimeEdit m_durationEdit{0, QVXCtrl::RT_MASK_HMS_HUND};
    QVXCtrl::QV508ColorButton m_colorButton;
};

// The entry point behind CTitleClip::EditProperties: 6 changed, 7 confirmed
// without a change, 2 cancelled.
int EditTitleClip(CTitleClip& clip, bool newClip);

// The program's parts the editor asks: whether the storyboard holds the
// focus, and the tree that shows a clip's node. Empty: neither.
struct TitleEditorHost {
    std::function<bool()> storyboardHasFocus;
    std::function<void(CTitleClip&)> selectNode;
};
void SetTitleEditorHost(TitleEditorHost host);
void InstallTitleEditor();
