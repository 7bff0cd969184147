/*
 * Covers ownership in the VARIANT functions and in CComVariant: who frees a text, an array or an
 * interface pointer after copying, clearing, moving, attaching and detaching. The first tests use
 * raw VARIANTs, which are initialised and cleared by hand; the later ones lean on CComVariant's
 * destructor. Separate copies are recognised by unequal pointers, and shared objects by the
 * reference count that CCounted reports.
 */
#include <platform/com/ComVariant.h>
#include <platform/com/SafeArray.h>

#include "FakeObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Names of its own: the file shares a compile unit with its neighbours.
namespace variant_test {

namespace {

using comtest::CCounted;
using comtest::IFoo;

std::u16string Units(BSTR b)
{
    return std::u16string(b, SysStringLen(b));
}

// Builds a zero-based array of texts that the caller must destroy or hand to a VARIANT. Putting an
// element copies it, so the temporary BSTR is freed in each round.
SAFEARRAY* TextArray(std::initializer_list<const char16_t*> texts)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    LONG i = 0;
    for (const char16_t* t : texts) {
        BSTR b = SysAllocString(t);
        SafeArrayPutElement(psa, &i, b);
        SysFreeString(b);
        ++i;
    }
    return psa;
}

TEST(Variant, CopyDuplicatesBstrWithItsByteLength)
{
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_BSTR;
    // A leading zero byte and an odd length: a copy that stopped at a terminator or counted whole
    // characters would lose data.
    src.bstrVal = SysAllocStringByteLen("\0\x01\x02", 3);
    VARIANT dst;
    VariantInit(&dst);
    ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
    EXPECT_EQ(dst.vt, VT_BSTR);
    EXPECT_NE(dst.bstrVal, src.bstrVal);
    EXPECT_EQ(SysStringByteLen(dst.bstrVal), 3u);
    EXPECT_EQ(std::memcmp(dst.bstrVal, "\0\x01\x02", 3), 0);
    // The copy outlives the original.
    VariantClear(&src);
    EXPECT_EQ(src.vt, VT_EMPTY);
    EXPECT_EQ(std::memcmp(dst.bstrVal, "\0\x01\x02", 3), 0);
    VariantClear(&dst);
}

TEST(Variant, CopyDuplicatesArraysElementByElement)
{
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_ARRAY | VT_BSTR;
    src.parray = TextArray({u"one", u"two"});
    VARIANT dst;
    VariantInit(&dst);
    ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
    ASSERT_EQ(dst.vt, VT_ARRAY | VT_BSTR);
    ASSERT_NE(dst.parray, src.parray);

    BSTR* a = nullptr;
    BSTR* b = nullptr;
    // Locks both arrays while their cells are read directly; the locks must be gone before the
    // clears below, which refuse a locked array.
    SafeArrayAccessData(src.parray, reinterpret_cast<void**>(&a));
    SafeArrayAccessData(dst.parray, reinterpret_cast<void**>(&b));
    EXPECT_NE(a[1], b[1]);
    EXPECT_EQ(Units(b[1]), u"two");
    a[0][0] = u'X'; // the source changes, the copy does not
    EXPECT_EQ(Units(b[0]), u"one");
    SafeArrayUnaccessData(src.parray);
    SafeArrayUnaccessData(dst.parray);

    VARIANT nested;
    VariantInit(&nested);
    nested.vt = VT_ARRAY | VT_VARIANT;
    nested.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    LONG zero = 0;
    // The cell receives its own copy of dst, array included, so dst remains the test's to clear.
    SafeArrayPutElement(nested.parray, &zero, &dst);
    VARIANT nestedCopy;
    VariantInit(&nestedCopy);
    ASSERT_EQ(VariantCopy(&nestedCopy, &nested), S_OK);
    // Left uninitialised on purpose of the call: getting an element fills it without looking at
    // what was there. It then owns its array and is cleared like the others.
    VARIANT inner;
    ASSERT_EQ(SafeArrayGetElement(nestedCopy.parray, &zero, &inner), S_OK);
    EXPECT_EQ(inner.vt, VT_ARRAY | VT_BSTR);
    EXPECT_NE(inner.parray, dst.parray) << "arrays inside variants inside arrays are copied too";

    VariantClear(&inner);
    VariantClear(&nestedCopy);
    VariantClear(&nested);
    VariantClear(&src);
    VariantClear(&dst);
}

TEST(Variant, CopyAndClearCountInterfaceReferences)
{
    bool alive = false;
    auto* obj = new CCounted(&alive);
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_UNKNOWN;
    a.punkVal = static_cast<IFoo*>(obj); // takes the creation reference
    VARIANT b;
    VariantInit(&b);
    // The copy adds a reference of its own, so each of the two variants has to be cleared before
    // the object goes away.
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(obj->Refs(), 2);
    VariantClear(&a);
    EXPECT_EQ(obj->Refs(), 1);
    VariantClear(&b);
    EXPECT_FALSE(alive);
}

TEST(Variant, CopyClearsTheDestinationFirstAndToleratesSelfCopy)
{
    VARIANT dst;
    VariantInit(&dst);
    dst.vt = VT_BSTR;
    dst.bstrVal = SysAllocString(u"old"); // freed by the copy (the leak checker would see it)
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_I4;
    src.lVal = 7;
    ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
    EXPECT_EQ(dst.vt, VT_I4);
    EXPECT_EQ(dst.lVal, 7);
    // With one variant as both source and destination, clearing first would wipe the value before
    // it could be copied.
    EXPECT_EQ(VariantCopy(&dst, &dst), S_OK);
    EXPECT_EQ(dst.lVal, 7);
}

TEST(Variant, ByReferenceValuesAreSharedByCopyAndReadByCopyInd)
{
    BSTR text = SysAllocString(u"shared");
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_BSTR;
    ref.pbstrVal = &text;
    VARIANT shallow;
    VariantInit(&shallow);
    // A plain copy of a by-reference variant duplicates the address alone, so both refer to the
    // variable text.
    ASSERT_EQ(VariantCopy(&shallow, &ref), S_OK);
    EXPECT_EQ(shallow.pbstrVal, &text);
    VariantClear(&shallow); // frees nothing

    VARIANT deep;
    VariantInit(&deep);
    // This call follows the reference and copies the text behind it, so the result is an ordinary
    // BSTR that must be cleared.
    ASSERT_EQ(VariantCopyInd(&deep, &ref), S_OK);
    EXPECT_EQ(deep.vt, VT_BSTR);
    EXPECT_NE(deep.bstrVal, text);
    EXPECT_EQ(Units(deep.bstrVal), u"shared");
    VariantClear(&deep);
    // The variant ref never owned the text, so it is freed here by hand.
    SysFreeString(text);
}

TEST(Variant, UnknownTypesAreRefused)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = 0x0FFF;
    VARIANT dst;
    VariantInit(&dst);
    EXPECT_EQ(VariantCopy(&dst, &v), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    v.vt = VT_VARIANT; // only by reference or in arrays
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, ClearRefusesALockedArrayAndKeepsIt)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_I4;
    v.parray = SafeArrayCreateVector(VT_I4, 0, 2);
    void* data = nullptr;
    SafeArrayAccessData(v.parray, &data);
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    // The type must survive the refusal: were it reset to VT_EMPTY, the array could no longer be
    // reached through v and the second clear would free nothing.
    EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
    SafeArrayUnaccessData(v.parray);
    EXPECT_EQ(VariantClear(&v), S_OK);
}

