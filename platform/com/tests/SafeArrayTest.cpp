/*
 * Exercises the SAFEARRAY functions: creation, bounds, element access, locking, deep copying,
 * two-step allocation and resizing. Where an array sits in an ArrayPtr, its deleter expects
 * SafeArrayDestroy to succeed, so a lock left behind fails the test at the end of the scope. The
 * tests call the API but also look straight into pvData and rgsabound, which pins the memory
 * layout along with the results. For texts and interfaces they follow one ownership rule: putting
 * and getting make copies or add references, and the array frees what it holds.
 */
#include <platform/com/SafeArray.h>

#include "FakeObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

using comtest::CCounted;
using comtest::IFoo;

// Takes the length from the BSTR's prefix in whole 16-bit units, so embedded zeros are kept and an
// odd last byte is left out.
std::u16string Units(BSTR b)
{
    return std::u16string(b, SysStringLen(b));
}

// A destroyer that checks the array was unlocked and freed.
struct ArrayDeleter {
    void operator()(SAFEARRAY* psa) const { EXPECT_EQ(SafeArrayDestroy(psa), S_OK); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

TEST(SafeArray, VectorDescriptorReadsAsTheOriginal)
{
    ArrayPtr psa(SafeArrayCreateVector(VT_R8, 3, 4));
    ASSERT_TRUE(psa);
    EXPECT_EQ(psa->cDims, 1);
    EXPECT_EQ(psa->cbElements, 8u);
    EXPECT_EQ(psa->cLocks, 0u);
    EXPECT_EQ(psa->rgsabound[0].cElements, 4u);
    EXPECT_EQ(psa->rgsabound[0].lLbound, 3);
    EXPECT_NE(psa->pvData, nullptr);
    EXPECT_TRUE(psa->fFeatures & FADF_HAVEVARTYPE);

    EXPECT_EQ(SafeArrayGetDim(psa.get()), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(psa.get()), 8u);
    LONG lo = 0, hi = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa.get(), 1, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa.get(), 1, &hi), S_OK);
    EXPECT_EQ(lo, 3);
    // The upper bound is inclusive: 3 + 4 - 1 = 6.
    EXPECT_EQ(hi, 6);
    // Dimensions are numbered from 1, so 0 is refused, and so is 2 on a vector.
    EXPECT_EQ(SafeArrayGetLBound(psa.get(), 0, &lo), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(psa.get(), 2, &hi), DISP_E_BADINDEX);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(psa.get(), &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);

    ArrayPtr empty(SafeArrayCreateVector(VT_I4, 0, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(SafeArrayGetUBound(empty.get(), 1, &hi), S_OK);
    EXPECT_EQ(hi, -1) << "an empty array ends one before its lower bound";
}

TEST(SafeArray, ElementSizesOfEachType)
{
    // Text and interface cells hold pointers, so their size follows the platform's pointer width;
    // sizeof keeps the table right for both 32 and 64 bits.
    const std::pair<VARTYPE, ULONG> types[] = {
        {VT_UI1, 1},
        {VT_I2, 2},
        {VT_BOOL, 2},
        {VT_I4, 4},
        {VT_UI4, 4},
        {VT_R4, 4},
        {VT_I8, 8},
        {VT_UI8, 8},
        {VT_R8, 8},
        {VT_DATE, 8},
        {VT_BSTR, sizeof(BSTR)},
        {VT_UNKNOWN, sizeof(void*)},
        {VT_VARIANT, sizeof(VARIANT)},
    };
    for (const auto& [vt, size] : types) {
        ArrayPtr psa(SafeArrayCreateVector(vt, 0, 2));
        ASSERT_TRUE(psa) << vt;
        EXPECT_EQ(SafeArrayGetElemsize(psa.get()), size) << vt;
        VARTYPE back = VT_EMPTY;
        EXPECT_EQ(SafeArrayGetVartype(psa.get(), &back), S_OK);
        EXPECT_EQ(back, vt);
    }
}

TEST(SafeArray, CreationRefusesWhatItCannotHold)
{
    SAFEARRAYBOUND bound{1, 0};
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_NULL, 1, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
    // The counts multiply to nearly 2^64, and cells of eight bytes push the size past 64 bits.
    // Arithmetic that wrapped round would allocate a small block for a huge array.
    SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_R8, 2, huge), nullptr) << "an element count that overflows is refused";
}

