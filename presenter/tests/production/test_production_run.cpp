// The production run over a project of title-clip storyboards: Produce
// Clip(s) gives one file per clip and leaves the storyboards as they were;
// the results show only when asked and something was made; an automatic
// colour depth comes back; the wizard's pages check what they store.
#include <presenter/FileWritingProgressDlg.h>
#include <presenter/ProductionResultsDlg.h>
#include <presenter/ProductionRun.h>
#include <presenter/ProductionWizard.h>
#include <presenter/clips/TitleClip.h>
#include <presenter/tests/production/ProductionFixture.h>

#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <timeline/QVXDSTimeline.h>

#include <resources/manager/production_ids.h>

#include <utility/FileDialogs.h>

#include <platform/win/ShellExecute.h>
#include <platform/win/ui/ColorDialog.h>

#include <QColorDialog>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_production_run {

using namespace tavex::presenter_test;

namespace {

// Media time counts in units of 100 nanoseconds, so ten million of them make one second. Title
// gives each clip this length.
constexpr LONGLONG kSecond = 10000000;

// Shared ground for the run and the wizard tests: a fresh project, settings that point at a folder
// under the test home, and hooks in place of the wizard and the results dialog. The hooks write
// into the members at the end of the class, which is how a test sees what the run asked for.
class ProductionRunTest : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        m_project = FreshProject();
        m_destination = tavex::testing::Home() + QStringLiteral("/videos");
        QDir().mkpath(m_destination);
        CMovieConfig& m = m_settings.m_MovieConfig;
        SetPlainAvi(m);
        m.m_nMovieConfigType = 0;
        m.m_nProductionFormat = 0;
        // At 5 frames a second a one-second clip is only five frames long, which keeps the renders
        // short.
        m.m_frameRate.Set(5, 1, 1);
        // Zero is the automatic depth. The first test relies on it: the wizard must see zero, and
        // zero must be back after the run.
        m.m_nBitsPixel = 0;
        // With the wizard replaced by a hook nobody picks a target, so the run takes its folder
        // from this list. Produced() looks in the same place.
        m_settings.m_GlobalConfig.m_ProductionFolderMru.Add(CString(m_destination));
        m_settings.m_GlobalConfig.m_UseClipTitlesOrStoryboardNames = TRUE;
        m_settings.m_GlobalConfig.m_ShowProductionResults = TRUE;
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the project goes first, then what the base fixture
        // set up. m_project must not be used after this.
        CManagerProject::DestroyInstance();
        ProductionTest::TearDown();
    }
    // The clip belongs to no storyboard yet. The caller inserts it into one or hands it straight
    // to ProduceClips.
    std::shared_ptr<CTitleClip> Title(const QString& name)
    {
        auto clip = std::make_shared<CTitleClip>();
        clip->SetName(CString(name));
        clip->SetDuration(kSecond);
        return clip;
    }
    // The run with the wizard answered Finish, the bits it saw recorded and
    // the results kept.
    std::unique_ptr<CProductionRun> NewRun(IStoryboardTimelineSource& source)
    {
        auto run = std::make_unique<CProductionRun>(*m_project, m_settings, source);
        // Returning true plays Finish. The depth is read from the settings handed to the hook, so
        // wizardBits holds what the run passes at that moment. Index 0 is picked whatever choose
        // says. The hook captures the fixture, so a run must not outlive it.
        run->m_runWizard = [this](CManagerSettings& s, bool choose, int, std::vector<int>& chosen) {
            wizardBits = s.m_MovieConfig.m_nBitsPixel;
            wizardChose = choose;
            chosen = {0};
            return true;
        };
        run->m_showResults = [this](const CProductionResults& r) { results.push_back(r); };
        run->m_prepareDialog = [](CFileWritingProgressDlg& dialog) { dialog.m_nTimerMs = 5; };
        return run;
    }
    // Sorted by name, not by order of production: End.avi comes before Middle.avi even though it
    // is made after it. Folders are left out.
    QStringList Produced() const { return QDir(m_destination).entryList(QDir::Files, QDir::Name); }

    CManagerProject* m_project = nullptr;
    CManagerSettings m_settings;
    QString m_destination;
    // One entry for each time the results would have been shown, not one for each file.
    std::vector<CProductionResults> results;
    // Starts at a depth that the tests never expect, so a wizard that was not called cannot pass
    // for one that saw zero.
    DWORD wizardBits = 99;
    bool wizardChose = false;
};

