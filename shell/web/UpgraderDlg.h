// Help > Check for Upgrade > Settings: automatic checks on or off, the days
// between them and the question before a check, stored in the upgrade
// settings record. Tests: tests/test_upgrade_check.cpp.
#pragma once

#include <shell/web/TavexUpgrader.h>

#include <platform/win/ui/Dialog.h>

namespace TavexUpgradeChecking {

class CTavexUpgraderDlg : public CDialog
{
public:
    CTavexUpgraderDlg();
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const UpdaterSettings& GetSettings() const { return m_settings; }

private:
    void ShowFields();
    void FollowEnable();

    int m_enable = 1;
    int m_prompt = 1;
    int m_days = 0;
    UpdaterSettings m_settings;
};

} // namespace TavexUpgradeChecking

// Runs the dialog modally, the visible player paused meanwhile.
void ShowUpgradeSettings();
