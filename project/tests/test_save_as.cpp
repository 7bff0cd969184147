// Save As: refused targets, the new folder beside the chosen name, and a
// failed recording move that deletes the new folder again.
#include "InstalledReadersSupport.h"
#include "TestMainFrame.h"

#include <utility/FileItems.h>
#include <project/SessionFolderServices.h>

#include <resources/manager/lifecycle_ids.h>
#include <utility/FileDialogs.h>

using namespace project_test;

// Runs SaveAs on a project in real folders and checks the message boxes, the paths and the files
// left behind. SetUp saves a project with one study and two opened recordings, and installs a file
// dialog chooser that logs each request and answers with what chosen holds at that moment. A test
// therefore sets chosen before it calls SaveAs. Afterwards oldFolder and savedText serve as the
// measure of whether the old project stayed as it was.
class SaveAsTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        InstalledReadersTest::SetUp();
        frame.Install();
        // The lambda captures the fixture, so TearDown has to put the previous chooser back before
        // the fixture is destroyed.
        previousChooser = tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest& request) {
            requests.push_back(request);
            return std::optional<QStringList>(QStringList{chosen});
        });
        // The old project: two opened recordings in one study, saved.
        oldFolder = projectFolder;
        auto* study = new CTavexStudy();
        Project()->AppendStudy(study);
        // Drops the reference held here; the one the project took in AppendStudy keeps the study
        // alive for the AddSession calls below.
        study->Release();
        // Guid 0x11 ends up in first and 0x12 in second; the tests find the folders on disk by the
        // same two numbers.
        for (BYTE guid : {BYTE(0x11), BYTE(0x12)}) {
            TouchMedia(gen::MakeRecordingFolder(projectFolder, Spec(guid), GuidText(guid)),
                       {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
            auto recording = NewRecording(guid);
            ASSERT_EQ(OpenRecording(recording), 0);
            study->AddSession(recording, true);
            (guid == 0x11 ? first : second) = recording;
        }
        // An extra file inside the first recording's folder, which a test later looks for in the
        // new project to see that the folder's contents came along.
        WriteFile(oldFolder + QStringLiteral("/") + Q(GuidToFolderName(GuidOf(0x11))) +
                  QStringLiteral("/MOD_DATA/edits.dat"));
        ASSERT_EQ(Project()->Save(FALSE), IDYES);
        // Read after the save, so these bytes are the last saved state. Empty bytes would make the
        // later comparisons say little, hence the check that follows.
        savedText = ReadBytes(oldFolder + QStringLiteral("/Study.tpr"));
        ASSERT_FALSE(savedText.isEmpty());
    }
    void TearDown() override
    {
        // These two switches are not tied to a fixture object, so they are reset here, even when a
        // failed ASSERT has ended the test early.
        tavex::project::SetBirthTimesHiddenForTesting(false);
        tavex::project::SetExtendedAttributesRefusedForTesting(false);
        tavex::SetFileDialogChooser(previousChooser);
        TestMainFrame::Uninstall();
        InstalledReadersTest::TearDown();
    }

    TestMainFrame frame;
    tavex::FileDialogChooser previousChooser;
    std::vector<tavex::FileDialogRequest> requests;
    QString chosen;
    QString oldFolder;
    QByteArray savedText;
    std::shared_ptr<QVXSorvaSession> first, second;
};

