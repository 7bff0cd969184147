// Recording packages (".rdg") for the import tests: a recording folder's
// RO_DATA as the capture generator writes it, zipped through our zip
// library, with the variants the import must handle.
#pragma once

#include <tools/capturegen/RecordingFolders.h>

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tavex::packagegen {

struct PackageSpec {
    capturegen::SummarySpec summary;
    bool withSummary = true;
    // Media files of the first segment made with ffmpeg (a short screen video).
    bool withMedia = false;
    // Empty stand-ins of media files, by name.
    QStringList emptyMedia;
    // Further files of RO_DATA: name and bytes.
    std::vector<std::pair<QString, QByteArray>> files;
    QString password;
    bool traditionalEncryption = false;
    // Bytes per part; 0 writes one file.
    quint64 partSize = 0;
    // Further entries written as given, names unchecked (for unsafe names).
    std::vector<std::pair<QByteArray, QByteArray>> rawEntries;
    // A link entry of this name pointing at linkTarget.
    QByteArray linkName;
    QByteArray linkTarget;
};

// Writes the package; false when anything fails. The work folder is removed.
bool MakeRecordingPackage(const QString& packagePath, const PackageSpec& recipe);

} // namespace tavex::packagegen
