#include <e2e/SessionFiles.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace tavex::e2e {

// An XPath value of a file through xmllint, as a user's script reads it.
QString Xpath(SessionDriver& driver, const QString& file, const QString& expression)
{
    int code = -1;
    const QString out = driver.Tool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file}, &code);
    EXPECT_EQ(code, 0) << file.toStdString() << ": " << out.toStdString();
    return out;
}
// The rows of a CSV file as python's csv module reads them.
QList<QStringList> CsvRows(const QString& path, const QString& encoding, const QString& delimiter)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[3]))))\n"),
                  path, encoding, delimiter});
    QList<QStringList> rows;
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python's csv reads " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return rows;
    }
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}
// "0:00:01.25" in seconds.
double Seconds(const QString& text)
{
    const QStringList parts = text.split(u':');
    double seconds = 0;
    for (const QString& part : parts)
        seconds = seconds * 60 + part.toDouble();
    return seconds;
}
// Whether a file's bytes hold the text as the program stores it.
bool Holds(const QByteArray& bytes, const QString& text)
{
    return bytes.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
}

} // namespace tavex::e2e
