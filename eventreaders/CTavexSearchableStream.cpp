#include <eventreaders/CTavexSearchableStream.h>

#include <eventreaders/CaptureRecords.h>
#include <eventreaders/EventEnumerators.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/EventTexts.h>
#include <eventreaders/KeyNames.h>
#include <eventreaders/ModuleState.h>

#include <platform/win/File.h>
#include <platform/win/Registry.h>

#include <new>

using namespace tavex::eventreaders;

namespace {

constexpr LPCWSTR kFilterKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Filter";

struct OffsetSetting {
    LPCWSTR offsetName;
    DWORD offsetDefault;
    LPCWSTR asTimeName;
};

// The kind's capture delay in the settings; the screen text stream has a
// second one for text captured through accessibility.
bool OffsetSettingOf(DWORD kindMask, OffsetSetting* setting)
{
    switch (kindMask) {
    case kMaskKeystrokes:
        *setting = {u"KeybOffset", 200, u"KeybOffsetAsTime"};
        return true;
    case kMaskMouse:
        *setting = {u"MouseOffset", 0, u"MouseOffsetAsTime"};
        return true;
    case kMaskWebPage:
        *setting = {u"BrowserOffset", 400, u"BrowserOffsetAsTime"};
        return true;
    case kMaskScreenText:
        *setting = {u"TextOffset", 200, u"TextOffsetAsTime"};
        return true;
    case kMaskWindowEvents:
        *setting = {u"AAEventOffset", 100, u"AAEventOffsetAsTime"};
        return true;
    default:
        return false;
    }
}

const OffsetSetting kAccessibilityTextSetting = {u"AATextOffset", 200, u"AATextOffsetAsTime"};

// A REG_DWORD, or the default written in its place when it is missing or of
// another type.
DWORD ReadOrWriteDword(HKEY key, LPCWSTR name, DWORD defaultValue)
{
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value)
        return value;
    value = defaultValue;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    return value;
}

// The titles of the kind's result columns, by position.
std::vector<UINT> ColumnTitlesOf(DWORD kindMask)
{
    switch (kindMask) {
    case kMaskKeystrokes:
        return {IDS_COLUMN_EVENT, IDS_COLUMN_KEY, IDS_COLUMN_MODIFIER, IDS_COLUMN_APPLICATION};
    case kMaskMouse:
        return {IDS_COLUMN_EVENT,    IDS_COLUMN_WINDOW_TITLE, IDS_COLUMN_CLICKS,
                IDS_COLUMN_MODIFIER, IDS_COLUMN_PARENT,       IDS_COLUMN_APPLICATION};
    case kMaskWebPage:
        return {IDS_COLUMN_EVENT, IDS_COLUMN_URL, IDS_COLUMN_PAGE_TITLE, IDS_COLUMN_APPLICATION};
    case kMaskScreenText:
        return {IDS_COLUMN_EVENT, IDS_COLUMN_SCREEN_TEXT, IDS_COLUMN_SEARCH_DEPTH, IDS_COLUMN_APPLICATION};
    case kMaskWindowEvents:
        return {IDS_COLUMN_EVENT,        IDS_COLUMN_WINDOW_TITLE, IDS_COLUMN_FOCUS_MOVE,
                IDS_COLUMN_SEARCH_DEPTH, IDS_COLUMN_PARENT,       IDS_COLUMN_APPLICATION};
    default:
        return {};
    }
}

int ColumnCountOf(DWORD kindMask)
{
    return static_cast<int>(ColumnTitlesOf(kindMask).size());
}

} // namespace

CTavexSearchableStream::CTavexSearchableStream(DWORD kindMask)
    : CTavexEventStream(kindMask), m_criteria(DefaultRecordCriteria(kindMask == kMaskWebPage))
{
    if (kindMask == kMaskKeystrokes)
        BuildDefaultKeyList();
}

CTavexSearchableStream::~CTavexSearchableStream() = default;

STDMETHODIMP CTavexSearchableStream::GetEventCount(ULONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    ULONG total = 0;
    for (const Block& block : m_blocks)
        total += static_cast<ULONG>(block.records);
    *pCount = total;
    return S_OK;
}

STDMETHODIMP CTavexSearchableStream::GetItemAttributeCount(int* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = ColumnCountOf(m_kindMask);
    return S_OK;
}

