// The second process of the registry tests: writes or checks the typed
// values, writes many values at once, saves in a loop until killed, or dies
// between writing a save's temporary file and renaming it.
#include <platform/win/Registry.h>
#include <platform/win/tests/helpers/RegistryFixture.h>

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace tavex::registry_test;

namespace {

int Loop()
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kLoopKey) != ERROR_SUCCESS)
        return 2;
    // A large value makes each save long enough to be killed in the middle.
    const QByteArray ballast(256 * 1024, 'b');
    if (key.SetBinaryValue(u"Ballast", ballast.constData(), static_cast<ULONG>(ballast.size())) != ERROR_SUCCESS)
        return 2;
    for (DWORD i = 1;; ++i) {
        const QByteArray blob(4096, static_cast<char>(i & 0xff));
        if (key.SetDWORDValue(u"Counter", i) != ERROR_SUCCESS ||
            key.SetBinaryValue(u"Blob", blob.constData(), static_cast<ULONG>(blob.size())) != ERROR_SUCCESS)
            return 2;
        std::printf("%u\n", i);
        std::fflush(stdout);
    }
}

int WriteMany(const char* prefix, int count)
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kConcurrentKey) != ERROR_SUCCESS)
        return 2;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
        if (key.SetDWORDValue(reinterpret_cast<const WCHAR*>(name.utf16()), static_cast<DWORD>(i)) != ERROR_SUCCESS)
            return 2;
    }
    return 0;
}

int DieBeforeRename()
{
    tavex::SetRegistrySaveFaultForTesting([] {
        _exit(7);
        return true;
    });
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kTypedKey) != ERROR_SUCCESS)
        return 2;
    key.SetDWORDValue(u"New", 1);
    return 3; // not reached when the hook runs
}

} // namespace

int main(int argc, char** argv)
{
    // Never the real home folder: the tests hand their own over.
    if (!std::getenv("TAVEX_HOME")) {
        std::fprintf(stderr, "registry_helper: TAVEX_HOME is not set\n");
        return 64;
    }
    const char* mode = argc > 1 ? argv[1] : "";
    auto report = [](const QString& failure) {
        if (failure.isEmpty())
            return 0;
        std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
        return 1;
    };
    if (!std::strcmp(mode, "write-typed"))
        return report(WriteTypedValues());
    if (!std::strcmp(mode, "check-typed"))
        return report(CheckTypedValues());
    if (!std::strcmp(mode, "write-many") && argc > 3)
        return WriteMany(argv[2], std::atoi(argv[3]));
    if (!std::strcmp(mode, "loop"))
        return Loop();
    if (!std::strcmp(mode, "die-before-rename"))
        return DieBeforeRename();
    std::fprintf(stderr, "usage: registry_helper write-typed|check-typed|write-many PREFIX N|loop|die-before-rename\n");
    return 64;
}
