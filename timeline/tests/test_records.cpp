// The records of the editing lists and those the filter library reads in
// place: markers and quiz records, keyframes with a clip owner, camera
// records' time pairs, titles and their registry, production settings.
#include "TimelineFixture.h"

#include <media/facts/QVXDSMovieConfig.h>

#include <thread>

using namespace tavex::timeline::testing;

namespace {

using RecordsTest = TimelineTest;

// Reads one list back through GetTimePairCount and GetTimePair, as a caller would, so a whole list
// can be compared in one EXPECT_EQ.
std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>> Pairs(CPIPInfo& info, int list)
{
    std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>> out;
    for (int i = 0; i < info.GetTimePairCount(list); ++i) {
        REFERENCE_TIME a = 0, b = 0;
        info.GetTimePair(i, &a, &b, list);
        out.emplace_back(a, b);
    }
    return out;
}

using PairList = std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>>;

// Fills the array directly instead of through AddTimePair, because that method is itself under
// test. List 0 goes into m_arrHide and another number into m_arrSwap. The pairs go in as given, so
// a case has to list them in order and apart from each other.
CPIPInfo WithPairs(const PairList& pairs, int list = 0)
{
    CPIPInfo info;
    for (const auto& [a, b] : pairs)
        (list == 0 ? info.m_arrHide : info.m_arrSwap).Add(tagTIMEPAIR{a, b});
    return info;
}

// A clip owner: the clip starts at 100 on the timeline, its media reference
// is 40 (R) or 30 (P when R is negative), its key mark at 50 adjusts by 5.
class FakeClipOwner final : public CZoomClipOwner
{
public:
    // The cases change this to choose the reference: 40 is used as it stands, while -1 sends the
    // mapping to P, which is 30.
    REFERENCE_TIME r = 40;
    // Returned by GetClipKeyAdjustment. With 0 the 5 it wrote is taken off the key time; with 1
    // the 5 is ignored although it was still written.
    int adjustResult = 0;
    int GetClipKeyAdjustment(int, REFERENCE_TIME* z) override
    {
        *z = 5;
        return adjustResult;
    }
    // The 999 here and in the two methods below fills the outputs that should not affect the
    // result. A mapping that read the wrong output would miss the expected times by hundreds.
    void GetClipStart(int, REFERENCE_TIME* a, REFERENCE_TIME* b) override
    {
        *a = 100;
        *b = 999;
    }
    void GetClipMediaTimes(int, REFERENCE_TIME* p, REFERENCE_TIME* q, REFERENCE_TIME* rr, REFERENCE_TIME* s) override
    {
        *p = 30;
        *q = 999;
        *rr = r;
        *s = 999;
    }
    void GetClipKeyMark(int, REFERENCE_TIME* x, REFERENCE_TIME* y) override
    {
        *x = 50;
        *y = 999;
    }
};

} // namespace

TEST_F(RecordsTest, FactoriesMakeRecordsWithTheirDefaults)
{
    QVXDSTimeline t(nullptr, FALSE, FALSE);
    // The caller owns what a factory returns, so each record goes straight into a unique_ptr.
    std::unique_ptr<CBookmark> bookmark(t.CreateBookmark());
    EXPECT_EQ(bookmark->GetTime(), 0);
    EXPECT_TRUE(bookmark->GetName().IsEmpty());
    EXPECT_EQ(bookmark->GetValue9(), -1);
    EXPECT_EQ(bookmark->m_nClipIndex, -1);
    // A plain bookmark answers 0 to SetTime and still keeps time 0, so the result does not tell a
    // caller that the time was stored. The quiz group below answers E_FAIL to the same call.
    EXPECT_EQ(bookmark->SetTime(50), 0);
    EXPECT_EQ(bookmark->GetTime(), 0);
    EXPECT_TRUE(bookmark->CanEditName());
    bookmark->SetName(u"Start");
    EXPECT_EQ(bookmark->GetName(), CString(u"Start"));

    std::unique_ptr<CQuizQuestionGroup> quiz(t.CreateQuizQuestionGroup());
    EXPECT_EQ(quiz->SetTime(50), E_FAIL);
    EXPECT_EQ(quiz->GetTime(), 0);
    EXPECT_EQ(quiz->GetValue4(), 1); // display switch
    EXPECT_TRUE(quiz->GetDescription().IsEmpty());
    quiz->SetName(u"Q");
    EXPECT_EQ(quiz->GetName(), CString(u"Q"));
    EXPECT_EQ(quiz->m_feedback.m_strButton, CString(u"Submit"));
    EXPECT_EQ(quiz->m_feedback.m_strCorrect, CString(u"Correct"));
    EXPECT_EQ(quiz->m_feedback.m_strIncorrect, CString(u"Incorrect"));
    EXPECT_EQ(quiz->m_feedback.m_strClosing, CString(u"Thank you"));
    EXPECT_EQ(quiz->m_feedback.m_dw9, 0xFFFFFFu);
    EXPECT_EQ(QuizMultCAnswer().m_str2, CString(u"$$USE_DEFAULT$$"));

    std::unique_ptr<CTitleInfo> title(t.CreateTitleInfo());
    EXPECT_EQ(title->m_nTitleId, -1);
    EXPECT_EQ(title->m_clrHost, 0xFFFFFFu);
    EXPECT_EQ(title->m_nBackgroundMode, 2);
    EXPECT_EQ(title->m_fTextWidth, 620.0f);
    EXPECT_EQ(title->m_nWidth, 640);
    EXPECT_EQ(title->m_nHeight, 480);
    EXPECT_EQ(title->m_pRendered, nullptr);

    std::unique_ptr<CZoomInfo> a(t.CreateZoomInfo());
    std::unique_ptr<CZoomInfo> b(t.CreateZoomInfo());
    // Ids come from a counter that runs on for the whole process. A fixed number would depend on
    // which tests ran earlier, so only the step of one between two records is checked; title ids
    // below are treated the same way.
    EXPECT_EQ(b->m_nUniqueId, a->m_nUniqueId + 1);
    EXPECT_EQ(a->m_nClipIndex, -1);
    EXPECT_EQ(a->m_nHostValue4, -1);
    EXPECT_EQ(a->m_dHostValue9, 1.0);
    const int first = GetNextTitleId();
    EXPECT_EQ(GetNextTitleId(), first + 1);
}

