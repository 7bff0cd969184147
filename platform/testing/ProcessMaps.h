// What a running program has loaded, as the kernel maps it: for the tests
// that check which copy of a library a started program really uses.
#pragma once

#include <QString>
#include <QStringList>

namespace tavex::testing {

// The library files mapped into the process, each once, by the path it was
// mapped from; empty when the process is gone.
QStringList MappedLibraries(qint64 pid);

// The folders a library of that file name was mapped from.
QStringList FoldersMappingLibrary(const QStringList& mapped, const QString& fileName);

} // namespace tavex::testing
