/*
 * Puts a QTextEdit behind the class library's rich edit calls. Window style bits are translated
 * into the widget's settings once it is attached, and the text and selection calls then work on
 * the widget's document through text cursors. The widget owns text and selection; the control
 * itself keeps just the length limit, which a handler on the widget's change signal enforces.
 * Calls made without a text edit do nothing or return zero or empty values.
 */
#include <platform/win/ui/ChildControl.h>
#include <platform/win/ui/RichEditCtrl.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    if (GetWidget())
        return FALSE;
    auto* edit = new QTextEdit(parent);
    return tavex::win::CreateChildControl(*this, edit, style, rect, id);
}

void CRichEditCtrl::PreSubclassWindow()
{
    ApplyStyle();
    // Plain text only: pasted formatting is not kept.
    if (QTextEdit* edit = GetTextEdit()) {
        edit->setAcceptRichText(false);
        // A limit of 5 with 8 characters present removes the last 3 of the document, wherever the
        // typing happened. The removal emits textChanged again; that nested run finds 5 characters
        // and stops. m_limit is read at each change, so a later LimitText needs no new connection.
        QObject::connect(edit, &QTextEdit::textChanged, edit, [this, edit] {
            if (m_limit > 0 && edit->toPlainText().size() > m_limit) {
                QTextCursor cursor = edit->textCursor();
                cursor.movePosition(QTextCursor::End);
                cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                                    static_cast<int>(edit->toPlainText().size() - m_limit));
                cursor.removeSelectedText();
            }
        });
    }
}

QTextEdit* CRichEditCtrl::GetTextEdit() const
{
    return qobject_cast<QTextEdit*>(GetWidget());
}

void CRichEditCtrl::ApplyStyle()
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    const DWORD style = GetStyle();
    edit->setReadOnly(style & ES_READONLY);
    const bool multi = style & ES_MULTILINE;
    // Lines wrap at the widget's width just for multi-line controls without WS_HSCROLL; with a
    // horizontal scroll bar long lines run on.
    edit->setLineWrapMode(multi && !(style & WS_HSCROLL) ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Tab moves the focus in a single-line control without ES_WANTRETURN; otherwise it is typed
    // into the text.
    edit->setTabChangesFocus(!(style & ES_WANTRETURN) && !multi);
}

BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly)
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return FALSE;
    edit->setReadOnly(readOnly != FALSE);
    // The style bit has to follow the widget, as ApplyStyle derives read-only from the style and
    // would undo the change if run again.
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    return TRUE;
}

void CRichEditCtrl::GetSel(long& start, long& end) const
{
    start = end = 0;
    if (QTextEdit* edit = GetTextEdit()) {
        const QTextCursor cursor = edit->textCursor();
        // Qt orders these two, so start is not above end even when the user selected backwards.
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
}

void CRichEditCtrl::SetSel(long start, long end)
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    const long length = GetTextLength();
    // A negative start drops the selection and leaves the caret where it is.
    if (start < 0) {
        QTextCursor cursor = edit->textCursor();
        cursor.clearSelection();
        edit->setTextCursor(cursor);
        return;
    }
    // Both ends are clamped because QTextCursor refuses positions outside the document. In a text
    // of 10 characters, (0, -1) selects everything and (3, 50) selects 3 to 10.
    if (end < 0 || end > length)
        end = length;
    start = std::min(start, length);
    QTextCursor cursor(edit->document());
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

void CRichEditCtrl::ReplaceSel(const CString& text, BOOL)
{
    if (QTextEdit* edit = GetTextEdit()) {
        QTextCursor cursor = edit->textCursor();
        // insertText replaces the selected text, or inserts at the caret when nothing is selected.
        cursor.insertText(text.qt());
        edit->setTextCursor(cursor);
    }
}

CString CRichEditCtrl::GetSelText() const
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return CString();
    QString text = edit->textCursor().selectedText();
    // Qt separates paragraphs in a selection by U+2029. One character replaces one, so the length
    // still agrees with the offsets from GetSel.
    text.replace(QChar(0x2029), QLatin1Char('\r'));
    return CString(text);
}

long CRichEditCtrl::GetTextLength() const
{
    QTextEdit* edit = GetTextEdit();
    return edit ? static_cast<long>(edit->toPlainText().size()) : 0;
}

int CRichEditCtrl::GetLineCount() const
{
    QTextEdit* edit = GetTextEdit();
    // Blocks are paragraphs: one wrapped over three screen lines counts once, and an empty
    // document counts as 1.
    return edit ? edit->document()->blockCount() : 0;
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL useSystem, COLORREF colour)
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return 0;
    QPalette palette = edit->palette();
    // Read before the palette changes, so a caller can restore the old colour.
    const COLORREF old = RefFromColor(palette.color(QPalette::Base));
    palette.setColor(QPalette::Base, ColorFromRef(useSystem ? GetSysColor(COLOR_WINDOW) : colour));
    edit->setPalette(palette);
    return old;
}

void CRichEditCtrl::LimitText(long maximum)
{
    // Zero or less means no limit. Text already too long is cut at its next change, not here.
    m_limit = maximum;
}
