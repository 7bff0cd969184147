// Helpers shared by the readers' tests: capture files in the test's home
// folder, BSTR paths and the capture-delay settings.
#pragma once

#include <tools/capturegen/CaptureGen.h>

#include <interfaces/TavexEventReaderLib.h>
#include <platform/com/Bstr.h>
#include <platform/com/Variant.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/Registry.h>

#include <QString>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tavex::eventreaders::testing {

inline QString WriteCapture(const QString& name, const capturegen::Bytes& bytes)
{
    const QString path = tavex::testing::Home() + u'/' + name;
    EXPECT_TRUE(capturegen::WriteBytes(path.toStdString(), bytes)) << path.toStdString();
    return path;
}

inline CComBSTR Bstr(const QString& text)
{
    return CComBSTR(CString(text));
}

inline constexpr LPCWSTR kFilterSettingsKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Filter";

// Creates the settings key (the readers only open it) and sets the values.
inline void SetFilterSettings(const std::vector<std::pair<LPCWSTR, DWORD>>& values)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kFilterSettingsKey), ERROR_SUCCESS);
    for (const auto& [name, value] : values)
        ASSERT_EQ(key.SetDWORDValue(name, value), ERROR_SUCCESS);
}

inline bool ReadFilterSetting(LPCWSTR name, DWORD* value)
{
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, kFilterSettingsKey, KEY_READ) == ERROR_SUCCESS &&
           key.QueryDWORDValue(name, *value) == ERROR_SUCCESS;
}

inline VARIANT TickVariant(DWORD tick)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = tick;
    return v;
}

inline VARIANT DateVariant(DATE date)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DATE;
    v.date = date;
    return v;
}

// The capture tick of an event's record, through its elapsed time.
inline LONGLONG ElapsedOf(ITavexEvent* event)
{
    VARIANT elapsed;
    VariantInit(&elapsed);
    EXPECT_EQ(event->GetTime(&elapsed, nullptr), S_OK);
    return elapsed.llVal;
}

} // namespace tavex::eventreaders::testing
