#include <platform/com/BstrT.h>
#include <platform/com/ComError.h>

#include "FakeObjects.h"

#include <gtest/gtest.h>

namespace {

TEST(ComErrorTest, CarriesItsResultAndReadsItOut)
{
    try {
        _com_issue_error(E_INVALIDARG);
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_INVALIDARG);
        EXPECT_EQ(error.ErrorMessage(), CString(u"The parameter is incorrect."));
    }
    EXPECT_EQ(_com_error(static_cast<HRESULT>(0x80040201u)).WCode(), 0x201);
    EXPECT_EQ(_com_error(static_cast<HRESULT>(0x80040201u)).ErrorMessage(), CString(u"Unknown error 0x80040201"));
}

TEST(ComErrorTest, RaisingWrapperRaisesOnFailureAndOnNullObjects)
{
    EXPECT_EQ(TavexRaiseOnFailure(S_FALSE), S_FALSE);
    EXPECT_THROW(TavexRaiseOnFailure(E_FAIL), _com_error);
    IUnknown* none = nullptr;
    try {
        TavexCheckObject(none);
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
}

TEST(ComErrorTest, SmartPointerRaisesPointerErrorBeforeACallThroughNothing)
{
    _com_ptr_t<IUnknown> empty;
    try {
        empty->AddRef();
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
    auto* object = new comtest::CCounted();
    {
        auto held = _com_ptr_t<IUnknown>::Adopt(static_cast<comtest::IFoo*>(object));
        EXPECT_EQ(held.GetInterfacePtr(), static_cast<IUnknown*>(static_cast<comtest::IFoo*>(object)));
        held->AddRef();
        held->Release();
    }
}

TEST(BstrTTest, SharesCopiesAndConverts)
{
    _bstr_t a(u"Legend");
    _bstr_t b = a;
    EXPECT_EQ(static_cast<BSTR>(a), static_cast<BSTR>(b));
    EXPECT_EQ(a.length(), 6u);
    EXPECT_EQ(_bstr_t("Task").ToCString(), CString(u"Task"));
    EXPECT_EQ((a + _bstr_t(u" box")).ToCString(), CString(u"Legend box"));
    BSTR copy = a.copy();
    EXPECT_NE(copy, static_cast<BSTR>(a));
    EXPECT_EQ(CStringFromBSTR(copy), CString(u"Legend"));
    _bstr_t owner(copy, false);
    EXPECT_EQ(static_cast<BSTR>(owner), copy);
    _bstr_t empty;
    EXPECT_TRUE(!empty);
    EXPECT_EQ(static_cast<BSTR>(empty), nullptr);
    EXPECT_EQ(empty.ToCString(), CString());
    BSTR detached = b.Detach();
    EXPECT_EQ(CStringFromBSTR(detached), CString(u"Legend"));
    SysFreeString(detached);
}

} // namespace
