// The modal study configuration editor as its callers start it: a caption,
// a start value, the configuration file (empty for a new one) and the
// recent configurations list. DoModal runs the editor window; tests answer
// it through a seam and read what it was given.
// Tests: tests/test_config_dlg.cpp.
#pragma once

#include <platform/win/CString.h>

#include <functional>

class CRecentFileList;
class QWidget;

class CConfigDlg
{
public:
    CConfigDlg(const CString& caption, int startValue, const CString& path, QWidget* parent = nullptr);
    virtual ~CConfigDlg();

    void SetRecentFileList(CRecentFileList* list) { m_recentList = list; }
    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();

    const CString& GetCaption() const { return m_caption; }
    int GetStartValue() const { return m_startValue; }
    const CString& GetPath() const { return m_path; }
    CRecentFileList* GetRecentFileList() const { return m_recentList; }
    QWidget* GetParentWindow() const { return m_parent; }

    // Answers DoModal in place of the editor (tests); an empty runner
    // restores it. Returns the one replaced.
    using Runner = std::function<INT_PTR(const CConfigDlg&)>;
    static Runner SetRunner(Runner runner);

private:
    CString m_caption;
    int m_startValue;
    CString m_path;
    QWidget* m_parent;
    CRecentFileList* m_recentList = nullptr;
};
