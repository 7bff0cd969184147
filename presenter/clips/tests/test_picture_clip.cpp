// The picture clip: durations, where the image is drawn for each size and
// position, tiling, a thin image, image import, and the clip laid on a
// timeline as black video under an overlay.
#include "ClipTestSupport.h"
#include "TimelineDouble.h"

#include <presenter/clips/ClipFactory.h>
#include <presenter/clips/PictureClip.h>

#include <overlays/OverlayImage.h>
#include <platform/testing/TestEnvironment.h>
#include <project/ManagerProject.h>

#include <QDir>
#include <QFile>
#include <QPainter>

using namespace clip_test;

namespace {

constexpr LONGLONG kSecond = 10000000;
// Pure colours, since Found and the background check compare pixels exactly. Image and background
// must stay different.
const QRgb kImageColor = qRgb(0, 0, 255);
const QRgb kBackground = qRgb(255, 0, 0);

// Gives each test a project of its own, whose images folder takes the pictures that the clips name
// by file name alone.
class PictureClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The project manager is a single shared instance; one left by an earlier test must go
        // before this test sets its project file.
        CManagerProject::DestroyInstance();
        folder = tavex::testing::Home() + QStringLiteral("/pictures");
        QDir().mkpath(folder);
        CManagerProject::GetInstance()->SetProjectFile(C(folder + QStringLiteral("/Study.tpr")));
        images = Q(CManagerProject::GetInstance()->GetImagesFolder());
        // With an empty folder PutImage would write to the root of the file system, so the test
        // stops here.
        ASSERT_FALSE(images.isEmpty());
        QDir().mkpath(images);
    }
    void TearDown() override { CManagerProject::DestroyInstance(); }

    // A plain image of that size in the images folder.
    void PutImage(const QString& name, int w, int h, QRgb color = kImageColor)
    {
        // PNG keeps the colour without loss, which the exact comparison needs. The format is named
        // in the call, so it does not depend on the spelling of the extension.
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(images + QLatin1Char('/') + name, "PNG"));
    }

    QString folder;
    QString images;
};

// The rectangle of pixels of the image's colour.
QRect Found(const QImage& picture)
{
    // Starts as a null rectangle; uniting it with a pixel gives that pixel's rectangle. Without a
    // match it stays null and equals the {} of the rows that expect nothing drawn. It is a
    // bounding box, so gaps inside it do not show.
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == kImageColor)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Saves a picture to look at. The result of the save is not checked: a shot that cannot be written
// fails no test.
void Shot(const QImage& picture, const QString& name)
{
    QDir().mkpath(QStringLiteral(TAVEX_PRESENTER_SHOTS));
    picture.save(QStringLiteral(TAVEX_PRESENTER_SHOTS "/") + name + QStringLiteral(".png"));
}

} // namespace

