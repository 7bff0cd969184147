// Recording packages and component archives as the import unpacks them:
// listed, tested, then every entry unzipped into a fresh folder with the
// import's two path options (names flattened, folders kept). Anything that
// appears outside that folder, or a link inside it, is a failure.
#include <platform/testing/FuzzSupport.h>
#include <platform/zip/ZipLibrary.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// Fails the run when anything below root other than the archive and the
// target folder's contents exists, or a link does.
void CheckConfined(const QString& root, const QString& archive, const QString& target)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const bool inside = path == target || path.startsWith(target + u'/');
        const bool onTheWay = target.startsWith(path + u'/');
        if (info.isSymLink() || (!inside && !onTheWay && path != archive)) {
            std::fprintf(stderr, "unpacking left %s\n", qPrintable(path));
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    const QString root = tavex::fuzzing::Home() + QStringLiteral("/unpack");
    QDir(root).removeRecursively();
    const QString archive = tavex::fuzzing::InputFile(data, size, QStringLiteral("unpack/package.rdg"));
    for (int option : {0, 1}) {
        const QString target = root + QStringLiteral("/jail/a/b/target");
        QDir(root + QStringLiteral("/jail")).removeRecursively();
        QDir().mkpath(target);
        auto zip = tavex::zip::CreateZipLibrary();
        zip->SetEventCallback([](tavex::zip::ZipEventRecord&) {});
        zip->SetZipFileName(archive);
        QStringList names;
        if (!zip->ListContents(names))
            return 0;
        zip->TestZipFile();
        zip->ClearFilesToProcess();
        zip->SetUnzipToFolder(target);
        zip->SetPathOption(option);
        zip->SetPassword(QStringLiteral("secret"));
        zip->Unzip();
        CheckConfined(root, archive, target);
    }
    return 0;
}
