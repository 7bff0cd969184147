// Project component archives (".tpca") for the component import tests:
// entries written as given (names unchecked, so unsafe ones too), with an
// optional AES password, and the entries of a whole folder under a prefix.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace tavex::packagegen {

using ArchiveEntries = std::vector<std::pair<QByteArray, QByteArray>>;

// Every file below the folder as prefix + "\" + its path with backslashes.
void AddFolderEntries(ArchiveEntries& entries, const QString& folder, const QString& prefix);
// Writes the archive whole; false when anything fails.
bool MakeComponentArchive(const QString& path, const ArchiveEntries& entries, const QString& password = {});

} // namespace tavex::packagegen
