#include <platform/com/Dispatch.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant_p.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Room in front of the descriptor, as on the original 64-bit platform: the
// element type sits in the 4 bytes just before it.
constexpr std::size_t kPrefix = 16;
constexpr ULONG kMaxLocks = 0xFFFF;
constexpr UINT kMaxDims = 0xFFFF;
// Beyond this an element count times size is refused rather than attempted.
constexpr std::size_t kMaxDataBytes = std::numeric_limits<std::size_t>::max() / 4;

ULONG ElementSize(VARTYPE vt)
{
    return tavex::com::ScalarSize(vt);
}

USHORT FeaturesFor(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return FADF_BSTR;
    case VT_VARIANT:
        return FADF_VARIANT;
    case VT_UNKNOWN:
        return FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_DISPATCH;
    default:
        return 0;
    }
}

// An interface element as IUnknown: a dispatch element is stored as
// IDispatch*, the pointer its users read back.
IUnknown* InterfaceOf(USHORT features, void* stored)
{
    if (features & FADF_DISPATCH)
        return static_cast<IDispatch*>(stored);
    return static_cast<IUnknown*>(stored);
}

void StoreInterface(USHORT features, void* cell, IUnknown* unk)
{
    if (features & FADF_DISPATCH)
        *static_cast<IDispatch**>(cell) = static_cast<IDispatch*>(unk);
    else
        *static_cast<IUnknown**>(cell) = unk;
}

IUnknown* LoadInterface(USHORT features, const void* cell)
{
    if (features & FADF_DISPATCH)
        return *static_cast<IDispatch* const*>(cell);
    return *static_cast<IUnknown* const*>(cell);
}

std::size_t DescriptorSize(UINT cDims)
{
    return sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
}

unsigned char* BlockOf(SAFEARRAY* psa)
{
    return reinterpret_cast<unsigned char*>(psa) - kPrefix;
}

void StoreVartype(SAFEARRAY* psa, VARTYPE vt)
{
    const DWORD stored = vt;
    std::memcpy(BlockOf(psa) + kPrefix - sizeof(DWORD), &stored, sizeof stored);
}

// Element count of the whole array; false when it overflows or the data
// would not fit in memory.
bool CountElements(const SAFEARRAY* psa, std::size_t& count)
{
    std::size_t n = 1;
    for (UINT i = 0; i < psa->cDims; ++i) {
        const std::size_t c = psa->rgsabound[i].cElements;
        if (c != 0 && n > kMaxDataBytes / c)
            return false;
        n *= c;
    }
    if (psa->cbElements != 0 && n > kMaxDataBytes / psa->cbElements)
        return false;
    count = n;
    return true;
}

void* ElementAt(SAFEARRAY* psa, std::size_t cell)
{
    return static_cast<unsigned char*>(psa->pvData) + cell * psa->cbElements;
}

// Gives up what elements [from, to) own and zeroes them.
void ReleaseElements(SAFEARRAY* psa, std::size_t from, std::size_t to)
{
    if (!psa->pvData || from >= to)
        return;
    for (std::size_t i = from; i < to; ++i) {
        void* cell = ElementAt(psa, i);
        if (psa->fFeatures & FADF_BSTR) {
            SysFreeString(*static_cast<BSTR*>(cell));
        } else if (psa->fFeatures & FADF_VARIANT) {
            VariantClear(static_cast<VARIANT*>(cell));
        } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
            if (IUnknown* unk = LoadInterface(psa->fFeatures, cell))
                unk->Release();
        }
    }
    std::memset(ElementAt(psa, from), 0, (to - from) * psa->cbElements);
}

BSTR CopyBstr(BSTR s)
{
    return s ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s)) : nullptr;
}

// Copies one element from src into the zeroed dest cell.
HRESULT CopyElement(USHORT features, ULONG size, const void* src, void* dest)
{
    if (features & FADF_BSTR) {
        BSTR s = *static_cast<const BSTR*>(src);
        BSTR copy = CopyBstr(s);
        if (s && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(dest) = copy;
    } else if (features & FADF_VARIANT) {
        return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(src));
    } else if (features & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* unk = LoadInterface(features, src);
        if (unk)
            unk->AddRef();
        StoreInterface(features, dest, unk);
    } else {
        std::memcpy(dest, src, size);
    }
    return S_OK;
}

