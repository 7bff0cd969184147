#include <eventreaders/ModuleState.h>

#include <platform/com/Unknown.h>
#include <platform/win/StringTable.h>

#include <atomic>

Q_LOGGING_CATEGORY(lcEventReaders, "tavex.eventreaders")

namespace tavex::eventreaders {

void CModuleLocks::Lock()
{
    InterlockedIncrement(&m_count);
}

void CModuleLocks::Unlock()
{
    InterlockedDecrement(&m_count);
}

LONG CModuleLocks::Count() const
{
    return std::atomic_ref<LONG>(m_count).load();
}

CModuleLocks& ReaderModuleLocks()
{
    static CModuleLocks locks;
    return locks;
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

} // namespace tavex::eventreaders
