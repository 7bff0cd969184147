// Packing a 200 MB AVI (TAVEX_BENCH_SFX_MB to change it) into a
// self-extracting package through our zip library against libzip storing
// the same file alone (method 0, no stub) in the same run. One iteration
// runs both and prints ours / theirs.
#include <platform/zip/ZipLibrary.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <zip.h>

#include <chrono>
#include <cstdio>

namespace {

// The folder is made on the first call and deleted with its contents when the statics are
// destroyed at exit. dir is declared before path because path is read from it.
const QString& Folder()
{
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

int Megabytes()
{
    // The call gives 0 for an unset or non-numeric variable, so those, like zero and negative
    // values, fall back to 200, while "50" gives 50.
    const int mb = qEnvironmentVariableIntValue("TAVEX_BENCH_SFX_MB");
    return mb > 0 ? mb : 200;
}

// Compressed video does not compress again: noise.
QString Avi()
{
    const QString path = Folder() + QStringLiteral("/movie.avi");
    // A file left by an earlier call in this run is reused at the size it has.
    if (QFile::exists(path))
        return path;
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    // The fixed seed gives the same bytes in each run.
    QRandomGenerator random(5);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int mb = 0; mb < Megabytes(); ++mb) {
        // fillRange counts 32-bit words, not bytes: a block of 1048576 bytes takes 262144 of them.
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        out.write(block);
    }
    return path;
}

bool PackOurs(const QString& avi)
{
    auto library = tavex::zip::CreateZipLibrary();
    library->SetZipFileName(Folder() + QStringLiteral("/movie.exe"));
    library->SetSfxModule(QStringLiteral(TAVEX_SFX_STUB));
    library->SetSfxExtractFolder(QStringLiteral("%t\\%r"));
    library->AddFileToProcess(avi);
    library->AddSfxProgram(QStringLiteral("\"%d\\movie.avi\""), QString());
    return library->BuildSfx() == tavex::zip::ZIP_OK;
}

bool StoreLibzip(const QString& avi)
{
    int error = 0;
    // ZIP_TRUNCATE drops the archive of the previous iteration, so each one starts from an empty
    // file.
    zip_t* za = zip_open(QFile::encodeName(Folder() + QStringLiteral("/movie.zip")).constData(),
                         ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    zip_source_t* src = zip_source_file(za, QFile::encodeName(avi).constData(), 0, -1);
    // A null source becomes index -1, so the test below covers both failures. Once added, the
    // source belongs to the archive.
    const zip_int64_t index = src ? zip_file_add(za, "movie.avi", src, ZIP_FL_OVERWRITE) : -1;
    if (index < 0 || zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
        zip_discard(za);
        return false;
    }
    // libzip reads the AVI and writes the archive here, not in the calls above, so the timing has
    // to include the close.
    return zip_close(za) == 0;
}

void BM_PackageAgainstLibzipStoringTheAvi(benchmark::State& state)
{
    // Made before the loop, so generating the noise is not timed.
    const QString avi = Avi();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!PackOurs(avi)) {
            state.SkipWithError("packing failed");
            return;
        }
        const auto middle = std::chrono::steady_clock::now();
        if (!StoreLibzip(avi)) {
            state.SkipWithError("libzip failed");
            return;
        }
        const auto end = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(middle - start).count();
        theirs += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["ratio"] = ours / theirs;
    std::printf("package: ours / libzip = %.3f (%d MB)\n", ours / theirs, Megabytes());
}
// The reported time covers both packers together; their comparison is in the ratio counter.
BENCHMARK(BM_PackageAgainstLibzipStoringTheAvi)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
