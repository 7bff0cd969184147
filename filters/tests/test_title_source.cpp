// The title source: title names, the shared state, sizes fitted to the
// output, rendering again after invalidation, backgrounds and the frames.
#include "VideoFixtures.h"

#include <filters/TitleSource.h>

#include <platform/com/ComPtr.h>
#include <platform/com/TaskMem.h>
#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace tavex::filtertest;

namespace {

// Each test puts title records into a map, hands map and lock to a new source, loads a title by
// name and inspects the picture which the load leaves in the record's m_pRendered. A record must
// be in the map before Load can pick it. Tests that change a record after loading it call
// InvalidateTitle, and the next load or frame renders the change. The number of the invalidated
// title is read through a static call, so the shared state is reset before and after each test.
// The map holds plain pointers, while records owns the titles.
struct TitleSourceFixture : ::testing::Test {
    HRESULT hr = S_OK;
    CTitleSource* source = new CTitleSource(nullptr, &hr);
    // keep holds the COM reference and so decides the lifetime, while source is a plain pointer
    // for the class's own methods. Members initialise in declaration order, so hr, source and keep
    // must stay in this order.
    CComPtr<IBaseFilter> keep{source};
    CTitleMap map;
    CCriticalSection lock;
    std::vector<std::unique_ptr<CTitleInfo>> records;

    void SetUp() override { CTitleSource::ResetSharedState(); }
    void TearDown() override
    {
        // Pictures are freed here, while the records pointing to them still exist; the fixture's
        // members are destroyed only after TearDown.
        for (auto& r : records)
            delete static_cast<Gdiplus::Bitmap*>(r->m_pRendered);
        CTitleSource::ResetSharedState();
    }
    // The returned pointer stays valid as the vector grows, because each record has its own heap
    // block and only the unique_ptr moves. The colour 10, 20, 30 is what later pixel checks expect
    // wherever nothing else was drawn.
    CTitleInfo* Title(int id, int w = 640, int h = 480)
    {
        auto record = std::make_unique<CTitleInfo>();
        record->m_nTitleId = id;
        record->m_nWidth = w;
        record->m_nHeight = h;
        record->m_clrBackground = RGB(10, 20, 30);
        map.SetAt(id, record.get());
        records.push_back(std::move(record));
        return records.back().get();
    }
    // Kept out of SetUp so that a test can first load without a map and see E_FAIL.
    void Share()
    {
        source->SetTitleMap(&map);
        source->SetSyncObject(&lock);
    }
    HRESULT Load(const char16_t* name) { return source->Load(name, nullptr); }
    const QImage* Picture(const CTitleInfo* r) { return static_cast<const QImage*>(r->m_pRendered); }
};

} // namespace

TEST_F(TitleSourceFixture, NamesSelectTitlesInAnyCase)
{
    EXPECT_EQ(E_FAIL, Load(u"7.qvXTITLE4")) << "no map";
    Share();
    Title(7);
    Title(0);
    // Folder and letter case do not matter: this loads title 7, and GetCurFile builds the name
    // anew from the number, without the folder.
    ASSERT_EQ(S_OK, Load(u"C:\\titles\\7.qvXTITLE4"));
    EXPECT_EQ(7, source->TitleNumber());
    LPOLESTR name = nullptr;
    ASSERT_EQ(S_OK, source->GetCurFile(&name, nullptr));
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(QStringLiteral("7.QVXTitle4"), QString::fromUtf16(reinterpret_cast<const char16_t*>(name)));
    CoTaskMemFree(name);
    EXPECT_EQ(S_OK, Load(u"picture.png")) << "no suffix keeps the title";
    EXPECT_EQ(7, source->TitleNumber());
    ASSERT_EQ(S_OK, Load(u"0.QVXTitle4"));
    EXPECT_EQ(0, source->TitleNumber());
    // name still holds the address freed above, so the null check passes only if GetCurFile writes
    // to it for title 0 as well.
    ASSERT_EQ(S_OK, source->GetCurFile(&name, nullptr));
    EXPECT_EQ(nullptr, name) << "title 0 has no name";
    EXPECT_EQ(S_OK, Load(u"99.QVXTitle4")) << "a title missing from the map";
    // Load answered S_OK for 99, yet the stream still has title 0: a number without a record does
    // not reach it.
    EXPECT_EQ(0, source->Stream()->Title());
    EXPECT_EQ(E_POINTER, source->Load(nullptr, nullptr));
    CTitleMap* got = nullptr;
    source->GetTitleMap(&got);
    EXPECT_EQ(&map, got);
}

