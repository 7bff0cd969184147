/*
 * Maps font character sets to code pages and turns code page bytes into UTF-16. A caller gets a
 * page number from the character set, and conversion then looks up an iconv name for it. Pages
 * without such a name, among them 0, 1252, 42 and 1361, go through the ANSI conversion instead, as
 * does a page that iconv refuses to open.
 */
#include <platform/win/CodePages.h>

#include <platform/win/Ansi.h>

#include <cerrno>
#include <iconv.h>

namespace tavex {

UINT CodePageFromCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252; // ANSI
    case 2:
        return 42; // symbol
    case 77:
        return 10000; // Macintosh
    case 128:
        return 932; // Shift-JIS
    case 129:
        return 949; // Hangul
    case 130:
        return 1361; // Johab
    case 134:
        return 936; // GB2312
    case 136:
        return 950; // Big5
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437; // OEM
    default:
        return 0;
    }
}

bool IsLeadByteOf(UINT codePage, unsigned char byte)
{
    switch (codePage) {
    case 932:
        // The gap from 0xA0 to 0xDF holds single-byte katakana, so 0xB1 stands alone while 0x83
        // takes the next byte with it.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

namespace {

const char* IconvName(UINT codePage)
{
    switch (codePage) {
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 874:
        return "CP874";
    case 437:
        return "CP437";
    case 1250:
        return "WINDOWS-1250";
    case 1251:
        return "WINDOWS-1251";
    case 1253:
        return "WINDOWS-1253";
    case 1254:
        return "WINDOWS-1254";
    case 1255:
        return "WINDOWS-1255";
    case 1256:
        return "WINDOWS-1256";
    case 1257:
        return "WINDOWS-1257";
    case 1258:
        return "WINDOWS-1258";
    case 10000:
        return "MACINTOSH";
    default:
        // Null is a normal answer here: it sends the caller to the ANSI conversion.
        return nullptr;
    }
}

} // namespace

QString FromCodePage(UINT codePage, std::string_view bytes)
{
    const char* name = IconvName(codePage);
    if (!name)
        return FromAnsi(bytes);
    // The LE form is named so that iconv writes no byte order mark, which plain UTF-16 could put
    // at the start of the text.
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return FromAnsi(bytes);
    QString out;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    // iconv advances in and inLeft itself, so each round resumes where the last one stopped. With
    // 200 single-byte characters the buffer fills at 64 units, and the rounds yield 64, 64, 64 and
    // 8.
    while (inLeft > 0) {
        char16_t buffer[64];
        char* outPtr = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Units converted before an error are kept, so this append must come before the error
        // check. E2BIG merely means the buffer is full.
        out.append(reinterpret_cast<const QChar*>(buffer), qsizetype((sizeof buffer - outLeft) / 2));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An unmappable or cut-off character: one replacement, then on.
            out.append(QChar(0xFFFD));
            // EINVAL is a character cut off at the end of the input; no further bytes can complete
            // it.
            if (errno == EINVAL)
                break;
            // iconv stops at the start of the bad sequence, so one byte is stepped over by hand;
            // otherwise the loop would meet the same byte forever.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace tavex
