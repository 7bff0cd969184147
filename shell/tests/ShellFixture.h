// What the shell's tests share: the built plug-ins registered for the
// test's home, recorded message boxes and tips, and screenshots.
#pragma once

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <utility/testing/RecordedTipDialog.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QWidget>

namespace tavex::shell_test {

// The machine store the build registers the plug-ins in, copied for the test.
inline void InstallPlugins()
{
    const QString machine = tavex::testing::Home() + QStringLiteral("/machine");
    QDir().mkpath(machine);
    QFile::remove(machine + QStringLiteral("/tavex-machine.json"));
    ASSERT_TRUE(QFile::copy(tavex::testing::BuildDir() + QStringLiteral("/shell/tavex-machine.json"),
                            machine + QStringLiteral("/tavex-machine.json")));
}

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::ResetRegistryForTesting();
        // Start-up would wait on the welcome dialog; its own tests show it.
        CRegKey settings;
        if (settings.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager") == ERROR_SUCCESS)
            settings.SetDWORDValue(u"ShowWelcomeDlg", 0);
        settings.Close();
        // A fresh home makes the upgrade check due; its own tests run it.
        CRegKey updater;
        if (updater.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Updater\\Manager") == ERROR_SUCCESS)
            updater.SetDWORDValue(u"AllowDateBasedCheck", 0);
        m_previousBoxes = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes << call.text;
            boxOwners.push_back(call.parent);
            return answer ? answer : tavex::DefaultMessageBoxAnswer(call.type);
        });
        SetTipDialogFactory(
            [this](QWidget*, UINT) { return std::make_unique<tavex::testing::RecordedTipDialog>(tips); });
    }
    void TearDown() override
    {
        SetTipDialogFactory(nullptr);
        tavex::SetMessageBoxHandler(m_previousBoxes);
        tavex::ResetRegistryForTesting();
    }
    void Shot(QWidget* widget, const QString& name)
    {
        QDir().mkpath(QStringLiteral(TAVEX_SHELL_SHOTS));
        if (widget)
            widget->grab().save(QStringLiteral(TAVEX_SHELL_SHOTS) + QStringLiteral("/") + name +
                                QStringLiteral(".png"));
    }

    QStringList boxes;
    std::vector<QWidget*> boxOwners;
    QStringList tips;
    int answer = 0;

private:
    tavex::MessageBoxHandler m_previousBoxes;
};

} // namespace tavex::shell_test
