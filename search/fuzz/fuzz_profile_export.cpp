// Search profile export files from another analyst, imported as the
// Search Editor imports them: asked whether the file holds one profile,
// then imported with its own groups and into a chosen group; every profile
// that arrived is then read back through the store.
#include <platform/testing/FuzzSupport.h>
#include <search/SearchListManager.h>

using namespace tavex::search;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    const CString path(tavex::fuzzing::InputFile(data, size, QStringLiteral("import.mgrsrch")));
    const CString target = u"{0000F022-0000-0000-0000-000000000001}";
    CSearchListManager::DeleteInstance();
    CSearchListManager& store = CSearchListManager::Instance();
    store.AddGroup(target, u"Imported");
    store.IsSingleSearchFile(path);
    store.ImportFile(path, CString());
    store.ImportFile(path, target);
    for (int g = 0; g < store.GetGroupCount(); ++g) {
        CString name, key;
        store.GetGroupAt(g, &name, &key);
        for (int q = 0; q < store.GetGroupQueryCount(key); ++q) {
            CQueryArray* query = nullptr;
            if (store.GetGroupQueryAt(q, key, &query) && query)
                query->GetName();
        }
    }
    CSearchListManager::DeleteInstance();
    return 0;
}
