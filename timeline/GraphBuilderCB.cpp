/*
 * Decides which filters DirectShow may use when it completes a graph by itself. A load step reads
 * module file names and a logging flag from an ini file into the object. SelectedFilter is then
 * called by the graph builder for a candidate, follows its class identifier through the registry
 * to a module file, and refuses it if that file name is in the list. The list must be loaded
 * before graph building starts, since an empty list refuses nothing. Whenever a candidate cannot
 * be traced to a module, it is accepted.
 */
#include <timeline/GraphBuilderCB.h>

#include <platform/dshow/DeviceInterfaces.h>
#include <platform/win/FileSystem.h>
#include <platform/win/ProfileFile.h>
#include <platform/win/Registry.h>

#include <platform/com/ComPtr.h>

namespace {

constexpr DWORD kPathChars = 260;

// The part after the last folder separator (either kind).
CString FileNameOf(const CString& path)
{
    // ReverseFind gives -1 when a separator is missing, so the larger result is the last separator
    // of either kind. With none at all, cut + 1 is 0 and the whole text is returned.
    const int cut = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
    return path.Mid(cut + 1);
}

} // namespace

// The pointer is handed out without a count, so it is valid just as long as this object: the owner
// must outlive every graph that holds it.
STDMETHODIMP CGraphBuilderCB::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_OF(IAMGraphBuilderCallback) || riid == IID_IUnknown) {
        *ppv = static_cast<IAMGraphBuilderCallback*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

void CGraphBuilderCB::LoadBlockedFilters()
{
    // Cleared before the path is known, so a failure below leaves no blocked names and logging
    // off.
    m_arrBlockedFilters.RemoveAll();
    m_nWriteFilters = 0;
    WCHAR module[kPathChars] = {};
    const DWORD length = GetModuleFileNameW(nullptr, module, kPathChars);
    // A result that fills the buffer may be a shortened path, and is treated like a failure.
    if (length == 0 || length >= kPathChars - 1)
        return;
    CString ini(module);
    // The + 1 keeps the separator, so the ini name can be appended directly to the folder.
    LoadBlockedFilters(ini.Left(std::max(ini.ReverseFind(u'\\'), ini.ReverseFind(u'/')) + 1) + u"BlockedFilters.ini");
}

void CGraphBuilderCB::LoadBlockedFilters(const CString& ini)
{
    // Cleared here as well because this overload can be called by itself. Loading twice replaces
    // the list instead of adding to it.
    m_arrBlockedFilters.RemoveAll();
    m_nWriteFilters = 0;
    // A larger buffer than the names may use, so a longer value is skipped
    // whole rather than matched cut short.
    constexpr DWORD kRead = 4 * kPathChars;
    for (int i = 0;; ++i) {
        CString key;
        key.Format(u"Filter_%d", i);
        WCHAR value[kRead] = {};
        const DWORD n = GetPrivateProfileStringW(u"Filters", key, u"", value, kRead, ini);
        // The keys must be numbered from 0 without a gap, since the first missing or empty one
        // ends the list. With Filter_0, Filter_1 and Filter_3 in the file, Filter_3 is not read.
        if (n == 0)
            break;
        // An overlong value is left out, but the scan goes on with the next number.
        if (n < kPathChars)
            m_arrBlockedFilters.Add(CString(value));
    }
    m_nWriteFilters = int(GetPrivateProfileIntW(u"Flags", u"WriteFilters", 0, ini));
}

// Looks up the module that serves a class. The class identifier must be in its braced text form,
// as it becomes part of the key name. path may be null when just the result code matters, and is
// left untouched on failure.
LONG CGraphBuilderCB::GetInprocServerPath(const CString& clsid, CString* path)
{
    CString keyName;
    keyName.Format(u"Software\\Classes\\CLSID\\%s\\InprocServer32", static_cast<LPCWSTR>(clsid));
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    BYTE data[kPathChars] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    rc = RegQueryValueExW(key, nullptr, nullptr, &type, data, &size);
    RegCloseKey(key);
    // size counts bytes, hence the division. It can include the terminating zero, which
    // SelectedFilter cuts off.
    if (rc == ERROR_SUCCESS && path)
        *path = CString(reinterpret_cast<const WCHAR*>(data), int(size / sizeof(WCHAR)));
    return rc;
}

// The graph builder takes S_OK as consent and a failure code as a veto, after which it passes over
// this candidate. The method therefore returns S_OK wherever information is lacking, and E_FAIL on
// a match alone.
STDMETHODIMP CGraphBuilderCB::SelectedFilter(IMoniker* moniker)
{
    if (!moniker)
        return S_OK;
    CComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_OF(IPropertyBag), reinterpret_cast<void**>(&bag))) || !bag)
        return S_OK;
    VARIANT name;
    VariantInit(&name);
    bag->Read(u"FriendlyName", &name, nullptr);
    VARIANT clsid;
    VariantInit(&clsid);
    const HRESULT hr = bag->Read(u"CLSID", &clsid, nullptr);
    CString friendly = name.vt == VT_BSTR ? CString(name.bstrVal) : CString();
    CString clsidText = SUCCEEDED(hr) && clsid.vt == VT_BSTR ? CString(clsid.bstrVal) : CString();
    // The texts were copied above, so the variants can release their strings here, ahead of every
    // later return.
    VariantClear(&name);
    VariantClear(&clsid);
    if (clsidText.IsEmpty())
        return S_OK;
    CString server;
    if (GetInprocServerPath(clsidText, &server) != ERROR_SUCCESS)
        return S_OK;
    // The stored text may carry its terminating zero.
    const int zero = server.Find(u'\0');
    if (zero >= 0)
        server = server.Left(zero);
    // Folder and letter case play no part: an entry "abc.ax" matches a server at
    // "C:\Codecs\ABC.ax".
    const CString module = FileNameOf(server);
    for (INT_PTR i = 0; i < m_arrBlockedFilters.GetSize(); ++i)
        if (module.CompareNoCase(m_arrBlockedFilters[i]) == 0)
            return E_FAIL;
    if (m_nWriteFilters) {
        WCHAR temp[kPathChars] = {};
        const DWORD n = GetTempPathW(kPathChars, temp);
        // GetTempPathW ends its result with a separator, and returns a larger number than the
        // buffer holds if the path does not fit. The friendly name is the key, so a filter
        // accepted again replaces its line rather than adding one.
        if (n > 0 && n < kPathChars)
            WritePrivateProfileStringW(u"Filters_Used", friendly, module, CString(temp) + u"QVX_Filters_Used.txt");
    }
    return S_OK;
}
