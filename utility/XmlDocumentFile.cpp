#include <utility/XmlDocumentFile.h>

#include <utility/MD5.h>

#include <platform/win/File.h>

#include <QSysInfo>
#include <QtEndian>

#include <climits>
#include <new>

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

namespace {

constexpr BYTE kByteOrderMark[2] = {0xFF, 0xFE};
constexpr UINT kBlockSize = 1024;

void WriteUtf16LE(CArchive& archive, const QString& text)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        archive.Write(text.utf16(), static_cast<UINT>(text.size() * 2));
    } else {
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
        archive.Write(bytes.constData(), static_cast<UINT>(bytes.size()));
    }
}

QString ReadText(CArchive& archive)
{
    QByteArray data;
    char block[kBlockSize];
    for (;;) {
        const UINT got = archive.Read(block, kBlockSize);
        if (got == 0)
            break;
        data.append(block, got);
        // Positions are 32-bit: a longer text cannot be held.
        if (data.size() > qsizetype(INT_MAX))
            throw std::bad_alloc();
    }
    if (data.size() >= 2 && static_cast<BYTE>(data[0]) == kByteOrderMark[0] &&
        static_cast<BYTE>(data[1]) == kByteOrderMark[1]) {
        // An odd last byte is no code unit and is dropped.
        const qsizetype units = (data.size() - 2) / 2;
        QString text(units, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(data.constData() + 2, units, text.data());
        return text;
    }
    // The whole file at once, so no character is split at a block boundary.
    return CString::FromAnsi(data.constData(), static_cast<int>(data.size())).qt();
}

} // namespace

CArchive& operator<<(CArchive& archive, QVXXmlString& document)
{
    // The digest goes into a copy, so the document never holds it, even when
    // writing throws.
    int cursor = 0;
    document.RemoveElements(kValidation, cursor, INT_MAX);
    QVXXmlString stamped(document);
    stamped.AddValidation();
    archive.Write(kByteOrderMark, sizeof kByteOrderMark);
    WriteUtf16LE(archive, stamped.qt());
    return archive;
}

CArchive& operator>>(CArchive& archive, QVXXmlString& document)
{
    document = QVXXmlString();
    try {
        document.qt() = ReadText(archive);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    return archive;
}
