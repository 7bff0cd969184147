// The marker details dialog offscreen: what OK stores from the controls,
// the score list, the move to the player's time, and the folder question
// of the marker's Edit.
#include <eventreaders/CTavexMarkerEvent.h>
#include <eventreaders/MarkerDetailsDlg.h>
#include <eventreaders/testing/AnnotationHost.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;

namespace {

void Shot(CDialog& dialog, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/dialogs");
    QDir().mkpath(dir);
    dialog.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QComboBox* Combo(CDialog& d, int id)
{
    return qobject_cast<QComboBox*>(d.GetDlgItemWidget(id));
}

QStringList Items(CDialog& d, int id)
{
    QStringList items;
    for (int i = 0; i < Combo(d, id)->count(); ++i)
        items << Combo(d, id)->itemText(i);
    return items;
}

// A user's pick in a drop-down list.
void Pick(CDialog& d, int id, const QString& text)
{
    QComboBox* combo = Combo(d, id);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

class DetailsTest : public ::testing::Test
{
protected:
    DetailsTest()
    {
        project.markerTypes = {{0, {QStringLiteral(" (generic)"), QString()}},
                               {1, {QStringLiteral("A"), QStringLiteral("Bug")}}};
        project.markerScoreLowest = 1;
        project.markerScoreLabels = {QStringLiteral("Low"), QStringLiteral("High")};
        marker.SetName(u"Slow");
        marker.SetTime(50000000);
    }
    void TearDown() override { CDialog::SetModalHook(nullptr); }

    INT_PTR Run(CDialog& dialog, const std::function<void(CDialog&)>& steps)
    {
        CDialog::SetModalHook([&](CDialog* shown) {
            if (shown->GetTemplateId() != IDD_MARKER_DETAILS)
                return;
            QApplication::setActiveWindow(shown->GetWidget());
            steps(*shown);
            if (shown->GetWidget() && shown->GetWidget()->isVisible())
                shown->EndDialog(IDCANCEL);
        });
        const INT_PTR result = dialog.DoModal();
        CDialog::SetModalHook(nullptr);
        return result;
    }

    AnnotationProject project;
    AnnotationRecording recording;
    CSessionAnnotation marker;
};

TEST_F(DetailsTest, MoveMarkerStoresThePlayerTimeWhateverTheEditShows)
{
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 123400000, nullptr);
    EXPECT_EQ(Run(dialog,
                  [](CDialog& d) {
                      d.CheckDlgButton(IDC_MOVE_MARKER, 1);
                      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MOVE_MARKER, BN_CLICKED), 0);
                      EXPECT_FALSE(d.GetDlgItemWidget(IDC_MARKER_TIME)->isEnabled());
                      Shot(d, QStringLiteral("marker_details_move"));
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    CSessionAnnotation result;
    int score = 0;
    dialog.GetResult(result, score);
    EXPECT_EQ(result.GetTime(), 123400000);
    EXPECT_EQ(result.GetNameText(), CString(u"Slow"));
}

TEST_F(DetailsTest, WithoutAPlayerTimeTheMarkerCannotMove)
{
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, -1, nullptr);
    Run(dialog, [](CDialog& d) { EXPECT_FALSE(d.GetDlgItemWidget(IDC_MOVE_MARKER)->isEnabled()); });
}

TEST_F(DetailsTest, ScoreNotSetGoesOnceARealScoreIsChosen)
{
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 0, nullptr);
    EXPECT_EQ(Run(dialog,
                  [](CDialog& d) {
                      EXPECT_EQ(Items(d, IDC_MARKER_SCORE),
                                QStringList({QStringLiteral("Score not set"), QStringLiteral("Low (1)"),
                                             QStringLiteral("High (2)")}));
                      EXPECT_EQ(Items(d, IDC_MARKER_TYPE).first(), QStringLiteral("A - Bug"));
                      Shot(d, QStringLiteral("marker_details"));
                      Pick(d, IDC_MARKER_SCORE, QStringLiteral("High (2)"));
                      EXPECT_EQ(Items(d, IDC_MARKER_SCORE),
                                QStringList({QStringLiteral("Low (1)"), QStringLiteral("High (2)")}));
                      EXPECT_EQ(Combo(d, IDC_MARKER_SCORE)->currentText(), QStringLiteral("High (2)"));
                      // A type change keeps the score list.
                      Pick(d, IDC_MARKER_TYPE, QStringLiteral("A - Bug"));
                      EXPECT_EQ(Items(d, IDC_MARKER_SCORE).size(), 2);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    CSessionAnnotation result;
    int score = 0;
    dialog.GetResult(result, score);
    EXPECT_EQ(score, 2);
    EXPECT_EQ(result.GetMarkerType(), 1);
}

TEST_F(DetailsTest, AScoreOffTheScaleShowsNoneAndStoresNoScore)
{
    CMarkerDetailsDlg dialog(marker, 9, 0x0409, nullptr, &project, &recording, 0, nullptr);
    EXPECT_EQ(Run(dialog,
                  [](CDialog& d) {
                      EXPECT_EQ(Combo(d, IDC_MARKER_SCORE)->currentIndex(), -1);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    CSessionAnnotation result;
    int score = 0;
    dialog.GetResult(result, score);
    EXPECT_EQ(score, -1);
    EXPECT_EQ(result.GetMarkerType(), 0);
}

} // namespace