// Three loose clips are produced while the project holds a storyboard of its own. The test then
// compares the files, the project and the kept results, and feeds those results to the real
// dialog.
TEST_F(ProductionRunTest, ProduceClipsMakesOneFilePerClipNamedAfterItAndLeavesTheStoryboards)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    m_project->InsertStoryboardClip(Title(QStringLiteral("Kept")), 0, 0);
    // Clears any mark the insertion left, so that the check after the run sees only what the run
    // itself changed.
    m_project->SetModified(false);
    const int storyboards = m_project->GetStoryboardCount();
    const CString firstName = m_project->GetStoryboardName(0);
    CStoryboardTimelineMaker maker(*m_project, m_settings);
    auto run = NewRun(maker);
    // The first name has blanks at both ends and a line break inside. The ends are trimmed, and
    // the carriage return and line feed come out as two blanks, hence the double blank in the
    // expected file name.
    const std::vector<std::shared_ptr<IProjectClip>> selected = {
        Title(QStringLiteral("  Intro\r\nPart  ")), Title(QStringLiteral("Middle")), Title(QStringLiteral("End"))};
    EXPECT_TRUE(run->ProduceClips(selected));
    // With the clips given there are no storyboards to choose. The index the hook fills in does
    // not limit the run either, since three files come out.
    EXPECT_FALSE(wizardChose);
    EXPECT_EQ(Produced(), QStringList({QStringLiteral("End.avi"), QStringLiteral("Intro  Part.avi"),
                                       QStringLiteral("Middle.avi")}));
    // Count, name, clip count and modified mark together catch a run that leaves a storyboard of
    // its own behind or touches the one that was there.
    EXPECT_EQ(m_project->GetStoryboardCount(), storyboards);
    EXPECT_EQ(m_project->GetStoryboardName(0), firstName);
    EXPECT_EQ(m_project->GetStoryboardClipCount(0), 1);
    EXPECT_FALSE(m_project->IsModified());
    // Three groups in production order, titled by their file names.
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].files.size(), 3u);
    // The results keep the order of the selection, unlike the sorted listing above: End.avi is
    // last here and first there.
    EXPECT_EQ(QFileInfo(results[0].files[0].first.qt()).fileName(), QStringLiteral("Intro  Part.avi"));
    EXPECT_EQ(QFileInfo(results[0].files[2].first.qt()).fileName(), QStringLiteral("End.avi"));
    // Only the start is compared, because the time that follows differs from run to run.
    EXPECT_TRUE(results[0].message.qt().startsWith(QStringLiteral("Videos produced:\t3\nProduction time:\t\t")));
    EXPECT_FALSE(results[0].ownPlayer);
    // The automatic colour depth was the sources' during the run only.
    EXPECT_EQ(wizardBits, 0u);
    // A run that left its worked-out depth in the settings would turn automatic into a fixed depth
    // for the next production.
    EXPECT_EQ(m_settings.m_MovieConfig.m_nBitsPixel, 0u);

    // The dialog lists them so.
    CProductionResultsDlg dialog(&results[0]);
    CDialog::SetModalHook([](CDialog* d) { d->EndDialog(IDOK); });
    QStringList titles;
    CDialog::SetModalHook([&titles](CDialog* d) {
        titles = static_cast<CProductionResultsDlg*>(d)->GetGroupTitles();
        const QString folder = QStringLiteral(TAVEX_PRODUCTION_SHOTS);
        QDir().mkpath(folder);
        d->GetWidget()->grab().save(folder + QStringLiteral("/results.png"));
        d->EndDialog(IDOK);
    });
    // DoModal returns because the hook ends the dialog. The hook reads the titles first, while the
    // dialog still exists.
    dialog.DoModal();
    EXPECT_EQ(titles, QStringList({QStringLiteral("Intro  Part.avi"), QStringLiteral("Middle.avi"),
                                   QStringLiteral("End.avi")}));
}