TEST_F(TitleSourceFixture, FittedTitlesTakeTheOutputsProportions)
{
    Share();
    CTitleInfo* r = Title(3);
    // Each row is an output size and the picture size expected for a 640 by 480 title. In 240 by
    // 320 the width is the limit, so the height becomes 480 * 240 / 640 = 180. An output of 0 by 0
    // sets no limit.
    const struct {
        int ow, oh;
        LONG w, h;
    } cases[] = {{320, 240, 320, 240}, {240, 320, 240, 180}, {0, 0, 640, 480}};
    for (const auto& c : cases) {
        source->SetOutputSize(c.ow, c.oh);
        ASSERT_EQ(S_OK, Load(u"3.QVXTitle4"));
        CMediaType mt;
        ASSERT_EQ(S_OK, source->Stream()->GetMediaType(0, &mt));
        EXPECT_EQ(c.w, HEADER(mt.pbFormat)->biWidth) << c.ow;
        // A negative biHeight means that rows run from the top down, so a height of 240 is
        // announced as -240.
        EXPECT_EQ(-c.h, HEADER(mt.pbFormat)->biHeight) << c.ow;
        EXPECT_EQ(S_OK, source->Stream()->CheckMediaType(&mt));
        EXPECT_EQ(c.w, Picture(r)->width());
    }
    r->m_bFitToOutput = FALSE;
    source->SetOutputSize(320, 240);
    // With fitting off the size comes from the record alone, though 320 by 240 was set just
    // before.
    const SIZE unfitted = CTitleSource::TitleOutputSize(*r);
    EXPECT_EQ(640, unfitted.cx);
    EXPECT_EQ(480, unfitted.cy);
}

TEST_F(TitleSourceFixture, AnInvalidatedTitleRendersAgainOnItsNextFrame)
{
    Share();
    CTitleInfo* r = Title(5, 32, 24);
    ASSERT_EQ(S_OK, Load(u"5.QVXTitle4"));
    const QImage* first = Picture(r);
    ASSERT_NE(nullptr, first);
    TestSample s(std::vector<uint8_t>(32 * 24 * 4, 0), 0, 0);
    ASSERT_EQ(S_OK, source->Stream()->FillBuffer(s.get()));
    EXPECT_EQ(Picture(r), first) << "no new rendering";
    r->m_clrBackground = RGB(200, 0, 0);
    // This only marks the title. The next FillBuffer renders it and sets the mark back to -1.
    source->InvalidateTitle(5);
    EXPECT_EQ(5, CTitleSource::InvalidatedTitle());
    ASSERT_EQ(S_OK, source->Stream()->FillBuffer(s.get()));
    EXPECT_EQ(-1, CTitleSource::InvalidatedTitle());
    // Top-down BGRA of the new colour.
    EXPECT_EQ(0, s.bytes()[0]);
    EXPECT_EQ(200, s.bytes()[2]);
    EXPECT_EQ(255, s.bytes()[3]);
    REFERENCE_TIME start = 0, end = 0;
    ASSERT_EQ(S_OK, s.get()->GetTime(&start, &end));
    // Times are multiples of a frame length of 666667 units of 100 ns, about 1/15 s, so frame 1
    // ends at 2 * 666667 = 1333334.
    EXPECT_EQ(666667, start) << "the second frame";
    EXPECT_EQ(1333334, end);
    // Sixteen bytes are 4 pixels, while the picture needs 32 * 24 * 4 = 3072. The 0xAB pattern
    // would show any write.
    TestSample small(std::vector<uint8_t>(16, 0xAB), 0, 0);
    ASSERT_EQ(S_OK, source->Stream()->FillBuffer(small.get()));
    EXPECT_EQ(std::vector<uint8_t>(16, 0xAB), small.bytes()) << "a sample too small for the picture stays as it is";
}

TEST_F(TitleSourceFixture, ATiledBackgroundDrawsWholeTilesOnly)
{
    Share();
    const QString dir = tavex::testing::Home();
    QImage tile(300, 10, QImage::Format_RGB32);
    tile.fill(QColor(0, 0, 255));
    ASSERT_TRUE(tile.save(dir + "/tile.png"));
    CTitleInfo* r = Title(2, 640, 20);
    r->m_strBackgroundPath = CString(dir + "/tile.png");
    r->m_nBackgroundMode = 0;
    ASSERT_EQ(S_OK, Load(u"2.QVXTitle4"));
    const QImage* p = Picture(r);
    ASSERT_NE(nullptr, p);
    // trunc(640 / 300 + 0.5) = 2 columns, trunc(20 / 10 + 0.5) = 2 rows.
    EXPECT_EQ(qRgb(0, 0, 255), p->pixel(10, 5));
    // x = 599 is the last pixel of the second tile. The 40 columns from 600 on keep the background
    // colour, since a third tile would be cut off.
    EXPECT_EQ(qRgb(0, 0, 255), p->pixel(599, 15));
    EXPECT_EQ(qRgb(10, 20, 30), p->pixel(600, 5));
    EXPECT_EQ(qRgb(10, 20, 30), p->pixel(639, 15));

    r->m_nBackgroundMode = 2;
    source->InvalidateTitle(2);
    ASSERT_EQ(S_OK, Load(u"2.QVXTitle4"));
    // The picture is fetched again instead of using p, because a new rendering may have replaced
    // it.
    EXPECT_EQ(qRgb(0, 0, 255), Picture(r)->pixel(639, 15)) << "stretched";
    r->m_strBackgroundPath = CString(dir + "/missing.png");
    source->InvalidateTitle(2);
    ASSERT_EQ(S_OK, Load(u"2.QVXTitle4"));
    EXPECT_EQ(qRgb(10, 20, 30), Picture(r)->pixel(10, 5)) << "an unreadable background is skipped";
}

