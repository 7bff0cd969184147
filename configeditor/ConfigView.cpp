#include <configeditor/ConfigView.h>

#include <QTextEdit>

BOOL CConfigView::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    if (GetWidget() || !parent)
        return FALSE;
    auto* text = new QTextEdit(parent);
    text->setReadOnly(true);
    text->setObjectName(QString::number(id));
    text->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    text->setFocusPolicy((style & WS_TABSTOP) ? Qt::TabFocus : Qt::NoFocus);
    if (!Attach(text))
        return FALSE;
    if (style & WS_VISIBLE)
        text->show();
    Refresh();
    return TRUE;
}

CString CConfigView::GetShownText() const
{
    auto* text = qobject_cast<QTextEdit*>(GetWidget());
    return text ? CString(text->toPlainText()) : CString();
}

void CConfigView::Refresh()
{
    auto* text = qobject_cast<QTextEdit*>(GetWidget());
    if (!text)
        return;
    QString shown = QStringLiteral("Study: %1\n").arg(m_config.GetStudyName().qt());
    if (!m_config.GetStudyDescription().IsEmpty())
        shown += m_config.GetStudyDescription().qt() + QLatin1Char('\n');
    CArray<LONG, LONG> ids;
    m_config.GetTaskIds(ids);
    shown += QStringLiteral("\nTasks: %1\n").arg(ids.GetSize());
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        CString name;
        m_config.GetTaskName(ids[i], name);
        shown += QStringLiteral("  %1\n").arg(name.qt());
    }
    shown += QStringLiteral("\nSurvey questions: %1\n").arg(m_config.m_survey.GetQuestionCount());
    text->setPlainText(shown);
}
