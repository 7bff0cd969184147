// Validation of a loaded timeline's media names and their relocation:
// earlier relocations, search folders, the question, refusals, and the
// files a validated timeline holds open for undo.
#include "TimelineFixture.h"

#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QFile>

using namespace tavex::timeline::testing;

namespace {

// The two callbacks of the timeline are replaced by prepared answers, so no dialog opens, and what
// was asked is kept for the checks. Touch and Missing build paths under the same home; only Touch
// creates the file.
class ValidationTest : public TimelineTest
{
protected:
    // Native paths with backslashes do not exist here, so folders are the
    // home's with a trailing backslash turned into the folder separator.
    CString Touch(const char* relative)
    {
        const QString path = tavex::testing::Home() + u'/' + QString::fromUtf8(relative);
        // Opening a QFile does not create folders, so the path has to exist first. The file itself
        // stays empty, since these tests need only its presence.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return CString(path);
    }
    CString Missing(const char* relative)
    {
        return CString(tavex::testing::Home() + u'/' + QString::fromUtf8(relative));
    }

    void Ask(QVXDSTimeline& t, bool yes, const CString& chosen)
    {
        // The callbacks capture the fixture and append to its lists, so the timeline must not call
        // them after the test object is gone.
        t.m_askRelocate = [this, yes](const CString& q) {
            m_questions.push_back(q);
            return yes;
        };
        // An empty chosen name stands for a cancelled dialog.
        t.m_chooseFile = [this, chosen](const CString& title, const CString&, const CString&) {
            m_titles.push_back(title);
            return chosen;
        };
    }
    std::vector<CString> m_questions;
    std::vector<CString> m_titles;
};

// A source has to lie at t, because the object found is used without a check.
CString NameAt(IAMTimelineTrack* track, REFERENCE_TIME t)
{
    CComPtr<IAMTimelineObj> obj;
    track->GetSrcAtTime(&obj, t, DEXTERF_EXACTLY_AT);
    CComBSTR name;
    CComQIPtr<IAMTimelineSrc>(obj)->GetMediaName(&name);
    return CStringFromBSTR(name);
}

} // namespace

// Both sources name the same missing file. The first one's answer is noted as a relocation, and
// the second is resolved from it, so one question renames both.
TEST_F(ValidationTest, ASharedMissingFileIsAskedForOnce)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    const CString missing = Missing("Old/a.avi");
    AddSource(t, track, missing, 0, kSecond, 0, kSecond);
    AddSource(t, track, missing, kSecond, 2 * kSecond, 0, kSecond);
    const CString chosen = Touch("New/a.avi");
    Ask(t, true, chosen);
    EXPECT_EQ(t.ValidateTimelineSources(TRUE), S_OK);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_TRUE(m_questions[0].qt().startsWith(QStringLiteral("Unable to locate file \"")));
    EXPECT_TRUE(m_questions[0].qt().contains(QStringLiteral("\".  Would you like to specify its new location?")));
    ASSERT_EQ(m_titles.size(), 1u);
    EXPECT_TRUE(m_titles[0].qt().startsWith(QStringLiteral("Cannot find file ")));
    EXPECT_EQ(NameAt(track, 0), chosen);
    EXPECT_EQ(NameAt(track, kSecond), chosen);
    // The colour source's empty name was never asked for.
    EXPECT_EQ(t.m_arrRelocatedFrom.GetSize(), 1);
}

TEST_F(ValidationTest, AFolderChosenOnceIsSearchedForLaterFiles)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    const CString chosen = Touch("New/a.avi");
    const CString other = Touch("New/b.avi");
    t.m_arrRelocatedFrom.Add(Missing("Old/a.avi"));
    t.m_arrRelocatedTo.Add(chosen);
    // The folder is given with its closing separator, as the file part is put directly behind it.
    t.m_arrSearchFolders.Add(CString(tavex::testing::Home() + QStringLiteral("/New/")));
    CString found;
    Ask(t, false, CString());
    // The file part follows the last backslash; the missing name uses one.
    const CString missing = CString(tavex::testing::Home() + QStringLiteral("/Old")) + u"\\b.avi";
    // S_FALSE reports a file found under another name. The prepared answer is no, so success can
    // only come from the search folder.
    EXPECT_EQ(t.LocateMissingFile(missing, &found, TRUE), S_FALSE);
    EXPECT_EQ(found, other);
    EXPECT_TRUE(m_questions.empty());
    // The file found by searching is noted as a relocation too, after the one already there.
    ASSERT_EQ(t.m_arrRelocatedFrom.GetSize(), 2);
    EXPECT_EQ(t.m_arrRelocatedTo[1], other);
}

