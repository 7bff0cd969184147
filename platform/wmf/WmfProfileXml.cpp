// Profiles from their XML text. The subset read: <profile> with its name,
// description and version; each <streamconfig> (majortype, streamnumber,
// streamname, inputname, bitrate, bufferwindow) with its <videomediaprops>
// (maxkeyframespacing, quality) and <wmmediatype> (subtype, the sample
// flags and size) holding a <waveformatex> (every field, codecdata in hex)
// or a <videoinfoheader> (bit rates, avgtimeperframe, <rcsource>,
// <rctarget>, <bitmapinfoheader> with bicompression as a number or four
// characters). Other elements are skipped; audio and video streams only.
#include <platform/dshow/MediaGuids.h>
#include <platform/wmf/Wmf_p.h>

#include <QString>
#include <QUuid>
#include <QXmlStreamReader>

#include <cstring>
#include <limits>
#include <set>

namespace tavex::wmf {

namespace {

// Reads a profile's XML text in one forward pass and appends a StreamConfig for each stream.
// ProfileReader moves a single QXmlStreamReader through the nested elements, and Attributes gives
// it range-checked values of the element it stands on. Each stream is gathered in a StreamDraft
// and becomes a configuration once its elements have been accepted. A value out of range or a
// missing required part makes the reading methods return false up to Read, which answers
// NS_E_INVALID_DATA for the whole text.
class Attributes
{
public:
    explicit Attributes(const QXmlStreamAttributes& a) : m_a(a) {}

