// Damaged files: every truncation and a few thousand random byte changes of
// each generated summary and MOD_DATA file load or fail with the codes of
// their readers, and nothing escapes as an exception. The sanitizer build
// runs these too. Item and folder files go through their loaders; the
// summary and the survey edits through the whole load of a recording whose
// media are not there (so no media are probed and the load ends with 26
// once the summary and the edits are read).
#include "RecordingTestSupport.h"

#include <QTemporaryDir>

#include <functional>
#include <random>
#include <set>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_recording_damage {

using namespace project_test;

namespace {

struct Case {
    const char* what;
    QString file;
    gen::Bytes bytes;
    std::set<int> allowed;
    int intact; // the result of the whole file
    std::function<int()> load;
};

void Exercise(const Case& c, int changes)
{
    std::mt19937 random(12345);
    auto check = [&](const gen::Bytes& bytes, const char* how, std::size_t at) {
        ASSERT_TRUE(gen::WriteBytes(c.file, bytes));
        int result = -1;
        try {
            result = c.load();
        } catch (...) {
            ADD_FAILURE() << c.what << ": an exception left the load (" << how << " " << at << ")";
            return;
        }
        EXPECT_TRUE(c.allowed.count(result)) << c.what << ": code " << result << " (" << how << " " << at << ")";
    };
    for (std::size_t size = 0; size < c.bytes.size(); ++size)
        check(gen::Bytes(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(size)), "truncated to", size);
    for (int i = 0; i < changes; ++i) {
        gen::Bytes changed = c.bytes;
        const int edits = 1 + static_cast<int>(random() % 4);
        std::size_t at = 0;
        for (int e = 0; e < edits; ++e) {
            at = random() % changed.size();
            changed[at] = static_cast<std::uint8_t>(random());
        }
        check(changed, "changed at", at);
    }
    ASSERT_TRUE(gen::WriteBytes(c.file, c.bytes));
    EXPECT_EQ(c.load(), c.intact) << c.what << ": the whole file";
}

} // namespace

// Thousands of small rewrites: the project lies in memory when the system
// has a memory file system, so the disk does not set the pace.
class RecordingDamageTest : public RecordingTest
{
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        if (QFileInfo(QStringLiteral("/dev/shm")).isDir()) {
            memory = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tavex-damage-XXXXXX"));
            if (memory->isValid()) {
                projectFolder = memory->path() + QStringLiteral("/Project");
                QDir().mkpath(projectFolder);
                Project()->SetProjectFile(C(projectFolder + QStringLiteral("/Study.tpr")));
            }
        }
    }
    void TearDown() override
    {
        RecordingTest::TearDown();
        memory.reset();
    }
    std::unique_ptr<QTemporaryDir> memory;
};

TEST_F(RecordingDamageTest, DamagedItemAndFolderFilesLoadOrFailWithTheirCodes)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    const QString base = ModData() + QLatin1Char('/') + QString::fromStdU16String(GuidText(0x21));

    gen::SegmentRecord segment;
    segment.annotation.name = u"Login";
    segment.annotation.folder = u"Tasks\\Login";
    segment.annotation.notes = u"slow";
    segment.endTime = 30000000;
    gen::ClipRecord clip;
    clip.name = u"Highlight";
    clip.folder = u"Best";
    clip.audioSubFolder = u"AudioNotes";
    clip.audioFileName = u"c.wav";
    QVXSorvaSession* r = recording.get();
    auto item = [r](const QString& path, DWORD kind) {
        return [r, path, kind] { return r->LoadItemFile(C(path), kind); };
    };
    auto folders = [r](const QString& path, DWORD kind) {
        return [r, path, kind] { return r->LoadTreeFolders(C(path), kind); };
    };
    const QString tmmd = ModData() + QStringLiteral("/MarkerDefinitions.tmmd");
    const Case cases[] = {
        {"segments",
         base + QStringLiteral(".seg"),
         gen::SegmentListBytes({segment, segment}),
         {0, 28},
         0,
         item(base + QStringLiteral(".seg"), QVXSorvaSession::KindSegments)},
        {"video clips",
         base + QStringLiteral(".smc"),
         gen::ClipListBytes({clip, clip}),
         {0, 29},
         0,
         item(base + QStringLiteral(".smc"), QVXSorvaSession::KindVideoClips)},
        {"marker folders",
         base + QStringLiteral(".bmkf"),
         gen::FolderListBytes({u"A\\B", u"C"}),
         {0},
         0,
         folders(base + QStringLiteral(".bmkf"), QVXSorvaSession::KindMarkers)},
        {"task folders",
         base + QStringLiteral(".ttkf"),
         gen::FolderListBytes({u"T"}),
         {0},
         0,
         folders(base + QStringLiteral(".ttkf"), QVXSorvaSession::KindTasks)},
        {"clip folders",
         base + QStringLiteral(".smcf"),
         gen::FolderListBytes({u"X", u"Y\\Z"}),
         {0},
         0,
         folders(base + QStringLiteral(".smcf"), QVXSorvaSession::KindVideoClips)},
        {"marker definitions",
         tmmd,
         gen::DocumentFileBytes(gen::MarkerDefinitionsText(0x10300, {{1, u"Odd"}, {2, u"Good"}}), true),
         {0, 1},
         1,
         [r] { return r->LoadMarkerDefinitionsFile() ? 1 : 0; }},
    };
    for (const Case& c : cases) {
        Exercise(c, 3000);
        QFile::remove(c.file);
    }
}

TEST_F(RecordingDamageTest, ADamagedSummaryOrSurveyEditsFileFailsWithTheLoadsCodes)
{
    gen::SummarySpec recipe = Spec();
    recipe.userFields = {{u"Description", u"A study"}};
    recipe.surveyAnswers = {u"fine"};
    recipe.studyName = u"Checkout";
    recipe.markers = {{1, u"Odd"}};
    recipe.applications = {u"notepad.exe"};
    recipe.windowClasses = {u"Edit"};
    const QString folder = Make(recipe);
    auto recording = NewRecording();
    ASSERT_EQ(recording->CreateFolders(C(projectFolder), false), 0);
    QVXSorvaSession* r = recording.get();
    const QString summary = folder + QStringLiteral("/RO_DATA/SessionSummary.xml");
    QFile::setPermissions(summary, QFile::ReadOwner | QFile::WriteOwner);
    const std::vector<std::u16string> answers{u"yes", u"no"};
    // What a damaged summary may give: unreadable, another GUID, a version
    // outside the range, no segments, unreadable sections, missing media.
    const Case summaryCase{"summary",
                           summary,
                           gen::DocumentFileBytes(gen::SummaryText(recipe), true),
                           {20, 21, 24, 25, 26, 36, 47},
                           26,
                           [r] { return r->Load(); }};
    Exercise(summaryCase, 3000);
    const Case surveyCase{"survey edits",
                          ModData() + QStringLiteral("/SurveyEdits.surv"),
                          gen::DocumentFileBytes(gen::SurveyEditsText(&answers), true),
                          {26},
                          26,
                          [r] { return r->Load(); }};
    Exercise(surveyCase, 3000);
}

} // namespace test_recording_damage