TEST_F(ValidationTest, TheLaterSearchFolderWins)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    Touch("One/c.avi");
    const CString later = Touch("Two/c.avi");
    t.m_arrSearchFolders.Add(CString(tavex::testing::Home() + QStringLiteral("/One/")));
    t.m_arrSearchFolders.Add(CString(tavex::testing::Home() + QStringLiteral("/Two/")));
    CString found;
    EXPECT_EQ(t.LocateMissingFile(u"Z:\\gone\\c.avi", &found, FALSE), S_FALSE);
    EXPECT_EQ(found, later);
    // The file lies in both folders and each hit is noted, so one lookup adds two entries; the
    // name handed back is the later one.
    EXPECT_EQ(t.m_arrRelocatedFrom.GetSize(), 2);
}

TEST_F(ValidationTest, WithoutAskingAMissingFileFailsQuietly)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    AddSource(t, AddVideoTrack(t), Missing("x.avi"), 0, kSecond, 0, kSecond);
    // A yes and an existing file are ready, so only the FALSE passed to the validation keeps the
    // question from being asked.
    Ask(t, true, Touch("y.avi"));
    EXPECT_EQ(t.ValidateTimelineSources(FALSE), E_FAIL);
    EXPECT_TRUE(m_questions.empty());
    CString found;
    // Without a place for the result the lookup fails even though an answer is ready. An empty
    // name, in contrast, counts as nothing to locate and succeeds.
    EXPECT_EQ(t.LocateMissingFile(Missing("x.avi"), nullptr, TRUE), E_FAIL);
    EXPECT_EQ(t.LocateMissingFile(u"", &found, TRUE), S_OK);
}

TEST_F(ValidationTest, AContainerWithoutTheStreamIsOfferedForRelocation)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    const CString rec = Touch("Rec/a.velrec"); // not even a compound file
    // The name joins a prefix, the container's path and a stream after the exclamation mark. The
    // container exists but is empty, so the stream cannot be found in it and the name is treated
    // like a missing file.
    const CString name = u"qvxrec4://" + rec + u"!Screen";
    Ask(t, false, CString());
    CString found;
    EXPECT_EQ(t.LocateMissingFile(name, &found, TRUE), E_FAIL);
    EXPECT_EQ(m_questions.size(), 1u);
}

// A no to the question and a yes followed by a cancelled dialog end alike: the validation fails
// and no relocation is noted, so a later run is not misled by a half-given answer.
TEST_F(ValidationTest, NoOrCancelAbortsTheValidation)
{
    for (bool yes : {false, true}) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        AddSource(t, AddVideoTrack(t), Missing("gone.avi"), 0, kSecond, 0, kSecond);
        Ask(t, yes, CString()); // a yes, then cancel in the dialog
        EXPECT_EQ(t.ValidateTimelineSources(TRUE), E_FAIL);
        EXPECT_EQ(t.m_arrRelocatedFrom.GetSize(), 0);
    }
}

// What is held are the names after relocation: the file that was there and the one chosen. The
// missing name has been replaced, and the file elsewhere exists but no source uses it, so neither
// is held. The upper-case spelling shows that the comparison ignores case.
TEST_F(ValidationTest, ValidatedFilesAreHeldForUndoInAnyCaseUntilReleased)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IAMTimelineTrack> track = AddVideoTrack(t);
    const CString present = Touch("Media/a.avi");
    const CString missing = Missing("Old/b.avi");
    const CString chosen = Touch("New/b.avi");
    const CString elsewhere = Touch("Media/c.avi");
    AddSource(t, track, present, 0, kSecond, 0, kSecond);
    AddSource(t, track, missing, kSecond, 2 * kSecond, 0, kSecond);
    EXPECT_FALSE(t.IsFileHeldForUndo(present)) << "nothing is held before validation";
    Ask(t, true, chosen);
    ASSERT_EQ(t.ValidateTimelineSources(TRUE), S_OK);
    struct Case {
        CString name;
        BOOL held;
    };
    const Case cases[] = {
        {present, TRUE},   {CString(present.qt().toUpper()), TRUE}, {chosen, TRUE},
        {missing, FALSE},  {elsewhere, FALSE},                      {CString(), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.IsFileHeldForUndo(c.name), c.held) << c.name.qt().toStdString();
    {
        // The copy lives in a block of its own, so that its destructor has run before the original
        // is asked again.
        QVXDSTimeline copy(t, FALSE);
        EXPECT_FALSE(copy.IsFileHeldForUndo(present)) << "a copy holds its own files, none yet";
    }
    EXPECT_TRUE(t.IsFileHeldForUndo(present)) << "the copy's end leaves the original's files held";
    // The 1 is not a number of files, as two are held at this point.
    EXPECT_EQ(t.ReleaseFileLocks(), 1);
    EXPECT_FALSE(t.IsFileHeldForUndo(present));
    EXPECT_FALSE(t.IsFileHeldForUndo(chosen));
}
