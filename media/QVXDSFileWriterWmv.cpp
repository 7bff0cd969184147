// The Windows Media writer chain: the runtime, profiles by resource, text
// or file name, and the ASF writer configured with the profile.
#include <media/QVXDSFileWriter.h>

#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/MuxInterfaces.h>
#include <platform/wmf/AsfWriter.h>

#include <platform/com/ComRuntime.h>
#include <platform/com/ServiceProvider.h>
#include <platform/win/FileSystem.h>
#include <platform/win/Modules.h>
#include <utility/Diagnostics.h>

#include <QFile>
#include <QStringView>

#include <cstring>
#include <map>
#include <mutex>

namespace {

// Source name put into each record that Trace makes, next to the line number.
constexpr char kSourceName[] = "QVXDSFileWriterWmv.cpp";

// The Windows Media Encoder's profile manager.
constexpr CLSID CLSID_WMEncProfileManager = tavex::com::GuidLiteral("A8D3AD02-7508-4004-B2E9-AD33F087F43C");
constexpr IID IID_IWMEncProfileManager = tavex::com::GuidLiteral("731B9D9E-6CF4-4C37-A6A9-A89B880D36EC");

// The method takes the slot right after the three of IUnknown. Declaring another method before it
// would send the call to the wrong slot.
struct IWMEncProfileManager : IUnknown {
    STDMETHOD(get_DefaultProfileDirectory)(BSTR* directory) PURE;
};

using CreateProfileManager = HRESULT (*)(IWMProfileManager**);

// The lock guards both other fields. A non-null entry implies a loaded module, since the entry
// points into that library.
struct Runtime {
    std::mutex lock;
    HMODULE module = nullptr;
    CreateProfileManager entry = nullptr;
};

Runtime& TheRuntime()
{
    static Runtime runtime;
    return runtime;
}

// Guards the resource map, which is filled by RegisterProfileResource and read by
// LoadProfileFromResource.
std::mutex g_resourceLock;
std::map<UINT, std::vector<BYTE>>& Resources()
{
    static std::map<UINT, std::vector<BYTE>> resources;
    return resources;
}

void Trace(int line, LPCWSTR expression)
{
    VerifyImplBase record(kSourceName, line, expression);
    VerifyImplBase::Trace(record, expression);
}

// Copies the entry under the lock and calls it after letting go, so the runtime lock is not held
// during the call. The caller must have loaded the runtime, or this returns E_FAIL, and must keep
// it loaded while the manager lives.
HRESULT NewProfileManager(CComPtr<IWMProfileManager>& manager)
{
    CreateProfileManager entry = nullptr;
    {
        Runtime& runtime = TheRuntime();
        std::lock_guard hold(runtime.lock);
        entry = runtime.entry;
    }
    if (!entry)
        return E_FAIL;
    const HRESULT hr = entry(&manager);
    if (FAILED(hr))
        Trace(__LINE__, u"WMCreateProfileManager( &pProfileManager )");
    return hr;
}

// Version 7.0 profiles, as the production's profiles are written.
HRESULT LoadWithManager(IWMProfileManager* manager, LPCWSTR text, IWMProfile** profile)
{
    // The version has to be set before the text is loaded. A manager without IWMProfileManager2
    // ends in E_NOINTERFACE and loads nothing.
    CComQIPtr<IWMProfileManager2> manager2(manager);
    HRESULT hr = manager2 ? manager2->SetSystemProfileVersion(WMT_VER_7_0) : E_NOINTERFACE;
    if (SUCCEEDED(hr))
        hr = manager->LoadProfileByData(text, profile);
    return hr;
}

} // namespace

namespace tavex::media {

void RegisterProfileResource(UINT id, std::vector<BYTE> bytes)
{
    std::lock_guard hold(g_resourceLock);
    // Registering an id a second time replaces its earlier bytes.
    Resources()[id] = std::move(bytes);
}

} // namespace tavex::media