// Goes through three endings: a file made with the results switched off, a render that fails, and
// a timeline that is not there. None of them may show results, but only the last makes the run
// return false.
TEST_F(ProductionRunTest, ResultsShowOnlyWhenAskedAndSomethingWasMade)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    m_project->InsertStoryboardClip(Title(QStringLiteral("One")), 0, 0);
    CStoryboardTimelineMaker maker(*m_project, m_settings);
    m_settings.m_GlobalConfig.m_ShowProductionResults = FALSE;
    // No storyboards are given, so the wizard is told to offer the choice, and the hook's index 0
    // is what gets produced.
    EXPECT_TRUE(NewRun(maker)->ProduceStoryboards({}, {}));
    EXPECT_TRUE(wizardChose);
    EXPECT_EQ(Produced().size(), 1);
    EXPECT_TRUE(results.empty());

    // Nothing made: a timeline without groups cannot be rendered.
    m_settings.m_GlobalConfig.m_ShowProductionResults = TRUE;
    // The source hands out a pointer to its own member, so it keeps ownership: a run must not
    // delete the timeline it is given, and the source must outlive the run.
    struct EmptyTimeline : IStoryboardTimelineSource {
        QVXDSTimeline timeline{nullptr, FALSE, FALSE};
        QVXDSTimeline* GetStoryboardTimeline(int) override { return &timeline; }
    } empty;
    // A failed render does not fail the run. It still returns true, the user is told by a single
    // tip, and the folder keeps just the file from the first part.
    EXPECT_TRUE(NewRun(empty)->ProduceStoryboards({0}, {}));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(Produced().size(), 1);
    EXPECT_EQ(tips, QList<UINT>{IDS_PRODUCTION_FAILED});

    results.clear();
    // A storyboard whose timeline cannot be built stops the run at once.
    struct NoTimeline : IStoryboardTimelineSource {
        QVXDSTimeline* GetStoryboardTimeline(int) override { return nullptr; }
    } none;
    // Noted beforehand, so that the last check catches a run that stops early and leaves another
    // storyboard current.
    const int current = m_project->GetCurrentStoryboardIndex();
    EXPECT_FALSE(NewRun(none)->ProduceStoryboards({0}, {}));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(m_project->GetCurrentStoryboardIndex(), current);
}

TEST_F(ProductionRunTest, ACancelledWizardProducesNothing)
{
    m_project->InsertStoryboardClip(Title(QStringLiteral("One")), 0, 0);
    CStoryboardTimelineMaker maker(*m_project, m_settings);
    auto run = NewRun(maker);
    // Takes the place of the Finish answer from NewRun; false stands for Cancel. The run still
    // returns true, so a caller cannot conclude from the result that a file was made.
    run->m_runWizard = [](CManagerSettings&, bool, int, std::vector<int>&) { return false; };
    EXPECT_TRUE(run->ProduceStoryboards({}, {}));
    EXPECT_TRUE(Produced().isEmpty());
}

