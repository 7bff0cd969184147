#include <configeditor/ConfigDlg.h>

#include <platform/win/MessageBox.h>

namespace {
CConfigDlg::Runner g_runner;
}

CConfigDlg::CConfigDlg(const CString& caption, int startValue, const CString& path, QWidget* parent)
    : m_caption(caption), m_startValue(startValue), m_path(path), m_parent(parent)
{
}

CConfigDlg::~CConfigDlg() = default;

INT_PTR CConfigDlg::DoModal()
{
    if (g_runner)
        return g_runner(*this);
    return IDCANCEL;
}

CConfigDlg::Runner CConfigDlg::SetRunner(Runner runner)
{
    Runner old = std::move(g_runner);
    g_runner = std::move(runner);
    return old;
}