TEST_F(TitleSourceFixture, PlacedPicturesScaleWithTheTitle)
{
    Share();
    const QString dir = tavex::testing::Home();
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(dir + "/red.png"));
    CTitleInfo* r = Title(4, 640, 480);
    r->m_arrImages.Add(tagTITLEIMAGE{CString(dir + "/red.png"), 100, 100, 200, 100});
    // This output halves the title, so the picture placed at 100, 100 with 200 by 100 covers x 50
    // to 149 and y 50 to 99. The checks keep at least a pixel away from the edges, where scaling
    // may blend colours.
    source->SetOutputSize(320, 240);
    ASSERT_EQ(S_OK, Load(u"4.QVXTitle4"));
    const QImage* p = Picture(r);
    EXPECT_EQ(qRgb(255, 0, 0), p->pixel(51, 51));
    EXPECT_EQ(qRgb(255, 0, 0), p->pixel(148, 98));
    EXPECT_EQ(qRgb(10, 20, 30), p->pixel(152, 51));
    EXPECT_EQ(qRgb(10, 20, 30), p->pixel(51, 102));
}

TEST_F(TitleSourceFixture, TheTextTrackerIsDrawnWhenShown)
{
    Share();
    CTitleInfo* r = Title(6, 200, 100);
    r->m_fTextLeft = 20;
    r->m_fTextTop = 10;
    r->m_fTextWidth = 100;
    r->m_fTextHeight = 50;
    CRectTracker tracker;
    // These numbers differ from the text rectangle on purpose. The frame is drawn around the text,
    // and left must be 1 again afterwards.
    tracker.m_rect = RECT{1, 2, 3, 4};
    source->SetTextTracker(&tracker);
    source->ShowTextTracker(TRUE);
    ASSERT_EQ(S_OK, Load(u"6.QVXTitle4"));
    // The text rectangle starts at x = 20, so x = 21 lies on the frame, while 60, 35 is inside it,
    // where the background must show through.
    EXPECT_EQ(qRgb(0, 255, 0), Picture(r)->pixel(21, 40)) << "the green frame";
    EXPECT_EQ(qRgb(10, 20, 30), Picture(r)->pixel(60, 35));
    EXPECT_EQ(1, tracker.m_rect.left) << "the tracker's own rectangle is restored";
}

TEST_F(TitleSourceFixture, TheRichTextIsDrawnInItsRectangleWithItsShadow)
{
    Share();
    CTitleInfo* r = Title(8, 200, 100);
    r->m_bFitToOutput = FALSE;
    r->m_clrBackground = RGB(255, 255, 255);
    r->m_fTextLeft = 100;
    r->m_fTextTop = 50;
    r->m_fTextWidth = 100;
    r->m_fTextHeight = 50;
    r->m_nVertAlign = 0;
    r->m_strRichText = u"{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\fs48 "
                       u"&lt;A&gt;}";
    ASSERT_EQ(S_OK, Load(u"8.QVXTitle4"));
    const QImage* picture = Picture(r);
    ASSERT_NE(nullptr, picture);
    int red = 0, shadow = 0;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x) {
            const QRgb p = picture->pixel(x, y);
            const bool isRed = qRed(p) > 200 && qGreen(p) < 60;
            // Grey has nearly equal red and green, with red from 21 to 199, which leaves out the
            // white background at 255.
            const bool isGrey = qRed(p) < 200 && std::abs(qRed(p) - qGreen(p)) < 8 && qRed(p) > 20;
            // The rectangle reaches the right and bottom edges of the 200 by 100 picture, so
            // checking its left and top is enough.
            if (isRed || isGrey)
                ASSERT_TRUE(x >= 100 && y >= 50) << "only inside the text rectangle: " << x << "," << y;
            red += isRed;
            shadow += isGrey;
        }
    EXPECT_GT(red, 30);
    EXPECT_GT(shadow, 10) << "the grey of the shadow on white";
    r->m_bTextShadow = FALSE;
    source->InvalidateTitle(8);
    ASSERT_EQ(S_OK, Load(u"8.QVXTitle4"));
    int grey = 0;
    for (int y = 0; y < Picture(r)->height(); ++y)
        for (int x = 0; x < Picture(r)->width(); ++x) {
            const QRgb p = Picture(r)->pixel(x, y);
            grey += qRed(p) < 200 && std::abs(qRed(p) - qGreen(p)) < 8 && qRed(p) > 20;
        }
    // The bound is a share of the shadow counted before, not zero, so a few stray grey pixels do
    // not fail the test.
    EXPECT_LT(grey, shadow / 4) << "no shadow";
}