TEST(PictureClip, DurationFollowsTheLongerOfItselfAndTheAudioNote)
{
    const QString folder = tavex::testing::Home() + QStringLiteral("/notes");
    QDir().mkpath(folder + QStringLiteral("/AudioNotes"));
    QFile note(folder + QStringLiteral("/AudioNotes/n.wav"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    // The note file is empty and exists just to be found; its length is set by hand below.
    CPictureClip clip;
    // A new clip lasts 4 s.
    EXPECT_EQ(clip.GetDuration(), 4 * kSecond);
    clip.SetAudioNoteBaseFolder(C(folder));
    clip.SetAudioNoteSubFolder(u"AudioNotes");
    clip.SetAudioNoteFileName(u"n.wav");
    clip.GetAudioNote().SetDuration(6 * kSecond);
    EXPECT_EQ(clip.GetDuration(), 6 * kSecond);
    // The call returns the duration that holds, not the one asked for: 3 s would cut off the 6 s
    // note, so it is raised to 6 s, and the picture's own duration with it. 8 s is longer than the
    // note and is taken as given.
    EXPECT_EQ(clip.SetDuration(3 * kSecond), 6 * kSecond);
    EXPECT_EQ(clip.GetPictureDuration(), 6 * kSecond);
    EXPECT_EQ(clip.SetDuration(8 * kSecond), 8 * kSecond);
}

TEST_F(PictureClipTest, TheImageIsPlacedBySizeAndPosition)
{
    PutImage(QStringLiteral("i400x300.png"), 400, 300);
    PutImage(QStringLiteral("i1000.png"), 1000, 1000);
    struct Row {
        const char* what;
        const char16_t* image;
        QSize picture;
        int position;
        QRect drawn;
    };
    // Centred, 400 x 300 on 800 x 600 starts at (800 - 400) / 2 = 200 and (600 - 300) / 2 = 150.
    // At 1600 x 1200 both sides are twice 800 x 600, so the image doubles and starts at 400, 300.
    // At 1600 x 600 one side has not grown, so it keeps its size and starts at (1600 - 400) / 2 =
    // 600. The 1000 x 1000 image shrinks to the height of 600 and starts at (800 - 600) / 2 = 100.
    const Row rows[] = {
        {"centre", u"i400x300.png", {800, 600}, CPictureClip::Center, {200, 150, 400, 300}},
        {"on a picture twice 800 x 600", u"i400x300.png", {1600, 1200}, CPictureClip::Center, {400, 300, 800, 600}},
        {"only one side above 800 x 600", u"i400x300.png", {1600, 600}, CPictureClip::Center, {600, 150, 400, 300}},
        {"too large", u"i1000.png", {800, 600}, CPictureClip::Center, {100, 0, 600, 600}},
        {"stretched", u"i400x300.png", {800, 600}, CPictureClip::Stretch, {0, 0, 800, 600}},
        {"upper left", u"i400x300.png", {800, 600}, CPictureClip::UpperLeft, {0, 0, 400, 300}},
        {"upper centre", u"i400x300.png", {800, 600}, CPictureClip::UpperCenter, {200, 0, 400, 300}},
        {"upper right", u"i400x300.png", {800, 600}, CPictureClip::UpperRight, {400, 0, 400, 300}},
        {"centre left", u"i400x300.png", {800, 600}, CPictureClip::CenterLeft, {0, 150, 400, 300}},
        {"centre right", u"i400x300.png", {800, 600}, CPictureClip::CenterRight, {400, 150, 400, 300}},
        {"lower left", u"i400x300.png", {800, 600}, CPictureClip::LowerLeft, {0, 300, 400, 300}},
        {"lower centre", u"i400x300.png", {800, 600}, CPictureClip::LowerCenter, {200, 300, 400, 300}},
        {"lower right", u"i400x300.png", {800, 600}, CPictureClip::LowerRight, {400, 300, 400, 300}},
        {"an unknown position", u"i400x300.png", {800, 600}, 11, {}},
        {"a missing image", u"none.png", {800, 600}, CPictureClip::Center, {}},
    };
    int shot = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPictureClip clip;
        clip.SetBackgroundColor(0x0000FF); // red as 0x00BBGGRR
        clip.SetPictureFromFile(row.image);
        clip.SetImagePosition(row.position);
        // A new QImage has undefined pixels, so Draw has to paint the background everywhere, even
        // where no image follows.
        QImage picture(row.picture, QImage::Format_ARGB32);
        clip.Draw(picture);
        // Drawing also sets the clip's size to that of the picture drawn on.
        EXPECT_EQ(clip.GetWidth(), row.picture.width());
        EXPECT_EQ(clip.GetHeight(), row.picture.height());
        EXPECT_EQ(Found(picture), row.drawn);
        // The lower left pixel must be background exactly when the image does not cover it. An
        // empty rectangle contains no point, so an unknown position and a missing image must still
        // give the background.
        EXPECT_EQ(picture.pixel(0, row.picture.height() - 1) == kBackground,
                  !row.drawn.contains(0, row.picture.height() - 1));
        // Numbered from 01 in the order of the rows; a row added in the middle renumbers the shots
        // after it.
        Shot(picture, QStringLiteral("picture_%1").arg(++shot, 2, 10, QLatin1Char('0')));
    }
}

TEST_F(PictureClipTest, TilesAreOnePixelLargerAndAThinImageStillDraws)
{
    // A marker in each tile's corner, the rest transparent.
    QImage tile(300, 300, QImage::Format_ARGB32);
    // Needed before painting, as the new image's pixels are undefined and would be saved around
    // the marker.
    tile.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so the painting is finished before
    // the image is saved.
    QPainter(&tile).fillRect(0, 0, 30, 30, QColor(kImageColor));
    ASSERT_TRUE(tile.save(images + QStringLiteral("/tile.png"), "PNG"));
    CPictureClip clip;
    clip.SetPictureFromFile(u"tile.png");
    clip.SetImagePosition(CPictureClip::Tile);
    QImage picture(800, 600, QImage::Format_ARGB32);
    clip.Draw(picture);
    Shot(picture, QStringLiteral("picture_tiled"));
    int markers = 0;
    // Looks 10 px inside each possible corner, so the extra pixel per tile does not matter. Column
    // 900 and row 600 lie outside 800 x 600 and are left out by the bounds, which leaves 3 x 2 =
    // 6.
    for (int x : {0, 300, 600, 900})
        for (int y : {0, 300, 600})
            if (x + 10 < 800 && y + 10 < 600 && picture.pixel(x + 10, y + 10) == kImageColor)
                ++markers;
    EXPECT_EQ(markers, 6) << "3 columns and 2 rows";
    // Black is the background of a clip that was given no colour; it shows through the transparent
    // part of the tile.
    EXPECT_EQ(picture.pixel(300 + 35, 10), qRgb(0, 0, 0)) << "the marker ends near 30 px of a 301 px tile";

    // Fitted to a height of 600, a 1 x 2000 image would be 600 / 2000 = 0.3 px wide, which is 0 in
    // whole pixels. At least one column must still be drawn.
    PutImage(QStringLiteral("thin.png"), 1, 2000);
    for (int position : {CPictureClip::Center, CPictureClip::Tile}) {
        clip.SetPictureFromFile(u"thin.png");
        clip.SetImagePosition(position);
        QImage thin(800, 600, QImage::Format_ARGB32);
        clip.Draw(thin);
        EXPECT_FALSE(Found(thin).isEmpty()) << position;
    }
}

// logo.PNG and logo2.PNG are taken, so a second logo.PNG from elsewhere becomes logo3.PNG, with
// its extension kept.
TEST_F(PictureClipTest, ImportedImagesGetTheNextFreeNumber)
{
    PutImage(QStringLiteral("logo.PNG"), 4, 4);
    PutImage(QStringLiteral("logo2.PNG"), 4, 4);
    const QString source = folder + QStringLiteral("/source/logo.PNG");
    QDir().mkpath(folder + QStringLiteral("/source"));
    QImage(8, 8, QImage::Format_ARGB32).save(source, "PNG");
    CPictureClip clip;
    // A variable, because the import writes the path of the copy back into it.
    CString path = C(source);
    ASSERT_TRUE(clip.ImportImageFile(path, false));
    EXPECT_EQ(clip.GetImageFileName(), u"logo3.PNG");
    EXPECT_TRUE(QFile::exists(images + QStringLiteral("/logo3.PNG")));
    EXPECT_EQ(Q(path), images + QStringLiteral("/logo3.PNG"));
    EXPECT_TRUE(clip.ImageFileExists());
    // Already in the folder: taken as it is, unless a copy is forced.
    CString inFolder = C(images + QStringLiteral("/logo.PNG"));
    ASSERT_TRUE(clip.ImportImageFile(inFolder, false));
    EXPECT_EQ(clip.GetImageFileName(), u"logo.PNG");
    EXPECT_FALSE(QFile::exists(images + QStringLiteral("/logo4.PNG")));
    // Forced, even a file of the folder itself is copied: logo, logo2 and logo3 exist by now, so
    // the copy is logo4.PNG.
    ASSERT_TRUE(clip.ImportImageFile(inFolder, true));
    EXPECT_EQ(clip.GetImageFileName(), u"logo4.PNG");
    // Not a picture, or missing.
    QFile text(folder + QStringLiteral("/notes.txt"));
    // The file exists but holds no image, which is a different failure from the missing file
    // below.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    CString bad = C(folder + QStringLiteral("/notes.txt"));
    EXPECT_FALSE(clip.ImportImageFile(bad, false));
    CString missing = C(folder + QStringLiteral("/gone.png"));
    EXPECT_FALSE(clip.ImportImageFile(missing, false));
    // A stored name never reaches outside the images folder.
    clip.SetPictureFromFile(u"..");
    EXPECT_TRUE(clip.GetImageFilePath().IsEmpty());
}

// The clip is laid as a black video for the time, a blank on the camera track, the note if there
// is one, and an overlay that carries the drawn picture. Each row gets its own clip and timeline,
// so nothing has to be cleared between them.
TEST_F(PictureClipTest, OnATimelineBlackVideoAndAnOverlayWithTheAudioNote)
{
    QDir().mkpath(folder + QStringLiteral("/AudioNotes"));
    QFile note(folder + QStringLiteral("/AudioNotes/n.wav"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    struct Row {
        const char* what;
        bool withNote;
        bool failBlack;
        QSize output;
        QSize laid;
        LONGLONG duration;
    };
    // The 6 s note is longer than the picture's 4 s and sets the duration for all the pieces. An
    // output of 0 x 0 falls back to 800 x 600.
    const Row rows[] = {
        {"plain", false, false, {640, 480}, {640, 480}, 4 * kSecond},
        {"with a 6 s note", true, false, {640, 480}, {640, 480}, 6 * kSecond},
        {"no output size: the clip's", false, false, {0, 0}, {800, 600}, 4 * kSecond},
        {"the black video fails", false, true, {640, 480}, {640, 480}, 4 * kSecond},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPictureClip clip;
        clip.SetName(u"Logo slide");
        clip.SetBackgroundColor(0x00FF00);
        if (row.withNote) {
            clip.SetAudioNoteBaseFolder(C(folder));
            clip.SetAudioNoteSubFolder(u"AudioNotes");
            clip.SetAudioNoteFileName(u"n.wav");
            clip.GetAudioNote().SetDuration(6 * kSecond);
        }
        TimelineDouble timeline;
        if (row.failBlack)
            timeline.fail = [](const Laid& l) { return l.what == "blank"; };
        LONGLONG start = 10 * kSecond;
        // The end is the same when the black video fails: the clip keeps its time, and the other
        // pieces are laid too.
        EXPECT_EQ(clip.AddToTimeline(timeline, start, row.output.width(), row.output.height()),
                  10 * kSecond + row.duration);
        const auto blanks = timeline.Of("blank");
        ASSERT_EQ(blanks.size(), row.failBlack ? 0u : 1u);
        if (!row.failBlack) {
            EXPECT_EQ(blanks[0].start, 10 * kSecond);
            EXPECT_EQ(blanks[0].stop, 10 * kSecond + row.duration);
            EXPECT_EQ(QSize(blanks[0].width, blanks[0].height), row.laid);
        }
        const auto camera = timeline.Of("camera blank");
        ASSERT_EQ(camera.size(), 1u);
        EXPECT_EQ(camera[0].stop - camera[0].start, row.duration);
        const auto audio = timeline.Of("audio");
        ASSERT_EQ(audio.size(), row.withNote ? 1u : 0u);
        if (row.withNote) {
            EXPECT_EQ(audio[0].start, 10 * kSecond);
            EXPECT_EQ(audio[0].stop, 16 * kSecond);
            EXPECT_EQ(audio[0].mediaStart, 0);
            EXPECT_EQ(audio[0].mediaStop, 6 * kSecond);
        }
        ASSERT_EQ(timeline.overlays.size(), 1u);
        // The cast gives null for another kind of overlay, and the next line then stops the test
        // before anything is read through it.
        auto* overlay = dynamic_cast<COverlayImageAbove*>(timeline.overlays[0]);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->GetStartTime(), 10 * kSecond);
        EXPECT_EQ(overlay->GetEndTime(), 10 * kSecond + row.duration);
        EXPECT_EQ(overlay->OverlayName, u"Logo slide");
        const RECT dest = overlay->GetDestRect();
        EXPECT_EQ(QSize(dest.right - dest.left, dest.bottom - dest.top), row.laid);
        ASSERT_NE(overlay->SourceImage, nullptr);
        // The overlay's image already has the full output size, background included, so it matches
        // the destination and needs no scaling.
        EXPECT_EQ(overlay->SourceImage->size(), row.laid);
        // The clip has no image file, so pixel (5, 5) shows the background. Green reads the same
        // in 0x00BBGGRR and in Qt's order.
        EXPECT_EQ(overlay->SourceImage->pixel(5, 5), qRgb(0, 255, 0));
        // Laying the clip sets its size, as drawing it does.
        EXPECT_EQ(QSize(clip.GetWidth(), clip.GetHeight()), row.laid);
    }
}
