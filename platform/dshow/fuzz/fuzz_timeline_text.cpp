// Timeline texts (saved timelines) as the editing services read them into a
// fresh timeline, then every group and its tracks walked. The input is the
// file as it lies on disk.
#include <platform/com/ComPtr.h>
#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/editing/EditingInterfaces.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/testing/FuzzSupport.h>

#include <platform/com/Bstr.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    static const bool registered = (tavex::dshow::RegisterSystemFilters(), true);
    (void)registered;
    const QString path = tavex::fuzzing::InputFile(data, size, QStringLiteral("saved.xtl"));
    CComPtr<IAMTimeline> timeline;
    CComPtr<IXml2Dex> reader;
    if (FAILED(tavex::dshow::CreateInstance(CLSID_AMTimeline, nullptr, IID_OF(IAMTimeline),
                                            reinterpret_cast<void**>(&timeline))) ||
        FAILED(
            tavex::dshow::CreateInstance(CLSID_Xml2Dex, nullptr, IID_OF(IXml2Dex), reinterpret_cast<void**>(&reader))))
        return 0;
    CComBSTR name{CString(path)};
    reader->ReadXMLFile(timeline, name);
    long groups = 0;
    timeline->GetGroupCount(&groups);
    for (long g = 0; g < groups && g < 64; ++g) {
        CComPtr<IAMTimelineObj> group;
        if (FAILED(timeline->GetGroup(&group, g)) || !group)
            continue;
        REFERENCE_TIME start = 0, stop = 0;
        group->GetStartStop(&start, &stop);
    }
    timeline->ClearAllGroups();
    return 0;
}