// Repeated calls are harmless: a module and entry already present are kept. Loads are not counted,
// so a caller that wants to unload later must first ask IsWMRuntimeLoaded and unload only what it
// loaded itself.
bool LoadWMRuntime()
{
    Runtime& runtime = TheRuntime();
    std::lock_guard hold(runtime.lock);
    bool loadedHere = false;
    if (!runtime.module) {
        runtime.module = LoadLibraryW(u"wmvcore.dll");
        loadedHere = runtime.module != nullptr;
    }
    if (runtime.module && !runtime.entry)
        runtime.entry =
            reinterpret_cast<CreateProfileManager>(GetProcAddress(runtime.module, "WMCreateProfileManager"));
    // A library just loaded without the entry is freed again, so that IsWMRuntimeLoaded does not
    // report a runtime that cannot be used.
    if (!runtime.entry && loadedHere) {
        FreeLibrary(runtime.module);
        runtime.module = nullptr;
    }
    return runtime.entry != nullptr;
}

// Frees the library for the whole process, however many callers asked for it. The entry is cleared
// under the same lock, so NewProfileManager cannot pick up a pointer into a freed module.
void UnloadWMRuntime()
{
    Runtime& runtime = TheRuntime();
    std::lock_guard hold(runtime.lock);
    runtime.entry = nullptr;
    if (runtime.module)
        FreeLibrary(runtime.module);
    runtime.module = nullptr;
}

bool IsWMRuntimeLoaded()
{
    Runtime& runtime = TheRuntime();
    std::lock_guard hold(runtime.lock);
    return runtime.module != nullptr;
}

// Turns raw bytes into zero-terminated UTF-16 text without a byte order mark. An odd size, or null
// data with a nonzero size, fails and leaves the text empty; size 0 succeeds with just the
// terminator.
bool ProfileTextFromBytes(const BYTE* data, size_t size, std::vector<WCHAR>& text)
{
    text.clear();
    if ((!data && size) || size % 2 != 0)
        return false;
    // Two zero bytes after the copy end the text whatever the bytes hold.
    std::vector<WCHAR> copy(size / 2 + 1, 0);
    if (size)
        std::memcpy(copy.data(), data, size);
    // The bytes FF FE 41 00 make three units with the added zero. The mark is skipped, the view
    // covers one unit, and the result is "A" plus its terminator.
    size_t first = !copy.empty() && copy[0] == 0xFEFF ? 1 : 0;
    const QStringView view(copy.data() + first, static_cast<qsizetype>(copy.size() - 1 - first));
    // Unpaired surrogates are rejected here, before the profile manager sees the text.
    if (!view.isValidUtf16())
        return false;
    text.assign(copy.begin() + static_cast<std::ptrdiff_t>(first), copy.end());
    return true;
}

HRESULT LoadProfileFromResource(IWMProfile** profile, UINT resourceId)
{
    if (!profile || !resourceId)
        return E_FAIL;
    *profile = nullptr;
    std::vector<WCHAR> text;
    {
        std::lock_guard hold(g_resourceLock);
        // Just the low 16 bits select the resource, so 0x10065 finds the one registered as 0x65.
        const auto found = Resources().find(resourceId & 0xFFFF);
        // The conversion runs under the lock because it reads the bytes inside the map; afterwards
        // the text is a copy of its own.
        if (found == Resources().end() || !ProfileTextFromBytes(found->second.data(), found->second.size(), text))
            return E_FAIL;
    }
    // Must be asked before loading, as afterwards there is no telling who loaded the runtime.
    const bool loadedHere = !IsWMRuntimeLoaded();
    if (!LoadWMRuntime())
        return E_FAIL;
    CComPtr<IWMProfileManager> manager;
    HRESULT hr = NewProfileManager(manager);
    if (SUCCEEDED(hr)) {
        // Unlike LoadWithManager, this sets no system profile version before loading.
        hr = manager->LoadProfileByData(text.data(), profile);
        if (FAILED(hr))
            Trace(__LINE__, u"pProfileManager->LoadProfileByData( (const WCHAR*)pResourceData, ppProfile )");
    }
    // The manager's code lives in the runtime library, so it is released before a possible unload.
    manager = nullptr;
    if (loadedHere)
        UnloadWMRuntime();
    return hr;
}

