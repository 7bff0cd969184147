// Finding and loading in-process servers: what the runtime answers for
// classes whose registration or library is missing or broken.
#include "RuntimeTestSupport.h"

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>
#include <platform/com/ComponentCategories.h>
#include <platform/testing/TestEnvironment.h>

#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tavex::com::testing;

namespace {

constexpr CLSID kClass = tavex::com::GuidLiteral("{E0000000-0000-4000-8000-00000000000E}");
// Spells out the same GUID as kClass. The two must change together, or Create would look for a
// class whose key the tests don't write.
const QString kServerKey = QStringLiteral("CLSID\\{E0000000-0000-4000-8000-00000000000E}\\InprocServer32");

HRESULT Create(void** ppv)
{
    return CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, ppv);
}

// A library every test process has loaded, which exports nothing of a server.
QString LibraryWithoutServerExports()
{
    // dladdr finds the file that contains a given address, here the Qt library with qVersion. It
    // is a real library that loads, so a failure with it comes from the missing exports and not
    // from loading.
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&qVersion), &info);
    return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

TEST(RuntimeLoader, ClassesWithoutAUsableServerFail)
{
    const QString textFile = tavex::testing::Home() + QStringLiteral("/text.so");
    QFile text(textFile);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library");
    // Closed before the cases run, so the text is on disk when the loader opens the file.
    text.close();
    struct Case {
        const char* what;
        QString serverPath; // null: no InprocServer32 key at all
        HRESULT expected;
    };
    const Case cases[] = {
        {"no registration", QString(), REGDB_E_CLASSNOTREG},
        {"empty server path", QStringLiteral(""), REGDB_E_CLASSNOTREG},
        {"missing file", tavex::testing::Home() + QStringLiteral("/missing.so"), CO_E_DLLNOTFOUND},
        {"not a library", textFile, CO_E_DLLNOTFOUND},
        {"relative path", QStringLiteral("libsomething.so"), CO_E_DLLNOTFOUND},
        {"library without the exports", LibraryWithoutServerExports(), CO_E_ERRORINDLL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case registered. The result is ignored, as there may be no key
        // to delete.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID");
        // A null string writes no key, while an empty one writes the key with an empty path. Both
        // end in REGDB_E_CLASSNOTREG, but they get there through different registry contents.
        if (!c.serverPath.isNull())
            CreateKey(HKEY_CLASSES_ROOT, kServerKey, c.serverPath);
        // Points at itself just to be non-null, so the null check below proves that the failing
        // call cleared it.
        void* object = &object;
        EXPECT_EQ(Create(&object), c.expected);
        EXPECT_EQ(object, nullptr);
    }
}

TEST(RuntimeLoader, OnlyInProcessServersExist)
{
    // The built-in class needs no registration, so this refusal comes from the requested context
    // alone.
    void* object = &object;
    EXPECT_EQ(
        CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_LOCAL_SERVER, IID_ICatInformation, &object),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    // CLSCTX_ALL includes in-process servers, so here it is the null result pointer that is
    // refused.
    EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, IID_ICatInformation, nullptr),
              E_POINTER);
}

TEST(RuntimeLoader, CategoriesManagerIsBuiltIn)
{
    CComPtr<IClassFactory> factory;
    // Takes the two steps of CoCreateInstance separately, which gives the test the factory itself
    // to try aggregation on.
    ASSERT_EQ(CoGetClassObject(CLSID_StdComponentCategoriesMgr, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    CComPtr<ICatInformation> manager;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ICatInformation, reinterpret_cast<void**>(&manager)), S_OK);
    void* object = &object;
    // A non-null outer object asks for aggregation, and any live object will do for that, so the
    // manager itself is passed.
    EXPECT_EQ(factory->CreateInstance(manager, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(manager->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

TEST(RuntimeLoader, BadLibraryIsReportedByPath)
{
    const QString missing = tavex::testing::Home() + QStringLiteral("/gone.so");
    HRESULT hr = S_OK;
    EXPECT_EQ(tavex::com::LoadInprocServer(missing, &hr), nullptr);
    EXPECT_EQ(hr, CO_E_DLLNOTFOUND);
    // Reset so that the second code can't be one left over from the first call.
    hr = S_OK;
    EXPECT_EQ(tavex::com::LoadInprocServer(LibraryWithoutServerExports(), &hr), nullptr);
    EXPECT_EQ(hr, CO_E_ERRORINDLL);
}
