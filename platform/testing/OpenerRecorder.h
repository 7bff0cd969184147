// A desktop whose opener (xdg-open) hands documents, text files and web
// addresses to a recording entry of a test mimeapps.list: each start
// appends its argument to a log. Folders have no handler. The environment
// comes back as it was when the recorder ends.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <map>

namespace tavex::testing {

class OpenerRecorder
{
public:
    explicit OpenerRecorder(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder + QStringLiteral("/config"));
        QDir().mkpath(folder + QStringLiteral("/data/applications"));
        const QString script = folder + QStringLiteral("/record.sh");
        Write(script, "#!/bin/sh\necho \"$1\" >> '" + Log().toUtf8() + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Write(folder + QStringLiteral("/data/applications/tavex-record.desktop"),
              "[Desktop Entry]\nType=Application\nName=Record\nExec=" + script.toUtf8() +
                  " %u\nMimeType=text/plain;text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
        Write(folder + QStringLiteral("/config/mimeapps.list"),
              "[Default Applications]\ntext/plain=tavex-record.desktop\ntext/html=tavex-record.desktop\n"
              "x-scheme-handler/http=tavex-record.desktop\nx-scheme-handler/https=tavex-record.desktop\n");
        Set("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
        Set("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toUtf8());
        // The system's MIME database tells text files apart.
        Set("XDG_DATA_DIRS", (folder + QStringLiteral("/data:/usr/share")).toUtf8());
        Set("XDG_CURRENT_DESKTOP", QByteArray());
        Set("DE", QByteArray());
        Set("BROWSER", QByteArray());
        // Web addresses go to their handler only on a display.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            Set("DISPLAY", ":0");
    }
    ~OpenerRecorder()
    {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    QString Log() const { return m_folder + QStringLiteral("/opened.log"); }
    // The targets started so far (waits a little for late ones).
    QStringList Opened(int expected = 0) const
    {
        QStringList lines;
        for (int i = 0; i < 100; ++i) {
            QFile file(Log());
            lines.clear();
            if (file.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= expected)
                break;
            QThread::msleep(20);
        }
        return lines;
    }

private:
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    void Set(const char* name, const QByteArray& value)
    {
        if (!m_saved.count(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QString m_folder;
    std::map<QByteArray, QByteArray> m_saved;
};

} // namespace tavex::testing
