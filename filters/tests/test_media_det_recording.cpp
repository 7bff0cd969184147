// The media detector over streams of a recording: the File Source's pin
// carries bytes, so the detector's streams are those of the splitter behind
// it, with the sizes, rates and lengths ffprobe reads from the plain files.
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>

#include <media/facts/MediaNames.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>
#include <tools/mediagen/MediaFixtures.h>

#include <gtest/gtest.h>

#include <QFile>

using namespace tavex::filters;
using namespace tavex::filters::testing;

namespace {

class MediaDetRecording : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running as well, so this covers the two tests
        // that never call Probe themselves.
        if (!tavex::dshow::testing::HaveFFmpeg())
            GTEST_SKIP() << "ffprobe is needed";
        ASSERT_TRUE(m_library.ok());
        m_dir = tavex::testing::Home();
        tavex::mediagen::AviSpec recipe;
        recipe.frames = 25;
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(m_dir + "/s.avi", recipe));
        ASSERT_TRUE(tavex::mediagen::WriteToneWav(m_dir + "/t.wav", 8000, 1, 1.5, 440, 8000));
        QFile junk(m_dir + "/junk.avi");
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        // Closing flushes QFile's buffer, so all 4096 bytes are on disk before the recording is
        // made from this file.
        junk.close();
        ASSERT_TRUE(tavex::mediagen::WriteRecordingFileFrom(
            m_dir + "/C.velrec",
            {{"s.avi", m_dir + "/s.avi"}, {"t.wav", m_dir + "/t.wav"}, {"junk.avi", m_dir + "/junk.avi"}}));
    }

    CComPtr<IMediaDet> NewDet()
    {
        // A gtest ASSERT needs a function that returns void, hence EXPECT here: after a failure
        // the caller still gets the pointer, which may then be null.
        CComPtr<IMediaDet> det;
        EXPECT_EQ(
            tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, IID_OF(IMediaDet), reinterpret_cast<void**>(&det)),
            S_OK);
        return det;
    }

    static HRESULT PutName(IMediaDet* det, const QString& name)
    {
        // SysAllocString makes a real BSTR with its length prefix, which a plain UTF-16 pointer
        // lacks. It copies up to the first null character.
        return PutMediaDetFilename(det, SysAllocString(reinterpret_cast<LPCWSTR>(name.utf16())));
    }

    RegisteredLibrary m_library;
    QString m_dir;
};

TEST_F(MediaDetRecording, StreamsOfARecordingAreThoseFFprobeReadsOfThePlainFile)
{
    for (const char* stream : {"s.avi", "t.wav"}) {
        SCOPED_TRACE(stream);
        const auto probed = tavex::dshow::testing::Probe(m_dir + "/" + stream);
        ASSERT_EQ(probed.streams.size(), 1u);
        const auto& want = probed.streams[0];

        // A new detector for each entry keeps the AVI's streams and type from passing for those of
        // the WAV.
        CComPtr<IMediaDet> det = NewDet();
        ASSERT_EQ(PutName(det, "qvxrec4://" + m_dir + "/C.velrec!" + stream), S_OK);
        LONG count = 0;
        ASSERT_EQ(det->get_OutputStreams(&count), S_OK);
        ASSERT_EQ(count, 1);
        // Length, type and frame rate are those of the current stream, so it is chosen before they
        // are asked for.
        ASSERT_EQ(det->put_CurrentStream(0), S_OK);
        double length = 0;
        ASSERT_EQ(det->get_StreamLength(&length), S_OK);
        EXPECT_NEAR(length, want.seconds, 0.001);
        CMediaType type;
        ASSERT_EQ(det->get_StreamMediaType(&type), S_OK);
        if (want.type == "video") {
            ASSERT_EQ(type.majortype, MEDIATYPE_Video);
            ASSERT_EQ(type.formattype, FORMAT_VideoInfo);
            // The format block may be cast only once the format type and the size have both been
            // checked; a shorter block would be read past its end.
            ASSERT_GE(type.cbFormat, sizeof(VIDEOINFOHEADER));
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
            EXPECT_EQ(vih->bmiHeader.biWidth, want.width);
            // biHeight is negative for a top-down bitmap, while ffprobe gives a plain height.
            EXPECT_EQ(std::abs(vih->bmiHeader.biHeight), want.height);
            double rate = 0;
            ASSERT_EQ(det->get_FrameRate(&rate), S_OK);
            EXPECT_NEAR(rate, want.frameRate, 0.01);
        } else {
            ASSERT_EQ(type.majortype, MEDIATYPE_Audio);
            ASSERT_EQ(type.formattype, FORMAT_WaveFormatEx);
            ASSERT_GE(type.cbFormat, sizeof(WAVEFORMATEX));
            const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
            EXPECT_EQ(int(wfx->nSamplesPerSec), want.sampleRate);
            EXPECT_EQ(int(wfx->nChannels), want.channels);
        }
    }
}

