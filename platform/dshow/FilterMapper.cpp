/*
 * Stores DirectShow filter registrations in the registry and finds filters that fit given pins and
 * types. RegisterFilter packs merit and pins into one binary value with EncodeFilterData;
 * ListCategoryFilters reads the keys back, unpacks them with DecodeFilterData and, for the legacy
 * category, adds the built-in filters that have no registration. EnumMatchingFilters narrows that
 * list and hands it out as monikers, highest merit first. RegisterFilterSetup uses the same mapper
 * to replace or remove the entry of one filter. Nothing is cached, so each listing shows the
 * registry as it is at that moment.
 */
#include <platform/dshow/FilterMapper.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/Wide_p.h>

#include <platform/win/Registry.h>

#include <QDataStream>
#include <QIODevice>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>
#include <new>

Q_LOGGING_CATEGORY(lcFilterMapper, "tavex.dshow.mapper")

namespace tavex::dshow {

namespace {

constexpr quint32 kFilterDataMagic = 0x4D585654; // "TVXM"
// DecodeFilterData accepts only this number, so a change to the layout needs a new one, and data
// stored before the change is then rejected instead of misread.
constexpr quint32 kFilterDataVersion = 1;
// These limits apply to counts read from stored data. They are checked before a count drives a
// loop or an allocation, so damaged data cannot ask for gigabytes.
constexpr quint32 kMaxPins = 1000;
constexpr quint32 kMaxTypes = 1000;
constexpr quint32 kMaxNameUnits = 1024;

// The text form is 38 characters with its braces and hyphens, plus the terminating zero, so 40
// units are enough.
QString GuidText(REFGUID guid)
{
    WCHAR text[40] = {};
    StringFromGUID2(guid, text, 40);
    return QString::fromUtf16(text);
}

bool GuidFromText(const QString& text, GUID* pGuid)
{
    return SUCCEEDED(CLSIDFromString(Utf16(text), pGuid));
}

// With an empty instance the result is the key that holds all registrations of the category, and
// otherwise the key of one registration directly below it. Registering, removing and listing all
// build their paths here and so agree on the place.
QString InstanceKeyPath(REFCLSID category, const QString& instance)
{
    QString path = QStringLiteral("CLSID\\") + GuidText(category) + QStringLiteral("\\Instance");
    if (!instance.isEmpty())
        path += QLatin1Char('\\') + instance;
    return path;
}

// Copies the 16 bytes as they lie in memory. The stream's byte order setting affects only numbers
// sent through <<, not raw data, so ReadGuid has to copy raw bytes as well.
void WriteGuid(QDataStream& out, REFGUID guid)
{
    out.writeRawData(reinterpret_cast<const char*>(&guid), sizeof(GUID));
}

bool ReadGuid(QDataStream& in, GUID* pGuid)
{
    return in.readRawData(reinterpret_cast<char*>(pGuid), sizeof(GUID)) == sizeof(GUID);
}

// Writes the length in UTF-16 units, then two bytes for each unit and no terminator. A name of 5
// characters from the basic plane takes 4 + 10 bytes.
void WriteText(QDataStream& out, LPCWSTR text)
{
    const QString s = ToQString(text);
    out << quint32(s.size());
    out.writeRawData(reinterpret_cast<const char*>(s.utf16()), int(s.size() * 2));
}

bool ReadText(QDataStream& in, QString* pText)
{
    quint32 units = 0;
    in >> units;
    // The length is tested before the buffer is made. At the limit of 1024 units the buffer is
    // 2048 bytes, so the doubling below cannot overflow.
    if (in.status() != QDataStream::Ok || units > kMaxNameUnits)
        return false;
    QByteArray bytes(int(units * 2), '\0');
    if (in.readRawData(bytes.data(), bytes.size()) != bytes.size())
        return false;
    *pText = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), units);
    return true;
}

