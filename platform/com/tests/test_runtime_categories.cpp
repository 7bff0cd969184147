// The component categories manager over the classes registered in the store.
#include "RuntimeTestSupport.h"

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>
#include <platform/com/ComponentCategories.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tavex::com::testing;

namespace {

constexpr CATID kReaders = tavex::com::GuidLiteral("{4F19F86C-0ABB-421B-B5EE-D5CEFC67DCB8}");
constexpr CATID kEditable = tavex::com::GuidLiteral("{0A67B29C-431F-43A1-B904-45BE45754CDE}");
constexpr CATID kControls = tavex::com::GuidLiteral("{40FC6ED4-2438-11CF-A3DB-080036F12502}");
// The ids ascend from A to C, and the expected lists below follow that order, because comparing
// vectors also compares positions.
constexpr CLSID kA = tavex::com::GuidLiteral("{A0000000-0000-4000-8000-00000000000A}");
constexpr CLSID kB = tavex::com::GuidLiteral("{B0000000-0000-4000-8000-00000000000B}");
constexpr CLSID kC = tavex::com::GuidLiteral("{C0000000-0000-4000-8000-00000000000C}");

QString Text(REFGUID g)
{
    // A braced GUID takes 38 characters and a terminator, 39 in all, so StringFromGUID2 has room
    // in 40.
    OLECHAR text[40];
    StringFromGUID2(g, text, 40);
    return QString::fromUtf16(text);
}

// Builds CLSID\{class}\<list>\{category}, which is how a class declares a category. The list name
// chooses between implemented and required, and lowerCase changes just the category part, so a
// lookup that compared text exactly would miss that entry.
void Implement(REFCLSID clsid, REFCATID catid, const char* list = "Implemented Categories", bool lowerCase = false)
{
    QString category = Text(catid);
    if (lowerCase)
        category = category.toLower();
    CreateKey(HKEY_CLASSES_ROOT,
              QStringLiteral("CLSID\\%1\\%2\\%3").arg(Text(clsid), QString::fromLatin1(list), category));
}

CComPtr<ICatInformation> Manager()
{
    CComPtr<ICatInformation> manager;
    // EXPECT is used because the fatal ASSERT macros can't stand in a function that returns a
    // value. On failure the caller still gets whatever the pointer holds.
    EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatInformation,
                               reinterpret_cast<void**>(&manager)),
              S_OK);
    return manager;
}

// Asks for one id at a time, which is the case where a null count is accepted. The loop ends at
// the first answer other than S_OK and leaves the enumerator at its end, so a second Drain needs a
// Reset first.
std::vector<CLSID> Drain(IEnumGUID* e)
{
    std::vector<CLSID> out;
    GUID g;
    while (e->Next(1, &g, nullptr) == S_OK)
        out.push_back(g);
    return out;
}

// A count of -1 lifts a condition: for cImpl any class will do, for cReq the required categories
// are ignored. A cReq of 0 is different, since it says that the caller offers nothing and so drops
// classes that require something.
std::vector<CLSID> Classes(ULONG cImpl, const CATID* impl, ULONG cReq = static_cast<ULONG>(-1),
                           const CATID* req = nullptr)
{
    CComPtr<IEnumGUID> e;
    EXPECT_EQ(Manager()->EnumClassesOfCategories(cImpl, impl, cReq, req, &e), S_OK);
    return e ? Drain(e) : std::vector<CLSID>();
}

// Three classes cover the cases: A implements readers, B implements readers and editable, C
// implements controls and requires editable. The tests' expected lists are worked out from this
// table, so a change here has to be carried through to them.
class RuntimeCategories : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Implement(kA, kReaders);
        Implement(kB, kReaders, "Implemented Categories", true);
        Implement(kB, kEditable);
        Implement(kC, kControls);
        Implement(kC, kEditable, "Required Categories");
        // Two names that are not GUIDs, one in the place of a class and one in the place of a
        // category. Both have to be skipped without ending the enumeration.
        CreateKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\NotAGuid\\Implemented Categories\\") + Text(kReaders));
        CreateKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\%1\\Implemented Categories\\junk").arg(Text(kC)));
    }
};

} // namespace

