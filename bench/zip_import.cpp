// Unpacking a 200 MB recording package (TAVEX_BENCH_ZIP_MB to change it):
// the plain package through our zip library against the unzip program on the
// same file in the same run, and the same files split into parts and
// AES-encrypted through our library against libzip's own extraction of the
// whole encrypted archive in this process. Each ratio benchmark runs both
// sides in one iteration and prints ours / theirs.
#include <platform/zip/ZipLibrary.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <zip.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using tavex::zip::CreateZipLibrary;

const QString& Folder()
{
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

int Megabytes()
{
    const int mb = qEnvironmentVariableIntValue("TAVEX_BENCH_ZIP_MB");
    return mb > 0 ? mb : 200;
}

// Recording-like content: half noise (compressed video), half repetitive (event files).
void MakeSources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QDir().mkpath(Folder() + QStringLiteral("/src"));
    QRandomGenerator random(17);
    const int files = Megabytes() / 10;
    for (int f = 0; f < files; ++f) {
        QFile out(Folder() + QStringLiteral("/src/part%1.bin").arg(f));
        out.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int mb = 0; mb < 10; ++mb) {
            if (mb % 2 == 0)
                random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            else
                for (int i = 0; i < block.size(); ++i)
                    block[i] = char("keystroke mouse click window title "[i % 35]);
            out.write(block);
        }
    }
}

QString Zip(const QString& name, const QString& password, quint64 partSize)
{
    MakeSources();
    const QString archive = Folder() + QLatin1Char('/') + name;
    if (QFile::exists(archive))
        return archive;
    auto library = CreateZipLibrary();
    library->SetZipFileName(archive);
    library->SetBaseFolder(Folder() + QStringLiteral("/src"));
    library->SetPathOption(1);
    library->SetPassword(password);
    library->SetSplitSize(partSize);
    for (const QString& file : QDir(Folder() + QStringLiteral("/src")).entryList(QDir::Files))
        library->AddFileToProcess(file);
    return library->Zip() == tavex::zip::ZIP_OK ? archive : QString();
}

QString Target(const char* name)
{
    const QString target = Folder() + QLatin1Char('/') + QLatin1String(name);
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    return target;
}

bool UnzipOurs(const QString& archive, const QString& password)
{
    auto library = CreateZipLibrary();
    library->SetZipFileName(archive);
    library->SetUnzipToFolder(Target("ours"));
    library->SetPathOption(1);
    library->SetPassword(password);
    return library->Unzip() == tavex::zip::ZIP_OK;
}

bool UnzipProgram(const QString& archive)
{
    return QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), archive,
                                                       QStringLiteral("-d"), Target("theirs")}) == 0;
}

// libzip alone: every entry read and written to a file of its name.
bool UnzipLibzip(const QString& archive, const QString& password)
{
    const QString target = Target("libzip");
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!za)
        return false;
    zip_set_default_password(za, password.toUtf8().constData());
    std::vector<char> buffer(256 * 1024);
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_file_t* file = zip_fopen_index(za, zip_uint64_t(i), 0);
        QFile out(target + QLatin1Char('/') + QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
        ok = file && out.open(QIODevice::WriteOnly);
        for (zip_int64_t got; ok && (got = zip_fread(file, buffer.data(), buffer.size())) > 0;)
            ok = out.write(buffer.data(), got) == got;
        if (file)
            zip_fclose(file);
    }
    zip_discard(za);
    return ok;
}

template <class Ours, class Theirs> void Ratio(benchmark::State& state, Ours ours, Theirs theirs, const char* label)
{
    double oursTotal = 0, theirsTotal = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!ours()) {
            state.SkipWithError("our unzip failed");
            return;
        }
        auto middle = std::chrono::steady_clock::now();
        if (!theirs()) {
            state.SkipWithError("the baseline failed");
            return;
        }
        auto end = std::chrono::steady_clock::now();
        oursTotal += std::chrono::duration<double>(middle - start).count();
        theirsTotal += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["ratio"] = oursTotal / theirsTotal;
    std::printf("%s: ours / theirs = %.3f (%d MB)\n", label, oursTotal / theirsTotal, Megabytes());
}

void BM_PlainPackageAgainstUnzipProgram(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        state.SkipWithError("unzip is not installed");
        return;
    }
    const QString archive = Zip(QStringLiteral("plain.rdg"), QString(), 0);
    Ratio(
        state, [&] { return UnzipOurs(archive, QString()); }, [&] { return UnzipProgram(archive); }, "plain package");
}
BENCHMARK(BM_PlainPackageAgainstUnzipProgram)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SplitAesAgainstLibzipWhole(benchmark::State& state)
{
    const QString split = Zip(QStringLiteral("split.rdg"), QStringLiteral("geheim"), 64ull << 20);
    const QString whole = Zip(QStringLiteral("whole.rdg"), QStringLiteral("geheim"), 0);
    Ratio(
        state, [&] { return UnzipOurs(split, QStringLiteral("geheim")); },
        [&] { return UnzipLibzip(whole, QStringLiteral("geheim")); }, "split AES package");
}
BENCHMARK(BM_SplitAesAgainstLibzipWhole)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
