// The installed dialogs behind the analyses' EditOptions: every tool with
// options answers S_OK after OK with the dialog's values in its blob, S_FALSE
// after Cancel with the blob as it was, and the catalog's edit reads the
// answer; the dialog sits on the window the caller hands over.
#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/dialogs/AnalysisOptionDialogs.h>
#include <analysis/tests/AnalysisTestSupport.h>
#include <analysis/testing/FakeStudy.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/WindowHandles.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavex::analysis::dialogs;
using namespace tavex::analysis::testing;

namespace {

class ThroughAnalyses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallAnalysisOptionsDialogs();
        m_previous = tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall&) { return IDOK; });
        study.appNames = {CString(u"Writer")};
        study.SetSurvey(1, 3, 0x1000001, 5);
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        SetAnalysisOptionsDialogHandler(nullptr);
        tavex::SetMessageBoxHandler(m_previous);
    }

    // OK after making each dialog valid and changing what it shows first.
    static void ChangeAndOk(CDialog& d)
    {
        if (auto* unit = qobject_cast<QComboBox*>(d.GetDlgItemWidget(IDC_UNIT)))
            unit->setCurrentIndex(2);
        if (auto* title = qobject_cast<QLineEdit*>(d.GetDlgItemWidget(1713)))
            title->setText(QStringLiteral("Save As"));
        // The applications dialog wants one chosen.
        if (d.GetTemplateId() == IDD_OPT_TIME_APP_WEB && d.GetDlgItemWidget(104)->isEnabled())
            d.SendMessage(WM_COMMAND, MAKEWPARAM(104, BN_CLICKED), 0);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        if (d.GetWidget() && d.GetWidget()->isVisible()) {
            ADD_FAILURE() << "OK refused in " << d.GetTemplateId();
            d.EndDialog(IDCANCEL);
        }
    }

    CFakeStudy study;
    tavex::MessageBoxHandler m_previous;
};

TEST_F(ThroughAnalyses, EveryToolWithOptionsAnswersOkOrFalseAndKeepsItsBlobOnCancel)
{
    // Task scores and the SUS calculation have no options.
    for (int kind = 0; kind < 16; ++kind) {
        if (kind == 1 || kind == 9)
            continue;
        CToolRun run(kind, study);
        CComVariant parent;
        const std::vector<BYTE> before = OptionsOf(run.analysis);
        CDialog::SetModalHook([](CDialog* d) { d->EndDialog(IDCANCEL); });
        const HRESULT cancelled = run.analysis->EditOptions(0x0409, parent);
        EXPECT_EQ(cancelled, S_FALSE) << kind;
        EXPECT_EQ(OptionsOf(run.analysis), before) << kind;
        CDialog::SetModalHook([](CDialog* d) { ChangeAndOk(*d); });
        EXPECT_EQ(run.analysis->EditOptions(0x0409, parent), S_OK) << kind;
        CDialog::SetModalHook(nullptr);
    }
}

TEST_F(ThroughAnalyses, GetOptionsGivesTheDialogsValues)
{
    // Time on task: the unit chosen becomes the blob's unit.
    CToolRun hours(0, study);
    CToolRun reference(0, study);
    CComVariant parent;
    CDialog::SetModalHook([](CDialog* d) { ChangeAndOk(*d); });
    ASSERT_EQ(hours.analysis->EditOptions(0x0409, parent), S_OK);
    CDialog::SetModalHook(nullptr);
    EXPECT_NE(OptionsOf(hours.analysis), OptionsOf(reference.analysis));
    // The same choice made by a scripted handler gives the same blob.
    SetAnalysisOptionsDialogHandler([](CAnalysisOptionsRequest& request) {
        request.unit = 2;
        return static_cast<INT_PTR>(IDOK);
    });
    ASSERT_EQ(reference.analysis->EditOptions(0x0409, parent), S_OK);
    EXPECT_EQ(OptionsOf(hours.analysis), OptionsOf(reference.analysis));
}

TEST_F(ThroughAnalyses, TheCatalogsEditIsTrueBothWaysAndTheHandedWindowIsTheParent)
{
    CAnalysisCatalog catalog;
    catalog.LoadTools();
    catalog.SetProject(&study);
    const int id = catalog.ChooseAnalysis(0, 0);
    ASSERT_GE(id, 0);
    QWidget owner;
    owner.show();
    const LONG handle = tavex::win::WindowHandleNumber(reinterpret_cast<HWND>(&owner));
    QWidget* parentSeen = nullptr;
    CDialog::SetModalHook([&](CDialog* d) {
        parentSeen = d->GetWidget()->parentWidget();
        d->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(catalog.EditAnalysisOptions(id, handle));
    EXPECT_EQ(parentSeen, &owner);
    CDialog::SetModalHook([](CDialog* d) { ChangeAndOk(*d); });
    EXPECT_TRUE(catalog.EditAnalysisOptions(id, handle));
}

} // namespace
