// Profiles from their XML text: what is read, what is refused, and a
// writer that encodes uncompressed samples by such a profile, read back by
// ffprobe (codec, size, each packet's time and key flag).
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaTypes.h>
#include <platform/wmf/Wmf.h>

#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Sound is stream 1 and video stream 2. The video's width and height are 0, for the caller to fill
// in before writing. The damaged-text test searches this string for exact attributes, so a change
// to one of them must be made there too.
const char16_t kProfile[] =
    uR"(<profile version="589824" storageformat="1" name="Screen Video 8" description="A test profile">
  <streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="1" streamname="Audio Stream"
                inputname="Audio409" bitrate="64000" bufferwindow="3000" reliabletransport="0">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1" btemporalcompression="0" lsamplesize="2973">
      <waveformatex wFormatTag="353" nChannels="2" nSamplesPerSec="44100" nAvgBytesPerSec="8000" nBlockAlign="2973"
                    wBitsPerSample="16" codecdata="008800000F0000000000"/>
    </wmmediatype>
  </streamconfig>
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="2" streamname="Video Stream"
                inputname="Video409" bitrate="500000" bufferwindow="5000">
    <videomediaprops maxkeyframespacing="10000000" quality="75"/>
    <wmmediatype subtype="{33564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0" btemporalcompression="1" lsamplesize="0">
      <videoinfoheader dwbitrate="500000" dwbiterrorrate="0" avgtimeperframe="666666">
        <rcsource left="0" top="0" right="0" bottom="0"/>
        <rctarget left="0" top="0" right="0" bottom="0"/>
        <bitmapinfoheader biwidth="0" biheight="0" biplanes="1" bibitcount="24" bicompression="WMV3" bisizeimage="0"
                          bixpelspermeter="0" biypelspermeter="0" biclrused="0" biclrimportant="0"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>)";

// Borrows the string's buffer, so the string must outlive the use; a temporary lasts until the end
// of the call it is passed to.
LPCWSTR W(const std::u16string& text)
{
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

// Hands back whatever profile the manager gave, null after a refusal. The result code goes to the
// caller only when asked for, so callers without it must check the pointer.
CComPtr<IWMProfile> Load(const std::u16string& text, HRESULT* result = nullptr)
{
    CComPtr<IWMProfileManager> manager;
    EXPECT_EQ(WMCreateProfileManager(&manager), S_OK);
    CComPtr<IWMProfile> profile;
    const HRESULT hr = manager->LoadProfileByData(W(text), &profile);
    if (result)
        *result = hr;
    return profile;
}

// Asks for the size first, then fills a buffer of that size. The format block lies in the same
// buffer behind the structure and pbFormat points at it, so the vector must stay alive and keep
// its storage while either is used.
std::vector<BYTE> MediaType(IWMStreamConfig* config)
{
    CComQIPtr<IWMMediaProps> props(config);
    DWORD size = 0;
    EXPECT_EQ(props->GetMediaType(nullptr, &size), S_OK);
    std::vector<BYTE> bytes(size);
    EXPECT_EQ(props->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(bytes.data()), &size), S_OK);
    return bytes;
}

std::u16string Name(IWMProfile* profile)
{
    DWORD length = 0;
    EXPECT_EQ(profile->GetName(nullptr, &length), S_OK);
    std::u16string name(length, u'\0');
    EXPECT_EQ(profile->GetName(reinterpret_cast<WCHAR*>(name.data()), &length), S_OK);
    // The length includes the terminator: "Screen Video 8" reports 15, and the string is cut to
    // its 14 characters so that it compares equal to a literal.
    name.resize(length - 1);
    return name;
}