TEST(SafeArray, IndexesOutsideTheBoundsAreRefused)
{
    ArrayPtr psa(SafeArrayCreateVector(VT_I4, -2, 3)); // -2..0
    for (LONG i : {-2, -1, 0}) {
        LONG value = i * 10;
        EXPECT_EQ(SafeArrayPutElement(psa.get(), &i, &value), S_OK);
    }
    // The extremes test the offset arithmetic: the largest LONG minus the lower bound -2 does not
    // fit a LONG, so a plain signed subtraction could wrap to a wrong offset.
    for (LONG i : {-3, 1, std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min()}) {
        LONG value = 0;
        EXPECT_EQ(SafeArrayPutElement(psa.get(), &i, &value), DISP_E_BADINDEX) << i;
        EXPECT_EQ(SafeArrayGetElement(psa.get(), &i, &value), DISP_E_BADINDEX) << i;
        void* p = nullptr;
        EXPECT_EQ(SafeArrayPtrOfIndex(psa.get(), &i, &p), DISP_E_BADINDEX) << i;
    }
    LONG i = -1;
    LONG value = 0;
    ASSERT_EQ(SafeArrayGetElement(psa.get(), &i, &value), S_OK);
    EXPECT_EQ(value, -10);
    // The offset is the index less the lower bound: -1 - (-2) = 1.
    EXPECT_EQ(static_cast<LONG*>(psa->pvData)[1], -10) << "index -1 is the second cell";
}

TEST(SafeArray, FirstIndexVariesFastestInMemory)
{
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 10}}; // first dimension 1..2, second 10..12
    ArrayPtr psa(SafeArrayCreate(VT_I4, 2, bounds));
    ASSERT_TRUE(psa);
    // Creation takes the bounds first dimension first but the descriptor stores them reversed, so
    // the three cells of 10..12 come at position 0. The API's dimension numbers still follow the
    // creation order.
    EXPECT_EQ(psa->rgsabound[0].cElements, 3u) << "rgsabound holds the last dimension first";
    EXPECT_EQ(psa->rgsabound[1].lLbound, 1);
    LONG lo = 0;
    SafeArrayGetLBound(psa.get(), 2, &lo);
    EXPECT_EQ(lo, 10);

    LONG idx[2] = {2, 11};
    LONG value = 99;
    ASSERT_EQ(SafeArrayPutElement(psa.get(), idx, &value), S_OK);
    // Index {2, 11} lies at (2 - 1) + (11 - 10) * 2 = 3, where 2 is the length of the first
    // dimension.
    EXPECT_EQ(static_cast<LONG*>(psa->pvData)[1 + 1 * 2], 99);
    // The same numbers in reverse order: 11 is outside 1..2, so a swapped index is refused and
    // does not land in another cell.
    LONG wrong[2] = {11, 2};
    EXPECT_EQ(SafeArrayPutElement(psa.get(), wrong, &value), DISP_E_BADINDEX);
}

