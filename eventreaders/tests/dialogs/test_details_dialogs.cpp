// The marker details dialog offscreen: what OK stores from the controls,
// the score list, the move to the player's time, and the folder question
// of the marker's Edit.
#include <eventreaders/CTavexMarkerEvent.h>
#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/TaskDetailsDlg.h>
#include <eventreaders/MarkerDetailsDlg.h>
#include <eventreaders/testing/AnnotationHost.h>
#include <workspace/folders/AnnotationFolderDialogs.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>
#include <platform/win/MessageBox.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;

namespace {

// Saves a picture of the dialog as a PNG under the build folder, for a person to look at. Nothing
// checks the result of save, so a picture that can't be written does not fail a test.
void Shot(CDialog& dialog, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/dialogs");
    QDir().mkpath(dir);
    dialog.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The cast gives null when the id names no control or one that is not a combo box. Items, Pick and
// TypeFolder use the result unchecked, so the id must be a combo box of the dialog that is
// showing.
QComboBox* Combo(CDialog& d, int id)
{
    return qobject_cast<QComboBox*>(d.GetDlgItemWidget(id));
}

// Keeps the order of the list, because the tests compare order as well as text: "Undefined Task"
// has to come last, for example.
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
    // findText gives -1 for a missing entry. The assertion then leaves Pick alone, not the test
    // that called it, so the caller's later checks still run and may fail as well.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. It is
    // emitted by hand so that a dialog listening for the user's pick reacts as it would to a real
    // one.
    emit combo->activated(index);
}

// Holds the project, recording and marker that the dialogs are built on. The dialogs get the
// addresses of the project and the recording, and as fixture members these outlive the dialogs
// made inside a test body.
class DetailsTest : public ::testing::Test
{
protected:
    DetailsTest()
    {
        // Type 1 is built from the two texts "A" and "Bug" and appears in the type list as "A -
        // Bug". Type 0 is what an untouched marker still has after OK.
        project.markerTypes = {{0, {QStringLiteral(" (generic)"), QString()}},
                               {1, {QStringLiteral("A"), QStringLiteral("Bug")}}};
        // Labels count up from the lowest score: with 1 as the lowest, "Low" is shown as "Low (1)"
        // and "High" as "High (2)". The scale is therefore 1 to 2, and a score such as 9 lies off
        // it.
        project.markerScoreLowest = 1;
        project.markerScoreLabels = {QStringLiteral("Low"), QStringLiteral("High")};
        marker.SetName(u"Slow");
        // Times are in units of 100 ns, so 50000000 puts the marker at 5 s.
        marker.SetTime(50000000);
    }
    // The hooks capture locals by reference. Clearing the hook here keeps one that a test left set
    // from being called by a later test, after those locals are gone.
    void TearDown() override { CDialog::SetModalHook(nullptr); }

