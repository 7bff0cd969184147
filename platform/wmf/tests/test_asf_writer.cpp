// The ASF writer filter: pins by the profile's streams, no new profile once
// a pin is connected, a run to its end read back by ffprobe with the header
// attributes set through the service, a refused file that fails the run and
// writes nothing, a stop mid-stream that leaves a readable file, and the
// runtime library found by name.
#include <platform/wmf/AsfWriter.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/MuxInterfaces.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/com/ServiceProvider.h>
#include <platform/com/TaskMem.h>
#include <platform/win/Modules.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace tavex::dshow::testing;

// Builds small ASF writer set-ups from profile text and checks what they do and what they leave on
// disk. LoadProfile wraps one or more of the stream fragments into a profile, which gives the
// writer its pins. VideoGraph then names the file and connects a counter source to the writer, in
// that order, because there is no pin to connect before the profile is set. Tests that check the
// output run the graph, stop it and only then probe the file.
const QString kAudio = QStringLiteral(R"(
  <streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="1" streamname="Audio Stream" bitrate="64000">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1" btemporalcompression="0" lsamplesize="2973">
      <waveformatex wFormatTag="353" nChannels="2" nSamplesPerSec="44100" nAvgBytesPerSec="8000" nBlockAlign="2973"
                    wBitsPerSample="16" codecdata=""/>
    </wmmediatype>
  </streamconfig>)");
// The subtype begins with 32564D57, the characters WMV2 in little-endian order, the same code as
// bicompression. A frame lasts 400000 units of 100 ns, which is 40 ms or 25 frames a second. One
// test replaces the text streamnumber="2", so that spelling has to stay.
const QString kVideo = QStringLiteral(R"(
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="2" streamname="Video Stream" bitrate="200000">
    <wmmediatype subtype="{32564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0" btemporalcompression="1" lsamplesize="0">
      <videoinfoheader dwbitrate="200000" avgtimeperframe="400000">
        <bitmapinfoheader biwidth="16" biheight="16" biplanes="1" bibitcount="24" bicompression="WMV2"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>)");

// Takes fragments joined by +, so kAudio + kVideo gives a profile of two streams. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value.
CComPtr<IWMProfile> LoadProfile(const QString& streams)
{
    const QString text =
        QStringLiteral("<profile version=\"458752\" name=\"Test\">") + streams + QStringLiteral("</profile>");
    CComPtr<IWMProfileManager> manager;
    EXPECT_EQ(WMCreateProfileManager(&manager), S_OK);
    CComPtr<IWMProfile> profile;
    EXPECT_EQ(manager->LoadProfileByData(reinterpret_cast<LPCWSTR>(text.utf16()), &profile), S_OK);
    return profile;
}

CComPtr<IBaseFilter> NewWriter()
{
    return NewObject<IBaseFilter>(tavex::wmf::CreateAsfWriterInstance);
}

// Lists the names in the order the filter enumerates its pins, which the tests compare as well.
QStringList PinNames(IBaseFilter* filter)
{
    QStringList names;
    CComPtr<IEnumPins> pins;
    filter->EnumPins(&pins);
    CComPtr<IPin> pin;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_INFO info{};
        pin->QueryPinInfo(&info);
        // QueryPinInfo hands out a counted reference to the filter, which would keep the writer
        // alive if it were not released.
        if (info.pFilter)
            info.pFilter->Release();
        names << QString::fromUtf16(info.achName);
        // Emptied before the next round writes a new pointer through &pin, so that the earlier pin
        // is released.
        pin = nullptr;
    }
    return names;
}

struct VideoGraph {
    CComPtr<IGraphBuilder> graph = NewGraph();
    CComPtr<IBaseFilter> writer = NewWriter();
    CComPtr<IBaseFilter> source;

    // Returns the first failure of profile, file name or connection. Success does not mean the
    // file can be opened: that shows only at Run.
    HRESULT Build(const QString& path, int frames)
    {
        SourceOptions options;
        options.frames = frames;
        options.width = 16;
        options.height = 16;
        HRESULT hr = S_OK;
        source = new CCounterSource(nullptr, &hr, options);
        CComQIPtr<IConfigAsfWriter> config(writer.p);
        // A new writer has no pins; this call makes the one that In(writer) finds below.
        hr = config->ConfigureFilterUsingProfile(LoadProfile(kVideo));
        if (FAILED(hr))
            return hr;
        CComQIPtr<IFileSinkFilter> sink(writer.p);
        hr = sink->SetFileName(reinterpret_cast<LPCOLESTR>(path.utf16()), nullptr);
        if (FAILED(hr))
            return hr;
        graph->AddFilter(source, u"Source");
        graph->AddFilter(writer, u"Plindorex Avi Mux");
        // ConnectDirect joins just these two pins and puts no other filter between them, so the
        // writer gets the source's own samples.
        hr = graph->ConnectDirect(Out(source), In(writer), nullptr);
        // Without a clock the samples are not held back to their times, and the run goes as fast
        // as the writer takes them.
        CComQIPtr<IMediaFilter>(graph.p)->SetSyncSource(nullptr);
        return hr;
    }
    HRESULT Run() { return CComQIPtr<IMediaControl>(graph.p)->Run(); }
    HRESULT Stop() { return CComQIPtr<IMediaControl>(graph.p)->Stop(); }
};

