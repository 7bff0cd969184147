#include <utility/MD5.h>

#include <QCryptographicHash>

CString MD5HexDigest(const CString& text)
{
    const std::string ansi = text.ToAnsi();
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(ansi.data(), static_cast<qsizetype>(ansi.size())),
                                                       QCryptographicHash::Md5);
    return CString(QString::fromLatin1(digest.toHex()));
}
