/*
 * Registers class factories in the running process, creates objects through them by class id, and
 * revokes them by cookie. CFactory is the witness: it reports its own lifetime through a bool of
 * the test, and a static tag tells which factory was asked last. The tests give up their own
 * factory reference, so after a successful registration the bool shows whether the runtime still
 * holds one. They share a single class id, so a test has to revoke what it registered or the next
 * one would find it.
 */
#include <platform/com/ClassObjectTable.h>
#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>

#include "FakeObjects.h"

#include <gtest/gtest.h>

namespace {

DEFINE_GUID(kLocalClass, 0x5b1d0a7e, 0x3c2f, 0x4e6a, 0x9b, 0x11, 0x0d, 0x42, 0x77, 0x8e, 0x21, 0x90);

// Makes CCounted objects and says which factory made them.
class CFactory final : public IClassFactory
{
public:
    // The bool belongs to the caller and must outlive the factory, because the last Release writes
    // through the pointer.
    explicit CFactory(int tag, bool* alive) : m_tag(tag), m_alive(alive) { *m_alive = true; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            // The pointer handed out carries its own reference, which the caller has to release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The new count is kept in a local because m_refs is gone once the object has deleted
        // itself. The count is a plain integer, so these factories are for use from one thread.
        const ULONG refs = --m_refs;
        if (refs == 0) {
            *m_alive = false;
            delete this;
        }
        return refs;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Noted before the object is queried, so the tag also changes when the requested interface
        // turns out to be missing.
        lastTag = m_tag;
        auto* object = new comtest::CCounted();
        const HRESULT hr = object->QueryInterface(riid, ppv);
        // Gives back the reference from creation. After a successful query the caller's reference
        // is the one that remains.
        object->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

    // Shared by all factories and kept from one test to the next, so it is worth reading only
    // straight after a creation.
    static inline int lastTag = 0;

private:
    // Starts at 1 for the code that called new, which therefore owes one Release.
    ULONG m_refs = 1;
    int m_tag;
    bool* m_alive;
};

} // namespace

TEST(RuntimeClassObjects, ARegisteredClassIsCreatedUntilItIsRevoked)
{
    bool alive = false;
    auto* factory = new CFactory(1, &alive);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kLocalClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    factory->Release(); // the table holds it now
    EXPECT_TRUE(alive);

    CComPtr<comtest::IFoo> foo;
    ASSERT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(comtest::IFoo),
                               reinterpret_cast<void**>(&foo)),
              S_OK);
    EXPECT_TRUE(foo);

    // foo is still held here: an object made by the factory does not keep the factory itself
    // alive.
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_FALSE(alive) << "revoking releases the table's reference";
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    void* none = nullptr;
    EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &none), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(none, nullptr);
}

TEST(RuntimeClassObjects, TheNewestRegistrationWinsAndRevokingItUncoversTheOlder)
{
    bool aliveOld = false, aliveNew = false;
    auto* older = new CFactory(1, &aliveOld);
    auto* newer = new CFactory(2, &aliveNew);
    DWORD first = 0, second = 0;
    ASSERT_EQ(CoRegisterClassObject(kLocalClass, older, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &first), S_OK);
    ASSERT_EQ(CoRegisterClassObject(kLocalClass, newer, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &second), S_OK);
    // Both own references go before anything is created, so from here on the factories live by
    // their registrations alone.
    older->Release();
    newer->Release();
    EXPECT_NE(first, second);

    CComPtr<IUnknown> object;
    ASSERT_EQ(
        CoCreateInstance(kLocalClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
        S_OK);
    EXPECT_EQ(CFactory::lastTag, 2);
    // Empties the pointer before its address is handed out again for the second object.
    object.Release();

    ASSERT_EQ(CoRevokeClassObject(second), S_OK);
    ASSERT_EQ(
        CoCreateInstance(kLocalClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
        S_OK);
    EXPECT_EQ(CFactory::lastTag, 1);
    object.Release();
    ASSERT_EQ(CoRevokeClassObject(first), S_OK);
    EXPECT_FALSE(aliveOld);
    EXPECT_FALSE(aliveNew);
}

TEST(RuntimeClassObjects, RegistrationRefusesWhatItCannotServe)
{
    bool alive = false;
    auto* factory = new CFactory(1, &alive);
    // Starts at a value other than zero, so the zero found below must have been written by the
    // refused calls.
    DWORD cookie = 7;
    EXPECT_EQ(CoRegisterClassObject(kLocalClass, nullptr, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              E_INVALIDARG);
    EXPECT_EQ(CoRegisterClassObject(kLocalClass, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              E_INVALIDARG);
    EXPECT_EQ(cookie, 0u);
    // This is the last reference if the refusal took none. Had a reference been kept, the factory
    // would survive and alive would stay true.
    factory->Release();
    EXPECT_FALSE(alive) << "a refused registration keeps no reference";
}
