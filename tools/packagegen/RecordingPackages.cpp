#include "RecordingPackages.h"

#include <platform/zip/ZipLibrary.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

namespace tavex::packagegen {

namespace {

// Appends entries with libzip itself, for names our own writer refuses to make.
bool AddRawEntries(const QString& packagePath, const PackageSpec& recipe)
{
    if (recipe.rawEntries.empty() && recipe.linkName.isEmpty())
        return true;
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(packagePath).constData(), ZIP_CREATE, &error);
    if (!za)
        return false;
    auto add = [&](const QByteArray& name, const QByteArray& data) -> zip_int64_t {
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW) : -1;
        if (index < 0 && src)
            zip_source_free(src);
        return index;
    };
    bool ok = true;
    for (const auto& [name, data] : recipe.rawEntries)
        ok = ok && add(name, data) >= 0;
    if (ok && !recipe.linkName.isEmpty()) {
        const zip_int64_t index = add(recipe.linkName, recipe.linkTarget);
        ok = index >= 0 && zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                            zip_uint32_t(S_IFLNK | 0777) << 16) == 0;
    }
    if (!ok) {
        zip_discard(za);
        return false;
    }
    return zip_close(za) == 0;
}

} // namespace

bool MakeRecordingPackage(const QString& packagePath, const PackageSpec& recipe)
{
    QTemporaryDir work(QFileInfo(packagePath).absolutePath() + QStringLiteral("/.package-XXXXXX"));
    if (!work.isValid())
        return false;
    const QString folder = capturegen::MakeRecordingFolder(work.path(), recipe.summary, u"rec");
    const QString data = folder + QStringLiteral("/RO_DATA");
    if (!recipe.withSummary)
        QFile::remove(data + QStringLiteral("/SessionSummary.xml"));
    if (recipe.withMedia && !recipe.summary.segments.empty()) {
        const QString base = QString::fromStdU16String(recipe.summary.segments.front().baseName);
        if (!capturegen::MakeScreenAsf(data + QLatin1Char('/') + base + QStringLiteral(".wmv"), 1.0))
            return false;
    }
    for (const QString& name : recipe.emptyMedia)
        if (!capturegen::WriteBytes(data + QLatin1Char('/') + name, {}))
            return false;
    for (const auto& [name, bytes] : recipe.files) {
        QFile file(data + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    auto library = zip::CreateZipLibrary();
    QFile::remove(packagePath);
    library->SetZipFileName(packagePath);
    library->SetBaseFolder(data);
    library->SetPathOption(1);
    library->SetPassword(recipe.password);
    library->SetOption(0, recipe.traditionalEncryption ? zip::ZIP_ENCRYPTION_TRADITIONAL : zip::ZIP_ENCRYPTION_AES256);
    library->SetSplitSize(recipe.partSize);
    QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        library->AddFileToProcess(QDir(data).relativeFilePath(it.next()));
        ++files;
    }
    if (files > 0) {
        if (library->Zip() != zip::ZIP_OK)
            return false;
    } else if (recipe.rawEntries.empty() && recipe.linkName.isEmpty()) {
        return false;
    }
    if (recipe.partSize && (!recipe.rawEntries.empty() || !recipe.linkName.isEmpty()))
        return false; // raw entries go into whole packages only
    return AddRawEntries(packagePath, recipe);
}

} // namespace tavex::packagegen
