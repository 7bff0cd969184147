// The writer of self-extracting packages: the stub's bytes, then a zip
// archive whose offsets count from the package's start, every entry stored
// under its plain name with Unix modes, and a comment that tells the stub
// where to unpack and what to run. Tests: tests/test_sfx_package.cpp.
#pragma once

#include <platform/zip/ZipLibrary.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <utility>
#include <vector>

namespace tavex::zip {

struct SfxPackageRecipe {
    QString output;
    QString module;
    QString folderTemplate;
    QStringList files;
    std::vector<std::pair<QString, QString>> programs; // command, parameters
};

// The comment the stub reads: "TavexSFX 1", "folder <template>", then
// "run <command>\t<parameters>" per program, each line ended by LF.
QByteArray SfxComment(const SfxPackageRecipe& recipe);

// ZIP_OK; ZIP_SKIPPED_FILES when a file is missing or unreadable (each
// reported, and no package is left); ZIP_UNSUPPORTED for 4 GiB or more;
// ZIP_ABORTED; ZIP_CANNOT_OPEN without the module; ZIP_CANNOT_WRITE.
uint32_t WriteSfxPackage(const SfxPackageRecipe& recipe, const ZipEventCallback& events, const std::atomic<bool>& abort);

} // namespace tavex::zip