// The handler records each shell call and lets the current answer decide it. As with ShellExecute,
// a value above 32 means started and anything else is an error code: 42 succeeds, 2 and 31 fail.
TEST_F(ProductionRunTest, PlayStartsTheStandAlonePlayerElseTheDesktopsOrSays260)
{
    struct Call {
        QString verb, file, parameters;
    };
    std::vector<Call> calls;
    std::function<INT_PTR(const Call&)> answer;
    // The handler stays the same throughout while answer is swapped between the parts, which works
    // because it is captured by reference. Verb and parameters may be null and are then recorded
    // as empty strings.
    tavex::win::SetShellExecuteHandler([&](LPCWSTR verb, LPCWSTR file, LPCWSTR parameters) {
        calls.push_back({verb ? QString::fromUtf16(verb) : QString(), QString::fromUtf16(file),
                         parameters ? QString::fromUtf16(parameters) : QString()});
        return answer(calls.back());
    });
    // The blank in the name shows whether the path is quoted. Without quotes the player would
    // receive two arguments.
    const CString path = u"/videos/My Video.avi";
    answer = [](const Call&) { return INT_PTR(42); };
    EXPECT_TRUE(CPlayButton(path, true).Play(nullptr));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, QStringLiteral("open"));
    EXPECT_TRUE(calls[0].file.endsWith(QStringLiteral("/TavexPlay.exe")));
    EXPECT_EQ(calls[0].parameters, QStringLiteral("\"/videos/My Video.avi\""));

    // No player: the file is played, then opened.
    calls.clear();
    // Both the player program and the play verb fail with 2, so only open on the video itself gets
    // 42. That makes three calls, in the order player, play, open.
    answer = [](const Call& c) {
        return c.file.endsWith(QStringLiteral(".exe")) || c.verb == QStringLiteral("play") ? INT_PTR(2) : INT_PTR(42);
    };
    EXPECT_TRUE(CPlayButton(path, true).Play(nullptr));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].verb, QStringLiteral("play"));
    EXPECT_EQ(calls[2].verb, QStringLiteral("open"));
    EXPECT_EQ(calls[2].file, path.qt());

    calls.clear();
    // The code 31 is the 0x1F in the message. The stand-alone player is not asked for this time,
    // so only play and open are tried: two calls, not three.
    answer = [](const Call&) { return INT_PTR(31); };
    EXPECT_FALSE(CPlayButton(path, false).Play(nullptr));
    EXPECT_EQ(calls.size(), 2u);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(QStringLiteral("Unable to launch video player (0x1F) for \"/videos/My Video.avi\"")))
        << boxes[0].toStdString();
    // Takes the recorder out before the locals it refers to go away.
    tavex::win::SetShellExecuteHandler({});
}

