#include <platform/dshow/DevEnum.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/Wide_p.h>

#include <platform/com/SafeArray.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace tavex::dshow {

namespace {

TAVEX_MEDIA_GUID(CLSID_CDeviceMoniker, "4315D437-5B8C-11D0-BD3B-00A0C911CE86");

QString GuidText(REFGUID guid)
{
    WCHAR text[40] = {};
    StringFromGUID2(guid, text, 40);
    return QString::fromUtf16(text);
}

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<GUID, DeviceCategoryProvider>& Providers()
{
    static std::map<GUID, DeviceCategoryProvider> providers;
    return providers;
}

CompressorFilterFactory& CompressorFactory()
{
    static CompressorFilterFactory factory;
    return factory;
}

// A reference-counted object with one interface, for the small objects here.
template <class Interface> class CSimpleObject : public Interface
{
public:
    virtual ~CSimpleObject() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == IID_IUnknown || riid == __uuidof(Interface))
            return GetInterface(static_cast<Interface*>(this), ppv);
        return MoreInterfaces(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_cRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG count = --m_cRef;
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }

protected:
    virtual HRESULT MoreInterfaces(REFIID, void** ppv)
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

private:
    std::atomic<LONG> m_cRef{1};
};

class CDevicePropertyBag : public CSimpleObject<IPropertyBag>
{
public:
    explicit CDevicePropertyBag(std::shared_ptr<const DeviceEntry> entry) : m_entry(std::move(entry)) {}

    STDMETHODIMP Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog*) override
    {
        CheckPointer(pszPropName, E_POINTER);
        CheckPointer(pVar, E_POINTER);
        const QString name = ToQString(pszPropName);
        for (const DeviceProperty& property : m_entry->properties) {
            if (property.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            VARIANT value;
            VariantInit(&value);
            HRESULT hr = Natural(property, &value);
            if (FAILED(hr))
                return hr;
            const VARTYPE wanted = pVar->vt;
            if (wanted != VT_EMPTY && wanted != value.vt) {
                VARIANT converted;
                VariantInit(&converted);
                hr = VariantChangeType(&converted, &value, 0, wanted);
                VariantClear(&value);
                if (FAILED(hr))
                    return hr;
                value = converted;
            }
            // The incoming variant only asks for a type: callers set vt and
            // leave the value uninitialised, so it is overwritten, not freed.
            *pVar = value;
            return S_OK;
        }
        return HRESULT_FILE_NOT_FOUND;
    }

    // The bags describe installed things; they are not written through here.
    STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

private:
    static HRESULT Natural(const DeviceProperty& property, VARIANT* pVar)
    {
        switch (property.kind) {
        case DeviceProperty::Text:
            pVar->vt = VT_BSTR;
            pVar->bstrVal = SysAllocStringLen(Utf16(property.text), UINT(property.text.size()));
            return pVar->bstrVal ? S_OK : E_OUTOFMEMORY;
        case DeviceProperty::Number:
            pVar->vt = VT_I4;
            pVar->lVal = static_cast<LONG>(property.number);
            return S_OK;
        case DeviceProperty::Binary: {
            SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, ULONG(property.bytes.size()));
            if (!array)
                return E_OUTOFMEMORY;
            void* data = nullptr;
            if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
                if (!property.bytes.isEmpty())
                    std::memcpy(data, property.bytes.constData(), std::size_t(property.bytes.size()));
                SafeArrayUnaccessData(array);
            }
            pVar->vt = VT_ARRAY | VT_UI1;
            pVar->parray = array;
            return S_OK;
        }
        }
        return E_UNEXPECTED;
    }

    std::shared_ptr<const DeviceEntry> m_entry;
};

class CDeviceMoniker : public CSimpleObject<IMoniker>
{
public:
    explicit CDeviceMoniker(std::shared_ptr<const DeviceEntry> entry) : m_entry(std::move(entry)) {}

    STDMETHODIMP GetClassID(CLSID* pClassID) override
    {
        CheckPointer(pClassID, E_POINTER);
        *pClassID = CLSID_CDeviceMoniker;
        return S_OK;
    }