    // DoModal blocks until the dialog ends, so the steps run from the modal hook while it shows.
    // If they leave it open, also because an assertion returned early, the hook ends it with
    // IDCANCEL. A test that expects IDOK therefore has to send IDOK in its steps.
    INT_PTR Run(CDialog& dialog, const std::function<void(CDialog&)>& steps)
    {
        CDialog::SetModalHook([&](CDialog* shown) {
            if (shown->GetTemplateId() != IDD_MARKER_DETAILS)
                return;
            // Qt gives keyboard focus to widgets of the active window, and no user activates one
            // here, so it is done before the steps type or set focus.
            QApplication::setActiveWindow(shown->GetWidget());
            steps(*shown);
            // The steps may already have ended the dialog. The widget is checked for null and for
            // being visible, so that a result such as IDOK is not followed by a second EndDialog.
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

// The marker starts at 5 s and the player stands at 12.34 s (123400000). With the move box
// checked, the time edit is disabled and OK takes the player's time, while the name stays as it
// was.
TEST_F(DetailsTest, MoveMarkerStoresThePlayerTimeWhateverTheEditShows)
{
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 123400000, nullptr);
    EXPECT_EQ(Run(dialog,
                  [](CDialog& d) {
                      d.CheckDlgButton(IDC_MOVE_MARKER, 1);
                      // CheckDlgButton sets the check without telling the dialog. The click
                      // notification is sent separately so that the dialog's handler runs and
                      // disables the time edit.
                      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MOVE_MARKER, BN_CLICKED), 0);
                      EXPECT_FALSE(d.GetDlgItemWidget(IDC_MARKER_TIME)->isEnabled());
                      Shot(d, QStringLiteral("marker_details_move"));
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    // GetResult writes into a fresh annotation, so the time and the name checked below can't be
    // left over from the fixture's marker.
    CSessionAnnotation result;
    int score = 0;
    dialog.GetResult(result, score);
    EXPECT_EQ(result.GetTime(), 123400000);
    EXPECT_EQ(result.GetNameText(), CString(u"Slow"));
}

TEST_F(DetailsTest, WithoutAPlayerTimeTheMarkerCannotMove)
{
    // A player time of -1 means there is none, and the move box is then disabled. The steps send
    // nothing, so Run cancels the dialog.
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, -1, nullptr);
    Run(dialog, [](CDialog& d) { EXPECT_FALSE(d.GetDlgItemWidget(IDC_MOVE_MARKER)->isEnabled()); });
}

TEST_F(DetailsTest, ScoreNotSetGoesOnceARealScoreIsChosen)
{
    // The second argument is the marker's present score, and -1 stands for none. That is why the
    // list opens with the extra "Score not set" entry ahead of the two real scores.
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 0, nullptr);
    EXPECT_EQ(Run(dialog,
                  [](CDialog& d) {
                      EXPECT_EQ(Items(d, IDC_MARKER_SCORE),
                                QStringList({QStringLiteral("Score not set"), QStringLiteral("Low (1)"),
                                             QStringLiteral("High (2)")}));
                      EXPECT_EQ(Items(d, IDC_MARKER_TYPE).first(), QStringLiteral("A - Bug"));
                      Shot(d, QStringLiteral("marker_details"));
                      // The pick removes "Score not set", so "High (2)" moves from index 2 to
                      // index 1. The checks that follow look at the text, which shows that the
                      // selection moved along with its entry.
                      Pick(d, IDC_MARKER_SCORE, QStringLiteral("High (2)"));
                      EXPECT_EQ(Items(d, IDC_MARKER_SCORE),
                                QStringList({QStringLiteral("Low (1)"), QStringLiteral("High (2)")}));
                      EXPECT_EQ(Combo(d, IDC_MARKER_SCORE)->currentText(), QStringLiteral("High (2)"));
                      // A type change keeps the score list.
                      Pick(d, IDC_MARKER_TYPE, QStringLiteral("A - Bug"));
                      // Two entries mean that "Score not set" did not come back when the type was
                      // picked.
                      EXPECT_EQ(Items(d, IDC_MARKER_SCORE).size(), 2);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    CSessionAnnotation result;
    int score = 0;
    dialog.GetResult(result, score);
    EXPECT_EQ(score, 2);
    // The type was 0 in the fixture's marker and becomes 1 through the pick of "A - Bug".
    EXPECT_EQ(result.GetMarkerType(), 1);
}

TEST_F(DetailsTest, AScoreOffTheScaleShowsNoneAndStoresNoScore)
{
    // A score of 9 is outside the scale of 1 to 2. No list entry matches it, so the combo box has
    // index -1, and OK then stores -1 instead of handing back the 9.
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
    // No type was picked, so the marker's own type 0 comes through OK unchanged.
    EXPECT_EQ(result.GetMarkerType(), 0);
}

// Whether the button shows a pixel of that kind of colour.
bool Shows(QWidget* button, const std::function<bool(QColor)>& kind)
{
    // grab renders the widget into a picture, which also works offscreen. One matching pixel is
    // enough, so the colour tests have to be narrow enough that captions and borders don't meet
    // them.
    const QImage image = button->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (kind(image.pixelColor(x, y)))
                return true;
    return false;
}

// The text of the tip that shows, or empty once the wait is over.
QString ShownTip(int waitMs)
{
    // Looks first and then waits in steps of 50 ms, so a limit of 1000 gives 21 looks, from 0 to
    // 1000. It returns as soon as a tip is found. Qt shows a tool tip as a top-level QLabel, which
    // is what the search relies on.
    for (int waited = 0; waited <= waitMs; waited += 50) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* label = qobject_cast<QLabel*>(top); label && label->isVisible() && !label->text().isEmpty())
                return label->text();
        // qWait keeps the event loop running. With a plain sleep, the timer that brings up the tip
        // would not fire.
        QTest::qWait(50);
    }
    return QString();
}

TEST_F(DetailsTest, TheAudioAndBrowseButtonsShowTheirIconsAndTheAudioOnesTheirTips)
{
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 0, nullptr);
    Run(dialog, [](CDialog& d) {
        // Strong red with little green and blue stands for the record picture, and yellow for the
        // folder. The play button is tested against the same red below and must not meet it.
        const auto red = [](QColor c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
        const auto folder = [](QColor c) { return c.red() > 200 && c.green() > 160 && c.blue() < 120; };
        EXPECT_TRUE(Shows(d.GetDlgItemWidget(IDC_RECORD), red));
        EXPECT_TRUE(Shows(d.GetDlgItemWidget(IDC_BROWSE_FOLDER), folder));
        // The captions are drawn by no one: the icons stand for them.
        EXPECT_FALSE(Shows(d.GetDlgItemWidget(IDC_PLAY), red));
        const struct {
            int id;
            const char* tip;
        } tips[] = {{IDC_RECORD, "Record"}, {IDC_PLAY, "Play"}, {IDC_STOP, "Stop"}, {IDC_BROWSE_FOLDER, ""}};
        // A row with an empty text says that the button must show no tip. The browse button is
        // such a row.
        for (const auto& tip : tips) {
            QWidget* button = d.GetDlgItemWidget(tip.id);
            // Resting the mouse on the button is what makes Qt bring up its tip.
            QTest::mouseMove(button, button->rect().center());
            // An expected tip gets up to 3 s and ends the wait when it appears. For an empty one
            // the whole second must pass without a tip, so that wait is shorter to keep the test
            // quick.
            EXPECT_EQ(ShownTip(tip.tip[0] ? 3000 : 1000), QString::fromLatin1(tip.tip)) << tip.id;
            // Moves off the button so that its tip goes away. Otherwise ShownTip could find the
            // old label and take it for the next button's tip.
            QTest::mouseMove(d.GetDlgItemWidget(IDC_TEXT_NOTE));
        }
        Shot(d, QStringLiteral("marker_details_icons"));
    });
}

TEST_F(DetailsTest, TheFolderBrowserShowsTheLibrarysOwnFolderIcons)
{
    // Gives the marker stream one known folder, so that the tree has an entry whose picture can be
    // looked for.
    recording.folders[GUID_MarkerEventStream] = {QStringLiteral("Errors")};
    bool browsed = false;
    // One hook serves two dialogs. It is called for the details dialog and, while that call is
    // still running, again for the folder browser, so the template id decides which part runs.
    CDialog::SetModalHook([&](CDialog* shown) {
        if (shown->GetTemplateId() == IDD_MARKER_DETAILS) {
            // SendMessage returns after the command is handled, which includes the browser's whole
            // modal run. The details dialog is therefore ended afterwards, not beneath an open
            // browser.
            shown->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BROWSE_FOLDER, BN_CLICKED), 0);
            shown->EndDialog(IDCANCEL);
            return;
        }
        if (shown->GetTemplateId() == tavex::folders::IDD_BROWSE_ANNOTATION_FOLDERS) {
            // The colour check sits inside the hook. Without this flag the test would pass with
            // nothing checked if the browser never opened.
            browsed = true;
            QWidget* tree = shown->GetDlgItemWidget(tavex::folders::IDC_FOLDER_TREE);
            ASSERT_NE(tree, nullptr);
            // The yellow of the library's folder pictures, not the style's.
            EXPECT_TRUE(Shows(tree, [](QColor c) {
                // A narrow band, with green from 191 to 214 and blue from 61 to 99, so that other
                // yellows fall outside it.
                return c.red() > 230 && c.green() > 190 && c.green() < 215 && c.blue() > 60 && c.blue() < 100;
            }));
            Shot(*shown, QStringLiteral("marker_details_browse"));
            shown->EndDialog(IDCANCEL);
        }
    });
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 0, nullptr);
    dialog.DoModal();
    CDialog::SetModalHook(nullptr);
    EXPECT_TRUE(browsed);
}

TEST_F(DetailsTest, TheTextNoteKeepsItsLineBreaks)
{
    // The stored note uses CR LF. The edit must read the pair as one break, which gives two blocks
    // and not three.
    marker.SetTextNote(u"first\r\nsecond");
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 0, nullptr);
    EXPECT_EQ(Run(dialog,
                  [](CDialog& d) {
                      auto* note = qobject_cast<QPlainTextEdit*>(d.GetDlgItemWidget(IDC_TEXT_NOTE));
                      ASSERT_NE(note, nullptr);
                      EXPECT_EQ(note->blockCount(), 2);
                      note->setFocus();
                      // Typing goes in at the cursor, so it is moved to the end first. Return and
                      // "third" then add a line after "second".
                      note->moveCursor(QTextCursor::End);
                      QTest::keyClick(note, Qt::Key_Return);
                      QTest::keyClicks(note, QStringLiteral("third"));
                      // Enter made a line; the dialog is still open.
                      ASSERT_TRUE(d.GetWidget()->isVisible());
                      Shot(d, QStringLiteral("marker_details_note_lines"));
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    CSessionAnnotation result;
    int score = 0;
    dialog.GetResult(result, score);
    // The typed break also comes back as CR LF, although the user pressed a single key, so old and
    // new lines are stored alike.
    EXPECT_EQ(result.GetTextNote(), CString(u"first\r\nsecond\r\nthird"));
}

// ---- the marker's Edit through the stream ----

class MarkerEditTest : public DetailsTest
{
protected:
    MarkerEditTest()
    {
        // Attach takes over the reference of the new object without adding one. A plain assignment
        // would add a second that nobody releases.
        m_stream.Attach(new CTavexMarkerStream());
        // The stream is given the addresses of fixture members, so the destructor takes the
        // recording away again before those members go.
        EXPECT_EQ(m_stream->SetRecording(&recording), S_OK);
        EXPECT_EQ(m_stream->SetProject(&project), S_OK);
        VARIANT tick;
        VariantInit(&tick);
        tick.vt = VT_UI4;
        // The start is given twice, as a tick count and as a date. In the date, 45000.5, the
        // fraction .5 is noon.
        tick.ulVal = 100000;
        VARIANT date;
        VariantInit(&date);
        date.vt = VT_DATE;
        date.date = 45000.5;
        EXPECT_EQ(m_stream->SetStartTime(tick, date), S_OK);
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I8;
        at.llVal = 70000000;
        // The same 7 s (70000000) is passed for both times. The event is kept in m_event, which
        // EditWith edits and Folder reads.
        EXPECT_EQ(m_stream->CreateNewEvent(at, at, &m_event), S_OK);
    }
    ~MarkerEditTest() override
    {
        // The event goes first, then the stream lets go of the recording. Base class members are
        // destroyed after this body, so the recording is still alive at this point.
        m_event.Release();
        m_stream->SetRecording(nullptr);
    }

    // EditEvent with a player time of 2 s and the steps for each showing.
    HRESULT EditWith(std::vector<std::function<void(CDialog&)>> runs)
    {
        // Counts how often the details dialog shows in one EditEvent, which may show it again
        // after a No. The first showing runs runs[0], the second runs[1], and so on.
        std::size_t shown = 0;
        CDialog::SetModalHook([&](CDialog* d) {
            if (d->GetTemplateId() != IDD_MARKER_DETAILS)
                return;
            // A showing beyond the given steps runs none and is cancelled below, so an unexpected
            // repeat ends by itself. It is still counted, and a test sees it in showings.
            if (shown < runs.size())
                runs[shown](*d);
            ++shown;
            if (d->GetWidget() && d->GetWidget()->isVisible())
                d->EndDialog(IDCANCEL);
        });
        // A one-element vector with lower bound 0, so index 0 is its only element.
        SAFEARRAY* times = SafeArrayCreateVector(VT_I8, 0, 1);
        LONG index = 0;
        LONGLONG now = 20000000;
        SafeArrayPutElement(times, &index, &now);
        VARIANT parent;
        // VariantInit leaves the variant as VT_EMPTY, so the dialog is run without a parent
        // window.
        VariantInit(&parent);
        const HRESULT hr = m_stream->EditEvent(0x0409, parent, times, m_event);
        // The array belongs to this side, so it is destroyed here once EditEvent has returned.
        SafeArrayDestroy(times);
        CDialog::SetModalHook(nullptr);
        showings = shown;
        return hr;
    }

    // Reads the folder back from the event itself and not from the dialog, so the tests see what
    // EditEvent really stored.
    CString Folder()
    {
        // This local hides the fixture's marker, which is a plain annotation and plays no part in
        // edits through the stream.
        CComQIPtr<ITavexEventMarker> marker(m_event);
        BSTR folder = nullptr;
        marker->GetText2(&folder);
        const CString text = CStringFromBSTR(folder);
        // The BSTR handed out belongs to the caller and is freed once its text is in the CString.
        SysFreeString(folder);
        return text;
    }

    CComPtr<CTavexMarkerStream> m_stream;
    CComPtr<ITavexEvent> m_event;
    std::size_t showings = 0;
};

void TypeFolder(CDialog& d, const QString& folder)
{
    // Sets the edit text without picking an entry. That works for a name missing from the list
    // because the box is editable; otherwise setCurrentText would ignore such a name.
    Combo(d, IDC_ANNOTATION_FOLDER)->setCurrentText(folder);
}

// Answers message boxes from a list, in order, and keeps their texts. It puts itself in as the
// handler and restores the previous one when destroyed, so it has to live for as long as boxes may
// appear.
class Answers
{
public:
    explicit Answers(std::vector<int> answers) : m_answers(std::move(answers))
    {
        // The handler holds this object's address, so the object must stay where it was made and
        // not be copied or moved.
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            asked.push_back(call.text);
            // Once the list is used up, the answer is No. Answers({}) therefore refuses any
            // question and still records that it was asked.
            const int answer = m_next < m_answers.size() ? m_answers[m_next] : IDNO;
            ++m_next;
            return answer;
        });
    }
    ~Answers() { tavex::SetMessageBoxHandler(m_previous); }
    std::vector<QString> asked;

private:
    std::vector<int> m_answers;
    std::size_t m_next = 0;
    tavex::MessageBoxHandler m_previous;
};

TEST_F(MarkerEditTest, OkWithoutAChangeAnswersOkAndChangesNothing)
{
    // The folder is empty and stays so. One showing and S_OK mean that OK was accepted without a
    // second round.
    EXPECT_EQ(EditWith({[](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); }}), S_OK);
    EXPECT_EQ(showings, 1u);
    EXPECT_EQ(Folder(), CString());
}