TEST(AsfWriter, PinsFollowTheProfileAndStayWhileConnected)
{
    CComPtr<IBaseFilter> writer = NewWriter();
    ASSERT_TRUE(writer);
    EXPECT_TRUE(PinNames(writer).isEmpty());
    CComQIPtr<IConfigAsfWriter> config(writer.p);
    ASSERT_TRUE(config);
    ASSERT_EQ(config->ConfigureFilterUsingProfile(LoadProfile(kAudio + kVideo)), S_OK);
    // Pins are numbered within their kind, so the video pin is 01 although its stream number is 2.
    EXPECT_EQ(PinNames(writer), (QStringList{QStringLiteral("Audio Input 01"), QStringLiteral("Video Input 01")}));
    QString second = kVideo;
    // The copy needs a number of its own within the profile. Streams 2 and 3 still give pins 01
    // and 02, and the audio pin of the earlier profile is gone.
    second.replace(QStringLiteral("streamnumber=\"2\""), QStringLiteral("streamnumber=\"3\""));
    ASSERT_EQ(config->ConfigureFilterUsingProfile(LoadProfile(kVideo + second)), S_OK);
    EXPECT_EQ(PinNames(writer), (QStringList{QStringLiteral("Video Input 01"), QStringLiteral("Video Input 02")}));
    EXPECT_EQ(config->ConfigureFilterUsingProfile(nullptr), E_INVALIDARG);

    VideoGraph built;
    ASSERT_EQ(built.Build(tavex::testing::Home() + QStringLiteral("/pins.wmv"), 3), S_OK);
    CComQIPtr<IConfigAsfWriter> connected(built.writer.p);
    // The refused profile must also change nothing: the next check finds the video pin still there
    // and no audio pin.
    EXPECT_EQ(connected->ConfigureFilterUsingProfile(LoadProfile(kAudio)), VFW_E_ALREADY_CONNECTED);
    EXPECT_EQ(PinNames(built.writer), QStringList{QStringLiteral("Video Input 01")});

    BOOL index = FALSE;
    // This is the first writer, never connected and never told an index mode, so TRUE is its
    // default.
    EXPECT_EQ(config->GetIndexMode(&index), S_OK);
    EXPECT_TRUE(index);
    CComQIPtr<IConfigInterleaving> interleave(writer.p);
    ASSERT_TRUE(interleave);
    EXPECT_EQ(interleave->put_Mode(INTERLEAVE_FULL), S_OK);
}

TEST(AsfWriter, ARunWritesEveryFrameWithTheHeaderAttributesAndCompletes)
{
    if (!HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    const QString path = tavex::testing::Home() + QStringLiteral("/run.wmv");
    VideoGraph built;
    ASSERT_EQ(built.Build(path, 25), S_OK);
    CComQIPtr<IServiceProvider> provider(built.writer.p);
    ASSERT_TRUE(provider);
    CComPtr<IWMHeaderInfo> header;
    ASSERT_EQ(
        provider->QueryService(__uuidof(IWMHeaderInfo), __uuidof(IWMHeaderInfo), reinterpret_cast<void**>(&header)),
        S_OK);
    const std::u16string title = u"Checkout";
    // The size is in bytes and includes the closing zero: 8 characters give 2 * 8 + 2 = 18.
    ASSERT_EQ(header->SetAttribute(0, u"Title", WMT_TYPE_STRING, reinterpret_cast<const BYTE*>(title.c_str()),
                                   WORD(2 * title.size() + 2)),
              S_OK);
    LPOLESTR current = nullptr;
    ASSERT_EQ(CComQIPtr<IFileSinkFilter>(built.writer.p)->GetCurFile(&current, nullptr), S_OK);
    EXPECT_EQ(QString::fromUtf16(current), path);
    // GetCurFile returns a copy allocated for the caller, who has to free it.
    CoTaskMemFree(current);

    ASSERT_EQ(built.Run(), S_OK);
    const Event end = NextEvent(built.graph, 20000);
    EXPECT_EQ(end.code, EC_COMPLETE);
    // The first parameter of EC_COMPLETE carries the result of the run, so a completion after an
    // error would show here.
    EXPECT_EQ(end.param1, S_OK);
    // Asked for the first time only now, the position is still what was written.
    CComQIPtr<IMediaSeeking> seeking(built.writer.p);
    ASSERT_TRUE(seeking);
    LONGLONG written = 0;
    EXPECT_EQ(seeking->GetCurrentPosition(&written), S_OK);
    // 25 frames of 40 ms make 10000000 units, or 1.0 s. The tolerance of 0.05 s is a little more
    // than one frame.
    EXPECT_NEAR(written / 1e7, 1.0, 0.05);
    EXPECT_EQ(built.Stop(), S_OK);

    const ProbedFile probed = Probe(path);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, QLatin1String("wmv2"));
    EXPECT_EQ(probed.streams[0].width, 16);
    EXPECT_EQ(ProbeFrameTimes(path).size(), 25u);
    EXPECT_NEAR(probed.seconds, 1.0, 0.1);
    EXPECT_EQ(probed.tags[QStringLiteral("title")].toString(), QStringLiteral("Checkout"));
}

