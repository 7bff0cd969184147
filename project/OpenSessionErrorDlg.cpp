#include <project/OpenSessionErrorDlg.h>

#include <project/QVXSorvaSession.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/project_ids.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

COpenSessionErrorDlg::Script& CurrentScript()
{
    static COpenSessionErrorDlg::Script script;
    return script;
}

} // namespace

COpenSessionErrorDlg::COpenSessionErrorDlg(int code, DWORD version, LPCWSTR recordingName, QWidget* owner)
    : m_code(code), m_version(version), m_name(recordingName ? recordingName : u""), m_owner(owner)
{
}

COpenSessionErrorDlg::Script COpenSessionErrorDlg::SetScript(Script script)
{
    Script previous = std::move(CurrentScript());
    CurrentScript() = std::move(script);
    return previous;
}

CString COpenSessionErrorDlg::GetMessageText() const
{
    CString text;
    QVXSorvaSession::GetErrorText(text, m_code, false);
    if (m_code == QVXSorvaSession::SE_UNSUPPORTED_VERSION)
        text.AppendFormat(u" (%u.%u.%u)", m_version >> 16, (m_version >> 8) & 0xFF, m_version & 0xFF);
    return text;
}

int COpenSessionErrorDlg::DoModal()
{
    if (const Script& script = CurrentScript())
        return script(*this);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL;

    QApplication::beep();
    QDialog dialog(m_owner);
    dialog.setObjectName(QString::number(IDD_OPEN_SESSION_ERROR));
    CString title;
    title.LoadString(IDS_OPEN_SESSION_ERROR_TITLE);
    dialog.setWindowTitle(title.qt());
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(m_name.qt(), &dialog));
    layout->addWidget(new QLabel(GetMessageText().qt(), &dialog));
    auto* buttons = new QHBoxLayout();
    layout->addLayout(buttons);
    const struct {
        int id;
        const char* text;
    } choices[] = {{IDC_OPEN_SESSION_SKIP, "&Skip"}, {IDC_OPEN_SESSION_DELETE, "&Delete"}, {IDCANCEL, "Cancel"}};
    for (const auto& choice : choices) {
        auto* button = new QPushButton(QString::fromLatin1(choice.text), &dialog);
        button->setObjectName(QString::number(choice.id));
        const int id = choice.id;
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, id] { dialog.done(id); });
        buttons->addWidget(button);
    }
    const int result = dialog.exec();
    return result == IDC_OPEN_SESSION_SKIP || result == IDC_OPEN_SESSION_DELETE ? result : IDCANCEL;
}
