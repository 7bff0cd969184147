#include <utility/XmlDocumentFile.h>

#include <utility/MD5.h>

#include <climits>

namespace {

constexpr char16_t kValidation[] = u"Validation";

// Where the digest goes: the last '<' of the text (normally the root's
// closing tag); -1 when that '<' opens a tag well inside the text.
int InsertionPoint(const QString& text)
{
    const qsizetype last = text.lastIndexOf(u'<');
    if (last > 0 && last < text.size() - 4 && text.at(last + 1) != u'/')
        return -1;
    return static_cast<int>(last);
}

bool InsertDigest(QVXXmlString& doc, CString& digest)
{
    const int at = InsertionPoint(doc.qt());
    if (at <= 0 || at >= doc.GetLength())
        return false;
    digest = MD5HexDigest(doc);
    doc.qt().insert(at, QStringLiteral("<Validation>") + digest.qt() + QStringLiteral("</Validation>"));
    return true;
}

} // namespace

bool QVXXmlString::FindValidation(int& position)
{
    int cursor = 0;
    CString content;
    if (FindElement(kValidation, content, cursor)) {
        position = m_nMatch[0];
        return true;
    }
    position = InsertionPoint(qt());
    return false;
}

bool QVXXmlString::AddValidation()
{
    // Any element held already is replaced; a second one would otherwise
    // end up inside the digest.
    int cursor = 0;
    RemoveElements(kValidation, cursor, INT_MAX);
    CString digest;
    return InsertDigest(*this, digest);
}

bool QVXXmlString::CheckValidation()
{
    int cursor = 0;
    CString stored;
    if (!FindElement(kValidation, stored, cursor))
        return false;
    qt().remove(m_nMatch[0], m_nMatch[3] - m_nMatch[0] + 1);
    CString fresh;
    // Exact comparison: a digest stored in upper case does not pass.
    return InsertDigest(*this, fresh) && fresh == stored;
}