// The wizard's pages, driven on a sheet that is built but not run.
class ProductionWizardTest : public ProductionRunTest
{
protected:
    // Runs the wizard; the step sees the built sheet and answers its result.
    bool Wizard(bool choose, std::function<INT_PTR(CPropertySheet&)> step, std::vector<int>* chosen = nullptr)
    {
        tavex::presenter::SetProductionWizardHook([step](CPropertySheet& sheet) {
            // The sheet has to be created before the step runs, because the step looks up widgets
            // that belong to its pages.
            sheet.Create();
            return step(sheet);
        });
        std::vector<int> picked;
        const bool finished = RunProductionWizard(nullptr, m_settings, choose, 16, picked);
        // Cleared at once, so that a wizard opened later does not run this step again.
        tavex::presenter::SetProductionWizardHook({});
        if (chosen)
            *chosen = picked;
        return finished;
    }
    // Looks on the active page only, so a test must activate a page before asking for its
    // controls.
    static QWidget* Control(CPropertySheet& sheet, int id) { return sheet.GetActivePage()->GetDlgItemWidget(id); }
    // Saves a picture for a person to look at; nothing is compared with it. A sheet without a
    // widget gives no picture and no failure.
    static void Shot(CPropertySheet& sheet, const QString& name)
    {
        const QString folder = QStringLiteral(TAVEX_PRODUCTION_SHOTS);
        QDir().mkpath(folder);
        if (sheet.GetWidget())
            sheet.GetWidget()->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

TEST_F(ProductionWizardTest, EmptyStoryboardsGiveAnEmptyListAndNoNext)
{
    Wizard(true, [](CPropertySheet& sheet) {
        auto* list = qobject_cast<QListWidget*>(Control(sheet, IDC_STORYBOARD_LIST));
        // EXPECT followed by a test of the pointer, because ASSERT needs a function that returns
        // void and this step returns a value.
        EXPECT_TRUE(list);
        if (list)
            EXPECT_EQ(list->count(), 0);
        EXPECT_EQ(sheet.GetWizardButtons() & PSWIZB_NEXT, 0u);
        Shot(sheet, QStringLiteral("wizard-empty"));
        return INT_PTR(IDCANCEL);
    });
}

// The step never touches the list, so the index 0 in chosen can come only from the check mark the
// list starts with.
TEST_F(ProductionWizardTest, TheCurrentStoryboardStartsCheckedAndIsChosen)
{
    m_project->InsertStoryboardClip(Title(QStringLiteral("One")), 0, 0);
    std::vector<int> chosen;
    EXPECT_TRUE(Wizard(
        true,
        [](CPropertySheet& sheet) {
            auto* list = qobject_cast<QListWidget*>(Control(sheet, IDC_STORYBOARD_LIST));
            EXPECT_TRUE(list && list->count() == 1);
            EXPECT_NE(sheet.GetWizardButtons() & PSWIZB_NEXT, 0u);
            Shot(sheet, QStringLiteral("wizard-choose"));
            EXPECT_TRUE(sheet.SetActivePage(1));
            Shot(sheet, QStringLiteral("wizard-setup"));
            // The custom preset's summary, a setting a line.
            auto* custom = qobject_cast<QAbstractButton*>(Control(sheet, IDC_PRESET_CUSTOM));
            EXPECT_TRUE(custom);
            if (custom)
                custom->click();
            auto* details = qobject_cast<QPlainTextEdit*>(Control(sheet, IDC_PRESET_DETAILS));
            EXPECT_TRUE(details);
            if (details) {
                EXPECT_TRUE(details->isEnabled());
                const QStringList lines = details->toPlainText().split(u'\n');
                EXPECT_GE(lines.size(), 6) << details->toPlainText().toStdString();
                EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Video Codec:"))) << lines.front().toStdString();
                // Splitting at line feeds would leave the carriage return of a Windows line end in
                // the text, so its absence is checked separately.
                EXPECT_FALSE(details->toPlainText().contains(u'\r'));
            }
            Shot(sheet, QStringLiteral("wizard-setup-custom"));
            // This value makes RunProductionWizard return true, here from the second page already.
            // The steps that return IDCANCEL are there only for what the pages do.
            return INT_PTR(ID_WIZFINISH);
        },
        &chosen));
    EXPECT_EQ(chosen, std::vector<int>{0});
}

// Leaving the size page is what checks and stores it: SetActivePage(2) returns false while the
// width is bad and true once a standard size is chosen.
TEST_F(ProductionWizardTest, ABadCustomSizeIsRefusedAndAStandardSizeStoresItsRow)
{
    Wizard(false, [this](CPropertySheet& sheet) {
        // Page numbers depend on choose. Without the storyboard list the size page is 1 and the
        // destination page 2; with it, both move up by one.
        EXPECT_TRUE(sheet.SetActivePage(1));
        auto* custom = qobject_cast<QRadioButton*>(Control(sheet, IDC_SIZE_CUSTOM));
        custom->click();
        auto* width = qobject_cast<QLineEdit*>(Control(sheet, IDC_SIZE_WIDTH));
        // Zero is a number that is too small and x is no number at all. Both are refused with the
        // same message.
        for (const QString& text : {QStringLiteral("0"), QStringLiteral("x")}) {
            // Emptied for each text, so that the comparison with a one-entry list counts this
            // round's message alone.
            boxes.clear();
            width->setText(text);
            EXPECT_FALSE(sheet.SetActivePage(2)) << text.toStdString();
            EXPECT_EQ(boxes, QStringList{QStringLiteral("Width must be greater than 0")});
        }
        // With the standard size selected the custom width no longer counts, although x was the
        // last text typed there.
        qobject_cast<QRadioButton*>(Control(sheet, IDC_SIZE_STANDARD))->click();
        qobject_cast<QComboBox*>(Control(sheet, IDC_SIZE_LIST))->setCurrentText(QStringLiteral("800x600"));
        Shot(sheet, QStringLiteral("wizard-size"));
        EXPECT_TRUE(sheet.SetActivePage(2));
        return INT_PTR(IDCANCEL);
    });
    // The wizard was cancelled, yet the size is stored: the page writes to the settings when it is
    // left, not at Finish.
    EXPECT_EQ(m_settings.m_MovieConfig.m_nMovieSize, 1);
    EXPECT_EQ(m_settings.m_MovieConfig.m_nStdSizeIndex, 20u);
}

TEST_F(ProductionWizardTest, WithoutNamesAnEmptyNameGivesNoFinishAndGivenStoryboardsHideTheSizeOptions)
{
    m_settings.m_GlobalConfig.m_UseClipTitlesOrStoryboardNames = FALSE;
    m_settings.m_GlobalConfig.m_ProductionName = u"";
    Wizard(false, [](CPropertySheet& sheet) {
        EXPECT_TRUE(sheet.SetActivePage(2));
        EXPECT_EQ(sheet.GetWizardButtons() & PSWIZB_FINISH, 0u);
        auto* name = qobject_cast<QLineEdit*>(Control(sheet, IDC_DEST_NAME));
        EXPECT_TRUE(name->isEnabled());
        name->setText(QStringLiteral("Video"));
        // Sent by hand so that the page has handled the change before the next line reads the
        // buttons.
        sheet.GetActivePage()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DEST_NAME, EN_CHANGE), 0);
        EXPECT_NE(sheet.GetWizardButtons() & PSWIZB_FINISH, 0u);
        // isVisibleTo asks whether the option itself is hidden within its page. Plain isVisible
        // would also be false for any control on a sheet that is not on screen.
        EXPECT_FALSE(Control(sheet, IDC_DEST_FILE_SIZE_GROUP)->isVisibleTo(sheet.GetActivePage()->GetWidget()));
        EXPECT_FALSE(Control(sheet, IDC_DEST_DISABLE_TRANSITIONS)->isVisibleTo(sheet.GetActivePage()->GetWidget()));
        Shot(sheet, QStringLiteral("wizard-finish"));
        return INT_PTR(IDCANCEL);
    });
}