HRESULT LoadProfileFromText(IWMProfile** profile, const CString& text)
{
    if (!profile)
        return E_POINTER;
    *profile = nullptr;
    const bool loadedHere = !IsWMRuntimeLoaded();
    if (!LoadWMRuntime())
        return E_FAIL;
    CComPtr<IWMProfileManager> manager;
    HRESULT hr = NewProfileManager(manager);
    if (SUCCEEDED(hr))
        hr = LoadWithManager(manager, text.GetString(), profile);
    manager = nullptr;
    if (loadedHere)
        UnloadWMRuntime();
    return hr;
}

HRESULT GetEncoderProfileFolder(CString& folder)
{
    CComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(CLSID_WMEncProfileManager, nullptr, CLSCTX_INPROC_SERVER, IID_IWMEncProfileManager,
                                  reinterpret_cast<void**>(&object));
    if (FAILED(hr))
        return hr;
    BSTR directory = nullptr;
    // The cast holds because the object was requested by this interface's own IID, although the
    // smart pointer is typed IUnknown.
    hr = static_cast<IWMEncProfileManager*>(object.p)->get_DefaultProfileDirectory(&directory);
    if (SUCCEEDED(hr))
        folder = CString(directory ? directory : u"");
    // Reached on failure as well; SysFreeString accepts null.
    SysFreeString(directory);
    return hr;
}

// Loads the text as a profile and compares its name, ignoring case. The profile is handed over,
// with its reference, only on a match; otherwise the output is left untouched. The runtime must
// already be loaded.
bool ProfileDataHasName(LPCWSTR data, const CString& name, IWMProfile** profile)
{
    if (!data || !profile)
        return false;
    CComPtr<IWMProfileManager> manager;
    if (FAILED(NewProfileManager(manager)))
        return false;
    CComPtr<IWMProfile> loaded;
    if (FAILED(LoadWithManager(manager, data, &loaded)) || !loaded)
        return false;
    // The first GetName call asks for the length, terminator included, and the second fills a
    // buffer of that size.
    DWORD length = 0;
    if (FAILED(loaded->GetName(nullptr, &length)) || length == 0)
        return false;
    std::vector<WCHAR> text(length, 0);
    if (FAILED(loaded->GetName(text.data(), &length)))
        return false;
    if (CString(text.data()).CompareNoCase(name) != 0)
        return false;
    *profile = loaded.Detach();
    return true;
}

