// Registration scripts applied to the registry store, and type library
// registration.
#include "RuntimeTestSupport.h"

#include <platform/com/ComErrors.h>
#include <platform/com/Registrar.h>
#include <platform/com/TypeLibrary.h>

#include <gtest/gtest.h>

using namespace tavex::com::testing;

namespace {

// A fresh registrar for each call keeps the replacements of one script from reaching the next.
// They have to be added before StringRegister, which needs them to resolve the %NAME% parts.
HRESULT Register(const char16_t* script, std::initializer_list<std::pair<LPCOLESTR, LPCOLESTR>> replacements = {})
{
    CRegObject registrar;
    for (const auto& [name, value] : replacements)
        registrar.AddReplacement(name, value);
    return registrar.StringRegister(script);
}

// Takes replacements too, because the same script text is read again and its %NAME% parts must
// still resolve. Their values need not match those used for registering: the tests pass an empty
// module path and the keys still go.
HRESULT Unregister(const char16_t* script, std::initializer_list<std::pair<LPCOLESTR, LPCOLESTR>> replacements = {})
{
    CRegObject registrar;
    for (const auto& [name, value] : replacements)
        registrar.AddReplacement(name, value);
    return registrar.StringUnregister(script);
}

// Holds the three kinds of key side by side: NoRemove stays at unregistration, ForceRemove is
// deleted whole both before writing and at unregistration, and a plain key goes if nothing else is
// left in it. A doubled quote inside quoted text stands for one quote, and a d value may be
// decimal or hexadecimal with 0x.
constexpr char16_t kServerScript[] = uR"(HKCR
{
    NoRemove CLSID
    {
        ForceRemove {00000000-1111-2222-3333-444444444444} = s 'Sample ''Quoted'' Class'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
                val Count = d '0x10'
            }
            'Implemented Categories'
            {
                {AAAAAAAA-0000-0000-0000-000000000001}
            }
        }
    }
}
HKLM
{
    Software
    {
        'Sample Vendor'
        {
            val Level = d '42'
        }
    }
}
)";

// Must name the same class as the script above, since the tests find the script's work through it.
constexpr auto kClassKey = u"CLSID\\{00000000-1111-2222-3333-444444444444}";

} // namespace

TEST(RuntimeRegistrar, RegisterWritesKeysValuesAndReplacements)
{
    // The path is full of script syntax: quotes, braces and percent signs. It has to arrive in the
    // registry unchanged. The replacement is given as "module" while the script says %MODULE%, so
    // the match also has to ignore case.
    const char16_t* module = u"/opt/odd 'name' {dir}/%lib%.so";
    ASSERT_EQ(Register(kServerScript, {{u"module", module}}), S_OK);
    const QString cls = QString::fromUtf16(kClassKey);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, cls), QStringLiteral("Sample 'Quoted' Class"));
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, cls + QStringLiteral("\\InprocServer32")), QString::fromUtf16(module))
        << "a replacement's text is never read as script";
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, cls + QStringLiteral("\\InprocServer32"), u"ThreadingModel"),
              QStringLiteral("Apartment"));
    CRegKey server;
    ASSERT_EQ(server.Open(HKEY_CLASSES_ROOT, W(cls + QStringLiteral("\\InprocServer32")), KEY_READ), ERROR_SUCCESS);
    // The script writes '0x10', which is 16 in decimal. The same variable later receives Level,
    // where 42 replaces the 16.
    DWORD count = 0;
    ASSERT_EQ(server.QueryDWORDValue(u"Count", count), ERROR_SUCCESS);
    EXPECT_EQ(count, 16u);
    EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, cls + QStringLiteral("\\Implemented Categories")),
              QStringList{QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}")});
    CRegKey vendor;
    ASSERT_EQ(vendor.Open(HKEY_LOCAL_MACHINE, u"Software\\Sample Vendor", KEY_READ), ERROR_SUCCESS);
    ASSERT_EQ(vendor.QueryDWORDValue(u"Level", count), ERROR_SUCCESS);
    EXPECT_EQ(count, 42u);
}

