// A new user's first run of the real program in a real window: the welcome
// dialog, the new-project wizard with a recording package and a video,
// Import Video, Preferences, File > Exit with the save question, and the
// restarts that list the project and then leave the welcome dialog out.
#include <shell/settings/ConfigBase.h>
#include <shell/tests/XvfbFixture.h>

#include <tools/packagegen/RecordingPackages.h>

#include <QDirIterator>
#include <QElapsedTimer>

using namespace tavex::shell_test;

namespace {

// Drives the program from outside with synthetic keys and clicks, and learns its state from window
// titles, the screen, the project folder and the registry. Since the program is a separate
// process, each helper that acts on it needs a wait before the next step, either inside the helper
// or at its caller.
class XvfbFirstProject : public XvfbRun
{
protected:
    void SetUp() override
    {
        XvfbRun::SetUp();
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
        // Stored explicitly so that the first start shows the dialog; the test later expects the
        // program to have turned this value into 0.
        settings.SetDWORDValue(u"ShowWelcomeDlg", 1);
        m_media = tavex::testing::Home() + QStringLiteral("/media");
        QDir().mkpath(m_media);
    }

    // Makes a two-second clip at 10 frames a second, so about 20 frames, from one of ffmpeg's
    // generated sources. The size and rate are appended to the source name, as in
    // "testsrc=size=320x240:rate=10". A failure is recorded but the path is still returned, so the
    // later import would then fail as well.
    QString Video(const QString& name, const QString& source)
    {
        const QString path = m_media + QStringLiteral("/") + name;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"), source + QStringLiteral("=size=320x240:rate=10"),
                      QStringLiteral("-t"), QStringLiteral("2"), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
                      path});
        EXPECT_TRUE(ffmpeg.waitForFinished(60000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return path;
    }
    // Writes a recording package with one segment, Rec1, and two empty media files whose names
    // begin with that segment's name. The space in the file name also takes a path with a space
    // through the open dialog.
    QString Package()
    {
        tavex::packagegen::PackageSpec recipe;
        recipe.summary.guid = u"6f1c2a10-3b4d-4e5f-8899-aabbccddee01";
        recipe.summary.segments.push_back({u"Rec1", 5000, 65000, 3000, 64000});
        recipe.summary.screenCodecCode = 0;
        recipe.summary.screenCodecName = u"";
        recipe.emptyMedia = {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")};
        const QString path = m_media + QStringLiteral("/Session 1.rdg");
        EXPECT_TRUE(tavex::packagegen::MakeRecordingPackage(path, recipe));
        return path;
    }
    // Names no window, so the text goes to whichever one has the focus; the caller has to set that
    // up first. It does not wait for the program to draw the text.
    void Type(const QString& text)
    {
        Tool(QStringLiteral("xdotool"),
             {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
    }
    // A key the window answers by drawing something else: waits for it.
    void Key(const QString& window, const QString& key)
    {
        // Taken before the key is sent, because a quick answer could otherwise be drawn before the
        // first picture and the wait would then see no change.
        const QImage before = m_display.Screen();
        m_display.Keys(window, {key});
        m_display.WaitForChangedScreen(before, 10000);
    }
    // Picks a file in the program's open dialog of that title by its path.
    void ChooseFile(const QString& title, const QString& path)
    {
        const QString dialog = Visible(title);
        // A failed ASSERT leaves only this helper, so the calling test carries on and fails at its
        // next check.
        ASSERT_FALSE(dialog.isEmpty()) << title.toStdString();
        m_display.Keys(dialog, {});
        Type(path);
        Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        // The next keys are for the window below, once this one has gone.
        EXPECT_TRUE(m_display.WaitForNoVisibleWindow(title, 30000)) << title.toStdString();
        m_display.WaitForStillScreen();
    }
    // The last visible window of that whole name, waiting for one; hidden
    // dialogs the program keeps for later count for nothing here.
    QString Visible(const QString& title, int timeoutMs = 60000)
    {
        return m_display.WaitForVisibleWindow(title, timeoutMs);
    }
    // The names of the visible windows, for a failure's message.
    std::string VisibleNames()
    {
        QStringList names;
        const QString ids = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--name"), QStringLiteral(".")});
        // The search pattern "." matches any name with at least one character. The ids come one to
        // a line, and the empty piece after the last line break is skipped.
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts))
            names << m_display.WindowName(id);
        return names.join(QStringLiteral(" | ")).toStdString();
    }
    // True as well when no named window is visible at all, so a caller has to make sure separately
    // that the wanted window is there. Several windows of the same title also pass.
    bool OnlyVisible(const QString& title)
    {
        const QString ids = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--name"), QStringLiteral(".")});
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts))
            if (m_display.WindowName(id) != title)
                return false;
        return true;
    }
    // Waits for the main window's title while answering the import's
    // questions and tips as a user who does not merge; the tips seen.
    QStringList SettleImport(const QString& title, const QString& shotPrefix)
    {
        QStringList seen;
        // One clock limits the whole wait to 90 seconds. The other starts out invalid and measures
        // how long the main window has been alone.
        QElapsedTimer timer, quiet;
        timer.start();
        while (timer.elapsed() < 90000) {
            // The short limit makes this a poll: a pass that finds no dialog spends up to 300 ms
            // on each title before it looks at the main window. After an answered dialog the loop
            // starts over, since another may follow.
            const QString tip = Visible(QStringLiteral("Tavex Tip"), 300);
            if (!tip.isEmpty()) {
                Grab(shotPrefix + QStringLiteral("-tip"));
                seen << QStringLiteral("tip");
                Key(tip, QStringLiteral("Return"));
                continue;
            }
            const QString mismatch = Visible(QStringLiteral("Mismatched Study Configurations"), 300);
            if (!mismatch.isEmpty()) {
                Grab(shotPrefix + QStringLiteral("-mismatch"));
                seen << QStringLiteral("mismatch");
                // Escape declines the merge, so the recordings may end up in more than one study.
                Key(mismatch, QStringLiteral("Escape"));
                continue;
            }
            const QString box = Visible(QStringLiteral("Manager"), 300);
            if (!box.isEmpty()) {
                Grab(shotPrefix + QStringLiteral("-message"));
                // This records a failure without leaving the function, and the box is then closed
                // so that it does not block the rest of the run.
                ADD_FAILURE() << "a message box during the import";
                Key(box, QStringLiteral("Return"));
                continue;
            }
            // Settled: the main window alone, for a while (a busy machine
            // shows a tip late).
            if (!Visible(title, 300).isEmpty() && OnlyVisible(title)) {
                // The first pass that finds the window alone only starts the clock; a later one
                // returns once more than 1.5 seconds have gone by.
                if (!quiet.isValid())
                    quiet.start();
                else if (quiet.elapsed() > 1500)
                    return seen;
            } else {
                // Another visible window, or a missing main window, makes the quiet time count
                // from zero again.
                quiet.invalidate();
            }
        }
        Grab(shotPrefix + QStringLiteral("-unsettled"));
        ADD_FAILURE() << "windows: " << VisibleNames();
        return seen;
    }
    // The last part is the name typed into the wizard, so the two have to change together.
    QString ProjectFolder() const
    {
        return tavex::testing::Home() + QStringLiteral("/documents/Tavex/Usability Study");
    }
    // The copy of `name` in the project's recording folders.
    QString CopyOf(const QString& name) const
    {
        // Searches all levels below the project folder and takes the first match under RO_DATA. A
        // missing folder or file gives an empty string, which lets callers poll while an import is
        // still running.
        QDirIterator it(ProjectFolder(), {name}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral("/RO_DATA/")))
                return path;
        }
        return {};
    }
    // Meant for expressions that yield a value, such as count() and string(). Those give 0 or an
    // empty text when nothing matches, so a missing element shows up in the caller's comparison.
    QString Xpath(const QString& file, const QString& expression)
    {
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
        EXPECT_TRUE(lint.waitForFinished(30000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
        return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
    }
    // Passes on cmp's exit code: 0 for identical bytes, 1 for a difference, 2 for trouble such as
    // a missing file. A timeout gives -1, so only 0 means equal.
    static int Compare(const QString& a, const QString& b)
    {
        QProcess cmp;
        cmp.start(QStringLiteral("cmp"), {a, b});
        return cmp.waitForFinished(30000) ? cmp.exitCode() : -1;
    }
    DWORD ShowWelcomeStored()
    {
        // The program changes the value in its own process, so the registry state held here is
        // reset before the key is opened.
        tavex::ResetRegistryForTesting();
        CRegKey key;
        if (key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager", KEY_READ) != ERROR_SUCCESS)
            return 99;
        // 99 stands for a missing key or value, which keeps "never stored" apart from the real
        // settings 0 and 1.
        return ReadRegistryDword(key, u"ShowWelcomeDlg", 99);
    }

    QString m_media;
};

// The stages share one home folder and build on each other: the restarts need the project saved at
// the first exit, and the last start needs the box unticked in the second. They cannot be
// reordered or run alone.
TEST_F(XvfbFirstProject, WelcomeWizardImportPreferencesExitAndTwoRestarts)
{
    const QString package = Package();
    const QString clip = Video(QStringLiteral("clip.avi"), QStringLiteral("testsrc"));
    const QString second = Video(QStringLiteral("second.avi"), QStringLiteral("testsrc2"));
    // The title carries the project name, so waiting for it also shows that the project is open.
    const QString main = QStringLiteral("Usability Study - Tavex Manager");

    StartProgram({});
    const QString welcome = Visible(QStringLiteral("Welcome to Tavex"), 180000);
    ASSERT_FALSE(welcome.isEmpty()) << "a fresh home shows the welcome dialog";
    Grab(QStringLiteral("xvfb-first-1-welcome"));
    Key(welcome, QStringLiteral("Return")); // OK: Create a new project

    const QString wizard = Visible(QStringLiteral("New Project Wizard"));
    ASSERT_FALSE(wizard.isEmpty());
    // Type has no target of its own, so this key has to bring the focus to the name field first.
    Key(wizard, QStringLiteral("alt+p"));
    Type(QStringLiteral("Usability Study"));
    m_display.WaitForStillScreen();
    Grab(QStringLiteral("xvfb-first-2-wizard-name"));
    Key(wizard, QStringLiteral("alt+n")); // the import page comes
    Key(wizard, QStringLiteral("alt+a"));
    ChooseFile(QStringLiteral("Import Recording"), package);
    Key(wizard, QStringLiteral("alt+a"));
    ChooseFile(QStringLiteral("Import Recording"), clip);
    Grab(QStringLiteral("xvfb-first-3-wizard-import"));
    // Finish, left of Cancel in the sheet's button row.
    const QString geometry = m_display.Geometry(wizard);
    // Reads the width between the first space and the x, and the height after the x: "0,0 500x400"
    // gives 500 and 400. Text that does not parse gives 0, which the next check catches.
    const QSize size(geometry.section(' ', 1).section('x', 0, 0).toInt(), geometry.section('x', 1).toInt());
    ASSERT_GT(size.width(), 0) << geometry.toStdString();
    // The offsets count from the right and bottom edges, so a 500 by 400 window is clicked at 276,
    // 377. A different button row would need new offsets. The click itself does not wait;
    // SettleImport does.
    Tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QStringLiteral("--window"), wizard, QString::number(size.width() - 224),
          QString::number(size.height() - 23), QStringLiteral("click"), QStringLiteral("1")});
    SettleImport(main, QStringLiteral("xvfb-first-4-new-project"));
    QString window = Visible(main, 2000);
    ASSERT_FALSE(window.isEmpty()) << "the new project is open";
    Grab(QStringLiteral("xvfb-first-5-project"));
    EXPECT_FALSE(CopyOf(QStringLiteral("clip.avi")).isEmpty());

    // File > Import > Video.
    Key(window, QStringLiteral("ctrl+e"));
    ChooseFile(QStringLiteral("Import Video"), second);
    // The copy's presence shows only that the import has begun to write it. Its contents are
    // compared after the program has exited.
    EXPECT_TRUE(
        tavex::testing::XDisplay::WaitFor([&] { return !CopyOf(QStringLiteral("second.avi")).isEmpty(); }, 60000));
    SettleImport(main, QStringLiteral("xvfb-first-6-import-video"));
    m_display.WaitForStillScreen();
    Grab(QStringLiteral("xvfb-first-6-import-video"));

    // File > Preferences, then Cancel.
    Key(window, QStringLiteral("alt+f"));
    // Sent without a window, so it goes to the open menu. The wait for the dialog's title takes
    // the place of a wait for a changed screen.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("f")});
    const QString preferences = Visible(QStringLiteral("Preferences"));
    ASSERT_FALSE(preferences.isEmpty());
    m_display.WaitForStillScreen();
    Grab(QStringLiteral("xvfb-first-7-preferences"));
    Key(preferences, QStringLiteral("Escape"));

    // File > Exit asks to save the new recordings; Yes.
    Key(window, QStringLiteral("alt+f"));
    // Up in the freshly opened menu goes round to its last entry, and Return picks it.
    Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up")});
    Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    // The save question has the same title that SettleImport reports as a failure, so that helper
    // must not run at this point.
    const QString question = Visible(QStringLiteral("Manager"));
    ASSERT_FALSE(question.isEmpty()) << "the save question";
    Grab(QStringLiteral("xvfb-first-8-save-question"));
    Key(question, QStringLiteral("Return"));
    // The project file is read only after the process has ended, when the save is complete.
    ASSERT_TRUE(m_program.waitForFinished(60000));
    EXPECT_EQ(m_program.exitCode(), 0) << m_program.readAllStandardError().toStdString();

    const QString projectFile = ProjectFolder() + QStringLiteral("/Usability Study.tpr");
    ASSERT_TRUE(QFile::exists(projectFile));
    const int studies = Xpath(projectFile, QStringLiteral("count(//TavexStudies/Study)")).toInt();
    EXPECT_GE(studies, 1);
    // The stored number has to agree with the Study elements actually present. Base 0 lets it be
    // written in decimal or with a 0x prefix. The count itself is left open, because unmerged
    // recordings may form separate studies.
    EXPECT_EQ(Xpath(projectFile, QStringLiteral("string(//TavexStudies/NumStudies)")).toInt(nullptr, 0), studies);
    EXPECT_EQ(Xpath(projectFile, QStringLiteral("count(//TavexStudies/Study//Session)")).toInt(), 3)
        << "the package's recording and both videos";
    for (const auto& [name, source] :
         {std::pair{QStringLiteral("clip.avi"), clip}, {QStringLiteral("second.avi"), second}}) {
        const QString copy = CopyOf(name);
        ASSERT_FALSE(copy.isEmpty()) << name.toStdString();
        EXPECT_EQ(Compare(source, copy), 0) << name.toStdString() << " copied unchanged";
    }

    // The restart lists the project: Open an existing project opens it.
    StartProgram({});
    const QString again = Visible(QStringLiteral("Welcome to Tavex"), 180000);
    ASSERT_FALSE(again.isEmpty());
    Key(again, QStringLiteral("alt+o"));
    Key(again, QStringLiteral("alt+s")); // Show this again: unticked
    Grab(QStringLiteral("xvfb-first-9-welcome-again"));
    Key(again, QStringLiteral("Return"));
    // The restarted program has a new window, so the id from the first run can no longer be used.
    window = Visible(main);
    ASSERT_FALSE(window.isEmpty()) << "the recent project opened from the list";
    Grab(QStringLiteral("xvfb-first-10-reopened"));
    EXPECT_EQ(ExitThroughTheMenu(window), 0) << m_program.readAllStandardError().toStdString();
    // Read after the exit, so the program has had its chance to store the setting. A missing value
    // would give 99 and fail here.
    EXPECT_EQ(ShowWelcomeStored(), 0u);

    // Unticked: the next start shows no welcome dialog.
    StartProgram({});
    // Without an opened project the title is the program's name alone.
    window = Visible(QStringLiteral("Tavex Manager"), 180000);
    ASSERT_FALSE(window.isEmpty());
    // Checked after the main window has appeared, since a missing dialog proves nothing while the
    // program is still starting. When the dialog stays away, this takes the full four seconds.
    EXPECT_TRUE(Visible(QStringLiteral("Welcome to Tavex"), 4000).isEmpty()) << "unticked: no welcome dialog";
    Grab(QStringLiteral("xvfb-first-11-no-welcome"));
    EXPECT_EQ(ExitThroughTheMenu(window), 0) << m_program.readAllStandardError().toStdString();
}

} // namespace
