// A metafile from another machine, played as the chart's picture and the
// image loader play one: the whole file, drawn at its frame's size.
#include <platform/testing/FuzzSupport.h>
#include <platform/win/ui/Metafile.h>

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare(true);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PlayEnhMetaFile(bytes);
    return 0;
}