TEST(RuntimeRegistrar, ForceRemoveReplacesTheKeyWhole)
{
    const QString cls = QString::fromUtf16(kClassKey);
    // Planted before registration inside the key that the script marks ForceRemove, as if an
    // earlier install had left it there.
    CreateKey(HKEY_CLASSES_ROOT, cls + QStringLiteral("\\Stale"), QStringLiteral("old"));
    ASSERT_EQ(Register(kServerScript, {{u"MODULE", u"/lib/a.so"}}), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, cls + QStringLiteral("\\Stale")));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, cls + QStringLiteral("\\InprocServer32")));
}

TEST(RuntimeRegistrar, UnregisterRemovesOnlyWhatTheScriptOwns)
{
    // Two keys the script doesn't mention: a neighbour inside the NoRemove key, and a child inside
    // a plain key that the script also writes to. Both must outlive the unregistration.
    CreateKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{99999999-0000-0000-0000-000000000000}"), QStringLiteral("x"));
    CreateKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Sample Vendor\\Other Product"));
    ASSERT_EQ(Register(kServerScript, {{u"MODULE", u"/lib/a.so"}}), S_OK);
    // Something of another server inside the force-removed key goes with it.
    CreateKey(HKEY_CLASSES_ROOT, QString::fromUtf16(kClassKey) + QStringLiteral("\\Added Later"));

    ASSERT_EQ(Unregister(kServerScript, {{u"MODULE", u""}}), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, QString::fromUtf16(kClassKey)));
    EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, QStringLiteral("CLSID")),
              QStringList{QStringLiteral("{99999999-0000-0000-0000-000000000000}")})
        << "NoRemove keeps the key and what others put in it";
    // The plain key keeps its foreign sub-key and loses the script's value.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Sample Vendor\\Other Product")));
    // The key is still there because of its foreign child, so it can be opened. What must be gone
    // is the Level value that the script put in it.
    CRegKey vendor;
    ASSERT_EQ(vendor.Open(HKEY_LOCAL_MACHINE, u"Software\\Sample Vendor", KEY_READ), ERROR_SUCCESS);
    DWORD level = 0;
    EXPECT_NE(vendor.QueryDWORDValue(u"Level", level), ERROR_SUCCESS);

    // Keys that are gone are passed over.
    EXPECT_EQ(Unregister(kServerScript, {{u"MODULE", u""}}), S_OK);
}

TEST(RuntimeRegistrar, PlainKeysLeftEmptyAreRemoved)
{
    // The counterpart of the vendor key above: nothing foreign is put into 'Only Mine', so once
    // its value is removed it is empty and goes as well.
    constexpr char16_t script[] = u"HKCU { Software { 'Only Mine' { val A = s 'a' } } }";
    ASSERT_EQ(Register(script), S_OK);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, QStringLiteral("Software\\Only Mine"), u"A"), QStringLiteral("a"));
    ASSERT_EQ(Unregister(script), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Only Mine")));
}

TEST(RuntimeRegistrar, DeleteRemovesAKeyWhenRegistering)
{
    // The child makes sure that Delete takes a whole tree and not just an empty key.
    CreateKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Old Name\\Child"));
    // Delete takes one name and no body, so 'New Name' starts a key of its own within the same
    // braces.
    ASSERT_EQ(Register(u"HKCU { NoRemove Software { Delete 'Old Name' 'New Name' = s 'n' } }"), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Old Name")));
    EXPECT_EQ(Text(HKEY_CURRENT_USER, QStringLiteral("Software\\New Name")), QStringLiteral("n"));
}

TEST(RuntimeRegistrar, ScriptsThatDoNotReadChangeNothing)
{
    // All but the unknown root and the name with a backslash would create Software\Canary if they
    // were carried out as far as they make sense. In the first one the Canary key is complete
    // before the missing brace matters, so an error at the very end must still leave no key
    // behind.
    const char16_t* scripts[] = {
        u"HKCU { Software { Canary = s 'x' }",               // unbalanced
        u"HKXX { Canary }",                                  // unknown root
        u"HKCU { Software { Canary = b '00ff' } }",          // unsupported type
        u"HKCU { Software { Canary = s 'unterminated } }",   // open text
        u"HKCU { Software { Canary { val N = d 'ten' } } }", // not a number
        u"HKCU { Software { Canary = s '%NOTGIVEN%' } }",    // no such replacement
        u"HKCU { Software { Canary = s '50% off' } }",       // lone percent sign
        u"HKCU { Software { 'Can\\ary' } }",                 // a path, not a name
        u"HKCU { Software { Canary { val = s 'x' } } }",     // value without a name
    };
    for (const char16_t* script : scripts) {
        SCOPED_TRACE(QString::fromUtf16(script).toStdString());
        EXPECT_EQ(Register(script), DISP_E_EXCEPTION);
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Canary")));
    }
    // Two percent signs stand for one, which is how a script writes what the '50% off' case above
    // gets wrong.
    EXPECT_EQ(Register(u"HKCU { Software { Canary = s '100%% sure' } }"), S_OK);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, QStringLiteral("Software\\Canary")), QStringLiteral("100% sure"));
}

