// A tip dialog for tests: each tip shown adds "number text" to the log and
// answers as if closed with its show-again box left ticked.
#pragma once

#include <utility/Tips.h>

#include <QStringList>

namespace tavex::testing {

class RecordedTipDialog : public ITipDialog
{
public:
    explicit RecordedTipDialog(QStringList& log) : m_log(log) {}
    void SetTip(UINT number, const CString& text) override
    {
        m_log << QStringLiteral("%1 %2").arg(number).arg(text.qt());
    }
    void SetTextIcon(UINT) override {}
    void HideShowAgain(BOOL) override {}
    void SetTextImages(UINT, UINT, UINT, int, int) override {}
    void SetShowAgain(BOOL) override {}
    INT_PTR DoModal() override { return 1; }
    BOOL GetShowAgain() const override { return TRUE; }

private:
    QStringList& m_log;
};

} // namespace tavex::testing
