// The analyses' option dialogs offscreen, run as the analyses run them:
// through the installed handler, preset from a request and read back into
// it after OK.
#include <analysis/dialogs/AnalysisOptionDialogs.h>
#include <analysis/testing/FakeStudy.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavex::analysis::dialogs;
using namespace tavex::analysis::testing;

namespace {

void Shot(CDialog& dialog, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/dialogs");
    QDir().mkpath(dir);
    dialog.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QAbstractButton* Button(CDialog& d, int id)
{
    return qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id));
}

QTableWidget* Table(CDialog& d, int id)
{
    return qobject_cast<QTableWidget*>(d.GetDlgItemWidget(id));
}

CListCtrl* List(CDialog& d, int id)
{
    return static_cast<CListCtrl*>(d.GetDlgItem(id));
}

QStringList Rows(CDialog& d, int id, int column = 0)
{
    QStringList rows;
    CListCtrl* list = List(d, id);
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        rows << list->GetItemText(i, column).qt();
    return rows;
}

void Check(CDialog& d, int listId, const QString& text, bool check = true)
{
    CListCtrl* list = List(d, listId);
    ASSERT_NE(list, nullptr) << listId;
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (list->GetItemText(i, 0).qt() == text) {
            list->SetCheck(i, check);
            return;
        }
    ADD_FAILURE() << "no row " << text.toStdString();
}

void Click(CDialog& d, int id)
{
    QAbstractButton* button = Button(d, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

bool Visible(CDialog& d)
{
    return d.GetWidget() && d.GetWidget()->isVisible();
}

class Boxes
{
public:
    Boxes()
    {
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            texts.push_back(call.text);
            return IDOK;
        });
    }
    ~Boxes() { tavex::SetMessageBoxHandler(m_previous); }
    std::vector<QString> texts;

private:
    tavex::MessageBoxHandler m_previous;
};

class OptionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallAnalysisOptionsDialogs(); }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        SetAnalysisOptionsDialogHandler(nullptr);
    }

    // Runs the request's dialog with the steps; a dialog they leave open is cancelled.
    INT_PTR Run(CAnalysisOptionsRequest& request, const std::function<void(CDialog&)>& steps)
    {
        request.project = &study;
        CDialog::SetModalHook([&](CDialog* shown) {
            QApplication::setActiveWindow(shown->GetWidget());
            steps(*shown);
            if (Visible(*shown))
                shown->EndDialog(IDCANCEL);
        });
        const INT_PTR result = RunAnalysisOptionsDialog(request);
        CDialog::SetModalHook(nullptr);
        return result;
    }

    CFakeStudy study;
};

CAnalysisOptionsRequest Request(EAnalysisOptionsDialog kind, int mode = 0)
{
    CAnalysisOptionsRequest request;
    request.dialog = kind;
    request.mode = mode;
    return request;
}

// ---- time dialogs ----