TEST_F(RuntimeCategories, ClassesImplementingAnyOfTheCategories)
{
    struct Case {
        const char* what;
        std::vector<CATID> implemented;
        std::vector<CLSID> expected;
    };
    // Several categories are joined by "or": editable brings B and controls brings C. The default
    // cReq of -1 is in force, so C is listed although it requires editable.
    const Case cases[] = {
        {"readers, one written in lower case", {kReaders}, {kA, kB}},
        {"editable", {kEditable}, {kB}},
        {"either", {kEditable, kControls}, {kB, kC}},
        {"a category nobody has", {tavex::com::GuidLiteral("{00000000-0000-4000-8000-000000000099}")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Classes(static_cast<ULONG>(c.implemented.size()), c.implemented.data()), c.expected);
    }
    EXPECT_EQ(Classes(static_cast<ULONG>(-1), nullptr), (std::vector<CLSID>{kA, kB, kC}))
        << "any class, names that are not identifiers left out";
}

TEST_F(RuntimeCategories, RequiredCategoriesMustBeOffered)
{
    // C implements controls but requires editable. With nothing offered it drops out, and with
    // editable offered it comes back. A and B require nothing, so an offer of nothing is enough
    // for them.
    EXPECT_EQ(Classes(1, &kControls, 0, nullptr), std::vector<CLSID>{}) << "C requires a category not offered";
    EXPECT_EQ(Classes(1, &kControls, 1, &kEditable), std::vector<CLSID>{kC});
    EXPECT_EQ(Classes(1, &kReaders, 0, nullptr), (std::vector<CLSID>{kA, kB}));
}

TEST_F(RuntimeCategories, BadArgumentsAreRefused)
{
    CComPtr<ICatInformation> manager = Manager();
    CComPtr<IEnumGUID> e;
    // The calls fail in turn for a null result pointer, an implemented count of zero, a count of
    // two without an array, and a required count of one without an array.
    EXPECT_EQ(manager->EnumClassesOfCategories(1, &kReaders, 0, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(manager->EnumClassesOfCategories(0, &kReaders, 0, nullptr, &e), E_INVALIDARG);
    EXPECT_EQ(manager->EnumClassesOfCategories(2, nullptr, 0, nullptr, &e), E_INVALIDARG);
    EXPECT_EQ(manager->EnumClassesOfCategories(1, &kReaders, 1, nullptr, &e), E_INVALIDARG);
    // One check after the three refusals that were given e: none of them left an enumerator in it.
    EXPECT_FALSE(e);
}

TEST_F(RuntimeCategories, EnumeratorWalksASnapshot)
{
    CComPtr<IEnumGUID> e;
    ASSERT_EQ(Manager()->EnumClassesOfCategories(static_cast<ULONG>(-1), nullptr, static_cast<ULONG>(-1), nullptr, &e),
              S_OK);
    // Classes registered afterwards do not appear in it.
    Implement(tavex::com::GuidLiteral("{D0000000-0000-4000-8000-00000000000D}"), kReaders);

    // The snapshot holds A, B and C. The first successful Next takes A and B, and the second finds
    // just C, so it answers S_FALSE with a count of 1 and two[0] is the one entry to look at.
    GUID two[2];
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(2, two, nullptr), E_INVALIDARG) << "more than one needs a count";
    ASSERT_EQ(e->Next(2, two, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(two[0], kA);
    // Has to be cloned here, between the two reads, so that the copy starts at C while the
    // original moves on to the end.
    CComPtr<IEnumGUID> clone;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(e->Next(2, two, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(two[0], kC);
    EXPECT_EQ(Drain(clone), std::vector<CLSID>{kC}) << "the clone goes on from where it was made";
    EXPECT_EQ(e->Reset(), S_OK);
    // From the start, skipping 2 leaves C ahead. Skipping 5 more runs out after one, which gives
    // S_FALSE and leaves the position at the end, so nothing is left to drain.
    EXPECT_EQ(e->Skip(2), S_OK);
    EXPECT_EQ(e->Skip(5), S_FALSE);
    EXPECT_EQ(Drain(e), std::vector<CLSID>{});
}
