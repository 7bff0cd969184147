// The files a session writes, read back by the tools a user has: xmllint
// for XML, python's csv module for exported tables.
#pragma once

#include <e2e/SessionDriver.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavex::e2e {

// An XPath value of a file through xmllint; a failure when it cannot.
QString Xpath(SessionDriver& driver, const QString& file, const QString& expression);
// The rows of a CSV file as python's csv module reads them; a failure and
// none when it cannot.
QList<QStringList> CsvRows(const QString& path, const QString& encoding,
                           const QString& delimiter = QStringLiteral(","));
// "0:00:01.25" in seconds.
double Seconds(const QString& text);
// Whether a file's bytes hold the text as the program stores it (UTF-16).
bool Holds(const QByteArray& bytes, const QString& text);

} // namespace tavex::e2e