TEST_F(MarkerEditTest, CancelAnswersFalse)
{
    // The step types a folder but never ends the dialog, so EditWith cancels it. That gives
    // S_FALSE, and the typed "X" does not reach the event.
    EXPECT_EQ(EditWith({[](CDialog& d) { TypeFolder(d, QStringLiteral("X")); }}), S_FALSE);
    EXPECT_EQ(Folder(), CString());
}

TEST_F(MarkerEditTest, AFolderUnderAnExistingOneIsPresent)
{
    // Only "A\B" is listed, yet its parent "A" counts as existing too. The typed " a " is trimmed
    // and matched without regard to case, so nothing is asked, and it is stored as typed: "a", not
    // "A".
    recording.folders[GUID_MarkerEventStream] = {QStringLiteral("A\\B")};
    Answers answers({});
    EXPECT_EQ(EditWith({[](CDialog& d) {
                  TypeFolder(d, QStringLiteral(" a "));
                  d.SendMessage(WM_COMMAND, IDOK, 0);
              }}),
              S_OK);
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(Folder(), CString(u"a"));
}

TEST_F(MarkerEditTest, ANewFolderIsAskedForYesAddsItNoShowsTheDialogAgain)
{
    // OK on the first showing asks and gets No, so the dialog shows again with the text kept. OK
    // on the second asks once more, gets Yes, and the folder is added. That makes two showings and
    // two questions.
    Answers answers({IDNO, IDYES});
    EXPECT_EQ(EditWith({[](CDialog& d) {
                            TypeFolder(d, QStringLiteral("A\\B"));
                            d.SendMessage(WM_COMMAND, IDOK, 0);
                        },
                        [](CDialog& d) {
                            // What was entered comes back.
                            EXPECT_EQ(Combo(d, IDC_ANNOTATION_FOLDER)->currentText(), QStringLiteral("A\\B"));
                            d.SendMessage(WM_COMMAND, IDOK, 0);
                        }}),
              S_OK);
    EXPECT_EQ(showings, 2u);
    ASSERT_EQ(answers.asked.size(), 2u);
    // The question puts "Markers\" in front of the name, but the recording's list and the event
    // hold "A\B" without it.
    EXPECT_EQ(answers.asked[0],
              QStringLiteral("The folder \"Markers\\A\\B\" does not exist.  Do you wish to create it?"));
    EXPECT_EQ(recording.folders[GUID_MarkerEventStream], std::vector<QString>{QStringLiteral("A\\B")});
    EXPECT_EQ(Folder(), CString(u"A\\B"));
}