    STDMETHODIMP BindToObject(IBindCtx*, IMoniker*, REFIID riidResult, void** ppvResult) override
    {
        CheckPointer(ppvResult, E_POINTER);
        *ppvResult = nullptr;
        if (!m_entry->bind)
            return REGDB_E_CLASSNOTREG;
        return m_entry->bind(riidResult, ppvResult);
    }

    STDMETHODIMP BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** ppvObj) override
    {
        CheckPointer(ppvObj, E_POINTER);
        *ppvObj = nullptr;
        if (riid != __uuidof(IPropertyBag))
            return E_NOINTERFACE;
        auto* bag = new (std::nothrow) CDevicePropertyBag(m_entry);
        if (!bag)
            return E_OUTOFMEMORY;
        *ppvObj = static_cast<IPropertyBag*>(bag);
        return S_OK;
    }

    STDMETHODIMP GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* ppszDisplayName) override
    {
        return AMGetWideString(Utf16(m_entry->displayName), ppszDisplayName);
    }

protected:
    HRESULT MoreInterfaces(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IPersist))
            return GetInterface(static_cast<IPersist*>(this), ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

private:
    std::shared_ptr<const DeviceEntry> m_entry;
};

using EntryList = std::vector<std::shared_ptr<const DeviceEntry>>;

class CEnumDeviceMonikers : public CSimpleObject<IEnumMoniker>
{
public:
    CEnumDeviceMonikers(std::shared_ptr<const EntryList> entries, std::size_t position)
        : m_entries(std::move(entries)), m_position(position)
    {
    }

    STDMETHODIMP Next(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) override
    {
        CheckPointer(rgelt, E_POINTER);
        if (!pceltFetched && celt > 1)
            return E_INVALIDARG;
        ULONG fetched = 0;
        while (fetched < celt && m_position < m_entries->size()) {
            auto* moniker = new (std::nothrow) CDeviceMoniker((*m_entries)[m_position]);
            if (!moniker)
                break;
            rgelt[fetched++] = moniker;
            ++m_position;
        }
        if (pceltFetched)
            *pceltFetched = fetched;
        return fetched == celt ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG celt) override
    {
        const std::size_t left = m_entries->size() - m_position;
        if (celt > left) {
            m_position = m_entries->size();
            return S_FALSE;
        }
        m_position += celt;
        return S_OK;
    }
    STDMETHODIMP Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumMoniker** ppenum) override
    {
        CheckPointer(ppenum, E_POINTER);
        *ppenum = new (std::nothrow) CEnumDeviceMonikers(m_entries, m_position);
        return *ppenum ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const EntryList> m_entries;
    std::size_t m_position;
};

class CSystemDeviceEnum : public CUnknown, public ICreateDevEnum
{
public:
    explicit CSystemDeviceEnum(LPUNKNOWN pUnk) : CUnknown(u"CSystemDeviceEnum", pUnk) {}

    DECLARE_IUNKNOWN

    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(ICreateDevEnum))
            return GetInterface(static_cast<ICreateDevEnum*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }

    STDMETHODIMP CreateClassEnumerator(REFCLSID clsidDeviceClass, IEnumMoniker** ppEnumMoniker, DWORD) override
    {
        CheckPointer(ppEnumMoniker, E_POINTER);
        *ppEnumMoniker = nullptr;
        std::vector<DeviceEntry> entries = ListDeviceEntries(clsidDeviceClass);
        if (entries.empty())
            return S_FALSE;
        *ppEnumMoniker = CreateMonikerEnumerator(std::move(entries));
        return *ppEnumMoniker ? S_OK : E_OUTOFMEMORY;
    }
};

DeviceEntry CompressorDeviceEntry(REFCLSID category, const vfw::CompressorEntryRef& compressor)
{
    DeviceEntry entry;
    entry.displayName = compressor->displayName.qt();
    entry.properties.push_back(DeviceProperty::MakeText(QStringLiteral("FriendlyName"), compressor->friendlyName.qt()));
    if (compressor->fccHandler)
        entry.properties.push_back(DeviceProperty::MakeNumber(QStringLiteral("FccHandler"), compressor->fccHandler));
    if (compressor->hasAcmId)
        entry.properties.push_back(DeviceProperty::MakeNumber(QStringLiteral("AcmId"), compressor->acmId));
    const GUID categoryCopy = category;
    entry.bind = [categoryCopy, compressor](REFIID riid, void** ppv) -> HRESULT {
        CompressorFilterFactory factory;
        {
            std::lock_guard<std::mutex> lock(RegistryLock());
            factory = CompressorFactory();
        }
        if (!factory)
            return REGDB_E_CLASSNOTREG;
        return factory(categoryCopy, *compressor, riid, ppv);
    };
    return entry;
}

} // namespace

