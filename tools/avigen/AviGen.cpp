// RIFF AVI writing for fixtures: chunks interleaved by stream, idx1 with
// offsets from the movi list, and sparse OpenDML layouts.

#include <tools/avigen/AviGen.h>

#include <platform/codecs/QvxcEncoder.h>
#include <platform/win/BitmapInfo.h>

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tavex::avigen {

namespace {

void Put16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Put64(Bytes& b, std::uint64_t v)
{
    Put32(b, std::uint32_t(v));
    Put32(b, std::uint32_t(v >> 32));
}
void Set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int n = 0; n < 4; ++n)
        b[at + std::size_t(n)] = std::uint8_t(v >> (8 * n));
}
void Append(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// id, size, data, pad
void PutChunk(Bytes& b, std::uint32_t id, const Bytes& data)
{
    Put32(b, id);
    Put32(b, std::uint32_t(data.size()));
    Append(b, data);
    if (data.size() & 1)
        b.push_back(0);
}
Bytes List(std::uint32_t type, const Bytes& body)
{
    Bytes b;
    Put32(b, Fourcc("LIST"));
    Put32(b, std::uint32_t(body.size() + 4));
    Put32(b, type);
    Append(b, body);
    return b;
}

std::uint32_t ChunkId(int stream, const char* kind)
{
    return std::uint32_t('0' + stream / 10) | std::uint32_t('0' + stream % 10) << 8 |
           std::uint32_t(std::uint8_t(kind[0])) << 16 | std::uint32_t(std::uint8_t(kind[1])) << 24;
}

std::uint32_t StreamLength(const Stream& s)
{
    std::uint64_t n = 0;
    for (const auto& c : s.chunks)
        if (!c.paletteChange)
            n += s.sampleSize ? c.data.size() / s.sampleSize : 1;
    return std::uint32_t(n);
}

Bytes StreamHeader(const Stream& s, std::uint32_t length, int width, int height)
{
    Bytes h;
    Put32(h, s.type);
    Put32(h, s.handler);
    Put32(h, 0); // flags
    Put32(h, 0); // priority, language
    Put32(h, 0); // initial frames
    Put32(h, s.scale);
    Put32(h, s.rate);
    Put32(h, 0); // start
    Put32(h, length);
    std::uint32_t buffer = s.suggestedBuffer;
    if (!buffer)
        for (const auto& c : s.chunks)
            buffer = std::max<std::uint32_t>(buffer, std::uint32_t(c.data.size()));
    Put32(h, buffer);
    Put32(h, 0xFFFFFFFF); // quality
    Put32(h, s.sampleSize);
    Put16(h, 0);
    Put16(h, 0);
    Put16(h, std::uint32_t(width));
    Put16(h, std::uint32_t(height));
    return h;
}

Bytes MainHeader(std::uint32_t streams, std::uint32_t frames, int width, int height, std::uint32_t flags)
{
    Bytes h;
    Put32(h, 66666);
    Put32(h, 0);
    Put32(h, 0);
    Put32(h, flags);
    Put32(h, frames);
    Put32(h, 0);
    Put32(h, streams);
    Put32(h, 0);
    Put32(h, std::uint32_t(width));
    Put32(h, std::uint32_t(height));
    for (int n = 0; n < 4; ++n)
        Put32(h, 0);
    return h;
}

void FrameSize(const Stream& s, int& width, int& height)
{
    width = height = 0;
    if (s.type == Fourcc("vids") && s.format.size() >= 12) {
        std::memcpy(&width, s.format.data() + 4, 4);
        std::memcpy(&height, s.format.data() + 8, 4);
        height = std::abs(height);
    }
}

bool Save(const QString& path, const Bytes& b, std::int64_t size = -1)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size())) != qint64(b.size()))
        return false;
    return size < 0 || f.resize(size);
}

