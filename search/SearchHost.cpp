#include <search/SearchHost.h>

#include <platform/com/ComRuntime.h>
#include <platform/com/ComponentCategories.h>

SearchHostServices& GetSearchHost()
{
    static SearchHostServices services;
    return services;
}

bool CEventReaderCache::EnumEventReaders(EventReaderList& out)
{
    out.clear();
    if (m_readers.empty())
        Fill();
    out = m_readers;
    return !out.empty();
}

void CEventReaderCache::Fill()
{
    CComPtr<ICatInformation> categories;
    if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatInformation,
                                reinterpret_cast<void**>(&categories))) ||
        !categories)
        return;
    CComPtr<IEnumGUID> classes;
    if (FAILED(categories->EnumClassesOfCategories(1, &CATID_TavexEventReaders, 0, nullptr, &classes)) || !classes)
        return;
    CLSID clsid;
    ULONG fetched = 0;
    while (classes->Next(1, &clsid, &fetched) == S_OK && fetched == 1) {
        CComPtr<ITavexSearchableStream> reader;
        if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITavexSearchableStream),
                                       reinterpret_cast<void**>(&reader))) &&
            reader)
            m_readers.push_back(reader);
    }
}

namespace tavex::search {

namespace {

// Never destroyed: the objects' code belongs to libraries that static
// destruction may already have let go of; Release empties it at exit.
CEventReaderCache& OwnCache()
{
    static auto* cache = new CEventReaderCache;
    return *cache;
}

} // namespace

bool EnumEventReaders(EventReaderList& out)
{
    if (GetSearchHost().readers)
        return GetSearchHost().readers(out);
    return OwnCache().EnumEventReaders(out);
}

void ReleaseEventReaders()
{
    OwnCache().Release();
}

std::shared_ptr<ISearchRecording> FindRecording(const GUID& recording)
{
    ISearchRecordings* recordings = GetSearchHost().recordings;
    return recordings ? recordings->FindSession(recording) : nullptr;
}

} // namespace tavex::search