// Bytes no splitter reads leave the detector with no streams, not with the
// byte stream taken for one.
TEST_F(MediaDetRecording, AStreamNoSplitterReadsHasNoStreams)
{
    CComPtr<IMediaDet> det = NewDet();
    ASSERT_EQ(PutName(det, "qvxrec4://" + m_dir + "/C.velrec!junk.avi"), S_OK);
    // Starting at -1 shows that the 0 was written by the call and is not left over from the
    // initialisation.
    LONG count = -1;
    ASSERT_EQ(det->get_OutputStreams(&count), S_OK);
    EXPECT_EQ(count, 0);
    double length = 0;
    EXPECT_EQ(det->get_StreamLength(&length), E_INVALIDARG);
}

// A File Source already in the caller's graph gets its splitter there, and
// the detector takes it out again when it moves on to another file.
TEST_F(MediaDetRecording, SplitterGoesIntoTheSourcesGraphAndLeavesWithTheNextFile)
{
    CComPtr<IBaseFilter> filter;
    ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_QVXFileSource, nullptr, IID_OF(IBaseFilter),
                                           reinterpret_cast<void**>(&filter)),
              S_OK);
    CComQIPtr<IFileSourceFilter> source(filter);
    const std::u16string name = ("qvxrec4://" + m_dir + "/C.velrec!s.avi").toStdU16String();
    ASSERT_EQ(source->Load(name.c_str(), nullptr), S_OK);
    CComPtr<IGraphBuilder> graph = tavex::dshow::testing::NewGraph();
    ASSERT_EQ(graph->AddFilter(filter, u"Source"), S_OK);

    auto filtersInGraph = [&] {
        int n = 0;
        CComPtr<IEnumFilters> e;
        EXPECT_EQ(graph->EnumFilters(&e), S_OK);
        CComPtr<IBaseFilter> f;
        // Next writes a new reference through &f, so f is released and nulled at the end of each
        // pass; otherwise the previous filter's reference would be lost.
        while (e && e->Next(1, &f, nullptr) == S_OK) {
            ++n;
            f = nullptr;
        }
        return n;
    };

    CComPtr<IMediaDet> det = NewDet();
    ASSERT_EQ(det->put_Filter(filter), S_OK);
    LONG count = 0;
    ASSERT_EQ(det->get_OutputStreams(&count), S_OK);
    EXPECT_EQ(count, 1);
    // The two filters are the source added above and the splitter that the detector put behind it.
    EXPECT_EQ(filtersInGraph(), 2);

    // The WAV is opened by its plain path, so nothing of it belongs in the caller's graph and the
    // count falls back to the source alone.
    ASSERT_EQ(PutName(det, m_dir + "/t.wav"), S_OK);
    EXPECT_EQ(filtersInGraph(), 1);
    CComPtr<IEnumPins> pins;
    ASSERT_EQ(filter->EnumPins(&pins), S_OK);
    CComPtr<IPin> out;
    ASSERT_EQ(pins->Next(1, &out, nullptr), S_OK);
    CComPtr<IPin> peer;
    // Taking the splitter out must also free the source's pin, or the caller could not connect it
    // again.
    EXPECT_EQ(out->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
}

} // namespace
