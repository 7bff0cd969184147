#include <tools/packagegen/ComponentArchives.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <zip.h>

namespace tavex::packagegen {

void AddFolderEntries(ArchiveEntries& entries, const QString& folder, const QString& prefix)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString name = prefix + QLatin1Char('\\') + QDir(folder).relativeFilePath(path);
        name.replace(QLatin1Char('/'), QLatin1Char('\\'));
        entries.emplace_back(name.toUtf8(), file.readAll());
    }
}

bool MakeComponentArchive(const QString& path, const ArchiveEntries& entries, const QString& password)
{
    QFile::remove(path);
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    const QByteArray secret = password.toUtf8();
    bool ok = true;
    for (const auto& [name, data] : entries) {
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW) : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
            ok = false;
            break;
        }
        if (!secret.isEmpty() && zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, secret.constData()))
            ok = false;
    }
    if (!ok) {
        zip_discard(za);
        return false;
    }
    return zip_close(za) == 0;
}

} // namespace tavex::packagegen