TEST(RuntimeRegistrar, FailedRegistrationIsTakenBack)
{
    // The script reads well, so it fails while it is being carried out: a registry key name may
    // have 255 characters at most and this one has 300. First is named before it and has to be
    // removed again when the long name fails.
    const QString tooLong(300, u'k');
    const QString script = QStringLiteral("HKCU { Software { First { val A = s 'a' } '%1' } }").arg(tooLong);
    // Just a failure is asked for, as the code depends on how the registry reports the name. The
    // pointer from utf16() is good for as long as script lives.
    EXPECT_TRUE(FAILED(Register(reinterpret_cast<const char16_t*>(script.utf16()))));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\First")));
}

TEST(RuntimeTypeLibrary, RegistrationNamesTheFileAndHelpFolder)
{
    constexpr GUID libid = tavex::com::GuidLiteral("{12345678-0000-4000-8000-ABCDEF012345}");
    // Numbers in the registry path are hexadecimal without a prefix: minor version 10 becomes "a",
    // giving 1.a, and language 1033 becomes 409, since 4 * 256 + 9 = 1033.
    const tavex::com::TypeLibraryInfo info{libid, 1, 10, 1033, u"Sample 1.10 Type Library"};
    ASSERT_EQ(tavex::com::RegisterTypeLibrary(info, u"/lib/sample.so", u"/lib"), S_OK);
    const QString version = QStringLiteral("TypeLib\\{12345678-0000-4000-8000-ABCDEF012345}\\1.a");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, version), QStringLiteral("Sample 1.10 Type Library"));
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, version + QStringLiteral("\\409\\win64")), QStringLiteral("/lib/sample.so"));
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, version + QStringLiteral("\\FLAGS")), QStringLiteral("0"));
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, version + QStringLiteral("\\HELPDIR")), QStringLiteral("/lib"));

    // Another version of the same library stays when this one goes.
    const tavex::com::TypeLibraryInfo older{libid, 1, 0, 1033, u"Sample 1.0"};
    ASSERT_EQ(tavex::com::RegisterTypeLibrary(older, u"/lib/old.so", u"/lib"), S_OK);
    // Removes version 1.a alone, because 1.0 still stands under the library's key. Removing 1.0
    // next leaves the library key empty, so that goes too, while TypeLib itself stays. A further
    // attempt finds nothing and fails, unlike a script's unregistration, which passes over missing
    // keys.
    EXPECT_EQ(UnRegisterTypeLib(libid, 1, 10, 1033, SYS_WIN64), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, version));
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, QStringLiteral("TypeLib\\{12345678-0000-4000-8000-ABCDEF012345}\\1.0")),
              QStringLiteral("Sample 1.0"));
    EXPECT_EQ(UnRegisterTypeLib(libid, 1, 0, 1033, SYS_WIN64), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, QStringLiteral("TypeLib\\{12345678-0000-4000-8000-ABCDEF012345}")));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, QStringLiteral("TypeLib")));
    EXPECT_EQ(UnRegisterTypeLib(libid, 1, 0, 1033, SYS_WIN64), TYPE_E_REGISTRYACCESS);
}
