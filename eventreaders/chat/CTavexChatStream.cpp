/*
 * Loads chat files, walks their records and searches them for the host. ReadEventFile adds one
 * block of raw bytes per file with the number of whole records in it; NextRecord is the one walk
 * over these blocks, used by enumeration and search alike. The search setters store the criteria
 * and the time scope, and RunSearch applies them record by record through CollectMatches unless
 * nothing narrows the search. Enumerators and events point straight into the blocks, so these must
 * stay in place while the stream lives.
 */
#include <eventreaders/chat/CTavexChatStream.h>

#include <eventreaders/EventTexts.h>
#include <eventreaders/StreamPlumbing_p.h>
#include <eventreaders/chat/CChatSearchParam.h>
#include <eventreaders/chat/CEnumTavexChatEvents.h>
#include <eventreaders/chat/ChatModule.h>
#include <eventreaders/chat/ChatRecords.h>
#include <search/params/CriteriaBytes.h>

#include <resources/chatreader/chatreader_ids.h>

#include <eventreaders/ModuleState.h>
#include <platform/com/SafeArray.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/WindowHandles.h>
#include <platform/win/File.h>

#include <new>

using namespace tavex::chatreader;
namespace criteria_bytes = tavex::eventreaders::criteria_bytes;

namespace {

// The titles in GetItemAttributeName, the column map and the cases of the event's
// GetItemAttributeValue all follow this count and one common order.
constexpr int kChatColumnCount = 3;

// A one-dimensional SAFEARRAY of the element type inside a VARIANT of
// VT_ARRAY | vt: E_INVALIDARG when it is not one, E_FAIL when its bounds
// cannot be read.
HRESULT VectorOf(const VARIANT& v, VARTYPE vt, LONG* lower, LONG* upper)
{
    // The type must match exactly, so a by-reference array is refused too. The element type is
    // asked of the array itself as well, because callers read it through a typed pointer.
    if (v.vt != (VT_ARRAY | vt) || !v.parray)
        return E_INVALIDARG;
    VARTYPE element = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(v.parray, &element)) || element != vt || SafeArrayGetDim(v.parray) != 1)
        return E_INVALIDARG;
    if (FAILED(SafeArrayGetLBound(v.parray, 1, lower)) || FAILED(SafeArrayGetUBound(v.parray, 1, upper)))
        return E_FAIL;
    return S_OK;
}

} // namespace

CTavexChatStream::CTavexChatStream(REFCLSID classId)
{
    if (classId == CLSID_CoChatEvents) {
        m_streamId = GUID_ChatEventStream;
        m_kindMask = kMaskChat;
    }
    ChatModuleLocks().Lock();
}

CTavexChatStream::~CTavexChatStream()
{
    tavex::eventreaders::ReleaseOwner(m_recording);
    tavex::eventreaders::ReleaseOwner(m_project);
    ChatModuleLocks().Unlock();
}

STDMETHODIMP CTavexChatStream::QueryInterface(REFIID riid, void** ppv)
{
    // This comes before the shared lookup so that a stream of another class does not answer even
    // IUnknown; the factory's CreateInstance then fails.
    if (ppv && !IsChatStream()) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    return tavex::eventreaders::QueryStreamInterface(this, riid, ppv);
}

