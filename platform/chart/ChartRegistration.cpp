// The chart's class object, registered for the process under CLSID_ChartFX.
#include <platform/chart/Chart_p.h>
#include <platform/com/ClassObjectTable.h>

#include <mutex>

namespace {

// Registers one static class factory for the process and has it make a new CChart for each
// creation request. The factory's reference counts are constants, since nothing ever deletes it.
class CChartFactory final : public IClassFactory
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // One static object for the process.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* chart = new CChart();
        const HRESULT hr = chart->QueryInterface(riid, ppv);
        // The chart starts with one reference of its own. Dropping it leaves the caller's
        // reference after a successful query, and destroys the chart after a failed one.
        chart->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

} // namespace

HRESULT RegisterChartControlClass()
{
    static CChartFactory factory;
    // Later calls skip the registration and return the stored first result, so a failed
    // registration is not tried again.
    static std::once_flag once;
    static HRESULT result = S_OK;
    std::call_once(once, [] {
        DWORD cookie = 0;
        result = CoRegisterClassObject(CLSID_ChartFX, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    });
    return result;
}
