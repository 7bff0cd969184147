#include <eventreaders/chat/ChatModule.h>

#include <platform/com/Unknown.h>
#include <platform/win/StringTable.h>

#include <atomic>

Q_LOGGING_CATEGORY(lcChatReader, "tavex.eventreaders.chat")

namespace tavex::chatreader {

namespace {
LONG g_moduleLocks = 0;
}

void ModuleLock()
{
    InterlockedIncrement(&g_moduleLocks);
}

void ModuleUnlock()
{
    InterlockedDecrement(&g_moduleLocks);
}

LONG ModuleLockCount()
{
    return std::atomic_ref<LONG>(g_moduleLocks).load();
}

HRESULT LoadLocalizedBSTR(UINT id, LANGID language, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    *pText = nullptr;
    if (id == 0)
        return E_FAIL;
    LPCWSTR text = FindStringResource(id, language);
    if (!text || !*text)
        return E_FAIL;
    const UINT length = static_cast<UINT>(WideLength(text));
    BSTR copy = SysAllocStringLen(text, length);
    if (!copy || SysStringLen(copy) < length) {
        SysFreeString(copy);
        return E_OUTOFMEMORY;
    }
    *pText = copy;
    return S_OK;
}

} // namespace tavex::chatreader
