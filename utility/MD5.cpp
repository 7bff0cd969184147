/*
 * Both functions hash their bytes in one QCryptographicHash call and differ in the form of the
 * result.
 */
#include <utility/MD5.h>

#include <QCryptographicHash>

#include <cstring>

CString MD5HexDigest(const CString& text)
{
    // The named string must outlive the hash call, because QByteArrayView only points at its
    // bytes.
    const std::string ansi = text.ToAnsi();
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(ansi.data(), static_cast<qsizetype>(ansi.size())),
                                                       QCryptographicHash::Md5);
    return CString(QString::fromLatin1(digest.toHex()));
}

void MD5Digest(const void* data, size_t count, unsigned char digest[16])
{
    const QByteArray hash = QCryptographicHash::hash(QByteArrayView(static_cast<const char*>(data), qsizetype(count)),
                                                     QCryptographicHash::Md5);
    // An MD5 hash has exactly 16 bytes; no terminator is written.
    std::memcpy(digest, hash.constData(), 16);
}
