// Free text inside configuration documents: escaped by the writer, and
// unescaped once by the reader from the element's text as it stands, so a
// typed "&lt;" comes back as typed.
#pragma once

#include <utility/QVXXmlString.h>

namespace tavex::config {

// The text of a string resource of the program; empty when absent.
CString ResourceText(UINT id);

// Copies of the text through QVXXmlString's escapes.
CString Escaped(const CString& text);
CString HtmlEscaped(const CString& text);

// FindElement of name from cursor; on success the element's own text passed
// once through Unescape (or UnescapeHtml). Outputs untouched when not found.
bool FindEscapedText(QVXXmlString& doc, LPCWSTR name, CString& text, int& cursor);
bool FindHtmlText(QVXXmlString& doc, LPCWSTR name, CString& text, int& cursor);

// The same from position 0.
inline bool ReadEscapedText(QVXXmlString& doc, LPCWSTR name, CString& text)
{
    int cursor = 0;
    return FindEscapedText(doc, name, text, cursor);
}
inline bool ReadHtmlText(QVXXmlString& doc, LPCWSTR name, CString& text)
{
    int cursor = 0;
    return FindHtmlText(doc, name, text, cursor);
}

// ReadValue from position 0.
template <typename T> bool ReadNumber(QVXXmlString& doc, LPCWSTR name, T& value, int type)
{
    int cursor = 0;
    return doc.ReadValue(name, value, cursor, type);
}

// FindElement from position 0 into a child document.
inline bool FindChild(QVXXmlString& doc, LPCWSTR name, QVXXmlString& child)
{
    int cursor = 0;
    return doc.FindElement(name, child, cursor);
}

} // namespace tavex::config
