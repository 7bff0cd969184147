// Exporting project components: the archive's entries as outside tools list
// them, its summary, its password, and the refusals before anything is
// written. The choice dialog answers through its script.
#include "InstalledReadersSupport.h"
#include "TestMainFrame.h"

#include <project/ChooseSessionDlg.h>
#include <project/ComponentArchive_p.h>
#include <presenter/clips/TitleClip.h>

#include <resources/manager/archive_ids.h>
#include <utility/FileDialogs.h>
#include <utility/XmlDocumentFile.h>

#include <QProcess>

using namespace project_test;

namespace {

// What one run of an outside program left behind. The exit code starts at -1, so a default object
// can't pass for a successful run.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs the program and blocks for up to 60 seconds. A crash is reported as -1, because the exit
// code means nothing unless the process ended normally. Standard output comes first and the error
// text after it, so the two are not interleaved as they were printed.
ToolRun Tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())};
}

} // namespace

// Fixture that lets an export run with nobody at the screen. The file dialog hook names the
// archive path, the choice dialog's script hands over to `choose`, and both record what they were
// shown, so a test can check the questions as well as the resulting archive.
class ComponentExportTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        InstalledReadersTest::SetUp();
        frame.Install();
        // The hook reads `archive` when it is called, not when it is installed, so assigning the
        // path further down is early enough.
        previousChooser = tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest& request) {
            requests.push_back(request);
            return std::optional<QStringList>(QStringList{archive});
        });
        previousScript = CChooseSessionDlg::SetScript([this](CChooseSessionDlg& dialog) -> INT_PTR {
            // Recorded before `choose` runs, since a test's choice may empty the dialog's own
            // list.
            offered = dialog.m_sessions;
            titlesOffered = dialog.m_titleClipsOffered;
            // An empty `choose` counts as cancelling; calling an empty std::function would throw.
            if (!choose)
                return IDCANCEL;
            return choose(dialog);
        });
        archive = home + QStringLiteral("/out/Export.tpca");
        QDir().mkpath(home + QStringLiteral("/out"));
        study = new CTavexStudy();
        Project()->AppendStudy(study);
        // Gives up the reference that came with `new`. The bare pointer stays in use by AddOpened,
        // so it relies on the project holding the study for the rest of the test.
        study->Release();
    }
    // Both hooks capture this fixture, so the previous ones go back before the object is gone.
    void TearDown() override
    {
        CChooseSessionDlg::SetScript(previousScript);
        tavex::SetFileDialogChooser(previousChooser);
        TestMainFrame::Uninstall();
        InstalledReadersTest::TearDown();
    }

    // Puts a recording on disk, opens it and adds it to the study. The one GUID byte ties the
    // folder to the recording object, so each recording in a test needs its own value. The files
    // must exist before the opening, and the name is set after it, so an empty name is what the
    // export sees.
    std::shared_ptr<QVXSorvaSession> AddOpened(BYTE guid, const char16_t* name)
    {
        const QString folder = gen::MakeRecordingFolder(projectFolder, Spec(guid), GuidText(guid));
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        WriteFile(folder + QStringLiteral("/MOD_DATA/edits.dat"));
        auto recording = NewRecording(guid);
        EXPECT_EQ(OpenRecording(recording), 0);
        recording->SetName(name);
        study->AddSession(recording, true);
        return recording;
    }

    // The summary inside the archive, as text.
    QVXXmlString Summary(const QString& password = QString())
    {
        const QString out = home + QStringLiteral("/summary");
        // Clears any earlier extraction, so an old summary can't be read in place of a missing new
        // one.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QStringList arguments{QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + out};
        if (!password.isEmpty())
            arguments << QStringLiteral("-p") + password;
        arguments << archive << QStringLiteral("ProjArchiveSummary.xml");
        EXPECT_EQ(Tool(QStringLiteral("7zz"), arguments).exitCode, 0);
        // Kept for tests that hand the extracted file itself to another tool. If it can't be
        // opened, the text returned below is empty.
        summaryFile = out + QStringLiteral("/ProjArchiveSummary.xml");
        QVXXmlString text;
        CFile file;
        if (file.Open(C(summaryFile), CFile::modeRead)) {
            CArchive ar(&file, CArchive::load);
            ar >> text;
        }
        return text;
    }

    // Counts exact opening tags without attributes. The brackets are part of the match, so asking
    // for "Session" does not count <NumberOfSessions>.
    static int Count(const QVXXmlString& text, const char16_t* element)
    {
        return text.qt().count(QStringLiteral("<%1>").arg(QString::fromUtf16(element)));
    }

    TestMainFrame frame;
    tavex::FileDialogChooser previousChooser;
    CChooseSessionDlg::Script previousScript;
    // By default the dialog is accepted just as it was offered.
    std::function<INT_PTR(CChooseSessionDlg&)> choose = [](CChooseSessionDlg&) -> INT_PTR { return IDOK; };
    std::vector<tavex::FileDialogRequest> requests;
    std::vector<std::shared_ptr<QVXSorvaSession>> offered;
    BYTE titlesOffered = 0;
    QString archive;
    QString summaryFile;
    CTavexStudy* study = nullptr;
};

