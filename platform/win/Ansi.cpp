/*
 * Converts between UTF-16 text and Windows-1252 bytes with iconv, without failing on characters it
 * refuses. Both functions size the output for the longest possible result and let iconv move the
 * pointers and the remaining counts. Where iconv stops, they write a replacement by hand, step
 * over the input and go on from there. The unused end is cut off last.
 */
#include <platform/win/Ansi.h>

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// One converter per thread and direction: iconv descriptors are not
// thread-safe and are costly to open for every call.
class Converter
{
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        // iconv_open reports failure as -1, not as null. Throwing here leaves no object behind, so
        // the destructor never closes a bad descriptor.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert Windows-1252");
    }
    ~Converter() { iconv_close(m_cd); }
    iconv_t get() const
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // reset shift state
        return m_cd;
    }

private:
    iconv_t m_cd;
};

} // namespace

namespace tavex {

std::string ToAnsi(const QString& text)
{
    thread_local Converter conv("WINDOWS-1252", "UTF-16LE");
    std::string out;
    // One byte per UTF-16 unit is enough: the code page is single-byte, and a surrogate pair
    // shrinks to one '?'.
    out.resize(static_cast<std::size_t>(text.size()));
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    char* in = const_cast<char*>(reinterpret_cast<const char*>(units));
    std::size_t inLeft = static_cast<std::size_t>(text.size()) * 2;
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv_t cd = conv.get();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) // cannot happen: one byte per unit at most
            break;
        // Unmappable or broken unit: one '?' per character, a surrogate pair included.
        std::size_t skip = 2;
        // U+1F600 arrives as D83D DE00, so 4 bytes are skipped for one '?'. A lone surrogate skips
        // 2.
        if (inLeft >= 4) {
            const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                                        (static_cast<unsigned char>(in[1]) << 8));
            const char16_t next = static_cast<char16_t>(static_cast<unsigned char>(in[2]) |
                                                        (static_cast<unsigned char>(in[3]) << 8));
            if (unit >= 0xD800 && unit < 0xDC00 && next >= 0xDC00 && next < 0xE000)
                skip = 4;
        }
        if (inLeft < skip)
            skip = inLeft;
        in += skip;
        inLeft -= skip;
        *outPtr++ = '?';
        --outLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
}

QString FromAnsi(std::string_view bytes)
{
    thread_local Converter conv("UTF-16LE", "WINDOWS-1252");
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = bytes.size() * 2;
    iconv_t cd = conv.get();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            break;
        // 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned: keep their byte value.
        const char16_t unit = static_cast<unsigned char>(*in);
        // Low byte first, as UTF-16LE wants it: 0x81 becomes 81 00.
        outPtr[0] = static_cast<char>(unit & 0xff);
        outPtr[1] = static_cast<char>(unit >> 8);
        outPtr += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    // outLeft counts bytes while the string counts units of two bytes, hence the halving.
    out.resize(static_cast<qsizetype>(bytes.size() - outLeft / 2));
    return out;
}

} // namespace tavex