TEST_F(OptionDialogTest, PagesWithoutChangesDisableTheListAndOkStoresNone)
{
    auto session = study.AddSession(CString(u"P1"));
    session->web = MakeRecords<WebRecord>({{Seconds(1), 0x02, CString(u"http://a/"), CString(u"A"), 0}});
    auto request = Request(EAnalysisOptionsDialog::TimeApplicationsOrPages, 1);
    request.names = {CString(u"http://old/")};
    EXPECT_EQ(Run(request,
                  [](CDialog& d) {
                      EXPECT_EQ(d.GetWidget()->windowTitle(), QStringLiteral("Time on Web Page(s)"));
                      EXPECT_FALSE(d.GetDlgItemWidget(1722)->isEnabled());
                      EXPECT_FALSE(d.GetDlgItemWidget(104)->isEnabled());
                      EXPECT_TRUE(d.GetDlgItemWidget(1712)->isVisible());
                      Shot(d, QStringLiteral("time_pages_none"));
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    EXPECT_TRUE(request.names.empty());
}

TEST_F(OptionDialogTest, PagesAreOneRowPerUrlAndAChoiceNoLongerCapturedIsDropped)
{
    const auto visits = MakeRecords<WebRecord>({
        {Seconds(1), 0x01, CString(u"http://a.example/"), CString(u"Home"), 0},
        {Seconds(2), 0x01, CString(u"http://b.example/"), CString(u"Home"), 0},
        {Seconds(3), 0x01, CString(u"javascript:void(0)"), CString(u"Script"), 0},
        {Seconds(4), 0x01, CString(u"no scheme"), CString(u"Bad"), 0},
    });
    study.AddSession(CString(u"P1"))->web = visits;
    study.AddSession(CString(u"P2"))->web = visits;
    Boxes boxes;
    auto request = Request(EAnalysisOptionsDialog::TimeApplicationsOrPages, 1);
    request.names = {CString(u"http://b.example/"), CString(u"http://gone.example/")};
    EXPECT_EQ(Run(request,
                  [&](CDialog& d) {
                      EXPECT_EQ(Rows(d, 1722, 1), QStringList({QStringLiteral("http://a.example/"),
                                                               QStringLiteral("http://b.example/")}));
                      EXPECT_EQ(Rows(d, 1722, 0), QStringList({QStringLiteral("Home"), QStringLiteral("Home")}));
                      Shot(d, QStringLiteral("time_pages"));
                      Click(d, 105);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                      ASSERT_EQ(boxes.texts.size(), 1u);
                      EXPECT_EQ(boxes.texts[0], QStringLiteral("Please select at least one web page."));
                      EXPECT_TRUE(Visible(d));
                      List(d, 1722)->SetCheck(1, TRUE);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    ASSERT_EQ(request.names.size(), 1u);
    EXPECT_EQ(request.names[0], CString(u"http://b.example/"));
}

TEST_F(OptionDialogTest, ApplicationsComeFromTheStudyAndOneMustBeChosen)
{
    study.appNames = {CString(u"Writer"), CString(u"Calc"), CString(u"Browser")};
    Boxes boxes;
    auto request = Request(EAnalysisOptionsDialog::TimeApplicationsOrPages, 0);
    request.unit = 2;
    request.names = {CString(u"Calc")};
    EXPECT_EQ(Run(request,
                  [&](CDialog& d) {
                      EXPECT_EQ(d.GetWidget()->windowTitle(), QStringLiteral("Time in Application(s)"));
                      EXPECT_EQ(Rows(d, 1722), QStringList({QStringLiteral("Browser"), QStringLiteral("Calc"),
                                                            QStringLiteral("Writer")}));
                      EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItemWidget(IDC_UNIT))->currentIndex(), 2);
                      Shot(d, QStringLiteral("time_applications"));
                      Check(d, 1722, QStringLiteral("Calc"), false);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                      ASSERT_EQ(boxes.texts.size(), 1u);
                      EXPECT_EQ(boxes.texts[0], QStringLiteral("Please select at least one application."));
                      Click(d, 104);
                      qobject_cast<QComboBox*>(d.GetDlgItemWidget(IDC_UNIT))->setCurrentIndex(1);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    EXPECT_EQ(request.unit, 1);
    EXPECT_EQ(request.names, (std::vector<CString>{CString(u"Browser"), CString(u"Calc"), CString(u"Writer")}));
}

TEST_F(OptionDialogTest, WindowTitleIsTrimmedAndABlankOneIsRefused)
{
    Boxes boxes;
    auto request = Request(EAnalysisOptionsDialog::TimeWindows);
    request.text = CString(u"   ");
    request.textFlags = 2;
    EXPECT_EQ(Run(request,
                  [&](CDialog& d) {
                      EXPECT_TRUE(Button(d, 1715)->isChecked());
                      EXPECT_FALSE(Button(d, 1714)->isChecked());
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                      ASSERT_EQ(boxes.texts.size(), 1u);
                      EXPECT_EQ(boxes.texts[0], QStringLiteral("Please enter a title of a window or dialog box."));
                      EXPECT_TRUE(Visible(d));
                      qobject_cast<QLineEdit*>(d.GetDlgItemWidget(1713))->setText(QStringLiteral("  Save As "));
                      Click(d, 1714);
                      Shot(d, QStringLiteral("time_window"));
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    EXPECT_EQ(request.text, CString(u"Save As"));
    EXPECT_EQ(request.textFlags, 3);
}

TEST_F(OptionDialogTest, MaximumTimeAlwaysStoresTheMaximumBit)
{
    struct Case {
        int stored;
        int radio;
        int click;
        int written;
    };
    const Case cases[] = {{0x18 | 1, 1728, 0, 0x1A}, {0x8, 1726, 1727, 0x12}, {0x10 | 1, 1727, 0, 0x12}, {0, 0, 0, 2}};
    for (const Case& c : cases) {
        auto request = Request(EAnalysisOptionsDialog::MaxTimeBetweenInputs);
        request.inputFlags = c.stored;
        EXPECT_EQ(Run(request,
                      [&](CDialog& d) {
                          for (int id : {1726, 1727, 1728})
                              EXPECT_EQ(Button(d, id)->isChecked(), id == c.radio) << c.stored << " " << id;
                          if (c.click)
                              Click(d, c.click);
                          d.SendMessage(WM_COMMAND, IDOK, 0);
                      }),
                  IDOK);
        EXPECT_EQ(request.inputFlags, c.written) << c.stored;
    }
}

TEST_F(OptionDialogTest, CancelLeavesTheRequest)
{
    auto request = Request(EAnalysisOptionsDialog::TimeOnTask);
    request.unit = 1;
    EXPECT_EQ(Run(request,
                  [](CDialog& d) {
                      qobject_cast<QComboBox*>(d.GetDlgItemWidget(IDC_UNIT))->setCurrentIndex(2);
                      Shot(d, QStringLiteral("time_on_task"));
                  }),
              IDCANCEL);
    EXPECT_EQ(request.unit, 1);
}

// ---- survey ----

CAnalysisOptionsRequest SurveyRequest(EAnalysisOptionsDialog kind)
{
    auto request = Request(kind);
    request.surveyType = 1;
    request.questionTexts = {CString(u"Three"), CString(u"Five"), CString(u"Many"), CString(u"Free"),
                             CString(u"Scale")};
    request.questionStyles = {0x1, 0x1, 0x2, 0x4, 0x1000001};
    request.choiceCounts = {3, 5, 4, 0, 7};
    return request;
}

TEST_F(OptionDialogTest, SurveyListsWhatSuitsTheAnalysis)
{
    auto average = SurveyRequest(EAnalysisOptionsDialog::SurveyAverage);
    Run(average, [](CDialog& d) {
        EXPECT_EQ(d.GetWidget()->windowTitle(), QStringLiteral("Average (For Scale-Based Questions)"));
        EXPECT_EQ(Rows(d, 1568),
                  QStringList({QStringLiteral("Three"), QStringLiteral("Five"), QStringLiteral("Scale")}));
        EXPECT_EQ(Rows(d, 1568, 1).last(), QStringLiteral("Scale"));
        Shot(d, QStringLiteral("survey_average"));
    });
    auto frequency = SurveyRequest(EAnalysisOptionsDialog::SurveyFrequency);
    Run(frequency, [](CDialog& d) {
        EXPECT_EQ(Rows(d, 1568), QStringList({QStringLiteral("Three"), QStringLiteral("Five"), QStringLiteral("Many"),
                                              QStringLiteral("Scale")}));
        EXPECT_EQ(Rows(d, 1568, 1)[2], QStringLiteral("Multiple Selection"));
        EXPECT_EQ(Rows(d, 1568, 2)[1], QStringLiteral("5"));
    });
}

TEST_F(OptionDialogTest, NoSurveyDisablesTheListAndOkStoresNone)
{
    auto request = SurveyRequest(EAnalysisOptionsDialog::SurveyFrequency);
    request.surveyType = 0;
    request.selectedQuestions = {CString(u"Gone")};
    EXPECT_EQ(Run(request,
                  [](CDialog& d) {
                      EXPECT_FALSE(d.GetDlgItemWidget(1568)->isEnabled());
                      EXPECT_FALSE(d.GetDlgItemWidget(1571)->isEnabled());
                      Shot(d, QStringLiteral("survey_none"));
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    EXPECT_TRUE(request.selectedQuestions.empty());
}

TEST_F(OptionDialogTest, DifferentChoiceCountsWarnOnceAlsoThroughSelectAll)
{
    for (bool selectAll : {false, true}) {
        Boxes boxes;
        auto request = SurveyRequest(EAnalysisOptionsDialog::SurveyFrequency);
        EXPECT_EQ(Run(request,
                      [&](CDialog& d) {
                          if (selectAll) {
                              Click(d, 1571);
                          } else {
                              Check(d, 1568, QStringLiteral("Three"));
                              EXPECT_TRUE(boxes.texts.empty());
                              Check(d, 1568, QStringLiteral("Five"));
                              Check(d, 1568, QStringLiteral("Many"));
                          }
                          d.SendMessage(WM_COMMAND, IDOK, 0);
                      }),
                  IDOK);
        ASSERT_EQ(boxes.texts.size(), 1u) << selectAll;
        EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("You have selected questions with different numbers")));
        EXPECT_EQ(request.selectedQuestions.size(), selectAll ? 4u : 3u);
    }
}

// ---- markers ----

void AddMarkers(CFakeStudy& study)
{
    study.markerScoreLabels = {{1, CString(u"Low")}, {2, CString(u"High")}};
    study.markerScores = {1, 2};
    study.markerDefinitions = {{2, CString(u"Bug")}};
    study.AddSession(CString(u"P1"))->markers = MakeRecords<MarkerRecord>({{Seconds(1), 1, 1, CString(u"Anna")},
                                                                           {Seconds(2), 1, 1, CString(u"ann")},
                                                                           {Seconds(3), 1, 1, CString(u"Bo")}});
    study.AddSession(CString(u"P2"))->markers =
        MakeRecords<MarkerRecord>({{Seconds(1), 1, 1, CString(u"Al")}, {Seconds(2), 1, 1, CString(u"Alan")}});
}

TEST_F(OptionDialogTest, MarkerListsShowDefinedTypesFirstAndCreatorsByPrefix)
{
    AddMarkers(study);
    auto request = Request(EAnalysisOptionsDialog::Markers, 3);
    Run(request, [](CDialog& d) {
        const QStringList types = Rows(d, 1122);
        ASSERT_EQ(types.size(), 27);
        EXPECT_EQ(types[0], QStringLiteral("B - Bug"));
        EXPECT_EQ(types[1], QStringLiteral(" (generic)"));
        EXPECT_EQ(Rows(d, 1124), QStringList({QStringLiteral("Score not set"), QStringLiteral("Low (1)"),
                                              QStringLiteral("High (2)")}));
        // "ann" after "Anna" is not listed; "Alan" after "Al" is.
        EXPECT_EQ(Rows(d, 1123), QStringList({QStringLiteral("Anna"), QStringLiteral("Bo"), QStringLiteral("Al"),
                                              QStringLiteral("Alan")}));
        EXPECT_EQ(d.GetWidget()->windowTitle(), QStringLiteral("Distribution of Marker Types"));
        EXPECT_FALSE(d.GetDlgItemWidget(1557)->isHidden());
        Shot(d, QStringLiteral("markers_types"));
    });
}

TEST_F(OptionDialogTest, SpecificMarkersNeedAFilterAndTheFilterAChoice)
{
    AddMarkers(study);
    Boxes boxes;
    auto request = Request(EAnalysisOptionsDialog::Markers, 1);
    request.subKind = 0;
    EXPECT_EQ(Run(request,
                  [&](CDialog& d) {
                      EXPECT_TRUE(d.GetDlgItemWidget(1717)->isHidden());
                      EXPECT_TRUE(d.GetDlgItemWidget(1557)->isHidden());
                      Shot(d, QStringLiteral("markers_count"));
                      Click(d, 1741);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                      ASSERT_EQ(boxes.texts.size(), 1u);
                      EXPECT_EQ(boxes.texts[0], QStringLiteral("If 'selected markers' is selected, you must choose at "
                                                               "least one category"));
                      Click(d, 1593);
                      Click(d, 1594);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                      ASSERT_EQ(boxes.texts.size(), 2u);
                      const QStringList lines = boxes.texts[1].split(QLatin1Char('\n'));
                      ASSERT_EQ(lines.size(), 3);
                      EXPECT_EQ(lines[0], QStringLiteral("The following items had errors:"));
                      EXPECT_TRUE(lines[1].startsWith(QStringLiteral("If marker type")));
                      EXPECT_TRUE(lines[2].startsWith(QStringLiteral("If marker creator")));
                      EXPECT_EQ(QApplication::focusWidget(), d.GetDlgItemWidget(1122));
                      EXPECT_TRUE(Visible(d));
                      Check(d, 1122, QStringLiteral("B - Bug"));
                      Check(d, 1123, QStringLiteral("Bo"));
                      Shot(d, QStringLiteral("markers_specific"));
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    EXPECT_FALSE(request.allMarkers);
    EXPECT_EQ(request.filterFlags, 5);
    EXPECT_EQ(request.typeMask, 1u << 2);
    EXPECT_EQ(request.creators, std::vector<CString>{CString(u"Bo")});
    EXPECT_EQ(request.subKind, 0);
}

TEST_F(OptionDialogTest, MeasurementsGiveTheDistributionsSubKinds)
{
    struct Case {
        int mode;
        int radio;
        int subKind;
    };
    for (const Case& c : {Case{3, 1557, 2}, Case{2, 1557, 4}, Case{3, 1558, 3}, Case{2, 1558, 5}}) {
        auto request = Request(EAnalysisOptionsDialog::Markers, c.mode);
        request.subKind = c.mode == 3 ? 3 : 4;
        EXPECT_EQ(Run(request,
                      [&](CDialog& d) {
                          Click(d, c.radio);
                          d.SendMessage(WM_COMMAND, IDOK, 0);
                      }),
                  IDOK);
        EXPECT_EQ(request.subKind, c.subKind) << c.mode << " " << c.radio;
    }
}

// ---- mouse ----

TEST_F(OptionDialogTest, ClickRowsFollowTheirBits)
{
    auto request = Request(EAnalysisOptionsDialog::MouseClicks);
    request.filterFlags = 1;
    request.clickMask = 0x20008;
    EXPECT_EQ(Run(request,
                  [](CDialog& d) {
                      CListCtrl* clicks = List(d, 1111);
                      for (int i = 0; i < clicks->GetItemCount(); ++i)
                          EXPECT_EQ(clicks->GetCheck(i) != FALSE, i == 4) << i;
                      Shot(d, QStringLiteral("mouse_clicks"));
                      clicks->SetCheck(3, TRUE);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    EXPECT_EQ(request.clickMask, 0x30008);
    EXPECT_EQ(request.filterFlags, 1);
}

TEST_F(OptionDialogTest, TheFirstMouseErrorIsTheOnlyMessage)
{
    study.appNames = {CString(u"Writer")};
    Boxes boxes;
    auto request = Request(EAnalysisOptionsDialog::MouseClicks);
    request.filterFlags = 2 | 4;
    Run(request, [&](CDialog& d) {
        d.SendMessage(WM_COMMAND, IDOK, 0);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], QStringLiteral("If 'modifier keys' is selected, you must check at least one item."));
        EXPECT_EQ(QApplication::focusWidget(), d.GetDlgItemWidget(1110));
        EXPECT_TRUE(Visible(d));
    });
    EXPECT_EQ(request.filterFlags, 6);
}

TEST_F(OptionDialogTest, MovementStoresItsClickMaskAndTheText)
{
    study.appNames = {CString(u"Writer"), CString(u"Calc")};
    auto request = Request(EAnalysisOptionsDialog::MouseMovement);
    EXPECT_EQ(Run(request,
                  [](CDialog& d) {
                      EXPECT_EQ(Rows(d, 1106), QStringList({QStringLiteral("Writer"), QStringLiteral("Calc")}));
                      EXPECT_FALSE(d.GetDlgItemWidget(1104)->isEnabled());
                      Click(d, 1412);
                      QTest::keyClicks(d.GetDlgItemWidget(1104), QStringLiteral("Save"));
                      Click(d, 1413);
                      Check(d, 1106, QStringLiteral("Calc"));
                      Shot(d, QStringLiteral("mouse_movement"));
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    EXPECT_EQ(request.clickMask, 0x2000);
    EXPECT_EQ(request.filterFlags, 5);
    EXPECT_EQ(request.textFlags, 0x1C);
    EXPECT_EQ(request.text, CString(u"Save"));
    EXPECT_TRUE(request.selectedApps);
    EXPECT_EQ(request.names, std::vector<CString>{CString(u"Calc")});
}

// ---- web page changes ----

TEST_F(OptionDialogTest, WebChangesOpenOnAllWithUrlPresetAndSpecificNeedsText)
{
    Boxes boxes;
    auto request = Request(EAnalysisOptionsDialog::WebPageChanges);
    request.searchIn = 0;
    EXPECT_EQ(Run(request,
                  [&](CDialog& d) {
                      EXPECT_TRUE(Button(d, 1657)->isChecked());
                      EXPECT_TRUE(Button(d, 1659)->isChecked());
                      EXPECT_FALSE(Button(d, 1659)->isEnabled());
                      Shot(d, QStringLiteral("web_changes_all"));
                      Click(d, 1658);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                      ASSERT_EQ(boxes.texts.size(), 1u);
                      EXPECT_EQ(
                          boxes.texts[0],
                          QStringLiteral("Please either select all page changes or enter a string to filter by."));
                      QTest::keyClicks(d.GetDlgItemWidget(1663), QStringLiteral(" "));
                      Click(d, 1660);
                      Shot(d, QStringLiteral("web_changes_specific"));
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    EXPECT_EQ(request.searchIn, 1);
    EXPECT_EQ(request.text, CString(u" "));
}

} // namespace
