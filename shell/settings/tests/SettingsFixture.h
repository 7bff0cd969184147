// A fresh registry and application profile per test, with message boxes
// recorded instead of shown.
#pragma once

#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <gtest/gtest.h>

#include <QStringList>

namespace tavex::settings_test {

// Gives each settings test an emptied registry, its own application profile and a message box
// handler that records the text and answers IDOK. ProgramKey reopens the one shared m_key, so
// after a call m_key stands for the last key asked for. W returns a pointer into its argument,
// which must stay alive and unchanged while the pointer is used.
inline const WCHAR* W(const QString& s)
{
    return reinterpret_cast<const WCHAR*>(s.utf16());
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::ResetRegistryForTesting();
        m_profile.SetRegistryKey(u"Plindorex", u"Tavex");
        AfxSetAppProfile(&m_profile);
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes << call.text;
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The recording handler captures this and appends to boxes, so it must be gone before the
        // fixture is destroyed.
        tavex::SetMessageBoxHandler(m_previous);
        AfxSetAppProfile(nullptr);
        tavex::ResetRegistryForTesting();
    }
    // The program key, opened (created) for reading and writing.
    HKEY ProgramKey(LPCWSTR sub = nullptr)
    {
        CString path = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager";
        if (sub)
            path += CString(u"\\") + sub;
        EXPECT_EQ(m_key.Create(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
        return m_key;
    }

    QStringList boxes;
    CWinAppProfile m_profile;
    CRegKey m_key;

private:
    tavex::MessageBoxHandler m_previous;
};

} // namespace tavex::settings_test