// A null array counts as empty whatever count says. A null GUID pointer is stored as GUID_NULL,
// which TypeMatches later takes as a wildcard unless an exact match is asked for.
void WriteTypes(QDataStream& out, UINT count, const REGPINTYPES* types)
{
    out << quint32(types ? count : 0);
    for (UINT i = 0; types && i < count; ++i) {
        WriteGuid(out, types[i].clsMajorType ? *types[i].clsMajorType : GUID_NULL);
        WriteGuid(out, types[i].clsMinorType ? *types[i].clsMinorType : GUID_NULL);
    }
}

// Reads a string value of up to 1023 characters, since the buffer also needs room for the
// terminator. A longer value fails like a missing one.
bool ReadString(HKEY key, LPCWSTR name, QString* pText)
{
    WCHAR buffer[1024];
    ULONG chars = 1024;
    CRegKey wrapper;
    wrapper.Attach(key);
    const LONG result = wrapper.QueryStringValue(name, buffer, &chars);
    // The wrapper only borrows the caller's key. Without Detach its destructor would close a key
    // that the caller still uses.
    wrapper.Detach();
    if (result != ERROR_SUCCESS)
        return false;
    *pText = QString::fromUtf16(buffer);
    return true;
}

// Asks for the size first and then for the bytes. When the value is missing, the second query is
// skipped and pData stays as it was.
bool ReadBinary(HKEY key, LPCWSTR name, QByteArray* pData)
{
    CRegKey wrapper;
    wrapper.Attach(key);
    ULONG size = 0;
    LONG result = wrapper.QueryBinaryValue(name, nullptr, &size);
    if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
        pData->resize(int(size));
        result = wrapper.QueryBinaryValue(name, pData->data(), &size);
    }
    wrapper.Detach();
    return result == ERROR_SUCCESS;
}

// Only the CLSID is required. A missing name leaves friendlyName unset, and missing FilterData
// leaves merit and pins as they were in the record passed in. FilterData that is present but does
// not decode rejects the whole registration, so that no filter is listed with half of its pins.
bool ReadRegisteredFilter(HKEY instanceKey, const QString& instance, RegisteredFilter* pFilter)
{
    QString clsidText;
    QByteArray data;
    if (!ReadString(instanceKey, u"CLSID", &clsidText) || !GuidFromText(clsidText, &pFilter->clsid))
        return false;
    ReadString(instanceKey, u"FriendlyName", &pFilter->friendlyName);
    pFilter->instance = instance;
    if (ReadBinary(instanceKey, u"FilterData", &data) && !DecodeFilterData(data, pFilter))
        return false;
    return true;
}

// GUID_NULL on the wanted side matches anything. On the registered side it matches only when
// bExactMatch is off: a pin registered for video with subtype GUID_NULL takes a request for video
// with RGB24 in a loose search, but not in an exact one.
bool TypeMatches(const RegisteredPinType& reg, REFGUID major, REFGUID minor, BOOL bExactMatch)
{
    auto one = [bExactMatch](REFGUID registered, REFGUID wanted) {
        return wanted == GUID_NULL || registered == wanted || (!bExactMatch && registered == GUID_NULL);
    };
    return one(reg.major, major) && one(reg.minor, minor);
}

