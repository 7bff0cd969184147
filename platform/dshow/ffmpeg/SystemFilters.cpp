#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/ffmpeg/Converters.h>
#include <platform/dshow/ffmpeg/Decoders.h>
#include <platform/dshow/ffmpeg/FileSource.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>
#include <platform/dshow/ffmpeg/Splitter.h>
#include <platform/dshow/ffmpeg/Writers.h>

#include <platform/dshow/DevEnum.h>
#include <platform/dshow/MediaPropertyBag.h>
#include <platform/dshow/renderers/AudioRenderer.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>
#include <platform/dshow/editing/EditingInterfaces.h>

#include <mutex>

namespace tavex::dshow {

void RegisterSystemFilters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ServeBuiltInClasses();
        RegisterBuiltInClass({CLSID_AsyncReader, u"File Source (Async.)", CreateFileSourceInstance, FileSourceSetup()});
        RegisterBuiltInClass(
            {CLSID_TavexMediaSplitter, u"Plindorex Media Splitter", CreateSplitterInstance, SplitterSetup()});
        RegisterBuiltInClass(
            {CLSID_TavexVideoDecoder, u"Plindorex Video Decoder", CreateVideoDecoderInstance, VideoDecoderSetup()});
        RegisterBuiltInClass(
            {CLSID_TavexAudioDecoder, u"Plindorex Audio Decoder", CreateAudioDecoderInstance, AudioDecoderSetup()});
        RegisterBuiltInClass(
            {CLSID_SampleGrabber, u"SampleGrabber", CreateSampleGrabberInstance, SampleGrabberSetup()});
        RegisterBuiltInClass({CLSID_MediaDet, u"MediaDet", CreateMediaDetInstance, nullptr});
        RegisterEditingClasses();
        RegisterBuiltInClass({CLSID_TavexColourConverter, u"Color Space Converter", CreateColourConverterInstance,
                              ColourConverterSetup()});
        // The standard id programs create the converter by; no setup data, so
        // intelligent connection meets the converter once.
        RegisterBuiltInClass({CLSID_Colour, u"Color Space Converter", CreateColourConverterInstance, nullptr});
        RegisterBuiltInClass(
            {CLSID_TavexAudioConverter, u"Audio Converter", CreateAudioConverterInstance, AudioConverterSetup()});
        RegisterBuiltInClass({CLSID_AviDest, u"AVI Mux", CreateAviMuxInstance, AviMuxSetup()});
        RegisterBuiltInClass({CLSID_FileWriter, u"File writer", CreateFileWriterInstance, FileWriterSetup()});
        RegisterBuiltInClass(
            {CLSID_MediaPropertyBag, u"Media Property Bag", CMediaPropertyBag::CreateInstance, nullptr});
        RegisterBuiltInClass({CLSID_DSoundRender, u"Default DirectSound Device", CAudioRenderer::CreateInstance,
                              CAudioRenderer::SetupData()});
        RegisterBuiltInClass({CLSID_VideoRenderer, u"Video Renderer", CQtVideoRenderer::CreateVideoRenderer,
                              CQtVideoRenderer::SetupData(CLSID_VideoRenderer)});
        RegisterBuiltInClass({CLSID_VideoMixingRenderer, u"Video Mixing Renderer", CQtVideoRenderer::CreateVmr7,
                              CQtVideoRenderer::SetupData(CLSID_VideoMixingRenderer)});
        RegisterBuiltInClass({CLSID_VideoMixingRenderer9, u"Video Mixing Renderer 9", CQtVideoRenderer::CreateVmr9,
                              CQtVideoRenderer::SetupData(CLSID_VideoMixingRenderer9)});
        // Compressor entries bind to the screen codec's filter or to one over
        // their FFmpeg encoder.
        SetCompressorFilterFactory(
            [](REFCLSID category, const vfw::CompressorEntry& entry, REFIID riid, void** ppv) -> HRESULT {
                if (!ppv)
                    return E_POINTER;
                *ppv = nullptr;
                if (!entry.encoderName.IsEmpty())
                    return CreateFFmpegCompressor(category == CLSID_VideoCompressorCategory, entry.encoderName.qt(),
                                                  entry.friendlyName.qt(), riid, ppv);
                if (category != CLSID_VideoCompressorCategory || entry.fccHandler != vfw::kQvxcFourCC)
                    return REGDB_E_CLASSNOTREG;
                HRESULT hr = S_OK;
                CUnknown* filter = CreateQvxcCompressorInstance(nullptr, &hr);
                if (!filter)
                    return hr;
                filter->NonDelegatingAddRef();
                hr = filter->NonDelegatingQueryInterface(riid, ppv);
                filter->NonDelegatingRelease();
                return hr;
            });
    });
}

} // namespace tavex::dshow