std::size_t Stride(int width, int bits)
{
    return (std::size_t(bits) * std::size_t(width) + 31) / 32 * 4;
}

} // namespace

bool WriteAvi(const QString& path, const std::vector<Stream>& streams, const Layout& layout)
{
    int width = 0, height = 0;
    for (const auto& s : streams)
        if (!width)
            FrameSize(s, width, height);
    Bytes hdrl;
    std::uint32_t frames = 0;
    for (const auto& s : streams)
        if (s.type == Fourcc("vids") && !frames)
            frames = StreamLength(s);
    PutChunk(hdrl, Fourcc("avih"), MainHeader(std::uint32_t(streams.size()), frames, width, height, 0x10));
    for (const auto& s : streams) {
        int w = 0, h = 0;
        FrameSize(s, w, h);
        Bytes strl;
        PutChunk(strl, Fourcc("strh"), StreamHeader(s, StreamLength(s), w, h));
        PutChunk(strl, Fourcc("strf"), s.format);
        Append(hdrl, List(Fourcc("strl"), strl));
    }
    Bytes file;
    Put32(file, Fourcc("RIFF"));
    Put32(file, 0);
    Put32(file, Fourcc("AVI "));
    Append(file, List(Fourcc("hdrl"), hdrl));
    // movi: round robin over the streams' chunks.
    const std::size_t moviStart = file.size();
    Put32(file, Fourcc("LIST"));
    Put32(file, 0);
    Put32(file, Fourcc("movi"));
    Bytes idx1;
    std::vector<std::size_t> next(streams.size(), 0);
    for (bool more = true; more;) {
        more = false;
        for (std::size_t n = 0; n < streams.size(); ++n) {
            const Stream& s = streams[n];
            // A palette change goes with the frame after it.
            while (next[n] < s.chunks.size()) {
                const Chunk& c = s.chunks[next[n]++];
                const bool video = s.type == Fourcc("vids");
                const char* kind = c.paletteChange ? "pc" : video ? (s.handler ? "dc" : "db") : "wb";
                const std::uint32_t id = ChunkId(int(n), kind);
                const std::size_t at = file.size();
                PutChunk(file, id, c.data);
                Put32(idx1, id);
                Put32(idx1, c.paletteChange ? 0x100u : (c.key ? 0x10 : 0));
                Put32(idx1, std::uint32_t(layout.idx1FromFileStart ? at : at - (moviStart + 8)));
                Put32(idx1, std::uint32_t(c.data.size()));
                more = true;
                if (!c.paletteChange)
                    break;
            }
        }
    }
    Set32(file, moviStart + 4, std::uint32_t(file.size() - moviStart - 8));
    if (layout.idx1)
        PutChunk(file, Fourcc("idx1"), idx1);
    Set32(file, 4, std::uint32_t(file.size() - 8));
    return Save(path, file);
}

Bytes PatternImage(int width, int height, int bits, int frame)
{
    const std::size_t stride = Stride(width, bits);
    Bytes image(stride * std::size_t(height), 0);
    const int bytes = bits / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A block moving with the frame over a gradient, so deltas stay small.
            const bool block = x >= frame % width && x < frame % width + 4 && y < 4;
            for (int b = 0; b < bytes; ++b) {
                const int v = block ? 0xFF - 17 * b : (x * 7 + y * 3 + b * 50) & 0xFF;
                image[std::size_t(y) * stride + std::size_t(x * bytes + b)] = std::uint8_t(v);
            }
        }
    return image;
}

std::vector<Bytes> PatternImages(int width, int height, int bits, int frames)
{
    std::vector<Bytes> images;
    for (int n = 0; n < frames; ++n)
        images.push_back(PatternImage(width, height, bits, n));
    return images;
}

