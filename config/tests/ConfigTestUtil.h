// Helpers shared by the configuration tests: readable failure output,
// document files and fixtures.
#pragma once

#include <utility/QVXXmlString.h>
#include <utility/XmlDocumentFile.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/Archive.h>
#include <platform/win/File.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

inline void PrintTo(const CString& s, std::ostream* os)
{
    *os << '"' << s.toUtf8() << '"';
}

namespace configtest {

inline std::string U8(const CString& s)
{
    return s.toUtf8();
}

// A path in the test's own home folder.
inline CString TempPath(const char* name)
{
    return CString(QDir(tavex::testing::Home()).filePath(QString::fromUtf8(name)));
}

// The document file form: FF FE, UTF-16LE, a fresh Validation element.
inline void SaveDocument(const CString& path, QVXXmlString& doc)
{
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive archive(&file, CArchive::store);
    archive << doc;
    archive.Close();
    file.Close();
}

inline QVXXmlString LoadDocument(const CString& path)
{
    QVXXmlString doc;
    CFile file(path, CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    archive >> doc;
    return doc;
}

inline QByteArray ReadBytes(const CString& path)
{
    QFile file(path.qt());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << U8(path);
    return file.readAll();
}

inline void WriteBytes(const CString& path, const QByteArray& bytes)
{
    QFile file(path.qt());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << U8(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The element's content, or "<missing>".
inline CString Content(QVXXmlString& doc, LPCWSTR name)
{
    CString content;
    int cursor = 0;
    if (!doc.FindElement(name, content, cursor))
        return CString(u"<missing>");
    return content;
}

// Positions of the section names in the document, -1 when absent.
inline int At(const QVXXmlString& doc, LPCWSTR openingTag)
{
    return doc.Find(openingTag);
}

} // namespace configtest
