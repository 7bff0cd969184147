// The graph clip's "Playback" page: the duration limits and last values in
// "GraphClipSettings", a note too short for a graph refused, a matched note
// setting the duration, and what is kept for the next graph.
#include <reporter/GraphClipDlg.h>

#include <project/tests/ProjectTestSupport.h>

#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/PropertySheet.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace project_test;

namespace {

// Note lengths by file name, as the media layer would measure them.
class FakeMedia : public IProjectMedia
{
public:
    std::map<QString, LONGLONG> lengths;
    LONGLONG GetStreamLength(LPCWSTR path) override
    {
        // The last part after a slash is the key, so ".../Audio/note.wav" looks up "note.wav". A
        // file that no test has given a length measures 0.
        const QString name = QString::fromUtf16(path).section(QLatin1Char('/'), -1);
        const auto found = lengths.find(name);
        return found == lengths.end() ? 0 : found->second;
    }
};

// The answer is -1 when the key is absent and also when only the value is, because the variable
// keeps its starting -1 if the query writes nothing.
LONGLONG ReadDuration(LPCWSTR name)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, GraphClipSettingsKey().GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    LONGLONG value = -1;
    DWORD type = 0, size = sizeof value;
    RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
}

// An ASSERT in a helper leaves only the helper, which must therefore return void; the calling test
// runs on after a failed write.
void WriteDuration(LPCWSTR name, LONGLONG value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, GraphClipSettingsKey().GetString(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

class GraphClipPage : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The host is given a pointer to the fixture's own fake, so lengths that ClipWithNote adds
        // later are seen too.
        GetProjectHost().media = &media;
        folder = OpenProjectIn(QStringLiteral("Graphs"));
        // QFile creates a file but not its folders, so Audio has to exist before ClipWithNote
        // writes into it.
        QDir().mkpath(folder + QStringLiteral("/Audio"));
    }
    // A graph clip with an audio note of that length (0: none).
    CGraphClip ClipWithNote(LONGLONG length)
    {
        CGraphClip clip;
        if (length > 0) {
            QFile note(folder + QStringLiteral("/Audio/note.wav"));
            note.open(QIODevice::WriteOnly);
            // Four bytes are enough, since the length comes from the fake's map and not from the
            // file.
            note.write("RIFF");
            media.lengths[QStringLiteral("note.wav")] = length;
            clip.SetAudioNoteSubFolder(u"Audio");
            clip.SetAudioNoteFileName(u"note.wav");
        }
        return clip;
    }
    // Saves a picture and checks nothing. The sheet must have been created first, as its widget is
    // what gets drawn.
    void Shot(CPropertySheet& sheet, const QString& name)
    {
        const QString dir = QStringLiteral(TAVEX_REPORTER_SHOTS);
        QDir().mkpath(dir);
        sheet.GetWidget()->grab().save(dir + QStringLiteral("/playback_") + name + QStringLiteral(".png"));
    }

    FakeMedia media;
    QString folder;
};

} // namespace

TEST_F(GraphClipPage, AStoredMinimumOfZeroReadsAsHalfASecondAndAShortLastDurationAsTheDefault)
{
    // Durations are stored in units of 100 nanoseconds: 5000000 is half a second, 60000000 six
    // seconds. They are written before the defaults object exists because its constructor already
    // reads them.
    WriteDuration(u"MinimumGraphClipDuration", 0);
    WriteDuration(u"DefaultGraphClipDuration", 60000000);
    WriteDuration(u"GraphClipDuration", 3000000); // below the minimum
    CGraphClipDefaults defaults;
    EXPECT_EQ(defaults.m_minimumDuration, 5000000);
    EXPECT_EQ(defaults.m_defaultDuration, 60000000);
    EXPECT_EQ(defaults.GetDuration(), 60000000);

    WriteDuration(u"GraphClipDuration", 70000000);
    // Load reads the registry again into the same object. 70000000 is above the minimum of
    // 5000000, so the last duration itself is now answered.
    defaults.Load();
    EXPECT_EQ(defaults.GetDuration(), 70000000);
}

TEST_F(GraphClipPage, ANoteNoLongerThanTheMinimumIsRefusedAndRemoved)
{
    std::vector<QString> messages;
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        messages.push_back(call.text);
        return IDYES; // the base page's clearing asks first
    });
    // This is exactly the minimum, which pins the boundary: an equal length already counts as too
    // short.
    const CGraphClip clip = ClipWithNote(5000000);
    CPropertySheet sheet(u"Graph Properties");
    CGraphClipDlg page(clip);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    // Fatal, because reading messages[0] from an empty vector would be undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], QStringLiteral("The duration of an audio note on a graph cannot be less than 0.5 seconds."));
    EXPECT_FALSE(page.HasAudioNote());
    EXPECT_FALSE(page.GetMatchBox().IsWindowEnabled());
    // The edit counts milliseconds, so 5000000 / 10000 = 500. With the note gone, the general
    // minimum applies.
    EXPECT_EQ(page.GetDurationEdit().m_minimum, 500u);
    Shot(sheet, QStringLiteral("note_refused"));
}

TEST_F(GraphClipPage, AMatchedNoteSetsTheDurationAndUnmatchedItIsTheMinimum)
{
    const CGraphClip clip = ClipWithNote(70000000);
    CPropertySheet sheet(u"Graph Properties");
    CGraphClipDlg page(clip);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(page.HasAudioNote());
    EXPECT_TRUE(page.GetMatchBox().IsWindowEnabled());
    EXPECT_EQ(page.GetDurationEdit().m_minimum, 7000u);
    // An unmatched duration may be longer than the note, so only the lower bound is checked.
    EXPECT_GE(page.GetDurationEdit().m_value, 7000u);

    // Setting the check in code sends no notification, so the click's WM_COMMAND is sent by hand
    // to run the page's handler.
    page.GetMatchBox().SetCheck(1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GRAPH_CLIP_MATCH, BN_CLICKED), 0);
    EXPECT_EQ(page.GetDurationEdit().m_value, 7000u);
    EXPECT_FALSE(page.GetDurationEdit().IsWindowEnabled());
    Shot(sheet, QStringLiteral("matched"));

    page.GetMatchBox().SetCheck(0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GRAPH_CLIP_MATCH, BN_CLICKED), 0);
    EXPECT_TRUE(page.GetDurationEdit().IsWindowEnabled());
    // Unmatching frees the edit, but the note still has to fit: the floor stays at 7000 ms and
    // does not drop to 500.
    EXPECT_EQ(page.GetDurationEdit().m_minimum, 7000u);
    Shot(sheet, QStringLiteral("unmatched"));
}

TEST_F(GraphClipPage, AfterAMatchedNoteBothDurationsKeepThePreviousDefault)
{
    WriteDuration(u"DefaultGraphClipDuration", 50000000);
    {
        const CGraphClip clip = ClipWithNote(70000000);
        CPropertySheet sheet(u"Graph Properties");
        CGraphClipDlg page(clip);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        page.GetMatchBox().SetCheck(1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GRAPH_CLIP_MATCH, BN_CLICKED), 0);
        // The stored default is 5 s and the matched note lasts 7 s, so a matched length that
        // leaked into the settings would show as 70000000 in the reads below.
        page.OnOK();
        EXPECT_EQ(page.GetWorkingCopy().GetMatchAudioNote(), TRUE);
    }
    EXPECT_EQ(ReadDuration(u"GraphClipDuration"), 50000000);
    EXPECT_EQ(ReadDuration(u"DefaultGraphClipDuration"), 50000000);
    EXPECT_EQ(ReadDuration(u"MinimumGraphClipDuration"), 5000000);
}
