// TavexPlay's command line as a shortcut or another program hands it over:
// the input is split at zero bytes into the arguments (UTF-8), parsed, and
// the parsed settings asked for the movie flags and the frame's placement.
#include <platform/testing/FuzzSupport.h>
#include <standaloneplayer/CPlayerConfig.h>

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    QStringList arguments;
    for (const QByteArray& part : QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0'))
        arguments << QString::fromUtf8(part);
    CPlayerConfig config;
    config.ParsePlayerCommandLine(arguments);
    config.MovieFlags();
    config.Placement(RECT{0, 0, 1280, 1024}, RECT{100, 100, 740, 580});
    return 0;
}