// The caller's options go between the quiet flags and the path. A failed run gives an empty
// string, which matches none of the expected outputs.
QString Probe(const QString& path, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            QStringList{QStringLiteral("-v"), QStringLiteral("error")} + args + QStringList{path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(WmfProfileText, StreamsNamesAndMediaTypesAreReadFromTheText)
{
    // Starts as a failure, so the S_OK checked below can only have come from Load.
    HRESULT hr = E_FAIL;
    CComPtr<IWMProfile> profile = Load(kProfile, &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(Name(profile), u"Screen Video 8");
    DWORD count = 0;
    ASSERT_EQ(profile->GetStreamCount(&count), S_OK);
    ASSERT_EQ(count, 2u);

    CComPtr<IWMStreamConfig> audio, video;
    ASSERT_EQ(profile->GetStream(0, &audio), S_OK);
    // GetStream takes a position counted from 0, not a stream number: position 1 is stream number
    // 2.
    ASSERT_EQ(profile->GetStream(1, &video), S_OK);
    GUID type{};
    audio->GetStreamType(&type);
    EXPECT_EQ(type, WMMEDIATYPE_Audio);
    WORD number = 0;
    video->GetStreamNumber(&number);
    EXPECT_EQ(number, 2);
    DWORD bitrate = 0, window = 0;
    video->GetBitrate(&bitrate);
    video->GetBufferWindow(&window);
    EXPECT_EQ(bitrate, 500000u);
    EXPECT_EQ(window, 5000u);
    WCHAR connection[32] = {};
    // In characters, not bytes: the room in the array, terminator included.
    WORD length = 32;
    ASSERT_EQ(video->GetConnectionName(connection, &length), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(connection)), u"Video409");

    const std::vector<BYTE> wave = MediaType(audio);
    const auto* wt = reinterpret_cast<const WM_MEDIA_TYPE*>(wave.data());
    EXPECT_EQ(wt->subtype, WMMEDIASUBTYPE_WMAudioV2);
    EXPECT_EQ(wt->formattype, WMFORMAT_WaveFormatEx);
    // The 20 hex digits of codecdata become 10 bytes directly behind the WAVEFORMATEX, and cbSize
    // must give the same count.
    ASSERT_EQ(wt->cbFormat, sizeof(WAVEFORMATEX) + 10);
    WAVEFORMATEX wfx;
    // Copied out because a format block inside a byte buffer need not be aligned for the
    // structure.
    std::memcpy(&wfx, wt->pbFormat, sizeof wfx);
    EXPECT_EQ(wfx.nSamplesPerSec, 44100u);
    EXPECT_EQ(wfx.nChannels, 2);
    EXPECT_EQ(wfx.cbSize, 10);
    // The text starts with 0088, so the second byte must be 0x88; this checks that digits pair up
    // in reading order.
    EXPECT_EQ(wt->pbFormat[sizeof(WAVEFORMATEX) + 1], 0x88);

    const std::vector<BYTE> picture = MediaType(video);
    const auto* vt = reinterpret_cast<const WM_MEDIA_TYPE*>(picture.data());
    EXPECT_EQ(vt->subtype, WMMEDIASUBTYPE_WMV3);
    VIDEOINFOHEADER vih;
    // Exactly the structure: this stream's text has no codec data to follow it.
    ASSERT_EQ(vt->cbFormat, sizeof vih);
    std::memcpy(&vih, vt->pbFormat, sizeof vih);
    EXPECT_EQ(vih.AvgTimePerFrame, 666666);
    // The four letters WMV3 read as a little-endian number: 57 is W, 4D is M, 56 is V, 33 is 3.
    EXPECT_EQ(vih.bmiHeader.biCompression, 0x33564D57u);
    // A size of 0 is kept as it stands and not refused, since a caller may fill it in later.
    EXPECT_EQ(vih.bmiHeader.biWidth, 0);
}

TEST(WmfProfileText, DamagedTextsAreRefusedWithoutAProfile)
{
    const std::u16string good(kProfile);
    // Spoils one place in a copy of the good text, the first match only. The check on the search
    // reports a pattern that no longer occurs in the profile, so that no case can lose its point
    // unnoticed.
    auto replaced = [&](const std::u16string& from, const std::u16string& to) {
        std::u16string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::u16string::npos) << std::string(from.begin(), from.end());
        return text.replace(at, from.size(), to);
    };
    // Most cases change a single attribute, so a refusal points to that one. Stream numbers run
    // from 1 to 63, which makes 0 and 64 the nearest values outside. The odd codec data has seven
    // digits and so ends in half a byte.
    const struct {
        const char* what;
        std::u16string text;
    } cases[] = {
        {"not XML", u"profile, really"},
        {"another root", u"<profiles/>"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"stream number 0", replaced(u"streamnumber=\"2\"", u"streamnumber=\"0\"")},
        {"stream number 64", replaced(u"streamnumber=\"2\"", u"streamnumber=\"64\"")},
        {"a number twice", replaced(u"streamnumber=\"2\"", u"streamnumber=\"1\"")},
        {"a script stream", replaced(u"73646976-0000", u"73636D64-0000")},
        {"odd codec data", replaced(u"codecdata=\"008800000F0000000000\"", u"codecdata=\"0088000\"")},
        {"codec data not hex", replaced(u"codecdata=\"008800000F0000000000\"", u"codecdata=\"zz\"")},
        {"a huge width", replaced(u"biwidth=\"0\"", u"biwidth=\"2000000000\"")},
        {"no channels", replaced(u"nChannels=\"2\"", u"nChannels=\"0\"")},
        {"a letter for a number", replaced(u"bitrate=\"500000\"", u"bitrate=\"5e5x\"")},
        {"no media type", replaced(u"<wmmediatype subtype=\"{33564D57", u"<ignored subtype=\"{33564D57")},
    };
    for (const auto& c : cases) {
        // Starts as a success, so the failure must come from the loader.
        HRESULT hr = S_OK;
        CComPtr<IWMProfile> profile = Load(c.text, &hr);
        EXPECT_TRUE(FAILED(hr)) << c.what;
        EXPECT_EQ(profile.p, nullptr) << c.what;
    }
}

TEST(WmfProfileText, TheManagerKeepsTheSystemProfileVersion)
{
    CComPtr<IWMProfileManager> manager;
    ASSERT_EQ(WMCreateProfileManager(&manager), S_OK);
    CComQIPtr<IWMProfileManager2> second(manager.p);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->SetSystemProfileVersion(WMT_VER_7_0), S_OK);
    WMT_VERSION version{};
    EXPECT_EQ(second->GetSystemProfileVersion(&version), S_OK);
    EXPECT_EQ(version, WMT_VER_7_0);
    // The high word here is 16, a version that WMT_VERSION does not name.
    EXPECT_EQ(second->SetSystemProfileVersion(static_cast<WMT_VERSION>(0x00100000)), E_INVALIDARG);
}