TEST_F(RecordsTest, KeyTimesMapThroughTheClipOwner)
{
    // With no owner there is nothing to map through, so the stored key time comes back unchanged.
    CZoomInfo free;
    free.m_rtKeyTime = 70;
    EXPECT_EQ(free.GetKeyTime(), 70);

    FakeClipOwner owner;
    CZoomInfo bound(&owner);
    // A new record has clip index -1, so it is given one here. The fake answers alike for
    // whichever index it is passed.
    bound.m_nClipIndex = 0;
    struct Case {
        REFERENCE_TIME key, r;
        int adjust;
        REFERENCE_TIME mapped, keyTime;
    };
    // The second row shows the floor: 100 + (20 - 40) would be 80, before the clip begins, so 100
    // is expected. The last two rows both map to 110, and only GetKeyTime takes off the 5, which
    // is why the mapped time and the key time differ in one row alone.
    const Case cases[] = {
        {70, 40, 0, 130, 130}, // 100 + (70 - 40)
        {20, 40, 0, 100, 100}, // before the reference: the clip start
        {70, -1, 0, 140, 140}, // reference P when R is negative
        {50, 40, 0, 110, 105}, // on the key mark: less the adjustment
        {50, 40, 1, 110, 110}, // the owner declines the adjustment
    };
    for (const Case& c : cases) {
        bound.m_rtKeyTime = c.key;
        owner.r = c.r;
        owner.adjustResult = c.adjust;
        // The streamed key is not unique: two rows use 70 and two use 50. Read it together with
        // the expected value to find the row that failed.
        EXPECT_EQ(bound.GetClipMappedTime(), c.mapped) << c.key;
        EXPECT_EQ(bound.GetKeyTime(), c.keyTime) << c.key;
    }
}