TEST_F(ComponentExportTest, TwoRecordingsGiveTheirFoldersAndASummaryThatOutsideToolsRead)
{
    AddOpened(0x21, u"");
    AddOpened(0x22, u"Bob");
    // Saved first because an export of a modified project asks about saving, and this test expects
    // no message box at all.
    ASSERT_EQ(Project()->Save(FALSE), IDYES);
    frame.exportFolder = C(home + QStringLiteral("/out"));
    Project()->ExportComponents();
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(titlesOffered, 0) << "the project has no title clips";
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].initialFolder, frame.exportFolder);
    EXPECT_EQ(requests[0].defaultExtension, u"tpca");
    ASSERT_TRUE(QFileInfo(archive).isFile());
    EXPECT_FALSE(QFileInfo::exists(projectFolder + QStringLiteral("/ProjArchiveSummary.xml")))
        << "the summary never outlives the export";

    const ToolRun listing = Tool(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    const QString first = QString::fromStdU16String(GuidText(0x21));
    EXPECT_TRUE(listing.output.contains(first + QStringLiteral("\\RO_DATA\\"))) << listing.output.toStdString();
    EXPECT_TRUE(listing.output.contains(first + QStringLiteral("\\MOD_DATA\\"))) << listing.output.toStdString();
    EXPECT_TRUE(listing.output.contains(QString::fromStdU16String(GuidText(0x22)) + QStringLiteral("\\RO_DATA\\")));
    // The leading space ties the match to the start of the name column, so the summary has to lie
    // at the archive's root and not under a folder.
    EXPECT_TRUE(listing.output.contains(QStringLiteral(" ProjArchiveSummary.xml")));
    EXPECT_FALSE(listing.output.contains(QStringLiteral(".stc")));

    QVXXmlString summary = Summary();
    int cursor = 0;
    std::int32_t sessions = 0;
    ASSERT_TRUE(summary.ReadValue(u"NumberOfSessions", sessions, cursor, 2));
    EXPECT_EQ(sessions, 2);
    EXPECT_EQ(Count(summary, u"Session"), 2);
    EXPECT_EQ(Count(summary, u"TitleClipFile"), 0);
    EXPECT_EQ(Count(summary, u"TitleClipImageCount"), 0);
    EXPECT_TRUE(summary.qt().contains(QStringLiteral("<Name></Name>"))) << "an unnamed recording's name is empty";
    EXPECT_TRUE(summary.qt().contains(QStringLiteral("<Version>0x20000</Version>")));
    EXPECT_TRUE(summary.CheckValidation());
    // With --noout xmllint prints only its complaints, which then serve as the failure message.
    const ToolRun lint = Tool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), summaryFile});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ComponentExportTest, TitleImagesInUseAreCountedWhetherOrNotTheirFileIsStillThere)
{
    AddOpened(0x21, u"Ann");
    const QString images = Q(Project()->GetImagesFolder());
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        WriteFile(images + QLatin1Char('/') + QLatin1String(name), "png");
        auto clip = std::make_shared<CTitleClip>();
        clip->SetName(CString(QString::fromLatin1(name)));
        clip->SetPictureFromFile(C(images + QLatin1Char('/') + QLatin1String(name)));
        Project()->AddTitleClip(clip);
    }
    ASSERT_EQ(Project()->Save(FALSE), IDYES);
    // Removed only after saving, so the clip still refers to an image that is no longer on disk.
    QFile::remove(images + QStringLiteral("/b.png"));
    Project()->ExportComponents();
    EXPECT_EQ(titlesOffered, 1);
    ASSERT_TRUE(QFileInfo(archive).isFile());
    QVXXmlString summary = Summary();
    int cursor = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(summary.ReadValue(u"TitleClipImageCount", count, cursor, 4));
    // All three clips' images are counted, b.png included, but only two numbered elements follow.
    // The numbers run 1, 2 without a gap for the missing file, so the count must not be taken as
    // the number of image elements.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(Count(summary, u"TitleClipImage1"), 1);
    EXPECT_EQ(Count(summary, u"TitleClipImage2"), 1);
    EXPECT_EQ(Count(summary, u"TitleClipImage3"), 0);
    EXPECT_TRUE(summary.qt().contains(QStringLiteral("<TitleClipFile>Study.stc</TitleClipFile>")));
    const ToolRun listing = Tool(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
    EXPECT_TRUE(listing.output.contains(QStringLiteral(" Study.stc"))) << listing.output.toStdString();
    EXPECT_TRUE(listing.output.contains(QStringLiteral("MOD_Project_Data\\Images\\a.png")));
    EXPECT_TRUE(listing.output.contains(QStringLiteral("MOD_Project_Data\\Images\\c.png")));
}