// Fills a 0 x 0 video stream's size, as a production does, and writes one
// second of frames and sound through WriteSample.
TEST(WmfProfileText, TheWriterEncodesUncompressedSamplesByTheProfile)
{
    CComPtr<IWMProfile> profile = Load(kProfile);
    ASSERT_TRUE(profile);
    CComPtr<IWMStreamConfig> video;
    ASSERT_EQ(profile->GetStream(1, &video), S_OK);
    // An editable copy of the stream's type. vih points into it, so the two assignments change
    // these bytes only; SetMediaType carries them to the stream config and ReconfigStream from
    // there to the profile. All of it must happen before the writer is given the profile.
    std::vector<BYTE> bytes = MediaType(video);
    auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(bytes.data());
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
    vih->bmiHeader.biWidth = 160;
    vih->bmiHeader.biHeight = 120;
    CComQIPtr<IWMMediaProps> props(video.p);
    ASSERT_EQ(props->SetMediaType(type), S_OK);
    ASSERT_EQ(profile->ReconfigStream(video), S_OK);

    const QString path = QDir(tavex::testing::Home()).filePath(QStringLiteral("encoded.wmv"));
    CComPtr<IWMWriter> writer;
    ASSERT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
    ASSERT_EQ(writer->SetProfile(profile), S_OK);
    ASSERT_EQ(writer->SetOutputFilename(W(path.toStdU16String())), S_OK);
    CComPtr<IWMInputMediaProps> input;
    // Inputs follow the order of the profile's streams: 0 is the sound, 1 the video.
    ASSERT_EQ(writer->GetInputProps(1, &input), S_OK);
    std::vector<BYTE> inputBytes(512);
    DWORD inputSize = static_cast<DWORD>(inputBytes.size());
    ASSERT_EQ(input->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(inputBytes.data()), &inputSize), S_OK);
    // Without a call to SetInputProps the video input expects uncompressed RGB24, which fixes the
    // frame size used below.
    EXPECT_EQ(reinterpret_cast<WM_MEDIA_TYPE*>(inputBytes.data())->subtype, MEDIASUBTYPE_RGB24);
    ASSERT_EQ(writer->BeginWriting(), S_OK);

    // A row is 480 bytes, a multiple of four, so there is no padding: 57,600 bytes a frame.
    const DWORD frameBytes = 160 * 3 * 120;
    // The bright band is four rows high. In the last frame, i = 14, it covers rows 56 to 59, well
    // inside the 120. That frame's time is 9,333,324 units, still short of one second.
    for (int i = 0; i < 15; ++i) {
        CComPtr<INSSBuffer> buffer;
        ASSERT_EQ(writer->AllocateSample(frameBytes, &buffer), S_OK);
        BYTE* data = nullptr;
        buffer->GetBuffer(&data);
        std::memset(data, 128, frameBytes);
        std::memset(data + i * 160 * 3 * 4, 250, 160 * 3 * 4); // a band moving down: no scene change
        ASSERT_EQ(writer->WriteSample(1, static_cast<QWORD>(i) * 666666, 0, buffer), S_OK) << i;
    }
    // A tenth of a second of stereo sound at a time.
    for (int i = 0; i < 10; ++i) {
        CComPtr<INSSBuffer> buffer;
        // 4410 samples of two channels at two bytes each make 17,640 bytes. At 44100 a second that
        // is 0.1 s, matching the step of 1000000 units below.
        ASSERT_EQ(writer->AllocateSample(4410 * 4, &buffer), S_OK);
        BYTE* data = nullptr;
        buffer->GetBuffer(&data);
        std::memset(data, 0, 4410 * 4);
        ASSERT_EQ(writer->WriteSample(0, static_cast<QWORD>(i) * 1000000, 0, buffer), S_OK) << i;
    }
    CComPtr<INSSBuffer> shortFrame;
    ASSERT_EQ(writer->AllocateSample(100, &shortFrame), S_OK);
    // 100 bytes cannot hold a frame of 57,600. The refused sample must also leave no trace, which
    // the count of 15 packets below confirms.
    EXPECT_EQ(writer->WriteSample(1, 20000000, 0, shortFrame), E_INVALIDARG);
    // The file is probed only after this call, which completes it.
    ASSERT_EQ(writer->EndWriting(), S_OK);

    // The profile names WMV3 but the stream comes out as wmv2: the writer encodes with that codec.
    // The size is the one filled in above, not the text's 0 x 0.
    EXPECT_EQ(Probe(path, {QStringLiteral("-select_streams"), QStringLiteral("v"), QStringLiteral("-show_entries"),
                           QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"),
                           QStringLiteral("csv=p=0")}),
              QStringLiteral("wmv2,160,120"));
    EXPECT_EQ(Probe(path, {QStringLiteral("-select_streams"), QStringLiteral("a"), QStringLiteral("-show_entries"),
                           QStringLiteral("stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
                           QStringLiteral("csv=p=0")}),
              QStringLiteral("wmav2,44100,2"));
    const QStringList packets =
        Probe(path, {QStringLiteral("-select_streams"), QStringLiteral("v"), QStringLiteral("-show_entries"),
                     QStringLiteral("packet=pts_time,flags"), QStringLiteral("-of"), QStringLiteral("csv=p=0")})
            .split(QLatin1Char('\n'));
    ASSERT_EQ(packets.size(), 15);
    // The profile asks for a key frame each second: frames 0 and 15 would be
    // keys, so only the first of these 15 is.
    for (int i = 0; i < packets.size(); ++i) {
        const QStringList fields = packets[i].split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 2) << packets[i].toStdString();
        // Measured from the first packet, so an offset at the start of the stream does not matter.
        // The margin of 1.5 ms leaves room for times stored in whole milliseconds: frame 1, due at
        // 0.0666666, may read 0.066 or 0.067.
        EXPECT_NEAR(fields[0].toDouble() - packets[0].split(QLatin1Char(','))[0].toDouble(), i * 0.0666666, 0.0015)
            << i;
        EXPECT_EQ(fields[1].startsWith(QLatin1Char('K')), i == 0) << i;
    }
}

} // namespace