DeviceProperty DeviceProperty::MakeText(const QString& name, const QString& text)
{
    DeviceProperty p;
    p.name = name;
    p.kind = Text;
    p.text = text;
    return p;
}

DeviceProperty DeviceProperty::MakeNumber(const QString& name, DWORD number)
{
    DeviceProperty p;
    p.name = name;
    p.kind = Number;
    p.number = number;
    return p;
}

DeviceProperty DeviceProperty::MakeBinary(const QString& name, const QByteArray& bytes)
{
    DeviceProperty p;
    p.name = name;
    p.kind = Binary;
    p.bytes = bytes;
    return p;
}

void SetDeviceCategoryProvider(REFCLSID category, DeviceCategoryProvider provider)
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    if (provider)
        Providers()[category] = std::move(provider);
    else
        Providers().erase(category);
}

void SetCompressorFilterFactory(CompressorFilterFactory factory)
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    CompressorFactory() = std::move(factory);
}

DeviceEntry FilterDeviceEntry(REFCLSID category, const RegisteredFilter& filter)
{
    DeviceEntry entry;
    entry.displayName = QStringLiteral("@device:sw:") + GuidText(category) + QLatin1Char('\\') + filter.instance;
    entry.properties.push_back(DeviceProperty::MakeText(QStringLiteral("FriendlyName"), filter.friendlyName));
    entry.properties.push_back(DeviceProperty::MakeText(QStringLiteral("CLSID"), GuidText(filter.clsid)));
    entry.properties.push_back(DeviceProperty::MakeNumber(QStringLiteral("Merit"), filter.merit));
    const CLSID clsid = filter.clsid;
    entry.bind = [clsid](REFIID riid, void** ppv) { return CreateInstance(clsid, nullptr, riid, ppv); };
    return entry;
}

std::vector<DeviceEntry> ListDeviceEntries(REFCLSID category)
{
    std::vector<DeviceEntry> entries;
    if (category == CLSID_VideoCompressorCategory || category == CLSID_AudioCompressorCategory) {
        std::vector<vfw::CompressorEntryRef> compressors;
        vfw::EnumerateCompressorCategory(category, compressors);
        for (const vfw::CompressorEntryRef& compressor : compressors)
            entries.push_back(CompressorDeviceEntry(category, compressor));
    }
    DeviceCategoryProvider provider;
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        auto it = Providers().find(category);
        if (it != Providers().end())
            provider = it->second;
    }
    if (provider) {
        for (DeviceEntry& entry : provider())
            entries.push_back(std::move(entry));
    }
    for (const RegisteredFilter& filter : ListCategoryFilters(category))
        entries.push_back(FilterDeviceEntry(category, filter));
    return entries;
}

IMoniker* CreateDeviceMoniker(DeviceEntry entry)
{
    return new (std::nothrow) CDeviceMoniker(std::make_shared<const DeviceEntry>(std::move(entry)));
}

IMoniker* CreateFilterMoniker(REFCLSID category, const RegisteredFilter& filter)
{
    return CreateDeviceMoniker(FilterDeviceEntry(category, filter));
}

IEnumMoniker* CreateMonikerEnumerator(std::vector<DeviceEntry> entries)
{
    auto list = std::make_shared<EntryList>();
    for (DeviceEntry& entry : entries)
        list->push_back(std::make_shared<const DeviceEntry>(std::move(entry)));
    return new (std::nothrow) CEnumDeviceMonikers(std::move(list), 0);
}

CUnknown* CreateSystemDeviceEnumInstance(LPUNKNOWN pUnkOuter, HRESULT*)
{
    return new (std::nothrow) CSystemDeviceEnum(pUnkOuter);
}

} // namespace tavex::dshow