Bytes BitmapFormat(int width, int height, int bits, std::uint32_t compression, std::uint32_t imageSize)
{
    Bytes f;
    Put32(f, 40);
    Put32(f, std::uint32_t(width));
    Put32(f, std::uint32_t(height));
    Put16(f, 1);
    Put16(f, std::uint32_t(bits));
    Put32(f, compression);
    Put32(f, imageSize ? imageSize : std::uint32_t(Stride(width, bits) * std::size_t(height)));
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, bits == 8 ? 256 : 0);
    Put32(f, 0);
    if (bits == 8)
        for (int n = 0; n < 256; ++n) {
            f.push_back(std::uint8_t(n));
            f.push_back(std::uint8_t(n));
            f.push_back(std::uint8_t(n));
            f.push_back(0);
        }
    return f;
}

Stream QvxcVideo(int width, int height, int bits, const std::vector<Bytes>& images, int keyInterval, std::uint32_t rate,
                 std::uint32_t scale)
{
    Stream s;
    s.handler = Fourcc("qvxc");
    s.rate = rate;
    s.scale = scale;
    s.format = BitmapFormat(width, height, bits, Fourcc("qvxc"));
    BITMAPINFOHEADER h{};
    std::memcpy(&h, s.format.data(), sizeof h);
    h.biCompression = BI_RGB;
    codecs::CQvxcEncoder encoder;
    encoder.Begin(h);
    for (std::size_t n = 0; n < images.size(); ++n) {
        Chunk c;
        bool key = false;
        encoder.Encode(images[n].data(), keyInterval > 0 && n % std::size_t(keyInterval) == 0, c.data, key);
        c.key = key;
        s.chunks.push_back(std::move(c));
    }
    encoder.End();
    return s;
}

Stream PalettedVideo(int width, int height, int frames, const std::vector<PaletteChange>& changes)
{
    Stream s;
    s.handler = 0;
    s.format = BitmapFormat(width, height, 8, BI_RGB);
    for (int n = 0; n < frames; ++n) {
        for (const auto& change : changes)
            if (change.frame == n) {
                Chunk pc;
                pc.paletteChange = true;
                pc.data = {0, 0, 0, 0}; // every entry
                for (int e = 0; e < 256; ++e) {
                    pc.data.push_back(change.red);
                    pc.data.push_back(change.green);
                    pc.data.push_back(change.blue);
                    pc.data.push_back(0);
                }
                s.chunks.push_back(std::move(pc));
            }
        Chunk c;
        c.data = PatternImage(width, height, 8, n);
        s.chunks.push_back(std::move(c));
    }
    return s;
}