TEST(CComVariant, ConstructorsGiveTheMatchingTypes)
{
    struct Case {
        CComVariant v;
        VARTYPE vt;
    };
    // The C++ argument type picks the VARIANT type, and the optional second argument picks between
    // types of one C++ type, as VT_I4 and VT_INT for int. In the last row an int cannot be made
    // into a BSTR, which yields VT_ERROR.
    const Case cases[] = {
        {CComVariant(5), VT_I4},
        {CComVariant(5, VT_INT), VT_INT},
        {CComVariant(5u), VT_UI4},
        {CComVariant(DWORD(5)), VT_UI4},
        {CComVariant(LONGLONG(5)), VT_I8},
        {CComVariant(ULONGLONG(5)), VT_UI8},
        {CComVariant(BYTE(5)), VT_UI1},
        {CComVariant(short(5)), VT_I2},
        {CComVariant(2.5), VT_R8},
        {CComVariant(2.5, VT_DATE), VT_DATE},
        {CComVariant(2.5f), VT_R4},
        {CComVariant(true), VT_BOOL},
        {CComVariant(u"text"), VT_BSTR},
        {CComVariant("text"), VT_BSTR},
        {CComVariant(CString(u"text")), VT_BSTR},
        {CComVariant(5, VT_BSTR), VT_ERROR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.vt, c.vt);
    // VARIANT_TRUE has all bits set, so it is -1 and not the 1 of a C++ bool.
    EXPECT_EQ(CComVariant(true).boolVal, VARIANT_TRUE);
    EXPECT_TRUE(CComVariant("text") == CComVariant(u"text"));
}

TEST(CComVariant, CopiesAreDeepAndEqualityComparesWholeTexts)
{
    CComBSTR blob;
    blob.Attach(SysAllocStringByteLen("a\0b", 3));
    CComVariant a(blob);
    EXPECT_EQ(SysStringByteLen(a.bstrVal), 3u) << "a CComBSTR keeps its byte length";
    CComVariant b(a);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_TRUE(a == b);
    // Only the first character changes while the length stays the same, so the comparison has to
    // look at the content.
    b.bstrVal[0] = u'z';
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(CComVariant(1) == CComVariant(1u)) << "different types never compare equal";
    EXPECT_TRUE(CComVariant() == CComVariant());

    SAFEARRAY* psa = TextArray({u"x"});
    CComVariant arr(psa);
    EXPECT_EQ(arr.vt, VT_ARRAY | VT_BSTR);
    // Construction copies the array, so psa still belongs to the test and is destroyed separately.
    EXPECT_NE(arr.parray, psa);
    SafeArrayDestroy(psa);

    CComVariant moved(std::move(arr));
    // A moved-from variant must be empty, or both destructors would free the same array.
    EXPECT_EQ(arr.vt, VT_EMPTY);
    EXPECT_EQ(moved.vt, VT_ARRAY | VT_BSTR);
}

TEST(CComVariant, AssignmentReplacesAndReleasesTheOldValue)
{
    bool alive = false;
    auto* obj = new CCounted(&alive);
    CComVariant v(static_cast<IUnknown*>(static_cast<IFoo*>(obj)));
    // Drops the creation reference, so the variant holds the only one and the next assignment ends
    // the object's life.
    obj->Release();
    EXPECT_EQ(obj->Refs(), 1);
    v = u"text";
    EXPECT_FALSE(alive);
    EXPECT_EQ(v.vt, VT_BSTR);
    // The argument points into the value being replaced, so it must be copied before the old text
    // is freed.
    v = v.bstrVal; // its own text
    EXPECT_TRUE(v == CComVariant(u"text"));
    v = 3.0;
    EXPECT_EQ(v.vt, VT_R8);
    v = 4;
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 4);
}

TEST(CComVariant, AttachDetachAndCopyTo)
{
    VARIANT raw;
    VariantInit(&raw);
    raw.vt = VT_BSTR;
    raw.bstrVal = SysAllocString(u"owned");
    CComVariant v(7);
    // Attaching drops the 7 and takes over the text without copying it; raw is emptied so that the
    // text has one owner.
    ASSERT_EQ(v.Attach(&raw), S_OK);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_EQ(v.vt, VT_BSTR);

    BSTR copy = nullptr;
    // Makes a fresh BSTR for the caller to free, and v keeps its own.
    EXPECT_EQ(v.CopyTo(&copy), S_OK);
    EXPECT_EQ(Units(copy), u"owned");
    SysFreeString(copy);
    EXPECT_EQ(CComVariant(1).CopyTo(&copy), DISP_E_TYPEMISMATCH);

    VARIANT out;
    VariantInit(&out);
    // Hands the text over and leaves v empty, so v's destructor frees nothing and the clear of out
    // is the only one.
    ASSERT_EQ(v.Detach(&out), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(Units(out.bstrVal), u"owned");
    VariantClear(&out);
}

} // namespace

} // namespace variant_test