TEST_F(RecordsTest, TimePairsAddMergeRemoveDeleteAndShift)
{
    struct Case {
        const char* what;
        PairList before;
        int op; // 0 add, 1 remove, 2 delete
        REFERENCE_TIME s, e;
        PairList after;
    };
    // Removing leaves a hole, while deleting takes the time itself out. Deleting 20 to 30 from
    // {10, 50} and {60, 70} pulls the first stop back to 40 and moves the second pair by 10 to
    // {50, 60}. A start inside the deleted range falls to its beginning, so {25, 40} becomes {20,
    // 30}, and a stop inside it does the same, so {10, 25} becomes {10, 20}.
    const Case cases[] = {
        {"add inside a pair", {{10, 50}}, 0, 20, 30, {{10, 50}}},
        {"add over two pairs and their gap", {{10, 20}, {30, 40}}, 0, 15, 35, {{10, 40}}},
        {"add disjoint", {{10, 20}}, 0, 30, 40, {{10, 20}, {30, 40}}},
        {"add over a pair's start", {{30, 40}}, 0, 20, 35, {{20, 40}}},
        {"add covering a pair", {{30, 40}}, 0, 20, 50, {{20, 50}}},
        {"remove the middle", {{10, 50}}, 1, 20, 30, {{10, 20}, {30, 50}}},
        {"remove to a pair's stop", {{10, 50}}, 1, 30, 50, {{10, 30}}},
        {"remove a whole pair", {{10, 20}, {30, 40}}, 1, 5, 25, {{30, 40}}},
        {"delete moves later pairs back", {{10, 50}, {60, 70}}, 2, 20, 30, {{10, 40}, {50, 60}}},
        {"delete into a pair", {{25, 40}}, 2, 20, 30, {{20, 30}}},
        {"delete over a stop", {{10, 25}}, 2, 20, 30, {{10, 20}}},
    };
    for (const Case& c : cases) {
        // Both lists must follow the same rules, so each row runs once on either of them.
        for (int list : {0, 1}) {
            CPIPInfo info = WithPairs(c.before, list);
            if (c.op == 0)
                info.AddTimePair(c.s, c.e, list);
            else if (c.op == 1)
                info.RemoveTimeRange(c.s, c.e, list);
            else
                info.DeleteTimeRange(c.s, c.e, list);
            EXPECT_EQ(Pairs(info, list), c.after) << c.what;
            // 1 - list is the list that was not edited; it has to stay empty, which shows that an
            // edit does not spill over.
            EXPECT_EQ(info.GetTimePairCount(1 - list), 0) << c.what;
        }
    }
    CPIPInfo info = WithPairs({{10, 20}, {30, 40}});
    info.ShiftTimePairs(5, 0);
    EXPECT_EQ(Pairs(info, 0), (PairList{{15, 25}, {35, 45}}));
    // Another list number does nothing.
    info.AddTimePair(0, 100, 2);
    info.ShiftTimePairs(5, 2);
    EXPECT_EQ(info.GetTimePairCount(2), 0);
    // No pair here holds -7, so finding it afterwards proves that GetTimePair left its outputs
    // alone for list 2.
    REFERENCE_TIME a = -7, b = -7;
    info.GetTimePair(0, &a, &b, 2);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, -7);
    bool thrown = false;
    // A bad index in a valid list throws, unlike a bad list number, which is ignored. The
    // exception arrives as a pointer that the handler must release with Delete; EXPECT_THROW would
    // catch it without doing so, hence the flag.
    try {
        info.GetTimePair(5, &a, &b, 0);
    } catch (CInvalidArgException* e) {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
}

TEST_F(RecordsTest, CameraRecordDefaultsAndCopies)
{
    CPIPInfo info;
    EXPECT_EQ(info.m_fOpacity, 1.0f);
    EXPECT_EQ(info.m_nBorderWidth, 2);
    EXPECT_EQ(info.GetStartTime(), 0);
    info.m_rtStart = 5;
    info.m_rtFadeIn = 7;
    info.AddTimePair(1, 2, 1);
    CPIPInfo copy(info);
    EXPECT_EQ(copy.GetStartTime(), 5);
    EXPECT_EQ(copy.GetFadeInDuration(), 7);
    EXPECT_EQ(copy.GetTimePairCount(1), 1);
    // Growing the original after the copy was made shows that the copy has its own pair array: it
    // still counts one.
    info.AddTimePair(5, 6, 1);
    EXPECT_EQ(copy.GetTimePairCount(1), 1);
}

TEST_F(RecordsTest, TitleRegistryAddsLooksUpAndRemoves)
{
    CTitleRegistry& titles = CTitleRegistry::Instance();
    // The registry is one object for the whole process, so counts are compared with what was there
    // before the test.
    const int before = titles.GetCount();
    // Made with plain new because the registry takes ownership in Add. The test never deletes the
    // record itself.
    auto* info = new CTitleInfo();
    info->m_nTitleId = GetNextTitleId();
    titles.Add(info);
    titles.Add(nullptr);
    EXPECT_EQ(QVXDSTimeline::GetTitleCount(), before + 1);
    CTitleInfo* found = nullptr;
    EXPECT_TRUE(titles.Lookup(info->m_nTitleId, &found));
    EXPECT_EQ(found, info);
    // A record that is not in the map changes nothing.
    CTitleInfo absent;
    absent.m_nTitleId = info->m_nTitleId + 1000;
    titles.Remove(&absent);
    EXPECT_EQ(titles.GetCount(), before + 1);
    // The number is saved first because the record must not be read once Remove has taken it.
    const int id = info->m_nTitleId;
    titles.Remove(info);
    EXPECT_EQ(titles.GetCount(), before);
    EXPECT_FALSE(titles.Lookup(id, &found));
    // The pointer still held the record from the earlier lookup, so null proves that a failed
    // Lookup clears its output.
    EXPECT_EQ(found, nullptr);
}

// Lists the released pictures in order. It is a global because the release callback captures
// nothing.
std::vector<Gdiplus::Bitmap*> g_releasedPictures;