TEST(SafeArray, LockingCountsAndBlocksDestruction)
{
    // Held as a raw pointer because the test itself destroys the array, first in vain and then for
    // good.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, 8);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    EXPECT_EQ(data, psa->pvData);
    ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    EXPECT_EQ(psa->cLocks, 2u);
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    SAFEARRAYBOUND bigger{16, 0};
    EXPECT_EQ(SafeArrayRedim(psa, &bigger), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    // Locks nest: one of the two is still held, so the array cannot be destroyed yet. The refused
    // calls before this left it intact.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    // The count is already 0 here, and it must not drop below that, or the following destroy would
    // find the array locked.
    EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED) << "more unlocks than locks";
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, BstrElementsAreCopiedInAndOut)
{
    ArrayPtr psa(SafeArrayCreateVector(VT_BSTR, 0, 2));
    EXPECT_TRUE(psa->fFeatures & FADF_BSTR);
    // Three bytes are one and a half characters, so a copy that counted characters would come out
    // shorter and fail the length checks below.
    BSTR mine = SysAllocStringByteLen("odd", 3);
    LONG i = 0;
    // A BSTR is passed as itself, not by address as the LONG values are; getting an element does
    // take the address of a BSTR.
    ASSERT_EQ(SafeArrayPutElement(psa.get(), &i, mine), S_OK);
    BSTR stored = static_cast<BSTR*>(psa->pvData)[0];
    EXPECT_NE(stored, mine) << "the array keeps its own copy";
    EXPECT_EQ(SysStringByteLen(stored), 3u);
    SysFreeString(mine);

    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(psa.get(), &i, &out), S_OK);
    EXPECT_NE(out, stored);
    EXPECT_EQ(SysStringByteLen(out), 3u);
    SysFreeString(out);

    // Replacing frees the old element; putting the stored text back is safe.
    BSTR next = SysAllocString(u"next");
    SafeArrayPutElement(psa.get(), &i, next);
    SysFreeString(next);
    // Here the source is the very cell being replaced, so the new copy has to be made before the
    // old text is freed.
    SafeArrayPutElement(psa.get(), &i, static_cast<BSTR*>(psa->pvData)[0]);
    EXPECT_EQ(Units(static_cast<BSTR*>(psa->pvData)[0]), u"next");

    LONG unset = 1;
    ASSERT_EQ(SafeArrayGetElement(psa.get(), &unset, &out), S_OK);
    EXPECT_EQ(out, nullptr) << "new BSTR cells are null";
}

TEST(SafeArray, VariantAndInterfaceElementsOwnTheirValues)
{
    bool alive = false;
    auto* obj = new CCounted(&alive);
    {
        ArrayPtr units(SafeArrayCreateVector(VT_UNKNOWN, 0, 1));
        LONG i = 0;
        ASSERT_EQ(SafeArrayPutElement(units.get(), &i, static_cast<IUnknown*>(static_cast<IFoo*>(obj))), S_OK);
        // The creation reference plus the one held by the array cell.
        EXPECT_EQ(obj->Refs(), 2);
        IUnknown* out = nullptr;
        ASSERT_EQ(SafeArrayGetElement(units.get(), &i, &out), S_OK);
        EXPECT_EQ(obj->Refs(), 3);
        // Gives back the reference that getting the element added, so the count is 2 again before
        // the variant array takes its own.
        out->Release();

        ArrayPtr variants(SafeArrayCreateVector(VT_VARIANT, 0, 1));
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_UNKNOWN;
        // Borrows the pointer without adding a reference, which is why v is not cleared: clearing
        // it would release a reference it never took.
        v.punkVal = static_cast<IFoo*>(obj);
        ASSERT_EQ(SafeArrayPutElement(variants.get(), &i, &v), S_OK);
        EXPECT_EQ(obj->Refs(), 3);
    }
    EXPECT_EQ(obj->Refs(), 1) << "destroying the arrays released their references";
    obj->Release();
    EXPECT_FALSE(alive);
}

