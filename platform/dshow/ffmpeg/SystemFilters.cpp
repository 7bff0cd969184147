/*
 * Fills the process's table of built-in classes with the media filters and their helper objects,
 * so that programs can create them by class id. RegisterSystemFilters runs the whole set-up once:
 * it enters the classes, installs the factory that turns compressor entries into filters, and last
 * calls RegisterSystemFilterModules. That step reads the finished table back and, for entries with
 * setup data, stores a module name built by SystemFilterModule under HKLM.
 */
#include <platform/dshow/ffmpeg/AudioCapture.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/ffmpeg/Converters.h>
#include <platform/dshow/ffmpeg/Decoders.h>
#include <platform/dshow/ffmpeg/FileSource.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>
#include <platform/dshow/ffmpeg/Splitter.h>
#include <platform/dshow/ffmpeg/Writers.h>

#include <platform/dshow/CaptureGraphBuilder.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/MediaPropertyBag.h>
#include <platform/dshow/renderers/AudioRenderer.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>
#include <platform/dshow/editing/EditingInterfaces.h>
#include <platform/wmf/AsfWriter.h>

#include <platform/com/Guid.h>
#include <platform/win/Registry.h>

#include <mutex>

namespace tavex::dshow {

// May be called repeatedly and from several threads: the first call does the work, and one that
// arrives meanwhile waits in call_once until it is finished, so no caller goes on with a
// half-filled table.
void RegisterSystemFilters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ServeBuiltInClasses();
        // An entry holds the class id, the name, the creating function and the setup data. Null
        // setup data, as for MediaDet below, means that RegisterSystemFilterModules passes the
        // class over.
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
        RegisterAudioCaptureDevices();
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
            {CLSID_WMAsfWriter, u"WM ASF Writer", tavex::wmf::CreateAsfWriterInstance, tavex::wmf::AsfWriterSetup()});
        tavex::wmf::RegisterWMRuntimeModule();
        RegisterBuiltInClass(
            {CLSID_MediaPropertyBag, u"Media Property Bag", CMediaPropertyBag::CreateInstance, nullptr});
        RegisterBuiltInClass(
            {CLSID_CaptureGraphBuilder2, u"Capture Graph Builder", CCaptureGraphBuilder::CreateInstance, nullptr});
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
                // The encoder name decides the route: an entry that has one gets a filter over
                // that FFmpeg encoder, and the category tells video from sound.
                if (!entry.encoderName.IsEmpty())
                    return CreateFFmpegCompressor(category == CLSID_VideoCompressorCategory, entry.encoderName.qt(),
                                                  entry.friendlyName.qt(), riid, ppv);
                // Without an encoder name only the screen codec is left, and it needs both the
                // video category and its own handler code.
                if (category != CLSID_VideoCompressorCategory || entry.fccHandler != vfw::kQvxcFourCC)
                    return REGDB_E_CLASSNOTREG;
                HRESULT hr = S_OK;
                CUnknown* filter = CreateQvxcCompressorInstance(nullptr, &hr);
                if (!filter)
                    return hr;
                // A new CUnknown starts with a count of zero. This temporary reference holds the
                // filter through the query: if the query fails, the release below destroys the
                // filter; if it succeeds, the caller's reference keeps it alive.
                filter->NonDelegatingAddRef();
                hr = filter->NonDelegatingQueryInterface(riid, ppv);
                filter->NonDelegatingRelease();
                return hr;
            });
        // Has to follow the registrations above, because it walks the table they fill.
        RegisterSystemFilterModules();
    });
}

// Keeps letters and digits in lower case and turns each run of other characters into one dash:
// "File Source (Async.)" gives "tavex-file-source-async.so". A name without letters or digits
// gives "tavex.so".
QString SystemFilterModule(const QString& friendlyName)
{
    QString module = QStringLiteral("tavex-");
    bool dash = false;
    for (const QChar c : friendlyName.toLower()) {
        if (c.isLetterOrNumber()) {
            module += c;
            dash = false;
        } else if (!dash && !module.endsWith(QLatin1Char('-'))) {
            // The test on the module's end stops a name that opens with punctuation from doubling
            // the prefix's dash.
            module += QLatin1Char('-');
            dash = true;
        }
    }
    while (module.endsWith(QLatin1Char('-')))
        module.chop(1);
    return module + QStringLiteral(".so");
}

void RegisterSystemFilterModules()
{
    // Each filter the graph may pick on its own names a module of its own
    // under HKLM, so a site can keep one out by its module's name.
    for (const BuiltInClass& entry : BuiltInClasses()) {
        if (!entry.setup)
            continue;
        const QString module = SystemFilterModule(QString::fromUtf16(entry.name));
        WCHAR clsid[40] = {};
        // The text form is 38 characters with its braces, plus the terminator, so 40 is enough.
        StringFromGUID2(entry.clsid, clsid, 40);
        const QString key =
            QStringLiteral("Software\\Classes\\CLSID\\%1\\InprocServer32").arg(QString::fromUtf16(clsid));
        HKEY h = nullptr;
        // Opens the key or creates it. A failure skips this one filter and the loop goes on with
        // the others.
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(key.utf16()), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
            continue;
        WCHAR current[MAX_PATH] = {};
        DWORD size = sizeof current;
        DWORD type = 0;
        // A missing value, or one too long for the buffer, fails the query and so counts as
        // different. A value that already matches is not written again.
        const bool same =
            RegQueryValueExW(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(current), &size) == ERROR_SUCCESS &&
            QString::fromUtf16(current) == module;
        // The size is in bytes and includes the terminator: "tavex-avi-mux.so" has 16 characters,
        // so 34 bytes are stored.
        if (!same)
            RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(module.utf16()),
                           DWORD((module.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(h);
    }
}

} // namespace tavex::dshow
