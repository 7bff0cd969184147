// The player's AVI reader (with the large-file index reader and the QVXC
// frames behind it) on a file from anywhere, driven as the movie window and
// the sound objects drive it: open, prepare each video stream, frames by
// time forward, backward and fast, and sound read from the start.
#include <platform/testing/FuzzSupport.h>
#include <standaloneplayer/QVXAviFile.h>

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    const QString path = tavex::fuzzing::InputFile(data, size, QStringLiteral("movie.avi"));
    QVXAviFile reader;
    if (!reader.Open(reinterpret_cast<LPCWSTR>(path.utf16())))
        return 0;
    for (int video = 0; video < reader.VideoCount(); ++video) {
        if (!reader.PrepareVideo(video))
            continue;
        const LONG end = std::min<LONG>(reader.VideoEndTime(video), 100000);
        LONG current = -1;
        const BITMAPINFOHEADER* header = nullptr;
        const BYTE* pixels = nullptr;
        const LONG step = std::max<LONG>(end / 16, 1);
        for (LONG t = 0; t <= end; t += step)
            reader.FindSampleAtTime(video, t, current, false, header, pixels);
        for (LONG t = end; t >= 0; t -= 3 * step)
            reader.FindSampleAtTime(video, t, current, true, header, pixels);
        reader.FindSampleAtTime(video, end / 2, current, false, header, pixels);
        reader.EndVideo(video);
    }
    for (int sound = 0; sound < reader.SoundCount(); ++sound) {
        const LONG bytes = std::clamp<LONG>(reader.SoundBufferSize(sound), 1, 1 << 16);
        std::vector<BYTE> buffer(static_cast<std::size_t>(bytes));
        LONG position = reader.TimeToSoundSample(sound, 0);
        for (int n = 0; n < 8; ++n) {
            LONG got = bytes;
            if (!reader.ReadSound(sound, position, buffer.data(), got) || got == 0)
                break;
        }
    }
    reader.Close();
    return 0;
}