// Everything that could enable the option is switched off first. Then a transition alone and a
// fade-out alone are tried, and each must be enough.
TEST_F(ProductionWizardTest, TheTransitionOptionIsOnlyForAStoryboardWithAFadeOrALaterTransition)
{
    m_project->InsertStoryboardClip(Title(QStringLiteral("A")), 0, 0);
    m_project->InsertStoryboardClip(Title(QStringLiteral("B")), 1, 0);
    m_project->SetStoryboardFadeIn(FALSE, 0);
    m_project->SetStoryboardFadeOut(FALSE, 0);
    // Every call opens a new wizard, so the answer reflects the project as it stands at that
    // moment.
    const auto optionEnabled = [this] {
        bool enabled = false;
        Wizard(true, [&enabled](CPropertySheet& sheet) {
            EXPECT_TRUE(sheet.SetActivePage(1));
            EXPECT_TRUE(sheet.SetActivePage(2));
            EXPECT_TRUE(sheet.SetActivePage(3));
            enabled = Control(sheet, IDC_DEST_DISABLE_TRANSITIONS)->isEnabled();
            return INT_PTR(IDCANCEL);
        });
        return enabled;
    };
    std::vector<std::shared_ptr<CMovieTransition>> transitions;
    m_project->GetStoryboardTransitions(transitions, 0);
    // Entries may be null. The others are shared with the project, so SetEnabled changes the
    // storyboard's own transitions and not copies.
    for (const auto& t : transitions)
        if (t)
            t->SetEnabled(false);
    EXPECT_FALSE(optionEnabled());
    ASSERT_GE(transitions.size(), 2u);
    transitions[1]->SetEnabled(true);
    EXPECT_TRUE(optionEnabled());
    // Switched off again, so that only the fade-out can enable the option in the last check.
    transitions[1]->SetEnabled(false);
    m_project->SetStoryboardFadeOut(TRUE, 0);
    EXPECT_TRUE(optionEnabled());
}

} // namespace

