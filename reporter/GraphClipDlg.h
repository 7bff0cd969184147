// The "Playback" page of the graph properties: a saved graph's text note,
// audio note and display duration, with the graph clips' duration limits
// and last values under "GraphClipSettings". Tests: tests/test_graph_clip_dlg.cpp.
#pragma once

#include <reporter/GraphClip.h>

#include <resources/manager/reporter_ids.h>

#include <controls/RelativeTimeEdit.h>
#include <workspace/AudioNoteDialogs.h>

constexpr UINT IDD_GRAPH_CLIP = 1397;
constexpr int IDC_GRAPH_CLIP_TEXT = 1548;
constexpr int IDC_GRAPH_CLIP_DURATION = 1466;
constexpr int IDC_GRAPH_CLIP_MATCH = 1463;
constexpr UINT kGraphMinimumTipNumber = 811;

class CGraphClipDlg;

// The graph clip defaults: the last name, note and duration, and the limits.
class CGraphClipDefaults : public CGraphClip
{
public:
    static constexpr LONGLONG kMinimumDuration = 5000000;
    static constexpr LONGLONG kDefaultDuration = 40000000;

    explicit CGraphClipDefaults(CGraphClipDlg* page = nullptr);
    // From "GraphClipSettings"; a key that does not open keeps the built-in limits.
    void Load();
    // d: the duration, or the default one after a note it matched.
    bool Save(LONGLONG audioNoteLength, bool hasAudioNote);

    LONGLONG m_minimumDuration = kMinimumDuration;
    LONGLONG m_defaultDuration = kDefaultDuration;
    CGraphClipDlg* m_page;
};

CString GraphClipSettingsKey();

class CGraphClipDlg : public CAudioNotePropertyPageBase
{
public:
    // The clip being edited; the name is set with the rest when asked.
    CGraphClipDlg(const CGraphClip& clip, bool setName = true);
    ~CGraphClipDlg() override;

    void LoadFromClip(CGraphClip& clip);
    void ApplyToClip(CGraphClip& clip);
    // The sheet's clip, when the page has one to write into.
    void SetTargetClip(CGraphClip* clip) { m_target = clip; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // After every audio-note change: the duration edit and the match box.
    void UpdateAudioButtons() override;

    const CGraphClip& GetWorkingCopy() const { return m_clip; }
    CGraphClipDefaults& GetDefaults() { return m_defaults; }
    LONGLONG GetDuration() const { return m_duration; }
    CRelativeTimeEdit& GetDurationEdit() { return m_durationEdit; }
    CButton& GetMatchBox() { return m_matchBox; }
    // The note's length in 100-ns units (the media layer's).
    LONGLONG GetAudioNoteLength() const;

private:
    void OnChange();

    CGraphClip m_clip;
    CGraphClip* m_target = nullptr;
    CString m_name, m_textNote, m_folder, m_imagePath;
    LONGLONG m_duration = 0;
    BOOL m_match = FALSE;
    int m_imagePosition = 0;
    bool m_initialising = false;
    bool m_setName;
    CRelativeTimeEdit m_durationEdit;
    CButton m_matchBox;
    CGraphClipDefaults m_defaults;
};
