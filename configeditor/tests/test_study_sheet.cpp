// The study details sheet: the read-only mode writes nothing, a taken name
// is refused, and a new description gives the study a new identity only in
// the editor.
#include "EditorFixture.h"

#include <configeditor/StudyDetailsSheet.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace configeditor_tests;

namespace {

class StudySheet : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 553, 500}, &host, AFX_IDW_PANE_FIRST));
        view.OnInitialUpdate();
    }
    // Declared before the view, so it is destroyed after it and the view's parent window is still
    // there when the view goes.
    QWidget host;
    CConfigView view;
};

TEST_F(StudySheet, ReadOnlyModeIsCaptionedSoAndWritesNothing)
{
    const GUID before = view.GetStudy().GetStudyGUID();
    // The driver has to be in place before EditStudyDetails, which runs the sheet and returns its
    // result.
    OnNextSheet([&](CPropertySheet& sheet) {
        EXPECT_EQ(sheet.GetWidget()->windowTitle(), QStringLiteral("Study Setup (Read-Only)"));
        QWidget* page = sheet.GetActivePage()->GetWidget();
        auto* name = Find<QLineEdit>(page, 11115);
        EXPECT_TRUE(name->isReadOnly());
        // Read-only stops the user but not setText, so the field does hold a changed name when the
        // sheet ends with OK and the study must still keep its own.
        name->setText(QStringLiteral("Changed"));
        Shot(sheet.GetWidget(), QStringLiteral("study-sheet-read-only"));
    });
    EXPECT_EQ(view.EditStudyDetails(true), IDOK);
    EXPECT_EQ(view.GetStudy().GetStudyName(), CString(u"Default Study"));
    EXPECT_EQ(view.GetStudy().GetStudyGUID(), before);
    EXPECT_FALSE(view.IsModified());
}

TEST_F(StudySheet, ANewDescriptionGivesANewGuidInTheEditor)
{
    const GUID before = view.GetStudy().GetStudyGUID();
    OnNextSheet([&](CPropertySheet& sheet) {
        auto* description = Find<QPlainTextEdit>(sheet.GetActivePage()->GetWidget(), 11116);
        description->setPlainText(QStringLiteral("A new description"));
        Shot(sheet.GetWidget(), QStringLiteral("study-sheet-description"));
    });
    EXPECT_EQ(view.EditStudyDetails(false), IDOK);
    EXPECT_EQ(view.GetStudy().GetStudyDescription(), CString(u"A new description"));
    EXPECT_NE(view.GetStudy().GetStudyGUID(), before);
    EXPECT_TRUE(view.IsModified());
    // The view itself has to show the new text, not just the study behind it.
    EXPECT_TRUE(view.GetShownText().qt().contains(QStringLiteral("A new description")));
}

TEST_F(StudySheet, AProjectStudyKeepsItsGuidAndRefusesAnotherStudysName)
{
    CStudyConfig study;
    study.SetStudyName(u"Mine");
    const GUID before = study.GetStudyGUID();
    // The list holds the study's own name too, so the check must tell it apart from a name taken
    // by another study.
    CStringArray names;
    names.Add(CString(u"Mine"));
    names.Add(CString(u"Theirs"));
    CStudyDetailsPropertySheet sheet(&study, nullptr, &names);
    sheet.SetMode(StudyDetailsMode::ProjectStudy);
    ASSERT_TRUE(sheet.Create());
    sheet.GetWidget()->show();
    EXPECT_EQ(sheet.GetWidget()->windowTitle(), QStringLiteral("Study Details"));
    QWidget* page = sheet.GetActivePage()->GetWidget();
    auto* name = Find<QLineEdit>(page, 11115);
    auto* description = Find<QPlainTextEdit>(page, 11116);
    // The name is checked when the field loses focus. A FocusOut event sent to it does this
    // without a second widget or an active window.
    auto leave = [name] {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(name, &out);
    };
    name->setText(QStringLiteral("Theirs"));
    leave();
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0],
              QStringLiteral("A study with that name already exists. Please enter a different study name."));
    // The refused text is gone and the field is back at the study's name.
    EXPECT_EQ(name->text(), QStringLiteral("Mine"));
    // Its own name passes.
    name->setText(QStringLiteral("Mine"));
    leave();
    // Still the one box from before, so no second message came.
    EXPECT_EQ(recorded.boxes.size(), 1u);

    description->setPlainText(QStringLiteral("Changed in the project"));
    sheet.PressButton(IDOK);
    EXPECT_EQ(study.GetStudyDescription(), CString(u"Changed in the project"));
    // The description did change, so a kept identity here comes from the project mode; the same
    // edit in the editor gives a new one.
    EXPECT_EQ(study.GetStudyGUID(), before);
}

} // namespace