// ---- tasks ----

class TaskEditTest : public DetailsTest
{
protected:
    // Makes two tasks in one stream, m_login with id 3 and m_settings with id 7. The project lists
    // these ids as "Log in" and "Find settings", so each definition starts out taken by one task.
    TaskEditTest()
    {
        m_stream.Attach(new CTavexTaskStream());
        EXPECT_EQ(m_stream->SetRecording(&recording), S_OK);
        EXPECT_EQ(m_stream->SetProject(&project), S_OK);
        VARIANT tick;
        VariantInit(&tick);
        tick.vt = VT_UI4;
        tick.ulVal = 100000;
        VARIANT date;
        VariantInit(&date);
        date.vt = VT_DATE;
        date.date = 45000.5;
        EXPECT_EQ(m_stream->SetStartTime(tick, date), S_OK);
        for (auto [task, id] : {std::pair{&m_login, 3}, {&m_settings, 7}}) {
            VARIANT at;
            VariantInit(&at);
            at.vt = VT_I8;
            // Puts task 3 at 3 s and task 7 at 7 s, so the two don't fall on the same time.
            at.llVal = 10000000LL * id;
            CComPtr<ITavexEvent> event;
            EXPECT_EQ(m_stream->CreateNewEvent(at, at, &event), S_OK);
            // task is the CComPtr's address of its pointer.
            EXPECT_EQ(event->QueryInterface(__uuidof(ITavexEventTask), reinterpret_cast<void**>(task)), S_OK);
            (*task)->SetTaskID(id);
        }
    }
    ~TaskEditTest() override
    {
        m_login.Release();
        m_settings.Release();
        m_stream->SetRecording(nullptr);
    }