TEST(AsfWriter, AFileThatCannotBeOpenedFailsTheRunAndWritesNothing)
{
    const QString path = tavex::testing::Home() + QStringLiteral("/blocked.wmv");
    // A directory under the file's name makes opening it for writing fail, even for a user whom
    // file permissions would not stop.
    ASSERT_TRUE(QDir().mkpath(path));
    VideoGraph built;
    ASSERT_EQ(built.Build(path, 3), S_OK);
    EXPECT_TRUE(FAILED(built.Run()));
    // The directory must survive the failed run, neither removed nor replaced by a file.
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(built.Stop(), S_OK);

    // Nothing connected: nothing to write.
    CComPtr<IGraphBuilder> graph = NewGraph();
    CComPtr<IBaseFilter> lonely = NewWriter();
    CComQIPtr<IConfigAsfWriter>(lonely.p)->ConfigureFilterUsingProfile(LoadProfile(kVideo));
    const QString other = tavex::testing::Home() + QStringLiteral("/lonely.wmv");
    CComQIPtr<IFileSinkFilter>(lonely.p)->SetFileName(reinterpret_cast<LPCOLESTR>(other.utf16()), nullptr);
    graph->AddFilter(lonely, u"Writer");
    // The filter has a pin and a file name but no connection. It is paused directly, not through
    // the graph, so the code checked is the writer's own.
    EXPECT_EQ(lonely->Pause(), VFW_E_NOT_CONNECTED);
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST(AsfWriter, AStopMidStreamLeavesAReadableFile)
{
    if (!HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    const QString path = tavex::testing::Home() + QStringLiteral("/stopped.wmv");
    VideoGraph built;
    ASSERT_EQ(built.Build(path, -1), S_OK);
    ASSERT_EQ(built.Run(), S_OK);
    // Gives the run time to write some frames before it is cut off. How many depends on the
    // machine, so the test asks only for more than none.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(Returns([&] { EXPECT_EQ(built.Stop(), S_OK); }));
    const ProbedFile probed = Probe(path);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_GT(ProbeFrameTimes(path).size(), 0u);
}

TEST(WMRuntimeModule, TheRuntimeIsFoundByNameWithItsEntry)
{
    tavex::wmf::RegisterWMRuntimeModule();
    // Lower case, mixed case and a full path must all lead to the same module, so the lookup goes
    // by file name and ignores case.
    for (const char16_t* name : {u"wmvcore.dll", u"WMVCore.DLL", u"C:\\Windows\\System32\\wmvcore.dll"}) {
        HMODULE module = LoadLibraryW(name);
        ASSERT_TRUE(module) << QString::fromUtf16(name).toStdString();
        auto create =
            reinterpret_cast<HRESULT (*)(IWMProfileManager**)>(GetProcAddress(module, "WMCreateProfileManager"));
        ASSERT_TRUE(create);
        CComPtr<IWMProfileManager> manager;
        EXPECT_EQ(create(&manager), S_OK);
        EXPECT_FALSE(GetProcAddress(module, "WMCreateEditor"));
        // The error belongs to the failed lookup just above; another call in between could
        // overwrite it.
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
        EXPECT_TRUE(FreeLibrary(module));
    }
    // Three loads were matched by three FreeLibrary calls, so the count is back at 0.
    EXPECT_EQ(tavex::win::BuiltInModuleLoadCount(u"wmvcore.dll"), 0);
    EXPECT_FALSE(LoadLibraryW(u"missing.dll"));
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

} // namespace
