// Windows Media profiles (the XML text of a .prx file) as the profile
// manager loads them, then every stream of the profile asked for what the
// writer's set-up asks. The input is UTF-8 text.
#include <platform/testing/FuzzSupport.h>
#include <platform/wmf/Wmf.h>

#include <platform/com/ComPtr.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    static CComPtr<IWMProfileManager> manager = [] {
        CComPtr<IWMProfileManager> made;
        WMCreateProfileManager(&made);
        return made;
    }();
    if (!manager)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CComPtr<IWMProfile> profile;
    if (FAILED(manager->LoadProfileByData(reinterpret_cast<LPCWSTR>(text.utf16()), &profile)) || !profile)
        return 0;
    DWORD count = 0;
    profile->GetStreamCount(&count);
    DWORD length = 0;
    if (SUCCEEDED(profile->GetName(nullptr, &length)) && length < 65536) {
        std::vector<WCHAR> name(length + 1);
        profile->GetName(name.data(), &length);
    }
    for (DWORD i = 0; i < count && i < 128; ++i) {
        CComPtr<IWMStreamConfig> stream;
        if (FAILED(profile->GetStream(i, &stream)) || !stream)
            continue;
        GUID type{};
        WORD number = 0, chars = 0;
        DWORD bitrate = 0, window = 0;
        stream->GetStreamType(&type);
        stream->GetStreamNumber(&number);
        stream->GetBitrate(&bitrate);
        stream->GetBufferWindow(&window);
        if (SUCCEEDED(stream->GetStreamName(nullptr, &chars))) {
            std::vector<WCHAR> name(std::size_t(chars) + 1);
            stream->GetStreamName(name.data(), &chars);
        }
        CComPtr<IWMStreamConfig> byNumber;
        profile->GetStreamByNumber(number, &byNumber);
    }
    return 0;
}
