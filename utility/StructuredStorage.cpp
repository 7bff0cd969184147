/*
 * Opens a compound file and serves streams and element names from the last storage in m_storages.
 * Open has to succeed first; until then the array is empty and the other calls have nothing to
 * work on. Open begins with Close, so a failed Open leaves no storage and an empty path.
 */
#include <utility/StructuredStorage.h>

StructuredStorage::~StructuredStorage()
{
    Close();
}

bool StructuredStorage::Open(LPCWSTR path, DWORD mode)
{
    Close();
    IStorage* root = nullptr;
    m_lastResult = StgOpenStorage(path, nullptr, mode, nullptr, 0, &root);
    if (FAILED(m_lastResult)) {
        if (root)
            root->Release();
        return false;
    }
    CComPtr<IStorage> held;
    // Attach takes over the reference from StgOpenStorage without adding one; the array's copy
    // then holds its own.
    held.Attach(root);
    m_storages.Add(held);
    m_path = path;
    return true;
}

bool StructuredStorage::OpenStream(IStream** stream, LPCWSTR name, DWORD mode)
{
    if (m_storages.IsEmpty()) {
        m_lastResult = E_POINTER;
        if (stream)
            *stream = nullptr;
        return false;
    }
    m_lastResult = m_storages[m_storages.GetUpperBound()]->OpenStream(name, nullptr, mode, 0, stream);
    return m_lastResult == S_OK;
}

void StructuredStorage::GetElementNames(CStringArray* names)
{
    if (!names || m_storages.IsEmpty())
        return;
    CComPtr<IEnumSTATSTG> elements;
    if (FAILED(m_storages[m_storages.GetUpperBound()]->EnumElements(0, nullptr, 0, &elements)) || !elements)
        return;
    STATSTG stat;
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        names->Add(CString(stat.pwcsName));
        // The enumerator allocates each name and the caller must free it, here once it is copied.
        CoTaskMemFree(stat.pwcsName);
    }
}

void StructuredStorage::Close()
{
    m_storages.RemoveAll();
    m_path.Empty();
    m_lastResult = S_OK;
}