STDMETHODIMP_(ULONG) CTavexChatStream::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CTavexChatStream::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CTavexChatStream::EnumEvents(IEnumTavexEvent** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumTavexChatEvents(this);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CTavexChatStream::GetEventCount(ULONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    ULONG total = 0;
    // These are the counts checked at loading, not those the headers declare, so RunSearch can
    // compare the total with the hits of a full walk.
    for (const Block& block : m_blocks)
        total += block.records;
    *pCount = total;
    return S_OK;
}

STDMETHODIMP CTavexChatStream::GetEventStreamID(GUID* pStreamID)
{
    if (!pStreamID)
        return E_POINTER;
    if (!IsChatStream())
        return E_FAIL;
    *pStreamID = m_streamId;
    return S_OK;
}

STDMETHODIMP CTavexChatStream::SetRecording(ITavexRecording* pRecording)
{
    return tavex::eventreaders::ReplaceOwner(m_recording, pRecording);
}

STDMETHODIMP CTavexChatStream::SetProject(ITavexProject* pProject)
{
    return tavex::eventreaders::ReplaceOwner(m_project, pProject);
}

STDMETHODIMP CTavexChatStream::ReadEventFile(BSTR bstrPath)
{
    if (!IsChatStream())
        return E_FAIL;
    const CString path(bstrPath ? CStringFromBSTR(bstrPath) : CString());
    try {
        CFile file;
        if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
            qCWarning(lcChatReader) << "chat file cannot be opened:" << path.qt();
            return E_FAIL;
        }
        const ULONGLONG fileLength = file.GetLength();
        BYTE header[kChatHeaderSize];
        if (fileLength < kChatHeaderSize || file.Read(header, kChatHeaderSize) != kChatHeaderSize) {
            qCWarning(lcChatReader) << "chat file shorter than its header:" << path.qt() << fileLength << "bytes";
            return E_FAIL;
        }
        // The kind word is not looked at: the handler class says what the file is.
        const DWORD version = ReadChatU32(header + 4);
        // The header holds the version at byte 4, the record count at 8 and the handler class at
        // 12.
        const DWORD declared = ReadChatU32(header + 8);
        GUID handler;
        std::memcpy(&handler, header + 12, sizeof handler);
        if (handler != CLSID_CoChatEvents) {
            qCWarning(lcChatReader) << "not a chat file (another handler class):" << path.qt();
            return E_FAIL;
        }
        if (version > kChatLastVersion)
            return TAVEX_E_FILEVERSION;
        m_fileVersion = version;
        // Only the first file sets up the map; a later one must not wipe the column ids the host
        // has given. While the map is empty, SetItemAttributeDisplayColID refuses every index.
        if (m_columnMap.empty())
            m_columnMap.assign(kChatColumnCount, -1);

        const ULONGLONG rest = fileLength - kChatHeaderSize;
        // Checked before the cast to UINT, which would otherwise cut a very large length short.
        if (rest > 0x7FFFFFFFull)
            return E_OUTOFMEMORY;
        Block block;
        block.size = static_cast<UINT>(rest);
        block.data.reset(new (std::nothrow) BYTE[block.size ? block.size : 1]);
        if (!block.data)
            return E_OUTOFMEMORY;
        if (file.Read(block.data.get(), block.size) != block.size) {
            qCWarning(lcChatReader) << "short read of chat file:" << path.qt();
            return E_FAIL;
        }
        // The header's count and every length word are checked against the
        // bytes read: a file cut short keeps the records that fit whole.
        block.records = CountWholeChatRecords(block.data.get(), block.size, declared);
        if (block.records < declared) {
            qCWarning(lcChatReader) << "chat file" << path.qt() << "holds" << block.records << "whole records of the"
                                    << declared << "its header counts; the rest is ignored";
        }
        // Moving the block, now or when the vector grows, leaves the bytes where they are, so
        // record pointers already handed out stay valid when another file is read.
        m_blocks.push_back(std::move(block));
        return S_OK;
    } catch (CException* e) {
        e->Delete();
        qCWarning(lcChatReader) << "chat file cannot be read:" << path.qt();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexChatStream::GetStreamName(ULONG localeID, BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = nullptr;
    if (!IsChatStream())
        return E_FAIL;
    return LoadLocalizedBSTR(IDS_CHAT_STREAM_NAME, LanguageOfLocale(localeID), pName);
}

STDMETHODIMP CTavexChatStream::SetTempDirectory(BSTR)
{
    return S_OK;
}

STDMETHODIMP CTavexChatStream::SetStartTime(VARIANT, VARIANT varSysTime)
{
    // Chat times count from the recording's start already: the tick stays 0.
    if (varSysTime.vt != VT_DATE)
        return E_INVALIDARG;
    // Events read this date at each GetTime, so a change shows in events already handed out.
    m_startDate = varSysTime.date;
    return S_OK;
}

STDMETHODIMP CTavexChatStream::ShowSearchSetupDialog(ULONG localeID, VARIANT varWndParent)
{
    if (!IsChatStream())
        return E_FAIL;
    try {
        CChatSearchParam param;
        // The dialog edits this copy, and m_criteria changes only after IDOK; a cancel gives
        // S_FALSE and leaves it as it was.
        param.FromStreamCriteria(m_criteria);
        // The window comes as a number of the in-process table, never an address.
        const HWND parent = tavex::win::WindowFromVariant(varWndParent);
        if (param.ShowDialog(parent, tavex::eventreaders::LanguageOfLocale(localeID)) != IDOK)
            return S_FALSE;
        param.ToStreamCriteria(m_criteria);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexChatStream::SetSearchCriteria(SAFEARRAY* pCriteria)
{
    if (!pCriteria)
        return SetDefaultCriteria();
    const BYTE* data = nullptr;
    std::size_t size = 0;
    HRESULT hr = criteria_bytes::AccessBlob(pCriteria, &data, &size);
    if (FAILED(hr))
        return hr;
    criteria_bytes::Reader in(data, size);
    DWORD version = 0;
    // A wrong or unreadable version leaves the present criteria in force, unlike a failed decode,
    // which falls back to the defaults.
    if (!in.U32(&version) || version != kChatCriteriaVersion) {
        hr = TAVEX_E_CRITERIAVERSION;
    } else {
        try {
            // The decoder is given m_criteria itself, so a failure part-way could leave a mixture;
            // defaults replace it. The version word has been read by now, so size - 4 cannot wrap.
            if (!DecodeChatCriteria(data + 4, size - 4, &m_criteria)) {
                SetDefaultCriteria();
                hr = E_INVALIDARG;
            }
        } catch (const std::bad_alloc&) {
            SetDefaultCriteria();
            hr = E_INVALIDARG;
        }
    }
    // Allocation failures are caught above so that they too get here and give back the access
    // taken by AccessBlob.
    SafeArrayUnaccessData(pCriteria);
    return hr;
}

STDMETHODIMP CTavexChatStream::SetDefaultCriteria()
{
    m_criteria = ChatCriteria();
    return S_OK;
}

STDMETHODIMP CTavexChatStream::GetSearchCriteria(SAFEARRAY** ppCriteria)
{
    if (!ppCriteria)
        return E_POINTER;
    *ppCriteria = nullptr;
    try {
        return criteria_bytes::MakeBlob(EncodeChatCriteria(m_criteria), ppCriteria);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Steps to the next record and moves the cursor past it. A record is a four-byte length and then
// its body: a length of 10 at offset 0 puts the body at bytes 4 to 13 and the next record at 14.
// When it returns false the outputs are untouched.
bool CTavexChatStream::NextRecord(Cursor* cursor, const BYTE** ppBody, UINT* pSize) const
{
    // A loop rather than a single test, because blocks without records have to be passed over too.
    while (cursor->block < m_blocks.size() && cursor->taken >= m_blocks[cursor->block].records) {
        ++cursor->block;
        cursor->offset = 0;
        cursor->taken = 0;
    }
    if (cursor->block >= m_blocks.size())
        return false;
    const Block& block = m_blocks[cursor->block];
    // Loading kept only records that fit; a cursor from elsewhere may not.
    if (cursor->offset > block.size || block.size - cursor->offset < 4)
        return false;
    const BYTE* at = block.data.get() + cursor->offset;
    const DWORD length = ReadChatU32(at);
    // Written as a subtraction, which the check above keeps from wrapping; adding 4 to a huge
    // length could overflow and let it through.
    if (length > block.size - cursor->offset - 4)
        return false;
    *ppBody = at + 4;
    *pSize = length;
    cursor->offset += 4 + length;
    ++cursor->taken;
    return true;
}

bool CTavexChatStream::PassesTimeFilter(const BYTE* body, UINT size) const
{
    if (m_allTimes)
        return true;
    DWORD time = 0;
    if (!ReadChatTime(body, size, &time))
        return false;
    const LONGLONG t = static_cast<LONGLONG>(static_cast<DWORD>(time - m_startTick));
    // Ranges are in milliseconds, and both ends belong to them: from 1000 to 2000 admits 1000 and
    // 2000 but not 2001. With no range nothing passes.
    for (const auto& [start, end] : m_timeRanges) {
        if (start <= t && t <= end)
            return true;
    }
    return false;
}

// Allow-all accepts before the record is even looked at; otherwise the masks are tested first and
// the text is read last. The pattern must come ready from CollectMatches, which lowers it unless
// match case is set.
bool CTavexChatStream::MatchesKindCriteria(const BYTE* body, UINT size, const CString& pattern) const
{
    if (!IsChatStream())
        return false;
    if (m_criteria.allowAll)
        return true;
    ChatHead head;
    if (!ReadChatHead(body, size, &head))
        return false;
    if ((m_criteria.conversationMask & head.conversation) == 0)
        return false;
    DWORD senderBit = 0;
    if (head.sender == kSenderSystem)
        senderBit = 1;
    else if (head.sender == kSenderFacilitator)
        senderBit = 2;
    else if (head.sender == kSenderParticipant)
        senderBit = 4;
    else if (head.sender >= kFirstObserverTag)
        senderBit = 8;
    if (senderBit != 0 && (m_criteria.senderMask & senderBit) == 0)
        return false;
    // A message without text is a hit only under allow-all, even when the pattern is empty.
    if (head.textLength == 0)
        return false;
    const CString text = ReadChatText(body, size);
    return tavex::eventreaders::MatchEventText(&text, &pattern, m_criteria.textFlags);
}

bool CTavexChatStream::CollectMatches(std::vector<Match>* matches, ULONG* count) const
{
    CString pattern = m_criteria.text;
    // Lowered once here rather than for every record; with match case the pattern is used as
    // typed.
    if (!(m_criteria.textFlags & kChatTextMatchCase) && !pattern.IsEmpty()) {
        const std::u16string lowered = tavex::eventreaders::LowerText(pattern);
        pattern = CString(lowered.data(), static_cast<int>(lowered.size()));
    }
    // Chat messages belong to no application: the application scope does
    // not narrow a chat search.
    ULONG found = 0;
    Cursor cursor;
    const BYTE* body = nullptr;
    UINT size = 0;
    while (NextRecord(&cursor, &body, &size)) {
        if (!PassesTimeFilter(body, size) || !MatchesKindCriteria(body, size, pattern))
            continue;
        ++found;
        // Without a list the walk only counts, which is how RunSearch sizes its vectors.
        if (matches)
            matches->push_back({body, size});
    }
    *count = found;
    return true;
}

STDMETHODIMP CTavexChatStream::RunSearch(IEnumTavexEvent** ppHits, ULONG* pHitCount)
{
    if (!ppHits || !pHitCount)
        return E_POINTER;
    *ppHits = nullptr;
    *pHitCount = 0;
    ULONG total = 0;
    GetEventCount(&total);
    // Nothing narrows the search, so the plain enumerator serves and no record has to be tested.
    if (m_criteria.allowAll && m_allTimes && m_allApplications) {
        const HRESULT hr = EnumEvents(ppHits);
        if (SUCCEEDED(hr))
            *pHitCount = total;
        return hr;
    }
    try {
        ULONG count = 0;
        CollectMatches(nullptr, &count);
        // If every record is a hit, no list is needed. Of five records with five hits the caller
        // gets the plain enumerator; with two hits a second walk gathers those two.
        if (count == total) {
            const HRESULT hr = EnumEvents(ppHits);
            if (SUCCEEDED(hr))
                *pHitCount = total;
            return hr;
        }
        std::vector<Match> matches;
        matches.reserve(count);
        CollectMatches(&matches, &count);
        std::vector<CEnumTavexChatEvents::Record> records;
        records.reserve(matches.size());
        for (const Match& m : matches)
            records.push_back({m.body, m.size});
        *ppHits = new (std::nothrow) CEnumTavexChatEvents(this, std::move(records));
        if (!*ppHits)
            return E_OUTOFMEMORY;
        *pHitCount = count;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexChatStream::GetSearchCriteriaString(ULONG, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    *pText = nullptr;
    if (!IsChatStream())
        return E_INVALIDARG;
    try {
        CChatSearchParam param;
        // The sentence is built on a temporary and not written back, so asking for it does not
        // touch the stored text flags.
        param.FromStreamCriteria(m_criteria);
        CString sentence;
        if (!param.Describe(sentence, false, false))
            return E_FAIL;
        *pText = AllocSysString(sentence);
        return *pText ? S_OK : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexChatStream::SetSearchTimeRange(VARIANT_BOOL bAllowAll, VARIANT varStartTimes, VARIANT varEndTimes)
{
    if (bAllowAll == VARIANT_TRUE) {
        m_allTimes = true;
        return S_OK;
    }
    // From here on a scope that cannot be read admits nothing.
    m_allTimes = false;
    m_timeRanges.clear();
    LONG startLower = 0, startUpper = 0, endLower = 0, endUpper = 0;
    HRESULT hr = VectorOf(varStartTimes, VT_I8, &startLower, &startUpper);
    if (SUCCEEDED(hr))
        hr = VectorOf(varEndTimes, VT_I8, &endLower, &endUpper);
    if (FAILED(hr))
        return hr;
    // Starts and ends are paired by index, so the bounds have to agree exactly.
    if (startLower != endLower || startUpper != endUpper)
        return E_INVALIDARG;
    LONGLONG* starts = nullptr;
    LONGLONG* ends = nullptr;
    hr = SafeArrayAccessData(varStartTimes.parray, reinterpret_cast<void**>(&starts));
    if (FAILED(hr))
        return hr;
    hr = SafeArrayAccessData(varEndTimes.parray, reinterpret_cast<void**>(&ends));
    if (FAILED(hr)) {
        SafeArrayUnaccessData(varStartTimes.parray);
        return hr;
    }
    try {
        // An empty array has an upper bound one below the lower, which gives 0 ranges and so no
        // record passes the time filter. The 64-bit type keeps the sum from overflowing.
        const LONGLONG count = static_cast<LONGLONG>(startUpper) - startLower + 1;
        // From 100-ns units to milliseconds, fractions cut off: 10,000,000 to 20,005,000 becomes
        // 1000 to 2000 with start tick 0.
        for (LONGLONG i = 0; i < count; ++i)
            m_timeRanges.emplace_back(starts[i] / 10000 + m_startTick, ends[i] / 10000 + m_startTick);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    SafeArrayUnaccessData(varEndTimes.parray);
    SafeArrayUnaccessData(varStartTimes.parray);
    return hr;
}

STDMETHODIMP CTavexChatStream::SetSearchApplications(VARIANT_BOOL bAllowAll, VARIANT varApps)
{
    if (bAllowAll == VARIANT_TRUE) {
        m_allApplications = true;
        return S_OK;
    }
    // The flag alone makes RunSearch walk the records instead of taking its shortcut, even when
    // the tags below cannot be read.
    m_allApplications = false;
    LONG lower = 0, upper = 0;
    HRESULT hr = VectorOf(varApps, VT_I4, &lower, &upper);
    if (FAILED(hr))
        return hr;
    LONG* tags = nullptr;
    hr = SafeArrayAccessData(varApps.parray, reinterpret_cast<void**>(&tags));
    if (FAILED(hr))
        return hr;
    try {
        m_applicationTags.assign(tags, tags + (static_cast<LONGLONG>(upper) - lower + 1));
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    SafeArrayUnaccessData(varApps.parray);
    return hr;
}

STDMETHODIMP CTavexChatStream::GetItemAttributeCount(int* pCount)
{
    if (!pCount)
        return E_POINTER;
    if (!IsChatStream()) {
        *pCount = 0;
        return E_INVALIDARG;
    }
    *pCount = kChatColumnCount;
    return S_OK;
}

STDMETHODIMP CTavexChatStream::GetItemAttributeName(ULONG localeID, int nIndex, BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = nullptr;
    static constexpr UINT kTitles[kChatColumnCount] = {IDS_CHAT_COLUMN_EVENT, IDS_CHAT_COLUMN_NOTES,
                                                       IDS_CHAT_COLUMN_CREATOR};
    if (!IsChatStream() || nIndex < 1 || nIndex > kChatColumnCount)
        return E_INVALIDARG;
    return LoadLocalizedBSTR(kTitles[nIndex - 1], LanguageOfLocale(localeID), pName);
}

STDMETHODIMP CTavexChatStream::SetItemAttributeDisplayColID(int nIndex, int nColID)
{
    if (nIndex < 1 || static_cast<std::size_t>(nIndex) > m_columnMap.size())
        return E_INVALIDARG;
    // Stores the host's column id under the zero-based column: index 2 with id 7 fills entry 1,
    // and FindDisplayColumn(7) then gives 1, the text.
    m_columnMap[static_cast<std::size_t>(nIndex - 1)] = nColID;
    return S_OK;
}

int CTavexChatStream::FindDisplayColumn(int nColID) const
{
    // If the host gave one id to two columns, the first wins.
    for (std::size_t i = 0; i < m_columnMap.size(); ++i) {
        if (m_columnMap[i] == nColID)
            return static_cast<int>(i);
    }
    return -1;
}
