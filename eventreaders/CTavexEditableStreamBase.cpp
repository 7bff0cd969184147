#include <eventreaders/CTavexEditableStreamBase.h>

#include <eventreaders/ModuleState.h>

#include <utility/PathUtils.h>

#include <platform/win/FileSystem.h>

#include <new>

using namespace tavex::eventreaders;

namespace {

constexpr int kMaxPathLength = MAX_PATH;
constexpr LPCWSTR kAudioNotesName = u"AudioNotes";

} // namespace

CTavexEditableStreamBase::CTavexEditableStreamBase(DWORD kindMask) : CTavexEventStream(kindMask) {}

STDMETHODIMP CTavexEditableStreamBase::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == __uuidof(ITavexEditableStream)) {
        *ppv = static_cast<ITavexEditableStream*>(this);
        AddRef();
        return S_OK;
    }
    return CTavexEventStream::QueryInterface(riid, ppv);
}

STDMETHODIMP CTavexEditableStreamBase::GetItemAttributeCount(int* pCount)
{
    if (!pCount)
        return E_POINTER;
    ColumnTitles(pCount);
    return S_OK;
}

STDMETHODIMP CTavexEditableStreamBase::GetItemAttributeName(ULONG localeID, int nIndex, BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = nullptr;
    int count = 0;
    const UINT* titles = ColumnTitles(&count);
    if (nIndex < 1 || nIndex > count)
        return E_INVALIDARG;
    return LoadLocalizedBSTR(titles[nIndex - 1], LanguageOfLocale(localeID), pName);
}

STDMETHODIMP CTavexEditableStreamBase::SetModifiedFileDirectory(BSTR bstrFolder)
{
    try {
        CString folder(bstrFolder ? CStringFromBSTR(bstrFolder) : CString());
        m_editsFilePath = folder;
        if (folder.IsEmpty() || !IsDirectory(folder)) {
            m_editsFilePath.Empty();
            return E_INVALIDARG;
        }
        // <base>\<recording>\<modified>: the recording's folder holds the
        // modified-data folder, and the base folder holds the recording's.
        RemoveTrailingBackslash(folder);
        CString parent;
        CString modifiedName;
        SplitPath(folder, &parent, &modifiedName);
        RemoveTrailingBackslash(parent);
        CString base;
        CString recordingName;
        SplitPath(parent, &base, &recordingName);
        RemoveTrailingBackslash(base);

        // The notes' sub-folder is stored with the events, in the documents'
        // backslash form.
        const CString audioNotes = recordingName + u"\\" + modifiedName + u"\\" + kAudioNotesName;
        CString editsFile = folder;
        if (!AppendPath(editsFile, recordingName) || audioNotes.GetLength() >= kMaxPathLength ||
            base.GetLength() >= kMaxPathLength)
            return E_FAIL;
        EnsureExtension(editsFile, EditsExtension());
        if (editsFile.GetLength() >= kMaxPathLength)
            return E_FAIL;
        m_editsFilePath = editsFile;
        m_audioNotesFolder = audioNotes;
        m_baseFolder = base;
        AdoptEvents();

        if (!m_editsLoaded && FileExists(m_editsFilePath)) {
            bool loaded = false;
            CFile file;
            if (file.Open(m_editsFilePath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
                try {
                    CArchive ar(&file, CArchive::load, 4096);
                    loaded = LoadEdits(ar);
                } catch (CException* e) {
                    e->Delete();
                    loaded = false;
                }
            }
            if (!loaded) {
                // Kept as it is: a later save moves it aside first.
                m_editsUnreadable = true;
                qCWarning(lcEventReaders)
                    << "edits file cannot be read (damaged or of a newer version):" << m_editsFilePath.qt();
                return TAVEX_E_FILEVERSION;
            }
            m_editsUnreadable = false;
            AdoptEvents();
            m_editsLoaded = true;
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (CException* e) {
        e->Delete();
        return E_FAIL;
    }
}

bool CTavexEditableStreamBase::WriteEditsFile(const CString& tempPath)
{
    CFile file;
    if (!file.Open(tempPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary))
        return false;
    try {
        CArchive ar(&file, CArchive::store, 4096);
        StoreEdits(ar);
        ar.Close();
        file.Flush();
        file.Close();
        return true;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    file.Abort();
    return false;
}

bool CTavexEditableStreamBase::KeepUnreadableEditsFile()
{
    if (!FileExists(m_editsFilePath)) {
        m_editsUnreadable = false;
        return true;
    }
    for (int n = 1; n < 1000; ++n) {
        CString kept = m_editsFilePath + u".unreadable";
        if (n > 1)
            kept.AppendFormat(u"%d", n);
        if (FileExists(kept))
            continue;
        if (!MoveFileW(m_editsFilePath, kept))
            return false;
        qCWarning(lcEventReaders) << "the edits file that could not be read is kept as" << kept.qt();
        m_keptEditsFilePath = kept;
        m_editsUnreadable = false;
        return true;
    }
    return false;
}

STDMETHODIMP CTavexEditableStreamBase::SaveEdits()
{
    if (m_editsFilePath.IsEmpty())
        return E_FAIL;
    try {
        // A complete new file takes the old one's place in one rename, so a
        // crash or a full disk leaves the previous edits as they were.
        CString tempPath;
        for (int n = 0; n < 1000 && tempPath.IsEmpty(); ++n) {
            CString candidate = m_editsFilePath;
            candidate.AppendFormat(u".saving%d", n);
            if (!FileExists(candidate))
                tempPath = candidate;
        }
        if (tempPath.IsEmpty() || !WriteEditsFile(tempPath)) {
            if (!tempPath.IsEmpty())
                DeleteFileW(tempPath);
            qCWarning(lcEventReaders) << "edits cannot be written:" << m_editsFilePath.qt();
            return E_FAIL;
        }
        if ((m_editsUnreadable && !KeepUnreadableEditsFile()) ||
            !MoveFileExW(tempPath, m_editsFilePath, MOVEFILE_REPLACE_EXISTING)) {
            DeleteFileW(tempPath);
            qCWarning(lcEventReaders) << "edits cannot replace" << m_editsFilePath.qt();
            return E_FAIL;
        }
        m_editsPending = false;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (CException* e) {
        e->Delete();
        return E_FAIL;
    }
}

bool CTavexEditableStreamBase::TimeRangesAdmitMs(LONGLONG ms) const
{
    // Markers and tasks have no capture delay: the ranges count from the start.
    for (const TimeRange& range : GetTimeRanges()) {
        if (range.startMs <= ms && ms <= range.endMs)
            return true;
    }
    return false;
}

STDMETHODIMP CTavexEditableStreamBase::IsEditPending(VARIANT_BOOL* pPending)
{
    if (!pPending)
        return E_POINTER;
    *pPending = m_editsPending ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CTavexEditableStreamBase::UndoLastEdit()
{
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEditableStreamBase::RedoLastUndoneEdit()
{
    return E_NOTIMPL;
}

// There is no undo: any other limit than 0 comes back as 0.
STDMETHODIMP CTavexEditableStreamBase::SetUndoLevelLimit(int* pLimit)
{
    if (!pLimit)
        return E_POINTER;
    if (*pLimit == 0)
        return S_OK;
    *pLimit = 0;
    return S_FALSE;
}

STDMETHODIMP CTavexEditableStreamBase::SetRedoLevelLimit(int* pLimit)
{
    return SetUndoLevelLimit(pLimit);
}

STDMETHODIMP CTavexEditableStreamBase::GetEventDisplayImage(ITavexEvent*, VARIANT*)
{
    return E_NOTIMPL;
}