// A pin of the direction that takes one of the wanted types (any pin of the
// direction when no types are given).
bool HasMatchingPin(const RegisteredFilter& filter, bool output, DWORD cTypes, const GUID* pTypes,
                    const CLSID* pPinCategory, BOOL bExactMatch, bool mustRender)
{
    for (const RegisteredPin& pin : filter.pins) {
        if (pin.IsOutput() != output)
            continue;
        if (mustRender && !pin.IsRendered())
            continue;
        // The category has to be equal, with no wildcard. Pins registered through the version 1
        // structure carry GUID_NULL and so drop out when a real category is asked for.
        if (pPinCategory && pin.category != *pPinCategory)
            continue;
        if (cTypes == 0 || !pTypes)
            return true;
        // pTypes holds pairs of major type and subtype, so cTypes = 2 means four GUIDs: indexes 0
        // and 1 for the first pair, 2 and 3 for the second. One fitting pair is enough. A pin that
        // registered no types matches none here.
        for (DWORD i = 0; i < cTypes; ++i) {
            for (const RegisteredPinType& type : pin.types) {
                if (TypeMatches(type, pTypes[2 * i], pTypes[2 * i + 1], bExactMatch))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

// The layout is magic, version, merit and pin count, then for each pin its flags, instances,
// category, name, type count and type pairs. One pin with an empty name and one type pair takes 16
// + 64 = 80 bytes. DecodeFilterData reads the same fields in the same order, so the two have to
// change together.
QByteArray EncodeFilterData(const REGFILTER2& rf2)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << kFilterDataMagic << kFilterDataVersion << quint32(rf2.dwMerit);
    // Both structure versions end in the same stored form. Version 2 has no pin name, so an empty
    // slot keeps the layout equal. Version 1 has neither category nor instance count, so GUID_NULL
    // and 0 take their places.
    if (rf2.dwVersion == 2) {
        const ULONG count = rf2.rgPins2 ? rf2.cPins2 : 0;
        out << quint32(count);
        for (ULONG i = 0; i < count; ++i) {
            const REGFILTERPINS2& pin = rf2.rgPins2[i];
            out << quint32(pin.dwFlags) << quint32(pin.cInstances);
            WriteGuid(out, pin.clsPinCategory ? *pin.clsPinCategory : GUID_NULL);
            WriteText(out, nullptr);
            WriteTypes(out, pin.nMediaTypes, pin.lpMediaType);
        }
    } else {
        const ULONG count = rf2.rgPins ? rf2.cPins : 0;
        out << quint32(count);
        for (ULONG i = 0; i < count; ++i) {
            const REGFILTERPINS& pin = rf2.rgPins[i];
            // Version 1 describes a pin with four separate BOOLs. They become the flag bits of
            // version 2, so readers need to know only one form.
            DWORD flags = 0;
            if (pin.bRendered)
                flags |= REG_PINFLAG_B_RENDERER;
            if (pin.bOutput)
                flags |= REG_PINFLAG_B_OUTPUT;
            if (pin.bZero)
                flags |= REG_PINFLAG_B_ZERO;
            if (pin.bMany)
                flags |= REG_PINFLAG_B_MANY;
            out << quint32(flags) << quint32(0);
            WriteGuid(out, GUID_NULL);
            WriteText(out, pin.strName);
            WriteTypes(out, pin.nMediaTypes, pin.lpMediaType);
        }
    }
    return data;
}

// Fills merit and pins only after the whole block has been read and checked. A failure at any
// point leaves pFilter unchanged.
bool DecodeFilterData(const QByteArray& data, RegisteredFilter* pFilter)
{
    QDataStream in(data);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 magic = 0, version = 0, merit = 0, pinCount = 0;
    in >> magic >> version >> merit >> pinCount;
    if (in.status() != QDataStream::Ok || magic != kFilterDataMagic || version != kFilterDataVersion ||
        pinCount > kMaxPins)
        return false;
    std::vector<RegisteredPin> pins;
    for (quint32 i = 0; i < pinCount; ++i) {
        RegisteredPin pin;
        quint32 flags = 0, instances = 0, typeCount = 0;
        in >> flags >> instances;
        if (!ReadGuid(in, &pin.category) || !ReadText(in, &pin.name))
            return false;
        in >> typeCount;
        // A stream that has failed once stays failed, so this test also covers the flags and
        // instances read above.
        if (in.status() != QDataStream::Ok || typeCount > kMaxTypes)
            return false;
        for (quint32 t = 0; t < typeCount; ++t) {
            RegisteredPinType type;
            if (!ReadGuid(in, &type.major) || !ReadGuid(in, &type.minor))
                return false;
            pin.types.push_back(type);
        }
        pin.flags = flags;
        pin.instances = instances;
        pins.push_back(std::move(pin));
    }
    // Bytes left over mean that the data does not follow this layout, so they count as an error
    // just like missing ones.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    pFilter->merit = merit;
    pFilter->pins = std::move(pins);
    return true;
}

// Returns an empty list when the category has no key. A single key that cannot be opened or
// decoded is skipped, so one bad registration does not hide the others.
std::vector<RegisteredFilter> ListCategoryFilters(REFCLSID category)
{
    std::vector<RegisteredFilter> filters;
    CRegKey instances;
    if (instances.Open(HKEY_CLASSES_ROOT, Utf16(InstanceKeyPath(category, QString())), KEY_READ) == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            WCHAR name[256];
            // Has to be set anew on each pass: EnumKey takes the buffer size here and overwrites
            // it with the length of the name it found.
            DWORD length = 256;
            if (instances.EnumKey(i, name, &length) != ERROR_SUCCESS)
                break;
            const QString instance = QString::fromUtf16(name, length);
            CRegKey key;
            if (key.Open(instances, name, KEY_READ) != ERROR_SUCCESS)
                continue;
            RegisteredFilter filter;
            if (ReadRegisteredFilter(key, instance, &filter))
                filters.push_back(std::move(filter));
            else
                qCWarning(lcFilterMapper) << "skipping unreadable filter registration" << instance;
        }
    }
    if (category == CLSID_LegacyAmFilterCategory) {
        for (const BuiltInClass& entry : BuiltInClasses()) {
            if (!entry.setup)
                continue;
            // An entry in the registry takes precedence over the built-in one with the same CLSID,
            // so a registration can change the merit or pins of a built-in filter and the filter
            // is not listed twice.
            const bool registered = std::any_of(filters.begin(), filters.end(),
                                                [&](const RegisteredFilter& f) { return f.clsid == entry.clsid; });
            if (registered)
                continue;
            RegisteredFilter filter;
            filter.clsid = entry.clsid;
            filter.instance = GuidText(entry.clsid);
            filter.friendlyName = ToQString(entry.setup->strName ? entry.setup->strName : entry.name);
            REGFILTER2 rf2{};
            rf2.dwVersion = 1;
            rf2.dwMerit = entry.setup->dwMerit;
            rf2.cPins = entry.setup->nPins;
            rf2.rgPins = entry.setup->lpPin;
            // Encoding and decoding again turns the setup structure into the same pin records that
            // a registered filter gets, without a second conversion to maintain.
            DecodeFilterData(EncodeFilterData(rf2), &filter);
            filter.builtIn = true;
            filters.push_back(std::move(filter));
        }
    }
    return filters;
}

namespace {

// Has no fields of its own, so separate instances see the same registrations and none has to be
// kept alive between calls.
class CFilterMapper2 : public CUnknown, public IFilterMapper2
{
public:
    CFilterMapper2(LPUNKNOWN pUnk) : CUnknown(u"CFilterMapper2", pUnk) {}

    DECLARE_IUNKNOWN

    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IFilterMapper2))
            return GetInterface(static_cast<IFilterMapper2*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }

    // Lists the category as an instance of the category of categories, under its own GUID as the
    // name. Each step runs only if the one before it succeeded, and the first error is returned.
    // Values already written are not taken back.
    STDMETHODIMP CreateCategory(REFCLSID clsidCategory, DWORD dwCategoryMerit, LPCWSTR Description) override
    {
        CRegKey key;
        LONG result =
            key.Create(HKEY_CLASSES_ROOT, Utf16(InstanceKeyPath(CLSID_ActiveMovieCategories, GuidText(clsidCategory))));
        if (result == ERROR_SUCCESS)
            result = key.SetStringValue(u"FriendlyName", Description ? Description : u"");
        if (result == ERROR_SUCCESS)
            result = key.SetStringValue(u"CLSID", Utf16(GuidText(clsidCategory)));
        if (result == ERROR_SUCCESS)
            result = key.SetDWORDValue(u"Merit", dwCategoryMerit);
        if (result == ERROR_SUCCESS) {
            // Creates the empty key below which the category's filters will be registered, the
            // same one that ListCategoryFilters opens.
            CRegKey instances;
            result = instances.Create(HKEY_CLASSES_ROOT, Utf16(InstanceKeyPath(clsidCategory, QString())));
        }
        return HRESULT_FROM_WIN32(static_cast<DWORD>(result));
    }

    STDMETHODIMP UnregisterFilter(const CLSID* pclsidCategory, LPCOLESTR szInstance, REFCLSID Filter) override
    {
        // A null category means the legacy filter category, and a null instance means the filter's
        // GUID as text. RegisterFilter uses the same defaults, so an entry made with nulls can be
        // removed with nulls.
        const CLSID& category = pclsidCategory ? *pclsidCategory : CLSID_LegacyAmFilterCategory;
        const QString instance = szInstance ? ToQString(szInstance) : GuidText(Filter);
        const QString path = InstanceKeyPath(category, instance);
        CRegKey key;
        // Opening the key only tests that it exists. RegisterFilterSetup relies on this exact code
        // to tell an entry that was never there from a failed removal.
        if (key.Open(HKEY_CLASSES_ROOT, Utf16(path), KEY_READ) != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        key.Close();
        return HRESULT_FROM_WIN32(static_cast<DWORD>(RegDeleteTree(HKEY_CLASSES_ROOT, Utf16(path))));
    }

    // Creating a key that exists already just opens it, so registering the same instance again
    // overwrites its three values and makes no second entry.
    STDMETHODIMP RegisterFilter(REFCLSID clsidFilter, LPCWSTR Name, IMoniker** ppMoniker, const CLSID* pclsidCategory,
                                LPCOLESTR szInstance, const REGFILTER2* prf2) override
    {
        if (ppMoniker)
            *ppMoniker = nullptr;
        CheckPointer(prf2, E_POINTER);
        if (prf2->dwVersion != 1 && prf2->dwVersion != 2)
            return E_INVALIDARG;
        const CLSID& category = pclsidCategory ? *pclsidCategory : CLSID_LegacyAmFilterCategory;
        const QString instance = szInstance ? ToQString(szInstance) : GuidText(clsidFilter);
        // The name must be a single key level. An empty one would put the values on the category's
        // Instance key itself, and one with a backslash would nest the entry deeper than
        // ListCategoryFilters looks.
        if (instance.isEmpty() || instance.contains(QLatin1Char('\\')))
            return E_INVALIDARG;
        const QByteArray data = EncodeFilterData(*prf2);
        CRegKey key;
        LONG result = key.Create(HKEY_CLASSES_ROOT, Utf16(InstanceKeyPath(category, instance)));
        if (result == ERROR_SUCCESS)
            result = key.SetStringValue(u"FriendlyName", Name ? Name : u"");
        if (result == ERROR_SUCCESS)
            result = key.SetStringValue(u"CLSID", Utf16(GuidText(clsidFilter)));
        if (result == ERROR_SUCCESS)
            result = key.SetBinaryValue(u"FilterData", data.constData(), ULONG(data.size()));
        if (result != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(static_cast<DWORD>(result));
        // Reads the entry back, so the moniker describes what was stored and not what was passed
        // in. If that read fails, the registration still counts as done and the moniker stays
        // null.
        if (ppMoniker) {
            RegisteredFilter filter;
            if (ReadRegisteredFilter(key, instance, &filter))
                *ppMoniker = CreateFilterMoniker(category, filter);
        }
        return S_OK;
    }

    STDMETHODIMP EnumMatchingFilters(IEnumMoniker** ppEnum, DWORD, BOOL bExactMatch, DWORD dwMerit, BOOL bInputNeeded,
                                     DWORD cInputTypes, const GUID* pInputTypes, const REGPINMEDIUM*,
                                     const CLSID* pPinCategoryIn, BOOL bRender, BOOL bOutputNeeded, DWORD cOutputTypes,
                                     const GUID* pOutputTypes, const REGPINMEDIUM*,
                                     const CLSID* pPinCategoryOut) override
    {
        CheckPointer(ppEnum, E_POINTER);
        *ppEnum = nullptr;
        std::vector<RegisteredFilter> matching;
        for (RegisteredFilter& filter : ListCategoryFilters(CLSID_LegacyAmFilterCategory)) {
            // The merit asked for is a lower bound and is itself included.
            if (filter.merit < dwMerit)
                continue;
            // Input types or a wish to render imply an input pin even when bInputNeeded is FALSE.
            // If none of the three is given, filters without inputs, such as sources, stay in the
            // list.
            const bool needInput = bInputNeeded || cInputTypes > 0 || bRender;
            if (needInput &&
                !HasMatchingPin(filter, false, cInputTypes, pInputTypes, pPinCategoryIn, bExactMatch, bRender != FALSE))
                continue;
            const bool needOutput = bOutputNeeded || cOutputTypes > 0;
            if (needOutput &&
                !HasMatchingPin(filter, true, cOutputTypes, pOutputTypes, pPinCategoryOut, bExactMatch, false))
                continue;
            matching.push_back(std::move(filter));
        }
        // Filters of equal merit keep the order of the listing, with registered ones ahead of
        // built-in ones. For A, B and C with merits 6, 4 and 6 the result is A, C, B.
        std::stable_sort(matching.begin(), matching.end(),
                         [](const RegisteredFilter& a, const RegisteredFilter& b) { return a.merit > b.merit; });
        std::vector<DeviceEntry> entries;
        for (const RegisteredFilter& filter : matching)
            entries.push_back(FilterDeviceEntry(CLSID_LegacyAmFilterCategory, filter));
        *ppEnum = CreateMonikerEnumerator(std::move(entries));
        return *ppEnum ? S_OK : E_OUTOFMEMORY;
    }
};

} // namespace

CUnknown* CreateFilterMapperInstance(LPUNKNOWN pUnkOuter, HRESULT*)
{
    // A failed allocation gives null here, so no exception passes out through COM code.
    return new (std::nothrow) CFilterMapper2(pUnkOuter);
}

HRESULT CreateFilterMapper(LPUNKNOWN pUnkOuter, REFIID riid, void** ppv)
{
    return CreateBuiltInInstance(CLSID_FilterMapper2, pUnkOuter, riid, ppv);
}

// Removes the old entry in either case and writes a new one only when bRegister is set, so no
// value of an earlier registration is left behind.
HRESULT RegisterFilterSetup(const AMOVIESETUP_FILTER& setup, BOOL bRegister)
{
    CheckPointer(setup.clsID, E_POINTER);
    IFilterMapper2* mapper = nullptr;
    HRESULT hr = CreateFilterMapper(nullptr, __uuidof(IFilterMapper2), reinterpret_cast<void**>(&mapper));
    if (FAILED(hr))
        return hr;
    // The null instance makes both this call and RegisterFilter below use the text of the CLSID,
    // so they work on the same key.
    hr = mapper->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, *setup.clsID);
    // On a first registration there is nothing to remove, and that must not stop the new entry
    // from being written. Any other error does stop it and is returned.
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        hr = S_OK;
    if (SUCCEEDED(hr) && bRegister) {
        REGFILTER2 rf2{};
        // The pins of a setup structure are in the version 1 form, so they have to go into rgPins
        // and not rgPins2.
        rf2.dwVersion = 1;
        rf2.dwMerit = setup.dwMerit;
        rf2.cPins = setup.nPins;
        rf2.rgPins = setup.lpPin;
        hr = mapper->RegisterFilter(*setup.clsID, setup.strName, nullptr, &CLSID_LegacyAmFilterCategory, nullptr, &rf2);
    }
    mapper->Release();
    return hr;
}

} // namespace tavex::dshow
