#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/ffmpeg/Decoders.h>
#include <platform/dshow/ffmpeg/FileSource.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>
#include <platform/dshow/ffmpeg/Splitter.h>

#include <mutex>

namespace tavex::dshow {

void RegisterSystemFilters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterBuiltInClass({CLSID_AsyncReader, u"File Source (Async.)", CreateFileSourceInstance, FileSourceSetup()});
        RegisterBuiltInClass(
            {CLSID_TavexMediaSplitter, u"Plindorex Media Splitter", CreateSplitterInstance, SplitterSetup()});
        RegisterBuiltInClass(
            {CLSID_TavexVideoDecoder, u"Plindorex Video Decoder", CreateVideoDecoderInstance, VideoDecoderSetup()});
        RegisterBuiltInClass(
            {CLSID_TavexAudioDecoder, u"Plindorex Audio Decoder", CreateAudioDecoderInstance, AudioDecoderSetup()});
        RegisterBuiltInClass({CLSID_SampleGrabber, u"SampleGrabber", CreateSampleGrabberInstance, SampleGrabberSetup()});
        RegisterBuiltInClass({CLSID_MediaDet, u"MediaDet", CreateMediaDetInstance, nullptr});
    });
}

} // namespace tavex::dshow
