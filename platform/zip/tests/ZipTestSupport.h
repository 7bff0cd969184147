// Shared set-up of the zip tests: a work folder in the test's home, files of
// known bytes, the events an operation sent, and the outside tools.
#pragma once

#include <platform/testing/TestEnvironment.h>
#include <platform/zip/ZipLibrary.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

namespace tavex::zip::test {

inline QByteArray Bytes(int size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (int i = 0; i < size; ++i)
        data[i] = char(random.bounded(256));
    return data;
}

inline void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Exit code of an outside program (-1 when it cannot run); output in *out.
// The zip tool takes minutes over tens of thousands of entries on a loaded
// machine, so it gets five.
inline int RunTool(const QString& program, const QStringList& arguments, QString* out = nullptr,
                   const QString& folder = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(5000) || !process.waitForFinished(300000))
        return -1;
    if (out)
        *out = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The outside zip tool's parts of x.zip: x.z01, x.z02, ... and x.zip last.
inline QStringList OutsideParts(const QString& zip)
{
    const QString stem = zip.left(zip.size() - 2);
    QStringList parts;
    for (int n = 1; QFileInfo::exists(stem + QString("%1").arg(n, 2, 10, QLatin1Char('0'))); ++n)
        parts << stem + QString("%1").arg(n, 2, 10, QLatin1Char('0'));
    return parts << zip;
}

// Copies parts in order to the archive and its parts 02, 03, ... (ours) or
// to x.z01, ... and x.zip last (the outside tool's).
inline bool CopyParts(const QStringList& parts, const QString& archive, bool outsideNames)
{
    const QString stem = archive.left(archive.size() - 2);
    for (int i = 0; i < parts.size(); ++i) {
        QString name = i == 0 ? archive : ZipPartName(archive, i + 1);
        if (outsideNames)
            name = i + 1 == parts.size() ? archive : stem + QString("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (!QFile::copy(parts[i], name))
            return false;
    }
    return true;
}

class ZipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = tavex::testing::Home() + QStringLiteral("/zipwork");
        ASSERT_TRUE(QDir().mkpath(root));
        library = CreateZipLibrary();
        library->SetEventCallback([this](ZipEventRecord& record) {
            events.push_back(record);
            if (onEvent)
                onEvent(record);
        });
    }

    QString Path(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    // Zips the files below base (relative names) into archive with folders.
    uint32_t ZipFolder(const QString& archive, const QString& base, const QStringList& files,
                       const QString& password = QString(), int encryption = ZIP_ENCRYPTION_AES256, uint64_t split = 0)
    {
        library->SetZipFileName(archive);
        library->SetBaseFolder(base);
        library->SetPathOption(1);
        library->SetPassword(password);
        library->SetOption(0, encryption);
        library->SetSplitSize(split);
        library->ClearFilesToProcess();
        for (const QString& file : files)
            library->AddFileToProcess(file);
        return library->Zip();
    }

    uint32_t UnzipAll(const QString& archive, const QString& target, const QString& password = QString(),
                      int option = 1)
    {
        QDir().mkpath(target);
        library->SetZipFileName(archive);
        library->SetUnzipToFolder(target);
        library->SetPathOption(option);
        library->SetPassword(password);
        library->ClearFilesToProcess();
        return library->Unzip();
    }

    std::vector<ZipEventRecord> Events(int event) const
    {
        std::vector<ZipEventRecord> found;
        for (const ZipEventRecord& record : events)
            if (record.event == event)
                found.push_back(record);
        return found;
    }

    QString root;
    std::unique_ptr<IZipLibrary> library;
    std::vector<ZipEventRecord> events;
    std::function<void(ZipEventRecord&)> onEvent;
};

} // namespace tavex::zip::test