// Both choices are made twice, first cancelled and then accepted, so that each shows that a
// cancelled dialog changes nothing.
TEST_F(ProductionWizardTest, TheBackgroundColourAndTheBrowsedFolderAreTakenOnlyWhenChosen)
{
    m_settings.m_MovieConfig.m_crBackground = RGB(0, 0, 0);
    const QString folder = tavex::testing::Home() + QStringLiteral("/chosen videos");
    QDir().mkpath(folder);
    std::vector<QString> asked;
    // The request is recorded before the answer is made, so the size is 1 at the first call. That
    // call gets an empty path, which counts as cancelled; the second gets the folder.
    const auto previous = tavex::SetFolderPickerChooser([&](const tavex::FolderPickerRequest& request) {
        asked.push_back(request.title.qt());
        return std::optional<QString>(asked.size() == 1 ? QString() : folder);
    });
    std::vector<QColor> offered;
    Wizard(false, [&](CPropertySheet& sheet) {
        EXPECT_TRUE(sheet.SetActivePage(1));
        // Cancelled, then a colour picked: only the pick is stored.
        tavex::win::SetColorDialogHookForTests([&](QColorDialog* dialog) {
            // Recorded to show that the dialog opens on the stored colour, which is black here.
            offered.push_back(dialog->currentColor());
            dialog->reject();
        });
        qobject_cast<QPushButton*>(Control(sheet, IDC_SIZE_BACKGROUND))->click();
        EXPECT_EQ(m_settings.m_MovieConfig.m_crBackground, RGB(0, 0, 0));
        tavex::win::SetColorDialogHookForTests([&](QColorDialog* dialog) {
            dialog->setCurrentColor(QColor(10, 20, 30));
            dialog->accept();
        });
        qobject_cast<QPushButton*>(Control(sheet, IDC_SIZE_BACKGROUND))->click();
        tavex::win::SetColorDialogHookForTests({});
        EXPECT_EQ(Control(sheet, IDC_SIZE_SWATCH)->palette().color(QPalette::Window), QColor(10, 20, 30));
        Shot(sheet, QStringLiteral("wizard-size-background"));

        EXPECT_TRUE(sheet.SetActivePage(2));
        auto* box = qobject_cast<QComboBox*>(Control(sheet, IDC_DEST_FOLDER));
        const QString before = box->currentText();
        qobject_cast<QAbstractButton*>(Control(sheet, IDC_DEST_BROWSE))->click();
        EXPECT_EQ(box->currentText(), before);
        qobject_cast<QAbstractButton*>(Control(sheet, IDC_DEST_BROWSE))->click();
        // The box shows the path with the platform's own separators, so the expected path is
        // converted too.
        EXPECT_EQ(box->currentText(), QDir::toNativeSeparators(folder));
        return INT_PTR(IDCANCEL);
    });
    tavex::SetFolderPickerChooser(previous);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], QColor(0, 0, 0));
    // Three different values show up swapped channels: RGB keeps red in the lowest byte, so 10,
    // 20, 30 is 0x1E140A.
    EXPECT_EQ(m_settings.m_MovieConfig.m_crBackground, RGB(10, 20, 30));
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("Browse for project folder"),
                                           QStringLiteral("Browse for project folder")}));
}

} // namespace test_production_run