Bytes PcmBytes(int rate, int channels, int milliseconds)
{
    const std::size_t frames = std::size_t(rate) * std::size_t(milliseconds) / 1000;
    Bytes b;
    for (std::size_t n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            Put16(b, std::uint32_t(std::int16_t((n * 97 + std::size_t(c) * 1000) % 20000 - 10000)) & 0xFFFF);
    return b;
}

Stream PcmSound(int rate, int channels, int milliseconds, int chunkBytes)
{
    Stream s;
    s.type = Fourcc("auds");
    s.handler = 0;
    s.sampleSize = std::uint32_t(2 * channels);
    s.scale = s.sampleSize;
    s.rate = std::uint32_t(rate) * s.sampleSize;
    Put16(s.format, 1);
    Put16(s.format, std::uint32_t(channels));
    Put32(s.format, std::uint32_t(rate));
    Put32(s.format, std::uint32_t(rate) * s.sampleSize);
    Put16(s.format, s.sampleSize);
    Put16(s.format, 16);
    const Bytes all = PcmBytes(rate, channels, milliseconds);
    const std::size_t step = std::size_t(chunkBytes) / s.sampleSize * s.sampleSize;
    for (std::size_t at = 0; at < all.size(); at += step) {
        Chunk c;
        c.data.assign(all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(std::min(all.size(), at + step)));
        s.chunks.push_back(std::move(c));
    }
    return s;
}

std::vector<Bytes> LargeImages(const LargeSpec& recipe)
{
    return PatternImages(recipe.width, recipe.height, recipe.bits, recipe.frames);
}

bool WriteLargeOpenDml(const QString& path, const LargeSpec& recipe)
{
    Stream video = QvxcVideo(recipe.width, recipe.height, recipe.bits, LargeImages(recipe), recipe.keyInterval);
    video.handler = recipe.handler;
    std::vector<Stream> streams{video};
    if (recipe.sound)
        streams.push_back(PcmSound(8000, 1, 1000, 4000));
    // Each stream's chunks go in two halves: one in movi near the start, one
    // at the end of the file past the hole, each with its own standard index.
    struct Placed {
        std::uint64_t offset;
        std::uint32_t size;
        bool key;
    };
    std::vector<std::vector<Placed>> placed(streams.size());
    Bytes head;
    // The tail's chunks first, with offsets from its start.
    std::vector<std::pair<std::size_t, std::size_t>> halves(streams.size());
    for (std::size_t n = 0; n < streams.size(); ++n)
        halves[n] = {streams[n].chunks.size() / 2, streams[n].chunks.size()};
    Bytes tailChunks;
    std::vector<std::vector<Placed>> tailPlaced(streams.size());
    for (std::size_t n = 0; n < streams.size(); ++n)
        for (std::size_t c = halves[n].first; c < halves[n].second; ++c) {
            const Chunk& chunk = streams[n].chunks[c];
            tailPlaced[n].push_back({tailChunks.size() + 8, std::uint32_t(chunk.data.size()), chunk.key});
            PutChunk(tailChunks, ChunkId(int(n), streams[n].type == Fourcc("vids") ? "dc" : "wb"), chunk.data);
        }
    auto standardIndex = [&](std::size_t n, const std::vector<Placed>& items, std::uint64_t base,
                             std::uint32_t entries) {
        Bytes ix;
        Put32(ix, Fourcc("ix00") + (std::uint32_t(n % 10) << 24));
        Put32(ix, std::uint32_t(24 + items.size() * 8));
        Put16(ix, 2);
        ix.push_back(0);
        ix.push_back(1); // index of chunks
        Put32(ix, entries ? entries : std::uint32_t(items.size()));
        Put32(ix, ChunkId(int(n), streams[n].type == Fourcc("vids") ? "dc" : "wb"));
        Put64(ix, base);
        Put32(ix, 0);
        for (const auto& p : items) {
            Put32(ix, std::uint32_t(p.offset - base));
            Put32(ix, p.size | (p.key ? 0 : 0x80000000u));
        }
        return ix;
    };
    // Head layout: RIFF, hdrl (sizes fixed once the super indexes are sized),
    // movi with the first halves and their standard indexes.
    const std::size_t superSize = 24 + 2 * 16;
    Bytes hdrl;
    const std::uint32_t headerStreams =
        recipe.headerStreams ? std::uint32_t(recipe.headerStreams) : std::uint32_t(streams.size());
    PutChunk(hdrl, Fourcc("avih"), MainHeader(headerStreams, StreamLength(video), recipe.width, recipe.height, 0x10));
    if (recipe.oddJunk)
        PutChunk(hdrl, Fourcc("JUNK"), Bytes{1, 2, 3});
    std::vector<std::size_t> superAt(streams.size());
    for (std::size_t n = 0; n < streams.size(); ++n) {
        int w = 0, h = 0;
        FrameSize(streams[n], w, h);
        Bytes strl;
        PutChunk(strl, Fourcc("strh"), StreamHeader(streams[n], StreamLength(streams[n]), w, h));
        PutChunk(strl, Fourcc("strf"), streams[n].format);
        superAt[n] = strl.size();
        PutChunk(strl, Fourcc("indx"), Bytes(superSize, 0));
        const std::size_t listAt = hdrl.size();
        Append(hdrl, List(Fourcc("strl"), strl));
        superAt[n] += listAt + 12; // within hdrl
    }
    Put32(head, Fourcc("RIFF"));
    Put32(head, 0);
    Put32(head, Fourcc("AVI "));
    const std::size_t hdrlAt = head.size();
    Append(head, List(Fourcc("hdrl"), hdrl));
    const std::size_t moviAt = head.size();
    Put32(head, Fourcc("LIST"));
    Put32(head, 0);
    Put32(head, Fourcc("movi"));
    for (std::size_t n = 0; n < streams.size(); ++n)
        for (std::size_t c = 0; c < halves[n].first; ++c) {
            const Chunk& chunk = streams[n].chunks[c];
            placed[n].push_back({head.size() + 8, std::uint32_t(chunk.data.size()), chunk.key});
            PutChunk(head, ChunkId(int(n), streams[n].type == Fourcc("vids") ? "dc" : "wb"), chunk.data);
        }
    std::vector<std::uint64_t> headIndexAt(streams.size());
    std::vector<std::uint32_t> headIndexSize(streams.size());
    for (std::size_t n = 0; n < streams.size(); ++n) {
        headIndexAt[n] = head.size();
        const Bytes ix = standardIndex(n, placed[n], placed[n].empty() ? 0 : placed[n].front().offset - 8,
                                       n == 0 ? recipe.standardEntries : 0);
        headIndexSize[n] = std::uint32_t(ix.size());
        Append(head, ix);
    }
    Set32(head, moviAt + 4, std::uint32_t(head.size() - moviAt - 8));
    Set32(head, 4, std::uint32_t(head.size() - 8));
    // The tail sits at the file's end; its indexes follow its chunks.
    std::size_t tailIxSize = 0;
    for (std::size_t n = 0; n < streams.size(); ++n)
        tailIxSize += 32 + tailPlaced[n].size() * 8;
    const std::uint64_t tailAt = std::uint64_t(recipe.size) - tailChunks.size() - tailIxSize;
    Bytes tailAll = tailChunks;
    std::vector<std::uint64_t> tailIndexAt(streams.size());
    for (std::size_t n = 0; n < streams.size(); ++n) {
        std::vector<Placed> absolute = tailPlaced[n];
        for (auto& p : absolute)
            p.offset += tailAt;
        tailIndexAt[n] = tailAt + tailAll.size();
        Append(tailAll, standardIndex(n, absolute, tailAt, 0));
    }
    // Super indexes, now that every standard index has its place.
    for (std::size_t n = 0; n < streams.size(); ++n) {
        Bytes sx;
        Put16(sx, std::uint32_t(recipe.longsPerEntry));
        sx.push_back(std::uint8_t(recipe.subType));
        sx.push_back(std::uint8_t(recipe.indexType));
        Put32(sx, recipe.superEntries ? recipe.superEntries : 2);
        Put32(sx, ChunkId(int(n), streams[n].type == Fourcc("vids") ? "dc" : "wb"));
        Put32(sx, 0);
        Put32(sx, 0);
        Put32(sx, 0);
        Put64(sx, headIndexAt[n]);
        Put32(sx, headIndexSize[n]);
        Put32(sx, std::uint32_t(halves[n].first));
        Put64(sx, tailIndexAt[n]);
        Put32(sx, std::uint32_t(32 + tailPlaced[n].size() * 8));
        Put32(sx, std::uint32_t(halves[n].second - halves[n].first));
        std::copy(sx.begin(), sx.end(), head.begin() + std::ptrdiff_t(hdrlAt + 12 + superAt[n] + 8));
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (f.write(reinterpret_cast<const char*>(head.data()), qint64(head.size())) != qint64(head.size()))
        return false;
    if (!f.resize(recipe.size) || !f.seek(qint64(tailAt)))
        return false;
    return f.write(reinterpret_cast<const char*>(tailAll.data()), qint64(tailAll.size())) == qint64(tailAll.size());
}

} // namespace tavex::avigen
