// The registry store's file as the store reads it at start-up; whatever
// parses must write back to bytes that parse to the same file.
#include <platform/testing/FuzzSupport.h>
#include <platform/win/RegistryFormat.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    tavex::registry::Roots roots;
    QString reason;
    if (!tavex::registry::ParseStore(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), roots, reason))
        return 0;
    const QByteArray written = tavex::registry::SerializeStore(roots);
    tavex::registry::Roots again;
    if (!tavex::registry::ParseStore(written, again, reason) || tavex::registry::SerializeStore(again) != written)
        std::abort();
    return 0;
}