    // Edits the task with id 7. The steps run while its dialog shows, and if they leave it open it
    // is cancelled, which makes EditEvent answer S_FALSE.
    HRESULT EditSettings(const std::function<void(CDialog&)>& steps)
    {
        CDialog::SetModalHook([&](CDialog* d) {
            if (d->GetTemplateId() != IDD_TASK_DETAILS)
                return;
            steps(*d);
            if (d->GetWidget() && d->GetWidget()->isVisible())
                d->EndDialog(IDCANCEL);
        });
        VARIANT parent;
        VariantInit(&parent);
        // Null is passed for the times, where the marker's edit hands over an array with the
        // player's time.
        const HRESULT hr = m_stream->EditEvent(0x0409, parent, nullptr, m_settings);
        CDialog::SetModalHook(nullptr);
        return hr;
    }

    static int IdOf(ITavexEventTask* task)
    {
        // Starts at 0, which no test expects, so a GetTaskID that writes nothing is not mistaken
        // for 3, 7 or -1.
        int id = 0;
        task->GetTaskID(&id);
        return id;
    }

    CComPtr<CTavexTaskStream> m_stream;
    CComPtr<ITavexEventTask> m_login;
    CComPtr<ITavexEventTask> m_settings;
};

TEST_F(TaskEditTest, AnotherTasksDefinitionIsInUseAndUndefinedComesLast)
{
    EditSettings([](CDialog& d) {
        // Id 3 belongs to the other task and is marked as in use. The edited task's own id 7
        // carries no such mark.
        EXPECT_EQ(Items(d, IDC_TASK), QStringList({QStringLiteral("Log in  (in use)"), QStringLiteral("Find settings"),
                                                   QStringLiteral("Undefined Task")}));
        EXPECT_EQ(Combo(d, IDC_TASK)->currentText(), QStringLiteral("Find settings"));
        EXPECT_EQ(Items(d, IDC_TASK_SCORE).first(), QStringLiteral("Score not set"));
        Shot(d, QStringLiteral("task_details"));
    });
}