STDMETHODIMP CTavexSearchableStream::EnumEvents(IEnumTavexEvent** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumTavexEventRecords(this);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CTavexSearchableStream::GetItemAttributeName(ULONG localeID, int nIndex, BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = nullptr;
    const std::vector<UINT> titles = ColumnTitlesOf(m_kindMask);
    if (nIndex < 1 || static_cast<std::size_t>(nIndex) > titles.size())
        return E_INVALIDARG;
    return LoadLocalizedBSTR(titles[static_cast<std::size_t>(nIndex - 1)], LanguageOfLocale(localeID), pName);
}

HRESULT CTavexSearchableStream::GetEventCodeText(ULONG localeID, int code, BSTR* pText) const
{
    if (!pText)
        return E_POINTER;
    UINT id = 0;
    if (m_kindMask == kMaskMouse)
        id = MouseCodeStringId(static_cast<DWORD>(code));
    else if (m_kindMask == kMaskKeystrokes)
        id = KeyNameStringId(code);
    if (id == 0)
        return S_FALSE;
    return LoadLocalizedBSTR(id, LanguageOfLocale(localeID), pText);
}

HRESULT CTavexSearchableStream::GetModifierText(ULONG localeID, int flags, BSTR* pText) const
{
    if (!pText)
        return E_POINTER;
    if (m_kindMask != kMaskMouse && m_kindMask != kMaskKeystrokes)
        return S_FALSE;
    return ModifierText(LanguageOfLocale(localeID), static_cast<DWORD>(flags), pText);
}

STDMETHODIMP CTavexSearchableStream::ReadEventFile(BSTR bstrPath)
{
    const CString path(bstrPath ? CStringFromBSTR(bstrPath) : CString());
    try {
        CFile file;
        if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
            qCWarning(lcEventReaders) << "capture file cannot be opened:" << path.qt();
            return E_FAIL;
        }
        const ULONGLONG fileLength = file.GetLength();
        BYTE header[kCaptureHeaderSize];
        if (fileLength < kCaptureHeaderSize || file.Read(header, kCaptureHeaderSize) != kCaptureHeaderSize) {
            qCWarning(lcEventReaders) << "capture file shorter than its header:" << path.qt() << fileLength << "bytes";
            return E_FAIL;
        }
        const DWORD fileKind = ReadU32(header);
        const DWORD version = ReadU32(header + 4);
        const DWORD declared = ReadU32(header + 8);

        const DWORD mask = RawFileKindToMask(fileKind);
        if (mask == 0) {
            qCWarning(lcEventReaders) << "not a raw capture file:" << path.qt() << "kind" << fileKind;
            return E_FAIL;
        }
        if (version > kLastRawVersion)
            return TAVEX_E_FILEVERSION;
        if (m_columnMap.empty()) {
            LoadTimeOffsets();
            m_columnMap.assign(static_cast<std::size_t>(ColumnCountOf(m_kindMask)), -1);
        }
        if (mask != m_kindMask)
            return E_UNEXPECTED;

        const ULONGLONG rest = fileLength - kCaptureHeaderSize;
        if (rest > 0x7FFFFFFFull)
            return E_OUTOFMEMORY;
        Block block;
        block.size = static_cast<UINT>(rest);
        block.data.reset(new (std::nothrow) BYTE[block.size ? block.size : 1]);
        if (!block.data)
            return E_OUTOFMEMORY;
        if (file.Read(block.data.get(), block.size) != block.size) {
            qCWarning(lcEventReaders) << "short read of capture file:" << path.qt();
            return E_FAIL;
        }
        // The header's count and every length word are checked against the
        // bytes read: a file cut short keeps the records that fit whole.
        const UINT fit = CountWholeRecords(mask, block.data.get(), block.size, declared);
        if (fit < declared) {
            qCWarning(lcEventReaders) << "capture file" << path.qt() << "holds" << fit << "whole records of the"
                                      << declared << "its header counts; the rest is ignored";
        }
        block.records = static_cast<int>(fit < 0x7FFFFFFFu ? fit : 0x7FFFFFFFu);
        const HRESULT hr = AddEventBlock(mask, version, std::move(block));
        if (FAILED(hr))
            qCWarning(lcEventReaders) << "capture file" << path.qt() << "has version" << Qt::hex << version
                                      << "unlike the stream's first file," << m_fileVersion;
        return hr;
    } catch (CException* e) {
        e->Delete();
        qCWarning(lcEventReaders) << "capture file cannot be read:" << path.qt();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CTavexSearchableStream::AddEventBlock(DWORD mask, DWORD version, Block&& block)
{
    if (m_blocks.empty())
        m_fileVersion = version;
    if (mask != m_kindMask || version != m_fileVersion)
        return E_FAIL;
    try {
        m_blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return S_OK;
}

bool CTavexSearchableStream::NextRecord(const BYTE** ppBody, UINT* pLength, int* pBlock, UINT* pOffset,
                                        int* pTaken) const
{
    while (*pBlock >= 0 && static_cast<std::size_t>(*pBlock) < m_blocks.size() &&
           *pTaken >= m_blocks[static_cast<std::size_t>(*pBlock)].records) {
        ++*pBlock;
        *pOffset = 0;
        *pTaken = 0;
    }
    if (*pBlock < 0 || static_cast<std::size_t>(*pBlock) >= m_blocks.size())
        return false;
    const Block& block = m_blocks[static_cast<std::size_t>(*pBlock)];
    // Loading keeps only records that fit; a cursor from elsewhere may not.
    const UINT left = *pOffset <= block.size ? block.size - *pOffset : 0;
    const BYTE* at = block.data.get() + *pOffset;
    UINT length;
    UINT step;
    if (m_kindMask == kMaskKeystrokes) {
        if (left < kKeystrokeRecordSize)
            return false;
        length = kKeystrokeRecordSize;
        step = kKeystrokeRecordSize;
        *ppBody = at;
    } else {
        if (left < 4)
            return false;
        length = ReadU32(at);
        if (length > left - 4)
            return false;
        step = 4 + length;
        *ppBody = at + 4;
    }
    *pLength = length;
    *pOffset += step;
    ++*pTaken;
    return true;
}

void CTavexSearchableStream::LoadTimeOffsets()
{
    OffsetSetting setting;
    if (!OffsetSettingOf(m_kindMask, &setting))
        return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kFilterKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    m_timeOffset = ReadOrWriteDword(key, setting.offsetName, setting.offsetDefault);
    m_offsetAsTime = ReadOrWriteDword(key, setting.asTimeName, 1) != 0;
    if (m_kindMask == kMaskScreenText) {
        m_aaTextOffset =
            ReadOrWriteDword(key, kAccessibilityTextSetting.offsetName, kAccessibilityTextSetting.offsetDefault);
        m_aaTextOffsetAsTime = ReadOrWriteDword(key, kAccessibilityTextSetting.asTimeName, 1) != 0;
    }
    RegCloseKey(key);
}

DWORD CTavexSearchableStream::AdjustedStart(DWORD offset, bool asTime) const
{
    DWORD factor = 1;
    if (!asTime && m_recording) {
        VARIANT duration;
        VariantInit(&duration);
        if (SUCCEEDED(m_recording->GetFrameDuration(&duration)) && duration.vt == VT_I8)
            factor = static_cast<DWORD>(duration.llVal / 10000);
        VariantClear(&duration);
    }
    return m_startTick - offset * factor;
}

DWORD CTavexSearchableStream::GetAdjustedStartTick(DATE* pStartDate, bool accessibilityText) const
{
    if (pStartDate)
        *pStartDate = m_startDate;
    if (accessibilityText && m_kindMask == kMaskScreenText)
        return AdjustedStart(m_aaTextOffset, m_aaTextOffsetAsTime);
    return AdjustedStart(m_timeOffset, m_offsetAsTime);
}

std::vector<int> CTavexSearchableStream::GetDefaultKeyList() const
{
    return m_kindMask == kMaskKeystrokes ? m_defaultKeys : std::vector<int>();
}

void CTavexSearchableStream::BuildDefaultKeyList()
{
    struct Range {
        int first;
        int last;
    };
    static constexpr Range kKeys[] = {{0x08, 0x09}, {0x0C, 0x0D}, {0x10, 0x15}, {0x17, 0x19}, {0x1B, 0x2F},
                                      {0x5B, 0x5D}, {0x5F, 0x87}, {0x90, 0x91}, {0xA0, 0xB7}, {0xBB, 0xBE},
                                      {0xE5, 0xE5}, {0xF6, 0xFB}, {0xFD, 0xFD}};
    m_defaultKeys.clear();
    for (const Range& range : kKeys) {
        for (int key = range.first; key <= range.last; ++key)
            m_defaultKeys.push_back(key);
    }
}