TEST(SafeArray, CopyIsDeepAndKeepsTypeAndBounds)
{
    SAFEARRAYBOUND bounds[2] = {{2, 5}, {2, -1}};
    ArrayPtr psa(SafeArrayCreate(VT_BSTR, 2, bounds));
    // The bounds are 5..6 and -1..0, so this is the last of the four cells; the other three stay
    // null and are copied as such.
    LONG idx[2] = {6, 0};
    BSTR text = SysAllocString(u"cell");
    SafeArrayPutElement(psa.get(), idx, text);
    SysFreeString(text);

    SAFEARRAY* raw = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa.get(), &raw), S_OK);
    ArrayPtr copy(raw);
    EXPECT_EQ(copy->cDims, 2);
    EXPECT_EQ(std::memcmp(copy->rgsabound, psa->rgsabound, 2 * sizeof(SAFEARRAYBOUND)), 0);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(copy.get(), &vt), S_OK);
    EXPECT_EQ(vt, VT_BSTR);
    BSTR* original = nullptr;
    BSTR* copied = nullptr;
    SafeArrayPtrOfIndex(psa.get(), idx, reinterpret_cast<void**>(&original));
    SafeArrayPtrOfIndex(copy.get(), idx, reinterpret_cast<void**>(&copied));
    // The two cells hold different pointers to equal text. Had the copy shared the pointer,
    // destroying both arrays would free it twice.
    EXPECT_NE(*original, *copied);
    EXPECT_EQ(Units(*copied), u"cell");

    // The variable raw still names the array that copy owns, so overwriting it with null leaks
    // nothing.
    EXPECT_EQ(SafeArrayCopy(nullptr, &raw), S_OK);
    EXPECT_EQ(raw, nullptr);
}

TEST(SafeArray, TwoStepCreationWithTheFeatureFlags)
{
    SAFEARRAY* psa = nullptr;
    ASSERT_EQ(SafeArrayAllocDescriptorEx(VT_BSTR, 1, &psa), S_OK);
    EXPECT_EQ(psa->cbElements, sizeof(BSTR));
    EXPECT_TRUE(psa->fFeatures & FADF_BSTR);
    // The bounds must be in place before SafeArrayAllocData, which works out the block's size from
    // them and cbElements.
    psa->rgsabound[0].cElements = 2;
    psa->rgsabound[0].lLbound = 0;
    ASSERT_EQ(SafeArrayAllocData(psa), S_OK);
    // Cell 0 is left null, so destroying the array also has to cope with an unset text.
    static_cast<BSTR*>(psa->pvData)[1] = SysAllocString(u"given"); // owned by the array now
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

    // A plain descriptor knows its type only by its feature flags.
    ASSERT_EQ(SafeArrayAllocDescriptor(1, &psa), S_OK);
    // The plain call is not told a type, so the element size has to be given by hand before the
    // data is allocated.
    psa->cbElements = sizeof(VARIANT);
    psa->fFeatures = FADF_VARIANT;
    psa->rgsabound[0] = {1, 0};
    ASSERT_EQ(SafeArrayAllocData(psa), S_OK);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_VARIANT);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

    EXPECT_EQ(SafeArrayAllocDescriptor(0, &psa), E_INVALIDARG);
    EXPECT_EQ(SafeArrayAllocDescriptorEx(VT_NULL, 1, &psa), E_INVALIDARG);
}

TEST(SafeArray, RedimChangesTheLastDimensionKeepingTheRest)
{
    ArrayPtr psa(SafeArrayCreateVector(VT_BSTR, 1, 3));
    for (LONG i = 1; i <= 3; ++i) {
        // The cells 1, 2 and 3 get "b", "c" and "d".
        BSTR b = SysAllocString(std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str());
        SafeArrayPutElement(psa.get(), &i, b);
        SysFreeString(b);
    }
    // Two elements from lower bound 1, giving 1..2. The bound replaces the whole last dimension,
    // so its lower bound has to be repeated.
    SAFEARRAYBOUND smaller{2, 1};
    ASSERT_EQ(SafeArrayRedim(psa.get(), &smaller), S_OK); // frees the third text
    LONG hi = 0;
    SafeArrayGetUBound(psa.get(), 1, &hi);
    EXPECT_EQ(hi, 2);
    SAFEARRAYBOUND larger{5, 1};
    ASSERT_EQ(SafeArrayRedim(psa.get(), &larger), S_OK);
    // Read only after both resizes, because a resize may move the data block.
    BSTR* cells = static_cast<BSTR*>(psa->pvData);
    EXPECT_EQ(Units(cells[0]), u"b");
    EXPECT_EQ(Units(cells[1]), u"c");
    // The third text was dropped when the array shrank, and growing again must give a null cell,
    // not the old pointer.
    EXPECT_EQ(cells[2], nullptr);
    EXPECT_EQ(cells[4], nullptr);
}

} // namespace