TEST_F(TaskEditTest, TheScoreScaleIsTheFirstTasksWhicheverTaskThisIs)
{
    // Task 3 is the study's first; the edited task is 7, with a scale of its own.
    project.taskScoreLabelsOf[3] = {QStringLiteral("Lost"), QStringLiteral("Found")};
    // The two scales differ in length and wording, so the list shows which one was taken: two
    // labels from task 3, counted from 0, and none of the three from task 7.
    project.taskScoreLabelsOf[7] = {QStringLiteral("Never"), QStringLiteral("Once"), QStringLiteral("Twice")};
    EditSettings([](CDialog& d) {
        EXPECT_EQ(Items(d, IDC_TASK_SCORE), QStringList({QStringLiteral("Score not set"), QStringLiteral("Lost (0)"),
                                                         QStringLiteral("Found (1)")}));
    });
}

TEST_F(TaskEditTest, TakingAnInUseDefinitionMakesTheOtherTaskUndefinedOnOkOnly)
{
    // Cancel runs first because it must leave the ids at 3 and 7, which is also the state the OK
    // round starts from. The other way round, the second round would begin with the ids already
    // changed.
    for (bool ok : {false, true}) {
        // Made anew in each round, so asked starts empty and the count of one question holds for
        // both.
        Answers answers({IDYES});
        const HRESULT hr = EditSettings([&](CDialog& d) {
            Pick(d, IDC_TASK, QStringLiteral("Log in  (in use)"));
            // The question comes with the pick, before OK. Yes to it changes neither task yet;
            // that waits for OK.
            ASSERT_EQ(answers.asked.size(), 1u);
            EXPECT_EQ(answers.asked[0], QStringLiteral("Log in is already in use.  Continuing will change Log in to "
                                                       "Undefined.  Do you want to continue?"));
            d.SendMessage(WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        EXPECT_EQ(hr, ok ? S_OK : S_FALSE);
        // After OK the definition has moved: the edited task has id 3 and its former owner has -1.
        // After Cancel both keep their ids.
        EXPECT_EQ(IdOf(m_login), ok ? -1 : 3) << ok;
        EXPECT_EQ(IdOf(m_settings), ok ? 3 : 7) << ok;
    }
}

TEST_F(TaskEditTest, NoPutsTheSelectionBack)
{
    // No to the question selects "Find settings" again, so the OK that follows stores 7 as before
    // and leaves the other task at 3.
    Answers answers({IDNO});
    EditSettings([&](CDialog& d) {
        Pick(d, IDC_TASK, QStringLiteral("Log in  (in use)"));
        EXPECT_EQ(Combo(d, IDC_TASK)->currentText(), QStringLiteral("Find settings"));
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IdOf(m_login), 3);
    EXPECT_EQ(IdOf(m_settings), 7);
}

TEST_F(TaskEditTest, UndefinedIsAskedForAndStoredAsMinusOne)
{
    // Choosing "Undefined Task" is confirmed by a question of its own at the pick, and OK then
    // stores it as id -1.
    Answers answers({IDYES});
    EXPECT_EQ(EditSettings([&](CDialog& d) {
                  Pick(d, IDC_TASK, QStringLiteral("Undefined Task"));
                  ASSERT_EQ(answers.asked.size(), 1u);
                  EXPECT_TRUE(answers.asked[0].startsWith(QStringLiteral("By setting the task to Undefined")));
                  d.SendMessage(WM_COMMAND, IDOK, 0);
              }),
              S_OK);
    EXPECT_EQ(IdOf(m_settings), -1);
}

TEST_F(TaskEditTest, AnIdTheStudyLacksShowsNoneAndStoresMinusOne)
{
    // The project has tasks 3 and 7 but no 42, so no entry is selected. OK without a pick then
    // replaces the 42 by -1.
    m_settings->SetTaskID(42);
    EXPECT_EQ(EditSettings([](CDialog& d) {
                  EXPECT_EQ(Combo(d, IDC_TASK)->currentIndex(), -1);
                  d.SendMessage(WM_COMMAND, IDOK, 0);
              }),
              S_OK);
    EXPECT_EQ(IdOf(m_settings), -1);
}

} // namespace
