// The library's class table: 26 entries in a fixed order, with the setup
// records that register 25 of them as filters. The order, names, merits and
// pins are the contract with the registry and the other deliverables.
// Tests: tests/test_module.cpp.
#include <filters/FactoryTable.h>
#include <filters/FilterFactories.h>
#include <interfaces/FilterIds.h>

#include <platform/dshow/DShow.h>

using namespace tavex::filters;

namespace {

const AMOVIESETUP_MEDIATYPE kAnyType = {&GUID_NULL, &GUID_NULL};
const AMOVIESETUP_MEDIATYPE kStreamType = {&MEDIATYPE_Stream, &GUID_NULL};
const AMOVIESETUP_MEDIATYPE kVideoType = {&MEDIATYPE_Video, &GUID_NULL};
const AMOVIESETUP_MEDIATYPE kAudioType = {&MEDIATYPE_Audio, &GUID_NULL};
const AMOVIESETUP_MEDIATYPE kPcmType = {&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM};

// Pin records: name, rendered, output, zero, many, connects-to filter,
// connects-to pin, types.
const AMOVIESETUP_PIN kFileSourcePins[] = {
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, &kStreamType},
};
const AMOVIESETUP_PIN kTeePins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, &kAnyType},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, &kAnyType},
};
// Entries 5, 6, 7 and 22.
const AMOVIESETUP_PIN kInOutPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"", 1, &kAnyType},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"", 1, &kAnyType},
};
const AMOVIESETUP_PIN kZoomPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"", 1, &kAnyType},
    {u"PIP Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"", 1, &kAnyType},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"", 1, &kAnyType},
};
const AMOVIESETUP_PIN kPushVMRPins[] = {
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kVideoType},
};
// Entries 11, 12 and 26.
const AMOVIESETUP_PIN kPushBitmapPins[] = {
    {u"VideOutput", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kVideoType},
    {u"AudioOutput", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kPcmType},
};
// Entries 13 and 25.
const AMOVIESETUP_PIN kWriterPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, &kAnyType},
};
const AMOVIESETUP_PIN kWaveBufferPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, &kAudioType},
};
const AMOVIESETUP_PIN kSWFPins[] = {
    {u"Video Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, &kAnyType},
    {u"Audio Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, &kAnyType},
};

template <std::size_t N> constexpr UINT Count(const AMOVIESETUP_PIN (&)[N])
{
    return static_cast<UINT>(N);
}

#define TAVEX_SETUP(clsid, name, merit)                                                                                \
    {                                                                                                                  \
        &clsid, name, merit, 0, nullptr                                                                                \
    }
#define TAVEX_SETUP_PINS(clsid, name, merit, pins)                                                                     \
    {                                                                                                                  \
        &clsid, name, merit, Count(pins), pins                                                                         \
    }

const AMOVIESETUP_FILTER kSetup[] = {
    TAVEX_SETUP_PINS(CLSID_QVXFileSource, u"Plindorex File Source", MERIT_UNLIKELY, kFileSourcePins),
    TAVEX_SETUP(CLSID_TitleSource, u"TitleSource", MERIT_DO_NOT_USE),
    TAVEX_SETUP(CLSID_ImageSource, u"ImageSource", MERIT_DO_NOT_USE),
    TAVEX_SETUP_PINS(CLSID_SplitterFilter, u"Plindorex Splitter Filter", MERIT_DO_NOT_USE, kTeePins),
    TAVEX_SETUP_PINS(CLSID_PerfSkipFilter, u"Plindorex Perf Skip Filter", MERIT_DO_NOT_USE, kInOutPins),
    TAVEX_SETUP_PINS(CLSID_FrameSkipFilter, u"Plindorex Frame Skip Filter", MERIT_DO_NOT_USE, kInOutPins),
    TAVEX_SETUP_PINS(CLSID_OverlayFilter, u"Plindorex Overlay", MERIT_DO_NOT_USE, kInOutPins),
    TAVEX_SETUP_PINS(CLSID_ZoomPIPFilter, u"Plindorex ZoomPIP Filter", MERIT_DO_NOT_USE, kZoomPins),
    TAVEX_SETUP(CLSID_WaveDest, u"Plindorex Wave Dest", MERIT_DO_NOT_USE),
    TAVEX_SETUP_PINS(CLSID_PushVMR, u"Plindorex PushVMR Source", MERIT_DO_NOT_USE, kPushVMRPins),
    TAVEX_SETUP_PINS(CLSID_PushBitmap, u"Plindorex PushBitmap Source", MERIT_DO_NOT_USE, kPushBitmapPins),
    TAVEX_SETUP_PINS(CLSID_AsyncPushBitmap, u"Plindorex PushBitmap Source", MERIT_DO_NOT_USE, kPushBitmapPins),
    TAVEX_SETUP_PINS(CLSID_WMFSDKWriterFilter, u"Plindorex WMFSDK Writer", MERIT_DO_NOT_USE, kWriterPins),
    TAVEX_SETUP(CLSID_SimplePIP, u"Plindorex Simple PIP", MERIT_DO_NOT_USE),
    TAVEX_SETUP_PINS(CLSID_WaveBuffer, u"Plindorex Wave Buffer", MERIT_DO_NOT_USE, kWaveBufferPins),
    TAVEX_SETUP(CLSID_ForceColor8, u"Plindorex ForceColor 8", MERIT_DO_NOT_USE),
    TAVEX_SETUP(CLSID_ForceColor555, u"Plindorex ForceColor 555", MERIT_DO_NOT_USE),
    TAVEX_SETUP(CLSID_ForceColor565, u"Plindorex ForceColor 565", MERIT_DO_NOT_USE),
    TAVEX_SETUP(CLSID_ForceColor24, u"Plindorex ForceColor 24", MERIT_DO_NOT_USE),
    TAVEX_SETUP(CLSID_ForceColor32, u"Plindorex ForceColor 32", MERIT_DO_NOT_USE),
    TAVEX_SETUP(CLSID_ForceColor32a, u"Plindorex Force Color32A", MERIT_DO_NOT_USE),
    TAVEX_SETUP_PINS(CLSID_TimeAdjust, u"Plindorex Time Adjust", MERIT_DO_NOT_USE, kInOutPins),
    TAVEX_SETUP_PINS(CLSID_SWFWriter, u"Plindorex SWF Writer", MERIT_DO_NOT_USE, kSWFPins),
    TAVEX_SETUP_PINS(CLSID_SSFileWriter, u"SSFileWriter", MERIT_DO_NOT_USE, kWriterPins),
    TAVEX_SETUP_PINS(CLSID_SimplePushBitmap, u"Plindorex SimplePushBitmap Source", MERIT_DO_NOT_USE, kPushBitmapPins),
};

#undef TAVEX_SETUP
#undef TAVEX_SETUP_PINS

// The setup record of a class (the PassThru class has none).
const AMOVIESETUP_FILTER* SetupOf(REFCLSID clsid)
{
    for (const AMOVIESETUP_FILTER& setup : kSetup) {
        if (*setup.clsID == clsid)
            return &setup;
    }
    return nullptr;
}

} // namespace

// One list, in the table's order: a new class goes in its place here and
// its creation function in its own file.
CFactoryTemplate g_Templates[] = {
    {u"Plindorex File Source", &CLSID_QVXFileSource, CreateQVXFileSource, nullptr, SetupOf(CLSID_QVXFileSource)},
    {u"Plindorex Title Source", &CLSID_TitleSource, CreateTitleSource, nullptr, SetupOf(CLSID_TitleSource)},
    {u"Plindorex Image Source", &CLSID_ImageSource, CreateImageSource, nullptr, SetupOf(CLSID_ImageSource)},
    {u"Plindorex Splitter Filter", &CLSID_SplitterFilter, CreateTee, nullptr, SetupOf(CLSID_SplitterFilter)},
    {u"Plindorex Perf Skip Filter", &CLSID_PerfSkipFilter, CreatePerfSkipFilter, nullptr,
     SetupOf(CLSID_PerfSkipFilter)},
    {u"Plindorex Frame Skip Filter", &CLSID_FrameSkipFilter, CreateFrameSkipFilter, nullptr,
     SetupOf(CLSID_FrameSkipFilter)},
    {u"Plindorex Overlay", &CLSID_OverlayFilter, CreateOverlayFilter, nullptr, SetupOf(CLSID_OverlayFilter)},
    {u"Plindorex ZoomPIP Filter", &CLSID_ZoomPIPFilter, CreateZoomPIPFilter, nullptr, SetupOf(CLSID_ZoomPIPFilter)},
    {u"Plindorex Wave Dest", &CLSID_WaveDest, CreateWaveDestFilter, nullptr, SetupOf(CLSID_WaveDest)},
    {u"Plindorex PushVMR Source", &CLSID_PushVMR, CreatePushVMR, nullptr, SetupOf(CLSID_PushVMR)},
    {u"Plindorex PushBitmap Source", &CLSID_PushBitmap, CreatePushBitmap, nullptr, SetupOf(CLSID_PushBitmap)},
    {u"Plindorex PushBitmap Source", &CLSID_AsyncPushBitmap, CreateAsyncPushBitmap, nullptr,
     SetupOf(CLSID_AsyncPushBitmap)},
    {u"Plindorex WMFSDK Writer", &CLSID_WMFSDKWriterFilter, CreateWMFSDKWriterFilter, nullptr,
     SetupOf(CLSID_WMFSDKWriterFilter)},
    {u"Plindorex Simple PIP", &CLSID_SimplePIP, CreateSimplePIP, nullptr, SetupOf(CLSID_SimplePIP)},
    {u"Plindorex Wave Buffer", &CLSID_WaveBuffer, CreateWaveBuffer, nullptr, SetupOf(CLSID_WaveBuffer)},
    {u"Plindorex ForceColor 8", &CLSID_ForceColor8, CreateForceColor8, nullptr, SetupOf(CLSID_ForceColor8)},
    {u"Plindorex ForceColor 555", &CLSID_ForceColor555, CreateForceColor555, nullptr, SetupOf(CLSID_ForceColor555)},
    {u"Plindorex ForceColor 565", &CLSID_ForceColor565, CreateForceColor565, nullptr, SetupOf(CLSID_ForceColor565)},
    {u"Plindorex ForceColor 24", &CLSID_ForceColor24, CreateForceColor24, nullptr, SetupOf(CLSID_ForceColor24)},
    {u"Plindorex ForceColor 32", &CLSID_ForceColor32, CreateForceColor32, nullptr, SetupOf(CLSID_ForceColor32)},
    {u"Plindorex Force Color32A", &CLSID_ForceColor32a, CreateForceColor32a, nullptr, SetupOf(CLSID_ForceColor32a)},
    {u"Plindorex Time Adjust", &CLSID_TimeAdjust, CreateTimeAdjust, nullptr, SetupOf(CLSID_TimeAdjust)},
    {u"Plindorex PassThru Class", &CLSID_SeekingMultiPassThru, CreateSeekingMultiPassThru, nullptr, nullptr},
    {u"Plindorex SWF Writer", &CLSID_SWFWriter, CreateSWFWriter, nullptr, SetupOf(CLSID_SWFWriter)},
    {u"Plindorex Structured Storage Writer", &CLSID_SSFileWriter, CreateSSFileWriter, nullptr,
     SetupOf(CLSID_SSFileWriter)},
    {u"Plindorex SimplePushBitmap Source", &CLSID_SimplePushBitmap, CreateSimplePushBitmap, nullptr,
     SetupOf(CLSID_SimplePushBitmap)},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
static_assert(sizeof(g_Templates) / sizeof(g_Templates[0]) == 26, "the library serves 26 classes");
