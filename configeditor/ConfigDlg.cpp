/*
 * Starts the configuration editor with the stored arguments, unless a runner is set, which then
 * answers every dialog's DoModal.
 */
#include <configeditor/ConfigDlg.h>
#include <configeditor/ConfigEditorDlg.h>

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
    // The start value is the help context less the dialog help base.
    constexpr int kDialogHelpBase = 0x20000;
    // The sum is made as int before the cast, so a negative start value works: -129995 + 131072
    // gives help context 1077.
    return RunStudyConfigEditor(m_parent, m_caption, static_cast<UINT>(m_startValue + kDialogHelpBase), m_path,
                                m_recentList);
}

CConfigDlg::Runner CConfigDlg::SetRunner(Runner runner)
{
    Runner old = std::move(g_runner);
    g_runner = std::move(runner);
    return old;
}