    // The names compare without case, as profile files are written both ways.
    QString Text(const char* name) const
    {
        for (const auto& attribute : m_a)
            if (attribute.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return attribute.value().toString();
        return {};
    }
    // Tells an absent attribute from an empty one, which Text cannot: Number gives the fallback
    // for the first and fails on the second.
    bool Has(const char* name) const
    {
        for (const auto& attribute : m_a)
            if (attribute.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    // A number within [low, high]; absent gives the fallback.
    template <class T> bool Number(const char* name, T low, T high, T fallback, T& out) const
    {
        // The fallback is not checked against the range. Callers use this to spot a missing value:
        // streamnumber allows 1 and up but falls back to 0, which ReadStream then refuses.
        if (!Has(name)) {
            out = fallback;
            return true;
        }
        bool ok = false;
        // Only decimal text is read, so "0x161" fails.
        const qlonglong value = Text(name).trimmed().toLongLong(&ok);
        // The comparison is made in 64 bits before the cast, so -1 for a DWORD is refused instead
        // of wrapping to 4294967295.
        if (!ok || value < static_cast<qlonglong>(low) || value > static_cast<qlonglong>(high))
            return false;
        out = static_cast<T>(value);
        return true;
    }
    bool Guid(const char* name, GUID& out) const
    {
        // QUuid turns absent or malformed text into the null id, so one test covers both; a null
        // id written out is refused as well.
        const QUuid id(Text(name).trimmed());
        if (id.isNull())
            return false;
        out.Data1 = id.data1;
        out.Data2 = id.data2;
        out.Data3 = id.data3;
        std::memcpy(out.Data4, id.data4, 8);
        return true;
    }

private:
    // Held by value, so the attributes stay readable after the reader has moved on.
    const QXmlStreamAttributes m_a;
};

bool Is(const QXmlStreamReader& xml, const char* name)
{
    return xml.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Two digits make a byte: "0A1B" gives 0x0A and 0x1B. Empty text succeeds with no bytes, which
// makes codecdata optional.
bool ReadHex(const QString& text, std::vector<BYTE>& out)
{
    const QByteArray ascii = text.trimmed().toLatin1();
    // 65535 bytes is the most that cbSize in WAVEFORMATEX can count.
    if (ascii.size() % 2 != 0 || ascii.size() / 2 > 65535)
        return false;
    const QByteArray bytes = QByteArray::fromHex(ascii);
    if (bytes.size() * 2 != ascii.size())
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// bicompression as a number or as its four characters ("WMV3").
bool ReadFourcc(const QString& text, DWORD& out)
{
    // The number is tried first, so four digits such as "1234" are read as a number and not as
    // characters.
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok);
    if (ok && value <= std::numeric_limits<DWORD>::max()) {
        out = static_cast<DWORD>(value);
        return true;
    }
    const QByteArray chars = text.trimmed().toLatin1();
    if (chars.size() != 4)
        return false;
    // The first character goes to the lowest byte, as in a RIFF FOURCC: "WMV3" becomes 0x33564D57,
    // the same value as the number 861293911.
    out = static_cast<DWORD>(static_cast<BYTE>(chars[0])) | static_cast<DWORD>(static_cast<BYTE>(chars[1])) << 8 |
          static_cast<DWORD>(static_cast<BYTE>(chars[2])) << 16 | static_cast<DWORD>(static_cast<BYTE>(chars[3])) << 24;
    return true;
}

// An edge that is not given is 0.
bool ReadRect(const Attributes& a, RECT& r)
{
    return a.Number<LONG>("left", -65536, 65536, 0, r.left) && a.Number<LONG>("top", -65536, 65536, 0, r.top) &&
           a.Number<LONG>("right", -65536, 65536, 0, r.right) && a.Number<LONG>("bottom", -65536, 65536, 0, r.bottom);
}

// Collects one stream before any configuration exists, so a stream refused halfway leaves nothing
// of itself in the profile.
struct StreamDraft {
    GUID major = GUID_NULL;
    WORD number = 0;
    std::u16string name;
    std::u16string connection;
    DWORD bitrate = 0;
    DWORD bufferWindow = 0;
    REFERENCE_TIME keySpacing = 0;
    DWORD quality = 0;
    MediaTypeData type;
    // Set once a wmmediatype has given a format block; a stream without one is refused.
    bool typed = false;
};

// The methods share the position of m_xml. ReadStream, ReadMediaType and ReadVideo start on their
// element's start tag and, when they succeed, have read through its end tag. ReadWave reads
// attributes alone and stays on the start tag, so its caller must skip the rest of the element. A
// new method has to follow one of these two ways and be called to match.
class ProfileReader
{
public:
    explicit ProfileReader(const std::u16string& text) : m_xml(QString::fromStdU16String(text)) {}

    HRESULT Read(Profile& profile)
    {
        // The first element must be the profile itself; empty text has none and fails here too.
        if (!NextStart() || !Is(m_xml, "profile"))
            return NS_E_INVALID_DATA;
        const Attributes a(m_xml.attributes());
        profile.m_name = a.Text("name").toStdU16String();
        profile.m_description = a.Text("description").toStdU16String();
        DWORD version = 0;
        if (!a.Number<DWORD>("version", 0, std::numeric_limits<DWORD>::max(), WMT_VER_7_0, version))
            return NS_E_INVALID_DATA;
        profile.m_version = static_cast<WMT_VERSION>(version);
        std::set<WORD> numbers;
        while (NextChildOf("profile")) {
            if (!Is(m_xml, "streamconfig")) {
                m_xml.skipCurrentElement();
                continue;
            }
            StreamDraft draft;
            // The insertion fails for a number already in the set, so two streams with the same
            // number refuse the text.
            if (!ReadStream(draft) || !numbers.insert(draft.number).second)
                return NS_E_INVALID_DATA;
            // The constructor derives the codec parameters from the type, which it takes over from
            // the draft. The remaining fields are plain values set afterwards.
            auto* config = new StreamConfig(draft.number, std::move(draft.type));
            config->m_name = std::move(draft.name);
            config->m_connection = std::move(draft.connection);
            config->m_bitrate = draft.bitrate;
            config->m_bufferWindow = draft.bufferWindow;
            config->m_maxKeyFrameSpacing = draft.keySpacing;
            config->m_quality = draft.quality;
            profile.Append(config);
            config->Release(); // the profile holds the one reference
        }
        // The loop above ends in the same way at the closing tag and at malformed or cut-off text.
        // Only the reader's error state tells them apart, so without this test a truncated profile
        // would be accepted with the streams read so far.
        if (m_xml.hasError() || m_failed)
            return NS_E_INVALID_DATA;
        return S_OK;
    }

private:
    // Passes over the XML declaration, comments and white space before the root element.
    bool NextStart()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
        }
        return false;
    }

    // The next child element of the open element; false at its end.
    bool NextChildOf(const char*)
    {
        // The first end tag met is taken for the parent's. This holds only if each child has been
        // read or skipped through its own end tag; otherwise the child's end would close the
        // parent early and drop its remaining children.
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
        }
        return false;
    }

    bool ReadStream(StreamDraft& d)
    {
        const Attributes a(m_xml.attributes());
        // A stream of another kind fails the whole text and is not skipped.
        if (!a.Guid("majortype", d.major) || (d.major != WMMEDIATYPE_Video && d.major != WMMEDIATYPE_Audio))
            return false;
        if (!a.Number<WORD>("streamnumber", 1, WM_MAX_STREAMS, 0, d.number) || d.number == 0)
            return false;
        d.name = a.Text("streamname").toStdU16String();
        d.connection = a.Text("inputname").toStdU16String();
        if (!a.Number<DWORD>("bitrate", 0, std::numeric_limits<DWORD>::max(), 0, d.bitrate) ||
            !a.Number<DWORD>("bufferwindow", 0, std::numeric_limits<DWORD>::max(), 0, d.bufferWindow))
            return false;
        while (NextChildOf("streamconfig")) {
            if (Is(m_xml, "videomediaprops")) {
                const Attributes v(m_xml.attributes());
                // Key frame spacing is in 100 ns units, so 80000000 is 8 seconds.
                if (!v.Number<REFERENCE_TIME>("maxkeyframespacing", 0, std::numeric_limits<REFERENCE_TIME>::max(), 0,
                                              d.keySpacing) ||
                    !v.Number<DWORD>("quality", 0, 100, 0, d.quality))
                    return false;
                m_xml.skipCurrentElement();
            } else if (Is(m_xml, "wmmediatype")) {
                if (!ReadMediaType(d))
                    return false;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return d.typed && d.type.majortype == d.major;
    }

    bool ReadMediaType(StreamDraft& d)
    {
        const Attributes a(m_xml.attributes());
        MediaTypeData& t = d.type;
        t.majortype = d.major;
        // The flags are read as the numbers 0 and 1; a word such as "true" fails.
        if (!a.Guid("subtype", t.subtype) || !a.Number<BOOL>("bfixedsizesamples", 0, 1, 0, t.bFixedSizeSamples) ||
            !a.Number<BOOL>("btemporalcompression", 0, 1, 0, t.bTemporalCompression) ||
            !a.Number<ULONG>("lsamplesize", 0, std::numeric_limits<LONG>::max(), 0, t.lSampleSize))
            return false;
        while (NextChildOf("wmmediatype")) {
            // A format element counts only when it fits the stream's major type. A videoinfoheader
            // in an audio stream is skipped, and if nothing else fills the block the stream is
            // refused below.
            if (Is(m_xml, "waveformatex") && d.major == WMMEDIATYPE_Audio) {
                if (!ReadWave(t))
                    return false;
                m_xml.skipCurrentElement();
            } else if (Is(m_xml, "videoinfoheader") && d.major == WMMEDIATYPE_Video) {
                if (!ReadVideo(t))
                    return false;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        d.typed = !t.format.empty();
        return d.typed;
    }

    bool ReadWave(MediaTypeData& t)
    {
        const Attributes a(m_xml.attributes());
        WAVEFORMATEX wfx{};
        std::vector<BYTE> extra;
        if (!a.Number<WORD>("wFormatTag", 0, 0xFFFF, 0, wfx.wFormatTag) ||
            !a.Number<WORD>("nChannels", 1, 8, 0, wfx.nChannels) ||
            !a.Number<DWORD>("nSamplesPerSec", 1, 384000, 0, wfx.nSamplesPerSec) ||
            !a.Number<DWORD>("nAvgBytesPerSec", 0, std::numeric_limits<DWORD>::max(), 0, wfx.nAvgBytesPerSec) ||
            !a.Number<WORD>("nBlockAlign", 0, 0xFFFF, 0, wfx.nBlockAlign) ||
            !a.Number<WORD>("wBitsPerSample", 0, 64, 0, wfx.wBitsPerSample) || !ReadHex(a.Text("codecdata"), extra))
            return false;
        // Catches the attributes left out, whose fallback of 0 passed the range checks above.
        if (wfx.nChannels == 0 || wfx.nSamplesPerSec == 0)
            return false;
        // The cast loses nothing, as ReadHex gives at most 65535 bytes.
        wfx.cbSize = static_cast<WORD>(extra.size());
        t.formattype = WMFORMAT_WaveFormatEx;
        // The codec data follows the header directly, where ParametersFromMediaType looks for
        // cbSize bytes of it.
        t.format.resize(sizeof wfx + extra.size());
        std::memcpy(t.format.data(), &wfx, sizeof wfx);
        if (!extra.empty())
            std::memcpy(t.format.data() + sizeof wfx, extra.data(), extra.size());
        return true;
    }

    bool ReadVideo(MediaTypeData& t)
    {
        const Attributes a(m_xml.attributes());
        VIDEOINFOHEADER vih{};
        // The frame duration may be at most 100 seconds, 1000000000 in 100 ns units.
        if (!a.Number<DWORD>("dwbitrate", 0, std::numeric_limits<DWORD>::max(), 0, vih.dwBitRate) ||
            !a.Number<DWORD>("dwbiterrorrate", 0, std::numeric_limits<DWORD>::max(), 0, vih.dwBitErrorRate) ||
            !a.Number<REFERENCE_TIME>("avgtimeperframe", 0, 100 * UNITS, 0, vih.AvgTimePerFrame))
            return false;
        // The rectangles may be missing, but without a bitmapinfoheader there is no codec or
        // picture size, so the element is refused.
        bool header = false;
        while (NextChildOf("videoinfoheader")) {
            const Attributes c(m_xml.attributes());
            if (Is(m_xml, "rcsource")) {
                if (!ReadRect(c, vih.rcSource))
                    return false;
            } else if (Is(m_xml, "rctarget")) {
                if (!ReadRect(c, vih.rcTarget))
                    return false;
            } else if (Is(m_xml, "bitmapinfoheader")) {
                BITMAPINFOHEADER& bi = vih.bmiHeader;
                // The size comes from the structure and not from the text, as no codec data is
                // read for video.
                bi.biSize = sizeof(BITMAPINFOHEADER);
                // The width and height limits match those of ParametersFromMediaType, which also
                // turns a negative height positive.
                if (!c.Number<LONG>("biwidth", 0, 16384, 0, bi.biWidth) ||
                    !c.Number<LONG>("biheight", -16384, 16384, 0, bi.biHeight) ||
                    !c.Number<WORD>("biplanes", 0, 1, 1, bi.biPlanes) ||
                    !c.Number<WORD>("bibitcount", 0, 32, 24, bi.biBitCount) ||
                    !ReadFourcc(c.Text("bicompression"), bi.biCompression) ||
                    !c.Number<DWORD>("bisizeimage", 0, std::numeric_limits<DWORD>::max(), 0, bi.biSizeImage) ||
                    !c.Number<LONG>("bixpelspermeter", 0, std::numeric_limits<LONG>::max(), 0, bi.biXPelsPerMeter) ||
                    !c.Number<LONG>("biypelspermeter", 0, std::numeric_limits<LONG>::max(), 0, bi.biYPelsPerMeter) ||
                    !c.Number<DWORD>("biclrused", 0, 256, 0, bi.biClrUsed) ||
                    !c.Number<DWORD>("biclrimportant", 0, 256, 0, bi.biClrImportant))
                    return false;
                header = true;
            }
            // The branches above read attributes alone, so this one skip moves past the end tag
            // for known and unknown elements alike.
            m_xml.skipCurrentElement();
        }
        if (!header)
            return false;
        t.formattype = WMFORMAT_VideoInfo;
        t.format.resize(sizeof vih);
        std::memcpy(t.format.data(), &vih, sizeof vih);
        return true;
    }

    QXmlStreamReader m_xml;
    bool m_failed = false;
};

} // namespace

// Fills the caller's profile in place. After an error it may already hold the name and the streams
// read before the fault, so the caller should drop it, as LoadProfileByData does.
HRESULT ParseProfileXml(const std::u16string& text, Profile& profile)
{
    ProfileReader reader(text);
    return reader.Read(profile);
}

} // namespace tavex::wmf
