// The stored forms of a query: registry and archive, with the older forms
// in which every event kind had a parameter of its own.
#include <search/QueryArray.h>

#include <search/params/StoredValues.h>

#include <interfaces/ChatReaderLib.h>

#include <cstring>

using namespace tavex::search;

namespace {

struct ArrayDeleter {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

// A one-dimensional byte array of the given bounds, or none when the shape is
// not one the readers take or the size is beyond the bound.
ArrayPtr CreateStoredArray(DWORD type, DWORD elementSize, DWORD dimensions, LONG lower, LONG upper)
{
    if (type != VT_UI1 || dimensions != 1 || elementSize != 1)
        return nullptr;
    const long long count = static_cast<long long>(upper) - static_cast<long long>(lower) + 1;
    if (count < 0 || count > static_cast<long long>(kMaxStoredBytes))
        return nullptr;
    SAFEARRAYBOUND bound{static_cast<ULONG>(count), lower};
    return ArrayPtr(SafeArrayCreate(VT_UI1, 1, &bound));
}

std::size_t ByteSize(const SAFEARRAY* array)
{
    std::size_t elements = 1;
    for (USHORT d = 0; d < array->cDims; ++d)
        elements *= array->rgsabound[d].cElements;
    return elements * array->cbElements;
}

void WriteGuid(CArchive& ar, const GUID& id)
{
    ar << static_cast<DWORD>(id.Data1) << static_cast<WORD>(id.Data2) << static_cast<WORD>(id.Data3);
    ar.Write(id.Data4, sizeof id.Data4);
}

bool ReadGuid(CArchive& ar, GUID* id)
{
    BYTE bytes[16];
    if (ar.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    id->Data1 = static_cast<DWORD>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24);
    id->Data2 = static_cast<WORD>(bytes[4] | bytes[5] << 8);
    id->Data3 = static_cast<WORD>(bytes[6] | bytes[7] << 8);
    std::memcpy(id->Data4, bytes + 8, 8);
    return true;
}

// The older parameter of a stream kind, or none for kinds without one.
std::unique_ptr<CQueryParamBase> OlderParam(const GUID& streamId)
{
    if (IsEqualGUID(streamId, GUID_MouseEventStream))
        return std::make_unique<CQueryParamMouseReader>();
    if (IsEqualGUID(streamId, GUID_KeybEventStream))
        return std::make_unique<CQueryParamKeybReader>();
    if (IsEqualGUID(streamId, GUID_AAEventStream))
        return std::make_unique<CQueryParamActiveAccReader>();
    if (IsEqualGUID(streamId, GUID_BrowserEventStream))
        return std::make_unique<CQueryParamWebPageReader>();
    if (IsEqualGUID(streamId, GUID_TextEventStream))
        return std::make_unique<CQueryParamTextReader>();
    if (IsEqualGUID(streamId, GUID_MarkerEventStream))
        return std::make_unique<CQueryParamMarkerReader>();
    if (IsEqualGUID(streamId, GUID_ChatEventStream))
        return std::make_unique<CQueryParamChat>();
    if (IsEqualGUID(streamId, GUID_InstructionTextStream))
        return std::make_unique<CQueryParamInstrTxt>();
    return nullptr;
}

SAFEARRAY* CriteriaOf(const CQueryParamBase& param)
{
    const auto* reader = dynamic_cast<const CQueryParamReaderKind*>(&param);
    return reader ? reader->BuildCriteria() : nullptr;
}

} // namespace

// ---- one stream's registry and archive forms ----

bool CStreamSearchCriteria::SaveToRegistry(HKEY parent) const
{
    CRegKey key;
    if (key.Create(parent, RpcGuidText(m_streamId), nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE) !=
        ERROR_SUCCESS)
        return false;
    if (!WriteRegFlag(key, u"OptionActive", m_active))
        return false;
    if (!m_criteria)
        return true;
    VARTYPE type = VT_EMPTY;
    SafeArrayGetVartype(m_criteria, &type);
    if (!WriteRegDword(key, u"DataType", type) || !WriteRegDword(key, u"ElementSize", m_criteria->cbElements) ||
        !WriteRegDword(key, u"Dimensions", m_criteria->cDims))
        return false;
    for (UINT d = 1; d <= m_criteria->cDims; ++d) {
        LONG lower = 0, upper = 0;
        SafeArrayGetLBound(m_criteria, d, &lower);
        SafeArrayGetUBound(m_criteria, d, &upper);
        CString lowerName, upperName;
        lowerName.Format(u"Dim%dLBound", static_cast<int>(d));
        upperName.Format(u"Dim%dUBound", static_cast<int>(d));
        if (!WriteRegDword(key, lowerName, static_cast<DWORD>(lower)) ||
            !WriteRegDword(key, upperName, static_cast<DWORD>(upper)))
            return false;
    }
    const std::size_t bytes = ByteSize(m_criteria);
    return RegSetValueExW(key, u"Data", 0, REG_BINARY, static_cast<const BYTE*>(m_criteria->pvData),
                          static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}

bool CStreamSearchCriteria::LoadFromRegistry(HKEY parent)
{
    CRegKey key;
    if (key.Open(parent, RpcGuidText(m_streamId), KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return false;
    DWORD active = 0;
    if (!ReadRegDword(key, u"OptionActive", &active))
        return false;
    m_active = active != 0;
    DWORD type = 0, elementSize = 0, dimensions = 0, lower = 0, upper = 0;
    if (!ReadRegDword(key, u"DataType", &type) || !ReadRegDword(key, u"ElementSize", &elementSize) ||
        !ReadRegDword(key, u"Dimensions", &dimensions) || dimensions != 1 ||
        !ReadRegDword(key, u"Dim1LBound", &lower) || !ReadRegDword(key, u"Dim1UBound", &upper))
        return false;
    ArrayPtr array =
        CreateStoredArray(type, elementSize, dimensions, static_cast<LONG>(lower), static_cast<LONG>(upper));
    if (!array)
        return false;
    const std::size_t bytes = ByteSize(array.get());
    DWORD valueType = REG_NONE;
    DWORD stored = 0;
    if (RegQueryValueExW(key, u"Data", nullptr, &valueType, nullptr, &stored) != ERROR_SUCCESS ||
        valueType != REG_BINARY || stored != bytes)
        return false;
    if (bytes > 0 && RegQueryValueExW(key, u"Data", nullptr, &valueType, static_cast<BYTE*>(array->pvData), &stored) !=
                         ERROR_SUCCESS)
        return false;
    Adopt(array.release());
    return true;
}

void CStreamSearchCriteria::SaveToArchive(CArchive& ar) const
{
    WriteGuid(ar, m_streamId);
    ar << static_cast<BYTE>(m_active ? 1 : 0);
    if (!m_criteria) {
        ar << static_cast<WORD>(0) << static_cast<DWORD>(0) << static_cast<DWORD>(0);
        return;
    }
    VARTYPE type = VT_EMPTY;
    SafeArrayGetVartype(m_criteria, &type);
    ar << static_cast<WORD>(type) << static_cast<DWORD>(m_criteria->cbElements)
       << static_cast<DWORD>(m_criteria->cDims);
    for (UINT d = 1; d <= m_criteria->cDims; ++d) {
        LONG lower = 0, upper = 0;
        SafeArrayGetLBound(m_criteria, d, &lower);
        SafeArrayGetUBound(m_criteria, d, &upper);
        ar << static_cast<DWORD>(lower) << static_cast<DWORD>(upper);
    }
    const std::size_t bytes = ByteSize(m_criteria);
    if (bytes > 0)
        ar.Write(m_criteria->pvData, static_cast<UINT>(bytes));
}

bool CStreamSearchCriteria::LoadFromArchive(CArchive& ar)
{
    BYTE active = 0;
    WORD type = 0;
    DWORD elementSize = 0, dimensions = 0;
    ar >> active >> type >> elementSize >> dimensions;
    if (dimensions == 0) {
        m_active = active != 0;
        Adopt(nullptr);
        return true;
    }
    // Only the shape the readers take: no bounds of other dimensions are
    // read, no array of pointers is made from file bytes.
    if (dimensions != 1)
        return false;
    DWORD lower = 0, upper = 0;
    ar >> lower >> upper;
    ArrayPtr array =
        CreateStoredArray(type, elementSize, dimensions, static_cast<LONG>(lower), static_cast<LONG>(upper));
    if (!array)
        return false;
    const std::size_t bytes = ByteSize(array.get());
    if (bytes > 0 && ar.Read(array->pvData, static_cast<UINT>(bytes)) != bytes)
        return false;
    m_active = active != 0;
    Adopt(array.release());
    return true;
}

// ---- the query's registry form ----

bool CQueryArray::SaveToRegistry(HKEY key) const
{
    if (!Validate(false, false))
        return false;
    CRegKey queryData;
    if (queryData.Create(key, u"QueryData", nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return false;
    // What an earlier save left (a criteria that had data then, older
    // per-kind keys) would otherwise read back as this query's.
    RegDeleteTreeW(queryData, nullptr);
    if (!WriteRegDword(queryData, u"QueryVersion", kQueryRegistryVersion))
        return false;
    for (const CQueryParamBase* param :
         {static_cast<const CQueryParamBase*>(m_time.get()), static_cast<const CQueryParamBase*>(m_app.get())}) {
        CRegKey own;
        if (own.Create(queryData, param->GetName(), nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE) !=
                ERROR_SUCCESS ||
            !param->SaveToRegistry(own))
            return false;
    }
    for (const auto& criteria : m_criteria)
        if (!criteria->SaveToRegistry(queryData))
            return false;
    return true;
}

bool CQueryArray::LoadFromRegistry(HKEY key)
{
    CRegKey queryData;
    if (queryData.Open(key, u"QueryData", KEY_READ) != ERROR_SUCCESS)
        return false;
    DWORD version = 0;
    if (!ReadRegDword(queryData, u"QueryVersion", &version) || version > kQueryRegistryVersion)
        return false;
    if (!m_time->LoadFromRegistry(queryData) || !m_app->LoadFromRegistry(queryData))
        return false;
    for (DWORD index = 0;; ++index) {
        WCHAR name[40];
        DWORD length = 40;
        if (RegEnumKeyExW(queryData, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        GUID streamId{};
        if (UuidFromStringW(name, &streamId) == RPC_S_OK)
            AddCriteria(streamId);
    }
    for (const auto& criteria : m_criteria)
        if (!criteria->LoadFromRegistry(queryData))
            LoadOlderCriteria(queryData, *criteria);
    return Validate(false, false);
}

void CQueryArray::LoadOlderCriteria(HKEY queryData, CStreamSearchCriteria& criteria)
{
    const std::unique_ptr<CQueryParamBase> param = OlderParam(criteria.m_streamId);
    if (!param) {
        criteria.m_active = false;
        criteria.Adopt(nullptr);
        return;
    }
    // Whatever the reading leaves (the defaults, or what was read) is used.
    param->LoadFromRegistry(queryData);
    criteria.m_active = param->m_active;
    criteria.Adopt(CriteriaOf(*param));
}

// ---- the query's archive form ----

bool CQueryArray::SaveToArchive(CArchive& ar) const
{
    try {
        ar << CString(u"SRH") << CString(u"QueryData") << kQueryArchiveVersion << m_name;
        ar << CString(m_time->GetName());
        m_time->SaveToArchive(ar);
        ar << CString(m_app->GetName());
        m_app->SaveToArchive(ar);
        ar << static_cast<DWORD>(m_criteria.size());
        for (const auto& criteria : m_criteria)
            criteria->SaveToArchive(ar);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

bool CQueryArray::LoadFromArchive(CArchive& ar)
{
    if (!ReadArchiveTag(ar, u"QueryData"))
        return false;
    DWORD version = 0;
    ar >> version;
    if (version > kQueryArchiveVersion)
        return false;
    CString name;
    if (!ReadArchiveText(ar, &name))
        return false;
    m_name = name;
    if (!ReadArchiveTag(ar, m_time->GetName()) || !m_time->LoadFromArchive(ar))
        return false;
    if (!ReadArchiveTag(ar, m_app->GetName()) || !m_app->LoadFromArchive(ar))
        return false;
    if (version < kQueryArchiveVersion)
        return LoadOlderArchive(ar, version);
    DWORD count = 0;
    ar >> count;
    // Every record takes at least 27 bytes.
    if (count > kMaxStoredBytes / 27)
        return false;
    for (DWORD i = 0; i < count; ++i) {
        GUID streamId{};
        if (!ReadGuid(ar, &streamId) || !AddCriteria(streamId))
            return false;
        if (!FindCriteria(streamId)->LoadFromArchive(ar))
            return false;
    }
    return true;
}

bool CQueryArray::LoadOlderArchive(CArchive& ar, DWORD version)
{
    struct Record {
        DWORD type;
        GUID streamId;
    };
    std::vector<Record> records = {
        {kQueryTypeWebPage, GUID_BrowserEventStream}, {kQueryTypeActiveAcc, GUID_AAEventStream},
        {kQueryTypeMouse, GUID_MouseEventStream},     {kQueryTypeKeyb, GUID_KeybEventStream},
        {kQueryTypeText, GUID_TextEventStream},       {kQueryTypeMarker, GUID_MarkerEventStream},
        {kQueryTypeSegment, GUID_SegmentStream}};
    if (version == 0x00010300) {
        records.push_back({kQueryTypeChat, GUID_ChatEventStream});
        records.push_back({kQueryTypeInstrTxt, GUID_InstructionTextStream});
    }
    for (const Record& record : records) {
        std::unique_ptr<CQueryParamBase> param;
        if (record.type == kQueryTypeSegment)
            param = std::make_unique<CQueryParamSegment>();
        else
            param = OlderParam(record.streamId);
        if (!ReadArchiveTag(ar, param->GetName()) || !param->LoadFromArchive(ar))
            return false;
        ArrayPtr data(CriteriaOf(*param));
        if (CStreamSearchCriteria* criteria = FindCriteria(record.streamId)) {
            criteria->m_active = param->m_active;
            criteria->Adopt(data.release());
        }
    }
    return true;
}