TEST_F(RecordsTest, TitleRegistryFreesARecordReplacedUnderItsNumber)
{
    CTitleRegistry& titles = CTitleRegistry::Instance();
    g_releasedPictures.clear();
    // Must be set before a record with a picture can go: the pictures below are only addresses of
    // ints and must never reach a real bitmap release.
    titles.SetBitmapRelease([](Gdiplus::Bitmap* picture) { g_releasedPictures.push_back(picture); });
    const int before = titles.GetCount();
    int pictureA = 0, pictureB = 0;
    auto* first = new CTitleInfo();
    first->m_nTitleId = GetNextTitleId();
    first->m_pRendered = reinterpret_cast<Gdiplus::Bitmap*>(&pictureA);
    titles.Add(first);
    // The same record again stays as it is.
    titles.Add(first);
    EXPECT_TRUE(g_releasedPictures.empty());
    // A new record under its number frees the old one (the leak check sees it) and its picture.
    auto* second = new CTitleInfo();
    second->m_nTitleId = first->m_nTitleId;
    second->m_pRendered = reinterpret_cast<Gdiplus::Bitmap*>(&pictureB);
    titles.Add(second);
    // Compared with the address of pictureA and not through first, which was freed by the Add
    // above.
    EXPECT_EQ(g_releasedPictures, std::vector<Gdiplus::Bitmap*>{reinterpret_cast<Gdiplus::Bitmap*>(&pictureA)});
    EXPECT_EQ(titles.GetCount(), before + 1);
    CTitleInfo* found = nullptr;
    ASSERT_TRUE(titles.Lookup(second->m_nTitleId, &found));
    EXPECT_EQ(found, second);
    titles.Remove(second);
    EXPECT_EQ(titles.GetCount(), before);
    EXPECT_EQ(g_releasedPictures.size(), 2u);
    // The registry outlives this test, so the callback is taken out again.
    titles.SetBitmapRelease(nullptr);
}

TEST_F(RecordsTest, KeyframesChangeOnlyUnderTheRecordLock)
{
    QVXDSTimeline t(nullptr, FALSE, FALSE);
    // A reader holding the record lock (as the zoom filter does for each
    // frame) keeps edits out until it is done.
    std::atomic<bool> reading{true};
    std::atomic<bool> added{false};
    CSingleLock reader(t.GetRecordLock(), TRUE);
    // The edit needs its own thread, since this one holds the lock and has to go on to check that
    // nothing was added.
    std::thread editor([&] {
        t.AddZoomInfo(CZoomInfo());
        added = true;
        EXPECT_FALSE(reading.load());
    });
    // Gives the editor time to reach the lock. If the thread starts late the check proves less,
    // but it cannot fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(added.load());
    EXPECT_EQ(t.GetZoomInfoArray()->GetSize(), 0);
    // Cleared before the unlock. The other way round, the editor could get in, still see true and
    // fail although the lock had worked.
    reading = false;
    reader.Unlock();
    editor.join();
    EXPECT_EQ(t.GetZoomInfoArray()->GetSize(), 1);
    t.RemoveAllZoomInfo();
    EXPECT_EQ(t.GetZoomInfoArray()->GetSize(), 0);
}

TEST_F(RecordsTest, ProductionSettingsHaveTheirDefaultsAndFitImages)
{
    QVXDSMovieConfig config;
    EXPECT_EQ(config.GetInt(u"AutomaticFramerate"), 1);
    EXPECT_EQ(config.GetInt(u"customframerate"), 10);
    EXPECT_EQ(config.GetInt(u"MaxImageWidth"), 1600);
    EXPECT_EQ(config.GetInt(u"AviQuality"), -1);
    EXPECT_EQ(config.GetInt(u"WatermarkColorTransparent"), 0xFFFFFF);
    EXPECT_EQ(config.GetInt(u"WatermarkPlacement"), 8);
    EXPECT_EQ(config.GetString(u"AviHandler"), CString(u"qvxc"));
    EXPECT_EQ(config.GetString(u"AudioCompressor"), CString(u"PCM"));
    EXPECT_EQ(config.GetString(u"WatermarkPath"), CString(u"watermark.gif"));
    // An unknown key answers 0 and raises no error, so a misspelt name looks the same as a setting
    // that is 0.
    EXPECT_EQ(config.GetInt(u"NoSuchKey"), 0);
    EXPECT_EQ(config.m_pAudioFormat, nullptr);

    struct Case {
        int w, h, wantW, wantH;
    };
    // Images shrink to fit 1600 by 1200 with their proportions kept, and are not enlarged. 3200 by
    // 1200 is halved for its width, 1000 by 2400 is halved for its height, and 2 by 2 stays.
    const Case cases[] = {{1600, 1200, 1600, 1200}, {3200, 1200, 1600, 600}, {2, 2, 2, 2}, {1000, 2400, 500, 1200}};
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        config.FitImageSize(w, h);
        EXPECT_EQ(w, c.wantW) << c.w;
        EXPECT_EQ(h, c.wantH) << c.h;
    }
}