// Cell number of an index vector (rgIndices[0] belongs to the first
// dimension, stored last in rgsabound).
HRESULT CellOf(const SAFEARRAY* psa, const LONG* rgIndices, std::size_t& cell)
{
    std::size_t at = 0;
    std::size_t stride = 1;
    for (UINT i = 0; i < psa->cDims; ++i) {
        const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - 1 - i];
        const long long offset = static_cast<long long>(rgIndices[i]) - b.lLbound;
        if (offset < 0 || offset >= static_cast<long long>(b.cElements))
            return DISP_E_BADINDEX;
        at += static_cast<std::size_t>(offset) * stride;
        stride *= b.cElements;
    }
    cell = at;
    return S_OK;
}

SAFEARRAY* NewDescriptor(UINT cDims)
{
    auto* block = static_cast<unsigned char*>(std::calloc(1, kPrefix + DescriptorSize(cDims)));
    if (!block)
        return nullptr;
    auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
    psa->cDims = static_cast<USHORT>(cDims);
    return psa;
}

} // namespace

HRESULT SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY** ppsaOut)
{
    if (!ppsaOut)
        return E_POINTER;
    *ppsaOut = nullptr;
    if (cDims == 0 || cDims > kMaxDims)
        return E_INVALIDARG;
    SAFEARRAY* psa = NewDescriptor(cDims);
    if (!psa)
        return E_OUTOFMEMORY;
    *ppsaOut = psa;
    return S_OK;
}

HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY** ppsaOut)
{
    if (ppsaOut)
        *ppsaOut = nullptr;
    const ULONG size = ElementSize(vt);
    if (size == 0)
        return E_INVALIDARG;
    SAFEARRAY* psa = nullptr;
    const HRESULT hr = SafeArrayAllocDescriptor(cDims, &psa);
    if (FAILED(hr))
        return hr;
    psa->cbElements = size;
    psa->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | FeaturesFor(vt));
    StoreVartype(psa, vt);
    *ppsaOut = psa;
    return S_OK;
}

