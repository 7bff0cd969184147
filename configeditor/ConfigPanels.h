// The editor's three summary panels: the study name band, the study
// details (markers, tasks, survey) and the recording details, each with the
// button that opens the sheet for its part. Tests: tests/test_config_editor.cpp.
#pragma once

#include <platform/win/ui/Wnd.h>

#include <QColor>
#include <QFont>
#include <QStringList>

class CConfigView;
class QPainter;
class QPushButton;

class CConfigBaseWnd : public CWnd
{
public:
    CConfigBaseWnd(CConfigView* view, int kind, int width, int height);
    ~CConfigBaseWnd() override;

    virtual BOOL CreatePanel(DWORD style);
    virtual void CreateFonts();
    virtual void DeleteFonts() {}
    // 0 enables the button, anything else disables it.
    virtual void SetState(int arg);
    // 2 the study part changed, 4 the recording settings.
    virtual void Refresh(int flags);
    virtual void CollectMnemonicControls(std::vector<CWnd*>& controls);
    // True when the control is this panel's enabled button (it is clicked).
    virtual bool HandleMnemonic(CWnd* control, UINT key);

    int GetKind() const { return m_kind; }
    int GetPreferredWidth() const { return m_width; }
    int GetPreferredHeight() const { return m_height; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }
    QPushButton* GetButton() const;
    CWnd* GetButtonWnd() { return m_button.GetWidget() ? &m_button : nullptr; }
    // Every text the panel draws, in drawing order (tests read it).
    virtual QStringList GetShownTexts() const = 0;

protected:
    bool OnEvent(QEvent* event) override;
    virtual void Paint(QPainter& painter) = 0;
    virtual void OnButtonClicked() {}
    void CreateButton(UINT textId);
    // Fires the button as a click does, then gives it the focus back.
    void ClickButton();

    CConfigView* m_view;
    int m_kind;
    int m_width;
    int m_height;
    bool m_readOnly = false;
    QFont m_fonts[3];
    QColor m_textColors[3];
    CWnd m_button;
};

class CStudyNameWnd : public CConfigBaseWnd
{
public:
    explicit CStudyNameWnd(CConfigView* view);
    QStringList GetShownTexts() const override;

protected:
    void Paint(QPainter& painter) override;
};

class CStudyDetailsWnd : public CConfigBaseWnd
{
public:
    CStudyDetailsWnd(CConfigView* view, bool readOnly);
    BOOL CreatePanel(DWORD style) override;
    QStringList GetShownTexts() const override;
    // The lines a column shows at the panel's height: 0 markers, 1 tasks,
    // 2 survey; a list longer than the room ends in "(...)".
    QStringList GetColumnLines(int column) const;

protected:
    void Paint(QPainter& painter) override;
    void OnButtonClicked() override;

private:
    int CaptionHeight() const;
    QStringList ColumnItems(int column) const;
    int LinesThatFit() const;
};

class CRecordingDetailsWnd : public CConfigBaseWnd
{
public:
    explicit CRecordingDetailsWnd(CConfigView* view);
    BOOL CreatePanel(DWORD style) override;
    void Refresh(int flags) override;
    QStringList GetShownTexts() const override;
    // File details, capture options, start and stop, display, task logger.
    const QStringList& GetSummaries() const { return m_summaries; }

protected:
    void Paint(QPainter& painter) override;
    void OnButtonClicked() override;

private:
    QStringList m_summaries;
};
