#include <config/ConfigText_p.h>

namespace tavex::config {

namespace {

// The element's text between its tags, before FindElement's own unescaping.
bool FindRawText(QVXXmlString& doc, LPCWSTR name, CString& text, int& cursor)
{
    CString content;
    if (!doc.FindElement(name, content, cursor))
        return false;
    text = doc.Mid(doc.m_nMatch[1] + 1, doc.m_nMatch[2] - doc.m_nMatch[1] - 1);
    return true;
}

} // namespace

CString ResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString Escaped(const CString& text)
{
    CString copy(text);
    return QVXXmlString::Escape(copy);
}

CString HtmlEscaped(const CString& text)
{
    CString copy(text);
    return QVXXmlString::EscapeHtml(copy);
}

bool FindEscapedText(QVXXmlString& doc, LPCWSTR name, CString& text, int& cursor)
{
    CString raw;
    if (!FindRawText(doc, name, raw, cursor))
        return false;
    text = QVXXmlString::Unescape(raw);
    return true;
}

bool FindHtmlText(QVXXmlString& doc, LPCWSTR name, CString& text, int& cursor)
{
    CString raw;
    if (!FindRawText(doc, name, raw, cursor))
        return false;
    text = QVXXmlString::UnescapeHtml(raw);
    return true;
}

} // namespace tavex::config