// Tries the .prx files of one folder in the order the system lists them and stops at the first
// whose profile has the name. The file's own name plays no part. Without searchGivenFolder, the
// encoder's default folder replaces the given one.
HRESULT FindProfileFile(const CString& name, BOOL searchGivenFolder, IWMProfile** profile, const CString& folder)
{
    if (!profile)
        return E_POINTER;
    *profile = nullptr;
    CString searched = folder;
    if (!searchGivenFolder && FAILED(GetEncoderProfileFolder(searched)))
        return E_FAIL;
    if (searched.IsEmpty())
        return E_FAIL;
    if (searched.Right(1) != u"\\")
        searched += u"\\";
    // The manager comes from the runtime's entry.
    const bool loadedHere = !IsWMRuntimeLoaded();
    if (!LoadWMRuntime())
        return E_FAIL;
    HRESULT hr = E_FAIL;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(CString(searched + u"*.prx").GetString(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // In this loop, continue jumps to the FindNextFileW condition, so a skipped entry
            // still moves the search on.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            // A file that cannot be read is skipped.
            QFile file(CString(searched + CString(found.cFileName)).qt().replace(QLatin1Char('\\'), QLatin1Char('/')));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            std::vector<WCHAR> text;
            if (!ProfileTextFromBytes(reinterpret_cast<const BYTE*>(bytes.constData()), size_t(bytes.size()), text))
                continue;
            if (ProfileDataHasName(text.data(), name, profile)) {
                hr = S_OK;
                break;
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    if (loadedHere)
        UnloadWMRuntime();
    return hr;
}

// ---- the writer's chain ----

void QVXDSFileWriter::SetProductionSettings(QVXDSMovieConfig* settings, WMProfileSettings* wmSettings,
                                            const CString& name, CSWFSettings* swfSettings, FrameRateInfo* frameRate)
{
    // The pointers are kept, so the settings must outlive the building of the chain. Null Windows
    // Media settings are allowed: BuildWriterChain then uses defaults.
    m_pWMSettings = wmSettings;
    m_pSwfSettings = swfSettings;
    SetProductionSettings(settings, name, frameRate);
}

// Adds the ASF writer, loads a profile, fills in open video sizes, configures the filter, sets the
// output file and returns the pins. Any failure in loading the profile, configuring or naming the
// file ends the build.
HRESULT QVXDSFileWriter::BuildWriterChain(IGraphBuilder* graph, IBaseFilter** writer, const CString& path,
                                          IPin** videoIn, IPin** audioIn, BOOL)
{
    if (!graph || !writer || !videoIn || !audioIn)
        return E_POINTER;
    HRESULT hr = QVXDSTimeline::AddFilter(graph, CLSID_WMAsfWriter, u"Plindorex Avi Mux", writer);
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"pGraph->AddFilter( *ppAviMux, strwFilterName )");
        return hr;
    }
    // Interleaving is optional: a writer without this interface goes on unchanged.
    if (CComQIPtr<IConfigInterleaving> interleave(*writer); interleave)
        interleave->put_Mode(INTERLEAVE_FULL);
    CComQIPtr<IConfigAsfWriter> config(*writer);
    if (config) {
        // Loading here first means the profile loaders below find the runtime present and do not
        // unload it under the profile they return. The flag remembers that this object did the
        // loading, and a later build keeps it.
        if (!m_bLoadedWMRuntime) {
            const bool before = IsWMRuntimeLoaded();
            m_bLoadedWMRuntime = LoadWMRuntime() && !before;
        }
        const WMProfileSettings defaults;
        const WMProfileSettings& wm = m_pWMSettings ? *m_pWMSettings : defaults;
        CComPtr<IWMProfile> profile;
        // A resource id wins over profile text, and text over a search by name. An id whose low 16
        // bits are zero, such as 0x10000, counts as none.
        if (wm.m_nProfileResourceId & 0xFFFF)
            hr = LoadProfileFromResource(&profile, wm.m_nProfileResourceId & 0xFFFF);
        else if (wm.m_bUseProfileText)
            hr = LoadProfileFromText(&profile, wm.m_strProfileText);
        else
            hr = FindProfileFile(wm.m_strProfileName, wm.m_bSearchGivenFolder, &profile, m_strProfileFolder);
        if (FAILED(hr) || !profile) {
            ReportFailure(__LINE__, u"The Windows Media profile could not be loaded in BuildWriterChain()");
            return FAILED(hr) ? hr : E_FAIL;
        }
        // Streams that leave the size open get the production's.
        DWORD count = 0;
        // If the call fails, the count stays 0 and no stream is touched.
        profile->GetStreamCount(&count);
        for (DWORD i = 0; i < count; ++i) {
            CComPtr<IWMStreamConfig> stream;
            GUID kind{};
            if (FAILED(profile->GetStream(i, &stream)) || FAILED(stream->GetStreamType(&kind)) ||
                kind != WMMEDIATYPE_Video)
                continue;
            CComQIPtr<IWMMediaProps> props(stream.p);
            DWORD size = 0;
            // The size is asked first because the media type is followed by its format block, so
            // the buffer is usually larger than the structure.
            if (!props || FAILED(props->GetMediaType(nullptr, &size)) || size < sizeof(WM_MEDIA_TYPE))
                continue;
            std::vector<BYTE> bytes(size);
            auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(bytes.data());
            if (FAILED(props->GetMediaType(type, &size)) || !FitProfileVideoStream(*type))
                continue;
            // The stream object is separate from the profile; without ReconfigStream the new size
            // would not reach it.
            if (SUCCEEDED(props->SetMediaType(type)))
                profile->ReconfigStream(stream);
        }
        hr = config->ConfigureFilterUsingProfile(profile);
        if (FAILED(hr)) {
            ReportFailure(__LINE__, u"pConfigAsfWriter->ConfigureFilterUsingProfile( pProfile )");
            return hr;
        }
        hr = config->SetIndexMode(wm.m_bIndexMode);
        if (FAILED(hr)) {
            ReportFailure(__LINE__, u"pConfigAsfWriter->SetIndexMode( bIndexMode )");
            return hr;
        }
    }
    CComQIPtr<IFileSinkFilter> sink(*writer);
    // A writer without a file sink is an error here, since the recording would have no
    // destination.
    hr = sink ? sink->SetFileName(path, nullptr) : E_NOINTERFACE;
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"pFileSinkFilter->SetFileName( strwFileName, NULL )");
        return hr;
    }
    // The writer makes its input pins from the streams of the profile, so they are fetched after
    // it has been configured.
    QVXDSTimeline::GetVideoInputPin(*writer, videoIn);
    QVXDSTimeline::GetAudioInputPin(*writer, audioIn);
    return S_OK;
}

