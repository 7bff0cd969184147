// The package stub's own archive reader, fed the bytes of a package: it
// checks the archive and its comment and unpacks into a fresh folder below
// TMPDIR, starting no program. A refused package (2) must leave nothing
// behind; an accepted one only plain files inside that folder.
#include <platform/testing/FuzzSupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

extern "C" int xcdsfx_unpack_bytes(const unsigned char* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    const QString root = tavex::fuzzing::Home() + QStringLiteral("/sfx");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    setenv("TMPDIR", qPrintable(root), 1);

    const int result = xcdsfx_unpack_bytes(data, size);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const bool folder = info.isDir() && info.dir().absolutePath() == root;
        const bool entry = info.isFile() && QFileInfo(info.absolutePath()).absolutePath() == root;
        if (result == 2 || info.isSymLink() || (!folder && !entry)) {
            std::fprintf(stderr, "the stub (%d) left %s\n", result, qPrintable(info.filePath()));
            std::abort();
        }
    }
    return 0;
}
