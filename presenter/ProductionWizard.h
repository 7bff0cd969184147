// The production wizard: the storyboards to produce (when the run was not
// given its own), the encoding preset, the output size, and the destination
// with the names and the post-production options; the pages edit the
// application's settings. Tests: tests/production/test_production_wizard.cpp.
#pragma once

#include <controls/QVXButton.h>

#include <platform/win/ui/PropertySheet.h>

#include <functional>
#include <vector>

class CManagerProject;
class CManagerSettings;
class QWidget;

class CProductionWizardChooseStoryboard : public CPropertyPage
{
public:
    explicit CProductionWizardChooseStoryboard(CManagerProject* project);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Valid after Finish: the checked storyboards in list order.
    std::vector<int> m_arrChosen;

private:
    void UpdateButtons();
    CManagerProject* m_project;
};

class CProductionWizardSetupPage : public CPropertyPage
{
public:
    CProductionWizardSetupPage(CManagerSettings* settings, int sourceBitDepth);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyChoice();
    CManagerSettings* m_settings;
    int m_nSourceBitDepth;
};

class CProductionWizardSizePage : public CPropertyPage
{
public:
    explicit CProductionWizardSizePage(CManagerSettings* settings);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Stores the size; false (with 302 or 303) for a bad custom size.
    bool SaveSize();

    // "Background Color...": the colour dialog on the stored colour.
    void OnBackgroundColor();

private:
    void ShowMode(int mode);
    void ShowBackground();
    CManagerSettings* m_settings;
};

class CProductionWizardFinishPage : public CPropertyPage
{
public:
    CProductionWizardFinishPage(CManagerSettings* settings, CManagerProject* project,
                                CProductionWizardChooseStoryboard* choosePage);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateButtons();
    void LayOutTransitionOption();
    CManagerSettings* m_settings;
    CManagerProject* m_project;
    CProductionWizardChooseStoryboard* m_choosePage;
    QVXCtrl::QVXIconButton m_browse;
    BOOL m_bDisableTransitions = FALSE;
};

// Runs the wizard over the settings; true on Finish, with the chosen
// storyboards when it offered the choice.
bool RunProductionWizard(QWidget* parent, CManagerSettings& settings, bool chooseStoryboards, int sourceBitDepth,
                         std::vector<int>& chosen);

namespace tavex::presenter {
// Tests look at the sheet before it runs (null restores the modal run).
using ProductionWizardHook = std::function<INT_PTR(CPropertySheet&)>;
void SetProductionWizardHook(ProductionWizardHook hook);
} // namespace tavex::presenter
