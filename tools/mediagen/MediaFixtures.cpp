#include <tools/mediagen/MediaFixtures.h>

#include <platform/com/ComPtr.h>
#include <platform/com/Storage.h>

#include <QByteArray>
#include <QFile>

#include <cmath>
#include <cstring>

namespace tavex::mediagen {

namespace {

void Put32(QByteArray& b, uint32_t v)
{
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    b.append(bytes, 4);
}
void Put16(QByteArray& b, uint16_t v)
{
    const char bytes[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    b.append(bytes, 2);
}
void Patch32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Starts a chunk (or a list with its type) and gives the size field's offset.
int Begin(QByteArray& b, const char* id, const char* listType = nullptr)
{
    b.append(id, 4);
    const int at = b.size();
    Put32(b, 0);
    if (listType)
        b.append(listType, 4);
    return at;
}
void End(QByteArray& b, int at)
{
    Patch32(b, at, uint32_t(b.size() - at - 4));
    if (b.size() & 1)
        b.append('\0');
}

} // namespace

int FrameNumberOf(uint8_t blue, uint8_t green, uint8_t red)
{
    if (std::abs(int(blue) - 0x40) > 2)
        return -1;
    return int(green) << 8 | red;
}

bool IsUpperHalf(uint8_t blue)
{
    return std::abs(int(blue) - 0x40) <= 2;
}

bool WriteFrameNumberedAvi(const QString& path, const AviSpec& recipe)
{
    const int bpp = recipe.bits / 8;
    const int stride = ((recipe.width * recipe.bits + 31) / 32) * 4;
    const uint32_t frameBytes = uint32_t(stride * recipe.height);
    const uint32_t usPerFrame = uint32_t(1000000.0 * recipe.scale / recipe.rate);
    QByteArray b;
    const int riff = Begin(b, "RIFF", "AVI ");
    const int hdrl = Begin(b, "LIST", "hdrl");
    const int avih = Begin(b, "avih");
    Put32(b, usPerFrame);
    Put32(b, frameBytes * uint32_t(recipe.rate) / uint32_t(recipe.scale));
    Put32(b, 0);
    Put32(b, 0x10); // AVIF_HASINDEX
    Put32(b, uint32_t(recipe.frames));
    Put32(b, 0);
    Put32(b, 1);
    Put32(b, frameBytes);
    Put32(b, uint32_t(recipe.width));
    Put32(b, uint32_t(recipe.height));
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);
    End(b, avih);
    const int strl = Begin(b, "LIST", "strl");
    const int strh = Begin(b, "strh");
    b.append("vids", 4);
    Put32(b, 0); // BI_RGB
    Put32(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put32(b, 0);
    Put32(b, uint32_t(recipe.scale));
    Put32(b, uint32_t(recipe.rate));
    Put32(b, 0);
    Put32(b, uint32_t(recipe.frames));
    Put32(b, frameBytes);
    Put32(b, 0xFFFFFFFFu);
    Put32(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, uint16_t(recipe.width));
    Put16(b, uint16_t(recipe.height));
    End(b, strh);
    const int strf = Begin(b, "strf");
    Put32(b, 40);
    Put32(b, uint32_t(recipe.width));
    Put32(b, uint32_t(recipe.topDown ? -recipe.height : recipe.height));
    Put16(b, 1);
    Put16(b, uint16_t(recipe.bits));
    Put32(b, 0);
    Put32(b, frameBytes);
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);
    End(b, strf);
    End(b, strl);
    End(b, hdrl);
    const int movi = Begin(b, "LIST", "movi");
    std::vector<uint32_t> offsets;
    QByteArray frame(int(frameBytes), '\0');
    for (int n = 0; n < recipe.frames; ++n) {
        for (int y = 0; y < recipe.height; ++y) {
            // Picture row y from the top; stored from the bottom unless top-down.
            const int stored = recipe.topDown ? y : recipe.height - 1 - y;
            const bool upper = y < recipe.height / 2;
            char* row = frame.data() + std::ptrdiff_t(stored) * stride;
            for (int x = 0; x < recipe.width; ++x) {
                char* px = row + x * bpp;
                px[0] = char(upper ? 0x40 : 0xC0);
                px[1] = char((n >> 8) & 0xFF);
                px[2] = char(n & 0xFF);
                if (bpp == 4)
                    px[3] = char(0xFF);
            }
        }
        offsets.push_back(uint32_t(b.size() - movi - 4));
        const int chunk = Begin(b, "00db");
        b.append(frame);
        End(b, chunk);
    }
    End(b, movi);
    const int idx = Begin(b, "idx1");
    for (uint32_t off : offsets) {
        b.append("00db", 4);
        Put32(b, 0x10);
        Put32(b, off);
        Put32(b, frameBytes);
    }
    End(b, idx);
    End(b, riff);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

bool WriteToneWav(const QString& path, int rate, int channels, double seconds, double frequency, int amplitude)
{
    const int frames = int(std::lround(rate * seconds));
    QByteArray b;
    const int riff = Begin(b, "RIFF", "WAVE");
    const int fmt = Begin(b, "fmt ");
    Put16(b, 1);
    Put16(b, uint16_t(channels));
    Put32(b, uint32_t(rate));
    Put32(b, uint32_t(rate * channels * 2));
    Put16(b, uint16_t(channels * 2));
    Put16(b, 16);
    End(b, fmt);
    const int data = Begin(b, "data");
    for (int i = 0; i < frames; ++i) {
        const auto v = int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
            Put16(b, uint16_t(v));
    }
    End(b, data);
    End(b, riff);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

bool WriteRecordingFile(const QString& path, std::initializer_list<const char16_t*> streams)
{
    CComPtr<IStorage> root;
    const std::u16string name = path.toStdU16String();
    if (FAILED(StgCreateDocfile(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)))
        return false;
    for (const char16_t* s : streams) {
        CComPtr<IStream> stream;
        if (FAILED(root->CreateStream(s, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)))
            return false;
        const QByteArray bytes = QString::fromStdU16String(s).toUtf8();
        if (FAILED(stream->Write(bytes.data(), ULONG(bytes.size()), nullptr)))
            return false;
    }
    return true;
}

bool WriteRecordingFileFrom(const QString& path, const std::vector<RecordingStream>& streams)
{
    CComPtr<IStorage> root;
    const std::u16string name = path.toStdU16String();
    if (FAILED(StgCreateDocfile(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)))
        return false;
    for (const RecordingStream& s : streams) {
        QFile source(s.sourceFile);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = source.readAll();
        CComPtr<IStream> stream;
        const std::u16string streamName = s.name.toStdU16String();
        if (FAILED(root->CreateStream(streamName.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      &stream)))
            return false;
        ULONG written = 0;
        if (FAILED(stream->Write(bytes.data(), ULONG(bytes.size()), &written)) || written != ULONG(bytes.size()))
            return false;
    }
    return SUCCEEDED(root->Commit(0));
}

} // namespace tavex::mediagen