// Returns true only when it changed the format. With an output of 1280 by 720, a stream of 0 by 0
// becomes 1280 by 720, while 640 by 480, or 640 by 0, is left alone.
bool QVXDSFileWriter::FitProfileVideoStream(WM_MEDIA_TYPE& type)
{
    // Checks the format kind and block size before the copy below reads a whole VIDEOINFOHEADER.
    if ((type.formattype != WMFORMAT_VideoInfo && type.formattype != FORMAT_VideoInfo) ||
        type.cbFormat < sizeof(VIDEOINFOHEADER))
        return false;
    VIDEOINFOHEADER vih;
    std::memcpy(&vih, type.pbFormat, sizeof vih);
    if (vih.bmiHeader.biWidth != 0 || vih.bmiHeader.biHeight != 0)
        return false;
    int width = 0, height = 0;
    GetOutputSize(&width, &height);
    vih.bmiHeader.biWidth = width;
    vih.bmiHeader.biHeight = height; // the timelines here add no extra height
    std::memcpy(type.pbFormat, &vih, sizeof vih);
    return true;
}

// Writes the four texts and then the extra header values. S_FALSE means the writer offered no
// header interface and nothing was written.
HRESULT QVXDSFileWriter::WriteWindowsMediaMetadata(IBaseFilter* writer)
{
    CComQIPtr<IServiceProvider> provider(writer);
    CComPtr<IWMHeaderInfo> header;
    if (!provider ||
        FAILED(provider->QueryService(__uuidof(IWMHeaderInfo), __uuidof(IWMHeaderInfo),
                                      reinterpret_cast<void**>(&header))) ||
        !header)
        return S_FALSE;
    const std::pair<LPCWSTR, const CString*> texts[] = {{u"Title", &m_pSettings->m_strTitle},
                                                        {u"Author", &m_pSettings->m_strAuthor},
                                                        {u"Copyright", &m_pSettings->m_strCopyright},
                                                        {u"Description", &m_pSettings->m_strDescription}};
    for (const auto& [name, text] : texts) {
        // The length is in bytes and includes the terminator: "Demo" has 4 characters and gives
        // 10.
        const WORD length = static_cast<WORD>(2 * text->GetLength() + 2);
        // Stream number 0 addresses the file as a whole, not one of its streams.
        header->SetAttribute(0, name, WMT_TYPE_STRING, reinterpret_cast<const BYTE*>(text->GetString()), length);
    }
    WriteExtraHeaderInfo(header);
    return S_OK;
}