TEST_F(SaveAsTest, AFolderOfAnotherProjectOrBelowOneIsRefused)
{
    const QString guidFolder = Q(GuidToFolderName(GuidOf(0x55)));
    struct Case {
        const char* what;
        QString holder;  // the folder that makes the target invalid
        QString content; // what it holds
        QString target;  // the chosen file
    } cases[] = {
        {"a project file", home + QStringLiteral("/A"), QStringLiteral("Other.tpr"),
         home + QStringLiteral("/A/Name.tpr")},
        {"a recording folder", home + QStringLiteral("/B"), guidFolder + QStringLiteral("/RO_DATA/x"),
         home + QStringLiteral("/B/Name.tpr")},
        {"below a project", home + QStringLiteral("/C"), QStringLiteral("Other.tpr"),
         home + QStringLiteral("/C/deep/er/Name.tpr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first two cases the target lies directly in the holder. In the third the project
        // file is in C and the target folder is C/deep/er, so the refusal has to come from looking
        // further up than the target's own folder.
        WriteFile(c.holder + QLatin1Char('/') + c.content);
        QDir().mkpath(QFileInfo(c.target).path());
        chosen = c.target;
        // Cleared for each case, so that the count of one below means one message for this SaveAs
        // call.
        boxes.clear();
        EXPECT_FALSE(Project()->SaveAs());
        ASSERT_EQ(boxes.size(), 1u);
        CString expected;
        expected.LoadString(IDS_SAVE_AS_INVALID_FOLDER);
        EXPECT_EQ(boxes[0].text, Q(expected));
        // For A/Name.tpr a successful Save As would make the folder A/Name, so its absence shows
        // that the refusal came before anything was left on disk.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(c.target).path() + QStringLiteral("/Name")));
        EXPECT_EQ(Project()->GetFilePath(), C(oldFolder + QStringLiteral("/Study.tpr")));
    }
}

TEST_F(SaveAsTest, NameIntoAFolderMakesItsOwnFolderAndLeavesTheOldProjectAsLastSaved)
{
    QDir().mkpath(home + QStringLiteral("/F"));
    frame.preferencesSavedPath = C(home + QStringLiteral("/F"));
    // The chosen name turns into a folder and a file in it: F/Name.tpr gives F/Name/Name.tpr.
    chosen = home + QStringLiteral("/F/Name.tpr");
    // An unsaved change that must not reach the old project's file.
    Project()->GetStudies()[0]->SetName(u"Renamed", true);
    ASSERT_TRUE(Project()->SaveAs()) << (boxes.empty() ? std::string() : boxes[0].text.toStdString());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].initialFolder, frame.preferencesSavedPath);
    const QString newFolder = home + QStringLiteral("/F/Name");
    EXPECT_EQ(Project()->GetFilePath(), tavex::project::JoinPath(C(newFolder), u"Name.tpr"));
    EXPECT_TRUE(QFileInfo(newFolder + QStringLiteral("/Name.tpr")).isFile());
    EXPECT_TRUE(QFileInfo::exists(newFolder + QStringLiteral("/") + Q(GuidToFolderName(GuidOf(0x11))) +
                                  QStringLiteral("/MOD_DATA/edits.dat")));
    EXPECT_FALSE(QFileInfo::exists(newFolder + QStringLiteral("/Study.tpr")))
        << "top-level files stay behind: " << QDir(newFolder).entryList().join(u' ').toStdString();
    // The rename above was never saved to the old file, so equal bytes show that Save As did not
    // write it there on the way.
    EXPECT_EQ(ReadBytes(oldFolder + QStringLiteral("/Study.tpr")), savedText);
    // The recording's folder must exist in both places afterwards, so a plain move out of the old
    // project would fail here.
    EXPECT_TRUE(QFileInfo::exists(oldFolder + QStringLiteral("/") + Q(GuidToFolderName(GuidOf(0x11)))));
    EXPECT_FALSE(Project()->IsModified());
    EXPECT_EQ(frame.recent.front(), Project()->GetFilePath());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveAsTest, AFailedRecordingMoveDeletesTheNewFolderAndKeepsTheOldProject)
{
    struct Case {
        const char* what;
        bool hideBirthTimes;
    } cases[] = {{"with birth times", false}, {"without birth times", true}};
    // Gives each case its own parent folder, G0 and then G1, so nothing left by the first can
    // affect the second. The project itself is shared, so the second case also needs it to be
    // usable after a failed Save As.
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tavex::project::SetBirthTimesHiddenForTesting(c.hideBirthTimes);
        // Both switches follow the same flag: the second case runs with birth times hidden and
        // extended attributes refused as well.
        tavex::project::SetExtendedAttributesRefusedForTesting(c.hideBirthTimes);
        // The second recording's folder is gone, so it cannot move.
        QDir(oldFolder + QStringLiteral("/") + Q(GuidToFolderName(GuidOf(0x12)))).removeRecursively();
        chosen = home + QStringLiteral("/G%1/Name.tpr").arg(run++);
        QDir().mkpath(QFileInfo(chosen).path());
        boxes.clear();
        EXPECT_FALSE(Project()->SaveAs());
        ASSERT_EQ(boxes.size(), 1u);
        CString expected;
        expected.LoadString(IDS_SAVE_AS_DELETED);
        EXPECT_EQ(boxes[0].text, Q(expected));
        // With G0/Name.tpr chosen, G0/Name has to be gone again, while G0, which the test made,
        // has to stay.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(chosen).path() + QStringLiteral("/Name")));
        EXPECT_TRUE(QFileInfo::exists(QFileInfo(chosen).path())) << "only the folder this call made goes";
        EXPECT_TRUE(Project()->IsOpen());
        EXPECT_EQ(Project()->GetFilePath(), C(oldFolder + QStringLiteral("/Study.tpr")));
        // The first recording's folder is intact, so it could move before the second one failed;
        // its object must point into the old project again, not into the deleted folder.
        EXPECT_EQ(first->GetRecordingFolder(), tavex::project::JoinPath(C(oldFolder), GuidToFolderName(GuidOf(0x11))));
        EXPECT_EQ(ReadBytes(oldFolder + QStringLiteral("/Study.tpr")), savedText);
    }
}