HRESULT SafeArrayAllocData(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    std::size_t count = 0;
    if (!CountElements(psa, count))
        return E_OUTOFMEMORY;
    // At least one byte, so an empty array still has data to access.
    void* data = std::calloc(count ? count : 1, psa->cbElements ? psa->cbElements : 1);
    if (!data)
        return E_OUTOFMEMORY;
    psa->pvData = data;
    return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound)
{
    if (!rgsabound)
        return nullptr;
    SAFEARRAY* psa = nullptr;
    if (FAILED(SafeArrayAllocDescriptorEx(vt, cDims, &psa)))
        return nullptr;
    for (UINT i = 0; i < cDims; ++i)
        psa->rgsabound[cDims - 1 - i] = rgsabound[i];
    if (FAILED(SafeArrayAllocData(psa))) {
        SafeArrayDestroyDescriptor(psa);
        return nullptr;
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    SAFEARRAYBOUND bound{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroyData(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    std::size_t count = 0;
    if (psa->pvData && CountElements(psa, count))
        ReleaseElements(psa, 0, count);
    // Static, automatic and embedded data belongs to someone else.
    if (!(psa->fFeatures & (FADF_STATIC | FADF_AUTO | FADF_EMBEDDED))) {
        std::free(psa->pvData);
        psa->pvData = nullptr;
    }
    return S_OK;
}

HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    std::free(BlockOf(psa));
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa)
        return S_OK;
    if (psa->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    const HRESULT hr = SafeArrayDestroyData(psa);
    if (FAILED(hr))
        return hr;
    return SafeArrayDestroyDescriptor(psa);
}

UINT SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* psa)
{
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (!psa || !plLbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
    *plUbound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt)
{
    if (!psa || !pvt)
        return E_INVALIDARG;
    if (psa->fFeatures & FADF_HAVEVARTYPE) {
        DWORD stored;
        std::memcpy(&stored, BlockOf(psa) + kPrefix - sizeof(DWORD), sizeof stored);
        *pvt = static_cast<VARTYPE>(stored);
    } else if (psa->fFeatures & FADF_RECORD) {
        *pvt = VT_RECORD;
    } else if (psa->fFeatures & FADF_BSTR) {
        *pvt = VT_BSTR;
    } else if (psa->fFeatures & FADF_UNKNOWN) {
        *pvt = VT_UNKNOWN;
    } else if (psa->fFeatures & FADF_DISPATCH) {
        *pvt = VT_DISPATCH;
    } else if (psa->fFeatures & FADF_VARIANT) {
        *pvt = VT_VARIANT;
    } else {
        return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks >= kMaxLocks)
        return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (!psa || !ppvData)
        return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr))
        return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    return SafeArrayUnlock(psa);
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData)
{
    if (!psa || !rgIndices || !ppvData)
        return E_INVALIDARG;
    std::size_t cell = 0;
    const HRESULT hr = CellOf(psa, rgIndices, cell);
    if (FAILED(hr))
        return hr;
    if (!psa->pvData)
        return E_UNEXPECTED;
    *ppvData = ElementAt(psa, cell);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (!pv)
        return E_INVALIDARG;
    void* cell = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
    if (FAILED(hr))
        return hr;
    SafeArrayLock(psa);
    if (psa->fFeatures & FADF_VARIANT)
        VariantInit(static_cast<VARIANT*>(pv));
    hr = CopyElement(psa->fFeatures, psa->cbElements, cell, pv);
    SafeArrayUnlock(psa);
    return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    void* cell = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
    if (FAILED(hr))
        return hr;
    SafeArrayLock(psa);
    if (psa->fFeatures & FADF_BSTR) {
        // The new text is copied before the old is freed, so storing an
        // element into its own cell is safe.
        BSTR copy = CopyBstr(static_cast<BSTR>(pv));
        if (pv && !copy) {
            hr = E_OUTOFMEMORY;
        } else {
            SysFreeString(*static_cast<BSTR*>(cell));
            *static_cast<BSTR*>(cell) = copy;
        }
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* unk = InterfaceOf(psa->fFeatures, pv);
        if (unk)
            unk->AddRef();
        IUnknown* old = LoadInterface(psa->fFeatures, cell);
        StoreInterface(psa->fFeatures, cell, unk);
        if (old)
            old->Release();
    } else if (!pv) {
        hr = E_INVALIDARG;
    } else if (psa->fFeatures & FADF_VARIANT) {
        hr = VariantCopy(static_cast<VARIANT*>(cell), static_cast<const VARIANT*>(pv));
    } else {
        std::memmove(cell, pv, psa->cbElements);
    }
    SafeArrayUnlock(psa);
    return hr;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (!ppsaOut)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa)
        return S_OK;
    std::size_t count = 0;
    if (!CountElements(psa, count))
        return E_OUTOFMEMORY;
    SAFEARRAY* copy = NewDescriptor(psa->cDims);
    if (!copy)
        return E_OUTOFMEMORY;
    std::memcpy(BlockOf(copy), BlockOf(psa), kPrefix);
    copy->fFeatures = psa->fFeatures & ~(FADF_AUTO | FADF_STATIC | FADF_EMBEDDED | FADF_FIXEDSIZE);
    copy->cbElements = psa->cbElements;
    std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
    if (psa->pvData) {
        HRESULT hr = SafeArrayAllocData(copy);
        for (std::size_t i = 0; SUCCEEDED(hr) && i < count; ++i)
            hr = CopyElement(psa->fFeatures, psa->cbElements, ElementAt(psa, i), ElementAt(copy, i));
        if (FAILED(hr)) {
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew)
{
    if (!psa || !psaboundNew)
        return E_INVALIDARG;
    if (psa->cLocks > 0 || (psa->fFeatures & FADF_FIXEDSIZE))
        return DISP_E_ARRAYISLOCKED;
    std::size_t oldCount = 0;
    if (!CountElements(psa, oldCount))
        return E_UNEXPECTED;
    const SAFEARRAYBOUND oldBound = psa->rgsabound[0];
    psa->rgsabound[0] = *psaboundNew;
    std::size_t newCount = 0;
    if (!CountElements(psa, newCount)) {
        psa->rgsabound[0] = oldBound;
        return E_OUTOFMEMORY;
    }
    if (!psa->pvData) {
        const HRESULT hr = SafeArrayAllocData(psa);
        if (FAILED(hr))
            psa->rgsabound[0] = oldBound;
        return hr;
    }
    if (psa->fFeatures & (FADF_STATIC | FADF_AUTO | FADF_EMBEDDED)) {
        // Memory we do not own cannot grow; shrinking it stays in place.
        if (newCount > oldCount) {
            psa->rgsabound[0] = oldBound;
            return E_OUTOFMEMORY;
        }
        ReleaseElements(psa, newCount, oldCount);
        return S_OK;
    }
    const std::size_t size = psa->cbElements ? psa->cbElements : 1;
    const std::size_t newBytes = (newCount ? newCount : 1) * size;
    if (newCount > oldCount) {
        void* grown = std::realloc(psa->pvData, newBytes);
        if (!grown) {
            psa->rgsabound[0] = oldBound;
            return E_OUTOFMEMORY;
        }
        psa->pvData = grown;
        std::memset(ElementAt(psa, oldCount), 0, (newCount - oldCount) * psa->cbElements);
    } else {
        ReleaseElements(psa, newCount, oldCount);
        if (void* shrunk = std::realloc(psa->pvData, newBytes))
            psa->pvData = shrunk;
    }
    return S_OK;
}