TEST_F(ComponentExportTest, APasswordProtectsEveryEntry)
{
    AddOpened(0x21, u"Ann");
    ASSERT_EQ(Project()->Save(FALSE), IDYES);
    choose = [](CChooseSessionDlg& dialog) -> INT_PTR {
        dialog.m_password = u"Secret";
        return IDOK;
    };
    Project()->ExportComponents();
    ASSERT_TRUE(QFileInfo(archive).isFile());
    // The `t` command unpacks in memory and checks the data, so the exit code shows whether the
    // password worked without writing files.
    EXPECT_EQ(Tool(QStringLiteral("7zz"), {QStringLiteral("t"), QStringLiteral("-pSecret"), archive}).exitCode, 0);
    EXPECT_NE(Tool(QStringLiteral("7zz"), {QStringLiteral("t"), QStringLiteral("-pWrong"), archive}).exitCode, 0);
    EXPECT_NE(Tool(QStringLiteral("7zz"), {QStringLiteral("t"), QStringLiteral("-p"), archive}).exitCode, 0);
}

// The cases share one project and run in order. Recordings are never taken out again, so the case
// that needs an empty project has to stay first.
TEST_F(ComponentExportTest, RefusalsEndTheExportWithoutAnArchive)
{
    struct Case {
        const char* what;
        bool withRecording;
        bool modified;
        int saveAnswer;
        // Left empty, it stands for accepting the dialog unchanged; the loop fills that in.
        std::function<INT_PTR(CChooseSessionDlg&)> choice;
        UINT message; // 0: none
    } cases[] = {
        {"nothing to export", false, false, IDYES, {}, IDS_NOTHING_TO_EXPORT},
        {"nothing chosen", true, false, IDYES,
         [](CChooseSessionDlg& dialog) -> INT_PTR {
             // Accepting with nothing selected must produce a message, unlike cancelling, which
             // ends silently.
             dialog.m_sessions.clear();
             dialog.m_titleClipsChosen = 0;
             return IDOK;
         },
         IDS_NOTHING_CHOSEN_FOR_EXPORT},
        {"save declined", true, true, IDNO, {}, IDS_SAVE_BEFORE_EXPORT},
        {"choice cancelled", true, false, IDYES, [](CChooseSessionDlg&) -> INT_PTR { return IDCANCEL; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Adds the recording once, for the second case; the later ones find it already there.
        if (c.withRecording && Project()->GetAllSessions().empty())
            AddOpened(0x21, u"Ann");
        ASSERT_EQ(Project()->Save(FALSE), IDYES);
        // Set after the save, so the flag the export meets is the one the case asks for.
        Project()->SetModified(c.modified);
        choose = c.choice ? c.choice : [](CChooseSessionDlg&) -> INT_PTR { return IDOK; };
        boxes.clear();
        // Copied into the handler by value, so it doesn't depend on the loop's case object.
        const int answer = c.saveAnswer;
        tavex::SetMessageBoxHandler([this, answer](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            return answer;
        });
        Project()->ExportComponents();
        EXPECT_FALSE(QFileInfo::exists(archive));
        if (c.message) {
            // Exactly one box is allowed. In "save declined" the question itself is that box: the
            // answer IDNO ends the export with no second message. Stopping here on a mismatch also
            // protects the access to boxes[0].
            ASSERT_EQ(boxes.size(), 1u);
            CString expected;
            expected.LoadString(c.message);
            EXPECT_EQ(boxes[0].text, Q(expected));
            EXPECT_TRUE(boxes[0].type & MB_TOPMOST);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}
