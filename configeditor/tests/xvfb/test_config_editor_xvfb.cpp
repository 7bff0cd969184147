// The study configuration editor in the real program, in a real window: F7
// in TavexManager opens it, the study details get a name and description by
// keys, Save As writes the file, Done closes. The file is well-formed XML and
// reads back as what was typed over the defaults.
#include <configeditor/ConfigFile.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/testing/ManagerHome.h>
#include <platform/testing/XDisplay.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Each test gets its own display and a prepared home, then drives the program from outside with
// xdotool. Results are judged by window titles and by the saved file, never by reaching into the
// process.
class ConfigEditorXvfb : public ::testing::Test
{
protected:
    // A failed assertion here makes GoogleTest skip the test body but still run TearDown, which
    // copes with a program that was never started.
    void SetUp() override
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        QString error;
        ASSERT_TRUE(m_display.Start(error)) << error.toStdString();
        QDir().mkpath(Shots());
    }
    void TearDown() override
    {
        // A test that stopped at an assertion leaves the program running. It is asked to end first
        // and killed after ten seconds, so no process outlives its display.
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(10000)) {
                m_program.kill();
                m_program.waitForFinished();
            }
        }
        tavex::ResetRegistryForTesting();
    }
    static QString Shots() { return QStringLiteral(TAVEX_CONFIGEDITOR_SHOTS); }
    // A failed screenshot is reported without ending the test.
    void Grab(const QString& name)
    {
        EXPECT_TRUE(m_display.Grab(Shots() + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }
    // The fixed pause gives the program time to act on the keys, as there is no general sign to
    // wait for. Keys whose effect the next ones depend on are better sent in separate calls.
    void Keys(const QString& window, const QStringList& keys)
    {
        m_display.Keys(window, keys);
        QThread::msleep(300);
    }
    void Type(const QString& window, const QString& text)
    {
        // xdotool's type command here names no window and goes to whichever has the focus, so the
        // focus is set first and --sync waits until it has arrived.
        m_display.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        m_display.Run(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
        QThread::msleep(300);
    }
    // The names of the visible windows, for a failure's message.
    std::string Windows()
    {
        QString names;
        // The pattern "." matches any title of at least one character. xdotool prints one window
        // id per line.
        const QString ids =
            m_display.Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral(".")});
        for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names += QStringLiteral("[") + m_display.WindowName(id) + QStringLiteral("] ");
        return names.toStdString();
    }
    // Waits until no window of that name is left.
    bool Gone(const QString& title)
    {
        // A hundred tries with 100 ms between them give a window at least ten seconds to close.
        for (int i = 0; i < 100; ++i) {
            int code = 0;
            // xdotool treats the name as a regular expression and exits with a nonzero code when
            // nothing matches. The title is escaped so its dots are literal, and anchored so that
            // a longer title containing it does not count.
            m_display.Run(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$")},
                          &code);
            if (code != 0)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The saved file passes xmllint and loads.
    void LintAndLoad(const QString& path, QVXSorvaStudyConfig& study)
    {
        // Starts at -1 so that the check below cannot pass unless the run has reported an exit
        // code of 0.
        int code = -1;
        const QString lint = m_display.Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &code);
        EXPECT_EQ(code, 0) << lint.toStdString();
        QVXSorvaSessConfig session;
        QVXSorvaSessMetaConfig fields;
        // A fatal failure leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE. The session and its fields are read and dropped; only the study
        // goes back to the caller.
        ASSERT_EQ(LoadConfigFile(CString(path).GetString(), session, fields, study), 1);
    }
    // A left click at a point of the window's client area.
    void ClickAt(const QString& window, int x, int y)
    {
        // Move and click are chained in one xdotool command, with the coordinates counted from the
        // window's own corner.
        m_display.Run(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                       QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(400);
    }
    QSize SizeOf(const QString& window)
    {
        // Takes what follows the first space of the geometry text and splits it at the x:
        // "800x600" becomes 800 by 600. Anything that does not split in two gives an invalid
        // QSize.
        const QStringList size = m_display.Geometry(window).section(QLatin1Char(' '), 1).split(QLatin1Char('x'));
        return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
    }
    // Starts the program and opens the editor with F7; the editor's window.
    QString OpenEditor()
    {
        // Must come before start(), since a process takes its environment at launch; this one
        // points the program at the test's display.
        m_program.setProcessEnvironment(m_display.Environment());
        m_program.start(QStringLiteral(TAVEX_MANAGER), {});
        if (!m_program.waitForStarted(10000))
            return QString();
        // The main window is found by process id, whereas the editor is found by its title. Every
        // failure returns an empty string, which callers must check before sending keys.
        const QString main = m_display.WaitForWindowOf(m_program.processId());
        if (main.isEmpty())
            return QString();
        QThread::msleep(500);
        Keys(main, {QStringLiteral("F7")});
        const QString editor =
            m_display.WaitForWindowNamed(QStringLiteral("Default Study.trcfg - Study Configuration"));
        QThread::msleep(500);
        return editor;
    }
    // Save As with the typed path, then Done clicked; false when a window stayed.
    bool SaveAsAndDone(const QString& editor, const QString& path, const QString& savedTitle, const QString& shot)
    {
        Keys(editor, {QStringLiteral("alt+a")});
        const QString saveAs = m_display.WaitForWindowNamed(QStringLiteral("Save Configuration As"), 30000);
        if (saveAs.isEmpty())
            return false;
        // Selects the proposed file name so that the typed path replaces it instead of being added
        // to it.
        Keys(saveAs, {QStringLiteral("ctrl+a")});
        Type(saveAs, path);
        Keys(saveAs, {QStringLiteral("Return")});
        if (!Gone(QStringLiteral("Save Configuration As")))
            return false;
        // The editor's title changes to the new file name after the save, so waiting for it also
        // waits for the save to finish.
        const QString saved = m_display.WaitForWindowNamed(savedTitle, 30000);
        if (saved.isEmpty())
            return false;
        Grab(shot);
        const QSize size = SizeOf(saved);
        // Done is found by its distance from the bottom right corner: in an 800 by 600 window the
        // click lands at (743, 577). Moving the button in the layout means changing these offsets
        // here and in the first test.
        ClickAt(saved, size.width() - 57, size.height() - 23);
        // Has to be read before the program is terminated, because termination would close the
        // window as well and hide a Done that did nothing.
        const bool gone = Gone(savedTitle);
        m_program.terminate();
        m_program.waitForFinished(20000);
        return gone;
    }

    // Members are destroyed in reverse order, so the process object goes before the display it
    // draws on.
    tavex::testing::XDisplay m_display;
    QProcess m_program;
};

// Walks through the steps one by one instead of using OpenEditor and SaveAsAndDone, so each has
// its own assertion, message and screenshot.
TEST_F(ConfigEditorXvfb, F7TheDetailsByKeysSaveAsAndDone)
{
    const QString folder = tavex::testing::Home() + QStringLiteral("/documents");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Usability Lab.trcfg");

    m_program.setProcessEnvironment(m_display.Environment());
    m_program.start(QStringLiteral(TAVEX_MANAGER), {});
    ASSERT_TRUE(m_program.waitForStarted(10000));
    const QString main = m_display.WaitForWindowOf(m_program.processId());
    // On failure the message gathers the visible windows, the process state, the exit code and
    // both output streams, which together show whether the program crashed or just showed no
    // window.
    ASSERT_FALSE(main.isEmpty()) << Windows() << " state " << m_program.state() << " exit " << m_program.exitCode()
                                 << m_program.readAllStandardError().toStdString()
                                 << m_program.readAllStandardOutput().toStdString();
    QThread::msleep(500);

    Keys(main, {QStringLiteral("F7")});
    const QString editor = m_display.WaitForWindowNamed(QStringLiteral("Default Study.trcfg - Study Configuration"));
    ASSERT_FALSE(editor.isEmpty()) << "F7 opens the editor on a new configuration: " << Windows();
    QThread::msleep(500);
    Grab(QStringLiteral("xvfb-1-editor-new"));

    // The study details sheet by its mnemonic, the name and description typed.
    Keys(editor, {QStringLiteral("alt+u")});
    const QString sheet = m_display.WaitForWindowNamed(QStringLiteral("Study Setup"), 30000);
    ASSERT_FALSE(sheet.isEmpty()) << "Alt+U opens the study details: " << Windows();
    // The mnemonic puts the focus in the field and Ctrl+A selects its text, so what is typed next
    // replaces the default.
    Keys(sheet, {QStringLiteral("alt+n"), QStringLiteral("ctrl+a")});
    Type(sheet, QStringLiteral("Usability Lab"));
    Keys(sheet, {QStringLiteral("alt+d"), QStringLiteral("ctrl+a")});
    Type(sheet, QStringLiteral("Checkout flow, first round"));
    Grab(QStringLiteral("xvfb-2-study-details-typed"));
    // Enter in the name field presses OK.
    Keys(sheet, {QStringLiteral("alt+n"), QStringLiteral("Return")});
    ASSERT_TRUE(Gone(QStringLiteral("Study Setup")));
    QThread::msleep(300);
    Grab(QStringLiteral("xvfb-3-editor-changed"));

    // Save As proposes the study's name; the folder is typed with it.
    Keys(editor, {QStringLiteral("alt+a")});
    const QString saveAs = m_display.WaitForWindowNamed(QStringLiteral("Save Configuration As"), 30000);
    ASSERT_FALSE(saveAs.isEmpty()) << Windows();
    Keys(saveAs, {QStringLiteral("ctrl+a")});
    Type(saveAs, path);
    Grab(QStringLiteral("xvfb-4-save-as"));
    Keys(saveAs, {QStringLiteral("Return")});
    ASSERT_TRUE(Gone(QStringLiteral("Save Configuration As")));
    const QString saved =
        m_display.WaitForWindowNamed(QStringLiteral("Usability Lab.trcfg - Study Configuration"), 30000);
    ASSERT_FALSE(saved.isEmpty()) << "the title names the saved file: " << Windows();
    Grab(QStringLiteral("xvfb-5-saved"));

    // Done, clicked: nothing changed since the save, so nothing is asked.
    const QStringList size = m_display.Geometry(saved).section(QLatin1Char(' '), 1).split(QLatin1Char('x'));
    ASSERT_EQ(size.size(), 2);
    m_display.Run(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--window"), saved,
                   QString::number(size[0].toInt() - 57), QString::number(size[1].toInt() - 23),
                   QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(Gone(QStringLiteral("Usability Lab.trcfg - Study Configuration")));
    Grab(QStringLiteral("xvfb-6-done"));
    m_program.terminate();
    m_program.waitForFinished(20000);

    // Checked on its own first, so a file that was never written is told apart from one that
    // cannot be read.
    ASSERT_TRUE(QFile::exists(path));
    QVXSorvaStudyConfig study;
    ASSERT_NO_FATAL_FAILURE(LintAndLoad(path, study));
    EXPECT_EQ(study.GetStudyName(), CString(u"Usability Lab"));
    EXPECT_EQ(study.GetStudyDescription(), CString(u"Checkout flow, first round"));
    // The defaults with what was typed, under the study's new GUID.
    QVXSorvaSessConfig defaultSession;
    QVXSorvaSessMetaConfig defaultFields;
    QVXSorvaStudyConfig expected;
    // Builds the expected study from the defaults plus the two typed texts, so a full match also
    // proves that nothing else was changed by the round trip.
    expected.SetStudyName(u"Usability Lab");
    expected.SetStudyDescription(u"Checkout flow, first round");
    EXPECT_NE(study.GetStudyGUID(), expected.GetStudyGUID()) << "a new description gives a new GUID";
    // The GUIDs have just been shown to differ, so the saved one is copied over; otherwise the
    // comparison below could not be a full match.
    expected.SetStudyGUID(study.GetStudyGUID());
    EXPECT_EQ(study.CompareWith(expected), kStudyFullMatch);
}

// The sheet's tabs, where the sheet lays them out (its own font and texts).
constexpr int kTabY = 24;
// Pixels in the sheet's client area, passed to ClickAt. A change to the font, the tab texts or
// their order can make a click land on another tab.
constexpr int kTaskTabX = 235, kMarkerTabX = 385, kSurveyTabX = 560;
// Inside the score list, below its three rows.
constexpr int kScoreListBelowX = 250, kScoreListBelowY = 372;

TEST_F(ConfigEditorXvfb, AMarkerATaskAScoreAndACustomQuestionTypedByTab)
{
    const QString folder = tavex::testing::Home() + QStringLiteral("/documents");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Definitions.trcfg");
    const QString editor = OpenEditor();
    ASSERT_FALSE(editor.isEmpty()) << Windows();
    // A default-constructed study serves as the starting state of the new configuration in the
    // editor, and later checks are made relative to it.
    QVXSorvaStudyConfig before;
    // Starting at -1 makes the expected next TaskID 0 if the defaults hold no tasks; with 0, 1 and
    // 2 it would be 3.
    LONG largestTask = -1;
    for (INT_PTR i = 0; i < before.m_tasks.GetCount(); ++i)
        largestTask = std::max(largestTask, before.m_tasks.GetAt(i).m_nTaskID);

    Keys(editor, {QStringLiteral("alt+u")});
    const QString sheet = m_display.WaitForWindowNamed(QStringLiteral("Study Setup"), 30000);
    ASSERT_FALSE(sheet.isEmpty()) << Windows();
    Keys(sheet, {QStringLiteral("alt+n"), QStringLiteral("ctrl+a")});
    Type(sheet, QStringLiteral("Definitions"));

    // A task: Insert in the list, its name, Tab, its description.
    ClickAt(sheet, kTaskTabX, kTabY);
    Keys(sheet, {QStringLiteral("alt+t"), QStringLiteral("Insert")});
    Type(sheet, QStringLiteral("Checkout"));
    Keys(sheet, {QStringLiteral("Tab")});
    Type(sheet, QStringLiteral("Buy one item"));
    Keys(sheet, {QStringLiteral("Return")});
    // A success score: a click below the scores opens a new one.
    ClickAt(sheet, kScoreListBelowX, kScoreListBelowY);
    Type(sheet, QStringLiteral("Perfect"));
    Keys(sheet, {QStringLiteral("Return")});
    Grab(QStringLiteral("xvfb-lists-1-task-and-score"));

    // A marker: Insert, Tab past its colour and its type, its definition.
    ClickAt(sheet, kMarkerTabX, kTabY);
    Keys(sheet, {QStringLiteral("alt+m"), QStringLiteral("Insert")});
    // The two Tabs go in separate calls, so each is followed by the pause and the next cell can
    // open before the second key arrives.
    Keys(sheet, {QStringLiteral("Tab")});
    Keys(sheet, {QStringLiteral("Tab")});
    Type(sheet, QStringLiteral("Confusing"));
    Keys(sheet, {QStringLiteral("Return")});
    Grab(QStringLiteral("xvfb-lists-2-marker"));

    // A custom question: include, custom, Add, a free-text question.
    ClickAt(sheet, kSurveyTabX, kTabY);
    Keys(sheet, {QStringLiteral("alt+i"), QStringLiteral("alt+c"), QStringLiteral("alt+a")});
    const QString question =
        m_display.WaitForWindowNamed(QStringLiteral("Post Test Satisfaction Survey Question"), 30000);
    ASSERT_FALSE(question.isEmpty()) << Windows();
    Keys(question, {QStringLiteral("alt+f"), QStringLiteral("alt+q")});
    Type(question, QStringLiteral("How easy was checkout?"));
    Grab(QStringLiteral("xvfb-lists-3-question"));
    const QSize questionSize = SizeOf(question);
    // The button's x scales with the dialog's width: 330 gives 188 and 660 gives 376. Multiplying
    // before dividing matters, as 188 / 330 alone would be 0 in integers.
    ClickAt(question, questionSize.width() * 188 / 330, questionSize.height() - 20);
    ASSERT_TRUE(Gone(QStringLiteral("Post Test Satisfaction Survey Question"))) << Windows();
    Grab(QStringLiteral("xvfb-lists-4-survey"));
    const QSize sheetSize = SizeOf(sheet);
    // This click has to accept the sheet, because the edits are looked for in the saved file
    // below. At a width of 800 it lands at x = 662.
    ClickAt(sheet, sheetSize.width() - 138, sheetSize.height() - 23);
    ASSERT_TRUE(Gone(QStringLiteral("Study Setup"))) << Windows();
    ASSERT_TRUE(SaveAsAndDone(editor, path, QStringLiteral("Definitions.trcfg - Study Configuration"),
                              QStringLiteral("xvfb-lists-5-saved")))
        << Windows();

    QVXSorvaStudyConfig study;
    ASSERT_NO_FATAL_FAILURE(LintAndLoad(path, study));
    // The task after the others, with the next TaskID.
    ASSERT_EQ(study.m_tasks.GetCount(), before.m_tasks.GetCount() + 1);
    const CTaskConfig& task = study.m_tasks.GetAt(study.m_tasks.GetCount() - 1);
    EXPECT_EQ(task.m_strName, CString(u"Checkout"));
    EXPECT_EQ(task.m_strDescription, CString(u"Buy one item"));
    EXPECT_EQ(task.m_nTaskID, largestTask + 1);
    // The tasks that were there before must keep both their order and their TaskIDs.
    for (INT_PTR i = 0; i < before.m_tasks.GetCount(); ++i)
        EXPECT_EQ(study.m_tasks.GetAt(i).m_nTaskID, before.m_tasks.GetAt(i).m_nTaskID);
    // The score at the end of the task scale.
    CStringArray scores;
    study.m_taskScores.GetScoreNames(scores);
    // Guards the index below, which would be -1 for an empty scale.
    ASSERT_GT(scores.GetSize(), 0);
    EXPECT_EQ(scores[scores.GetSize() - 1], CString(u"Perfect"));
    // The marker under the first free letter, last in the list.
    ASSERT_EQ(study.m_markers.GetCount(), before.m_markers.GetCount() + 1);
    DWORD added = 0;
    // Finds the lowest key from 1 to 26 that the defaults leave unused: with 1, 2, 3 and 5 taken
    // it gives 4. If none is free, the value stays 0.
    for (DWORD type = 1; type <= 26 && !added; ++type) {
        _MARKER marker;
        if (!before.m_markers.Lookup(type, marker))
            added = type;
    }
    _MARKER marker;
    ASSERT_TRUE(study.m_markers.Lookup(added, marker));
    EXPECT_EQ(marker.Definition, CString(u"Confusing"));
    // The test tabbed past the colour without choosing one, so this is the colour a new marker
    // starts with.
    EXPECT_EQ(marker.ColorRef, 0x80FFu);
    // List positions count from 0, so the marker added last has the old count as its position.
    EXPECT_EQ(marker.ListCtrlPosition, static_cast<LONG>(before.m_markers.GetCount()));
    // The custom survey with the one question.
    ASSERT_EQ(study.m_survey.GetQuestionCount(), 1);
    EXPECT_EQ(study.m_survey.GetQuestion(0).GetQuestion(), CString(u"How easy was checkout?"));
}

} // namespace
