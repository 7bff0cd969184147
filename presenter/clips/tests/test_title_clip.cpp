// The title clip's archive form against bytes written by hand: the current
// form byte for byte, the older forms that keep the picture fields after the
// title part, the identity rules, refusal of newer schemas, equality, and
// cut or damaged archives.
#include "ClipTestSupport.h"

#include <presenter/clips/TitleClip.h>

#include <platform/com/SafeArray.h>

#include <QDir>
#include <QImage>

#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <tools/capturegen/ProjectFolders.h>

#include <cstring>
#include <functional>
#include <random>

using namespace clip_test;
namespace gen = tavex::capturegen;

namespace {

// Returns what Serialize writes for the clip, starting from an empty memory file. The clip is not
// const because the same Serialize also loads.
gen::Bytes StoreClip(CTitleClip& clip, DWORD schema = CTitleClip::kSchema)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        EXPECT_TRUE(clip.Serialize(archive, schema));
        // Closing flushes the archive's buffer into the file; the length taken below would
        // otherwise miss bytes still waiting there.
        archive.Close();
    }
    gen::Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Loads and tells whether the archive was read to its last byte.
struct Loaded {
    // What Serialize returned.
    bool answer = false;
    // True if no byte was left over once Serialize had returned.
    bool atEnd = false;
};

// Takes the bytes by value because CMemFile works directly on a writable buffer, which has to
// outlive the archive. Archive exceptions pass through to the caller, and the damage test relies
// on that.
Loaded LoadClip(CTitleClip& clip, gen::Bytes bytes, DWORD schema)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    Loaded result;
    result.answer = clip.Serialize(archive, schema);
    BYTE extra = 0;
    // CArchive::Read returns the count it got and does not throw at the end of the file, so 0
    // means nothing was left and 1 means Serialize stopped early.
    result.atEnd = archive.Read(&extra, 1) == 0;
    return result;
}

// Builds the expected bytes with the separate generator, not with the clip's own Serialize, so an
// error made alike in storing and loading still shows up.
gen::Bytes ClipBytes(const gen::TitleClipSpec& recipe, DWORD schema)
{
    gen::Bytes bytes;
    gen::PutTitleClip(bytes, recipe, schema);
    return bytes;
}

LOGFONTW Font(LONG height, LONG weight, const char16_t* face, BYTE italic)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    // Copies the name without its terminator, two bytes a unit. The zeroed structure supplies the
    // terminator, so the face must be shorter than 32 units.
    std::memcpy(font.lfFaceName, face, std::char_traits<char16_t>::length(face) * 2);
    return font;
}

// Every field set away from its default, and the same clip written by hand.
CTitleClip FilledClip()
{
    CTitleClip clip;
    clip.SetAudioNoteSubFolder(u"AudioNotes");
    clip.SetAudioNoteFileName(u"t1.wav");
    clip.SetName(u"Welcome\r\nto the study");
    clip.SetTextNote(u"Checkout, second round");
    clip.SetRecordingGUID(GuidOf(0x3C));
    clip.SetFolder(u"Intro\\Titles");
    clip.SetWidth(1024);
    clip.SetHeight(768);
    // Needs more than 32 bits, so a duration cut to a 32-bit value would be noticed.
    clip.SetDuration(0x123456789ALL);
    clip.SetBackgroundColor(0x00336699);
    clip.SetMatchAudioNote(1);
    // Only the file name is kept from the path: the matching recipe has logo.png.
    clip.SetPictureFromFile(u"C:\\Pictures\\logo.png");
    clip.SetImagePosition(9);
    clip.SetTitleFont(Font(-40, 600, u"Arial", 1));
    clip.SetDescriptionFont(Font(-18, 300, u"Tahoma", 0));
    clip.SetTitleAlignment(CTitleClip::AlignCenter);
    clip.SetDescriptionAlignment(CTitleClip::AlignRight);
    clip.SetTitleColor(0x0000FF);
    clip.SetDescriptionColor(0x00FF00);
    return clip;
}

// The recipe for the same clip as FilledClip. The two are compared byte for byte, so a value
// changed in one must be changed in the other.
gen::TitleClipSpec FilledSpec()
{
    gen::TitleClipSpec recipe;
    recipe.audioSubFolder = u"AudioNotes";
    recipe.audioFileName = u"t1.wav";
    recipe.name = u"Welcome\r\nto the study";
    recipe.textNote = u"Checkout, second round";
    // GuidOf repeats one byte through the whole GUID, so this text is GuidOf(0x3C).
    recipe.identity = "3c3c3c3c-3c3c-3c3c-3c3c-3c3c3c3c3c3c";
    recipe.folder = u"Intro\\Titles";
    recipe.width = 1024;
    recipe.height = 768;
    recipe.duration = 0x123456789ALL;
    recipe.background = 0x00336699;
    recipe.matchAudioNote = 1;
    recipe.picture = u"logo.png";
    recipe.imagePosition = 9;
    // The eight bytes are the LOGFONTW byte fields in their order, of which the italic flag is the
    // first.
    recipe.titleFont = {-40, 0, 0, 0, 600, {1, 0, 0, 0, 0, 0, 0, 0}, u"Arial"};
    recipe.descriptionFont = {-18, 0, 0, 0, 300, {}, u"Tahoma"};
    // The stored numbers for the enum names used in FilledClip: 1 is AlignCenter and 2 is
    // AlignRight.
    recipe.titleAlignment = 1;
    recipe.descriptionAlignment = 2;
    recipe.titleColor = 0x0000FF;
    recipe.descriptionColor = 0x00FF00;
    return recipe;
}

} // namespace

TEST(TitleClipArchive, TheCurrentFormIsWrittenByteForByteAndReadsBackEqual)
{
    struct Row {
        const char* what;
        CTitleClip clip;
        gen::TitleClipSpec recipe;
    };
    const Row rows[] = {
        {"a new clip", CTitleClip(), gen::TitleClipSpec()},
        {"every field set", FilledClip(), FilledSpec()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Serialize needs a clip it may change, and the rows are const.
        CTitleClip clip = row.clip;
        const gen::Bytes expected = ClipBytes(row.recipe, CTitleClip::kSchema);
        EXPECT_EQ(StoreClip(clip), expected);
        // An older schema asked for still writes the current form.
        EXPECT_EQ(StoreClip(clip, CTitleClip::kSchemaOld), expected);

        CTitleClip loaded;
        // Set beforehand to prove that loading replaces the folder: if it stayed, the comparison
        // with the row's clip would fail.
        loaded.SetFolder(u"Elsewhere");
        const Loaded result = LoadClip(loaded, expected, CTitleClip::kSchema);
        EXPECT_TRUE(result.answer);
        EXPECT_TRUE(result.atEnd);
        EXPECT_TRUE(loaded == row.clip);
        EXPECT_EQ(loaded.GetClipTypeText(), u"Title Clip");
    }
}

// Pins the defaults that an untouched clip has. The empty recipe in the byte-for-byte test
// describes the same clip, so a changed default has to be changed in the generator as well.
TEST(TitleClipArchive, ANewClipHasTheTitleLook)
{
    CTitleClip clip;
    EXPECT_EQ(clip.GetName(), u"Title");
    EXPECT_EQ(clip.GetTextNote(), u"Description");
    EXPECT_EQ(clip.GetRecordingGUID(), kTitleClipSourceGuid);
    EXPECT_EQ(clip.GetWidth(), 800);
    EXPECT_EQ(clip.GetHeight(), 600);
    // Four seconds in units of 100 nanoseconds.
    EXPECT_EQ(clip.GetDuration(), 40000000);
    LOGFONTW title{}, description{};
    clip.GetTitleFont(title);
    clip.GetDescriptionFont(description);
    EXPECT_EQ(title.lfHeight, -64);
    EXPECT_EQ(title.lfWeight, 700);
    EXPECT_EQ(description.lfHeight, -32);
    EXPECT_EQ(description.lfWeight, 400);
    EXPECT_EQ(CString(title.lfFaceName), u"Verdana");
    EXPECT_EQ(clip.GetTitleColor(), 0xFFFFFFu);
    EXPECT_EQ(clip.GetDescriptionColor(), 0xFFFFFFu);
}

// Older files have no folder and no picture part; their picture fields follow
// the title part, the match flag from 0x10100 on.
TEST(TitleClipArchive, OlderSchemasReadThePictureFieldsAfterTheTitlePart)
{
    // The schema to load with, and the match flag expected afterwards.
    struct Row {
        DWORD schema;
        BOOL match;
    };
    const Row rows[] = {{0x10000, 0}, {0x10100, 1}, {0x10200, 1}};
    gen::TitleClipSpec recipe = FilledSpec();
    // The recipe asks for the flag in every row. The 0x10000 form has no place for it, so that row
    // expects 0 after loading.
    recipe.matchAudioNote = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.schema);
        CTitleClip loaded;
        // The three values set here show how missing fields are treated. The folder is cleared,
        // while the picture's name and position stay at kept.png and 4, although the recipe itself
        // names logo.png and 9.
        loaded.SetFolder(u"Before");
        loaded.SetPictureFromFile(u"kept.png");
        loaded.SetImagePosition(4);
        const Loaded result = LoadClip(loaded, ClipBytes(recipe, row.schema), row.schema);
        EXPECT_TRUE(result.answer);
        EXPECT_TRUE(result.atEnd) << "every field of the older form is read";
        EXPECT_EQ(loaded.GetFolder(), u"");
        EXPECT_EQ(loaded.GetImageFileName(), u"kept.png");
        EXPECT_EQ(loaded.GetImagePosition(), 4);
        EXPECT_EQ(loaded.GetWidth(), 1024);
        EXPECT_EQ(loaded.GetHeight(), 768);
        EXPECT_EQ(loaded.GetPictureDuration(), 0x123456789ALL);
        EXPECT_EQ(loaded.GetBackgroundColor(), 0x00336699u);
        EXPECT_EQ(loaded.GetMatchAudioNote(), row.match);
        EXPECT_EQ(loaded.GetName(), u"Welcome\r\nto the study");
        EXPECT_EQ(loaded.GetRecordingGUID(), GuidOf(0x3C));
        EXPECT_EQ(loaded.GetDescriptionAlignment(), CTitleClip::AlignRight);
        EXPECT_EQ(loaded.GetTitleColor(), 0x0000FFu);
        LOGFONTW font{};
        loaded.GetDescriptionFont(font);
        EXPECT_EQ(CString(font.lfFaceName), u"Tahoma");

        // Saved again it takes the current form, which reads back the same.
        CTitleClip again;
        // The archive form changes on the way: what was loaded from the older bytes is stored in
        // the current form and read with the current schema.
        EXPECT_TRUE(LoadClip(again, StoreClip(loaded), CTitleClip::kSchema).answer);
        EXPECT_TRUE(again == loaded);
    }
}

TEST(TitleClipArchive, AnIdentityOfNoneBecomesTheTitleSource)
{
    // An identity text as it stands in the archive, and the GUID the clip must have after loading
    // it.
    struct Row {
        const char* text;
        GUID expected;
    };
    const Row rows[] = {
        {"00000000-0000-0000-0000-000000000000", kTitleClipSourceGuid},
        {"", kTitleClipSourceGuid},
        {"not an identity", kTitleClipSourceGuid},
        {"31313131-3131-3131-3131-313131313131", GuidOf(0x31)},
    };
    // Both forms carry the identity, so the rule is checked in each.
    for (DWORD schema : {CTitleClip::kSchemaOld, CTitleClip::kSchema}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.text);
            gen::TitleClipSpec recipe;
            recipe.identity = row.text;
            CTitleClip loaded;
            // A starting identity that no row expects. Were a bad text merely skipped, this one
            // would remain and the comparison would fail.
            loaded.SetRecordingGUID(GuidOf(0x55));
            const Loaded result = LoadClip(loaded, ClipBytes(recipe, schema), schema);
            EXPECT_TRUE(result.answer && result.atEnd);
            EXPECT_EQ(loaded.GetRecordingGUID(), row.expected);
        }
    }
}

// The refusal has to leave two things untouched, the clip and the archive's position, and both are
// checked after the call.
TEST(TitleClipArchive, ANewerSchemaIsRefusedBeforeAnythingIsRead)
{
    const gen::Bytes bytes = ClipBytes(FilledSpec(), CTitleClip::kSchema);
    // The cast is needed because CMemFile takes a writable pointer; the archive here only loads,
    // so the bytes are not written to.
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    CTitleClip clip;
    EXPECT_FALSE(clip.Serialize(archive, 0x10400));
    EXPECT_TRUE(clip == CTitleClip());
    BYTE first = 0;
    // Reads on from where Serialize left the archive. Getting the first byte of the clip shows
    // that the position did not move.
    ASSERT_EQ(archive.Read(&first, 1), 1u);
    EXPECT_EQ(first, bytes[0]) << "nothing was taken from the archive";
}

// A face name that fills all 32 units has no terminator; it is cut to 31.
TEST(TitleClipArchive, AFaceNameWithoutItsTerminatorIsCut)
{
    gen::TitleClipSpec recipe;
    recipe.titleFont.face = std::u16string(32, u'W');
    CTitleClip loaded;
    ASSERT_TRUE(LoadClip(loaded, ClipBytes(recipe, CTitleClip::kSchema), CTitleClip::kSchema).answer);
    LOGFONTW font{};
    loaded.GetTitleFont(font);
    // Index 31 is the last unit of the array. It has to become zero even though the archive holds
    // a W there, which leaves 31 letters.
    EXPECT_EQ(font.lfFaceName[31], 0);
    EXPECT_EQ(CString(font.lfFaceName), CString(std::u16string(31, u'W').c_str()));
}

// An audio note of six seconds is longer than the default four seconds of the slide, and its
// length becomes the clip's duration.
TEST(TitleClipArchive, TheAudioNotesLengthRulesTheDuration)
{
    gen::TitleClipSpec recipe;
    recipe.audioDuration = 60000000;
    CTitleClip clip;
    ASSERT_TRUE(LoadClip(clip, ClipBytes(recipe, CTitleClip::kSchema), CTitleClip::kSchema).answer);
    EXPECT_EQ(clip.GetDuration(), 60000000);
    // SetDuration returns the duration now in force, not the one asked for: three seconds are
    // requested and six come back.
    EXPECT_EQ(clip.SetDuration(30000000), 60000000);
    EXPECT_EQ(clip.GetPictureDuration(), 60000000);
}

TEST(TitleClip, EqualityComparesEveryStoredFieldFoldersWithoutCase)
{
    // One change to a filled clip, and whether the clip must still equal the original after it.
    struct Row {
        const char* what;
        std::function<void(CTitleClip&)> change;
        bool equal;
    };
    const Row rows[] = {
        {"the description alignment only", [](CTitleClip& c) { c.SetDescriptionAlignment(CTitleClip::AlignCenter); },
         false},
        {"the title colour", [](CTitleClip& c) { c.SetTitleColor(0x000001); }, false},
        {"one letter of the title face",
         [](CTitleClip& c) {
             // Reads the whole font, changes one unit and sets it again, so Arial becomes vrial
             // and everything else in the structure stays the same.
             LOGFONTW font{};
             c.GetTitleFont(font);
             font.lfFaceName[0] = u'v';
             c.SetTitleFont(font);
         },
         false},
        {"a byte past the description face's end",
         [](CTitleClip& c) {
             LOGFONTW font{};
             c.GetDescriptionFont(font);
             // Tahoma ends at index 6, so the name reads the same as before. The clips still
             // differ, because equality covers the whole face array and not just the text up to
             // its terminator.
             font.lfFaceName[30] = u'x';
             c.SetDescriptionFont(font);
         },
         false},
        {"the name's case", [](CTitleClip& c) { c.SetName(u"welcome\r\nto the study"); }, false},
        {"the image file's case", [](CTitleClip& c) { c.SetPictureFromFile(u"Logo.png"); }, false},
        {"the image position", [](CTitleClip& c) { c.SetImagePosition(10); }, false},
        {"the match flag", [](CTitleClip& c) { c.SetMatchAudioNote(0); }, false},
        {"the identity", [](CTitleClip& c) { c.SetRecordingGUID(kTitleClipSourceGuid); }, false},
        {"the audio note's file", [](CTitleClip& c) { c.SetAudioNoteFileName(u"t2.wav"); }, false},
        {"the folder's case", [](CTitleClip& c) { c.SetFolder(u"INTRO\\titles"); }, true},
        {"the audio note's base folder", [](CTitleClip& c) { c.SetAudioNoteBaseFolder(u"/elsewhere"); }, true},
        {"a size below 1",
         [](CTitleClip& c) {
             // Sizes below 1 are ignored by the setters: the clip keeps its 1024 x 768 and
             // therefore stays equal.
             c.SetWidth(0);
             c.SetHeight(-5);
         },
         true},
    };
    const CTitleClip original = FilledClip();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTitleClip changed = original;
        // Makes sure the copy starts out equal, so that a difference found below can only come
        // from the row's change.
        ASSERT_TRUE(changed == original);
        row.change(changed);
        EXPECT_EQ(changed == original, row.equal);
    }
}

// Every cut of either form throws the archive's end-of-file error, and random
// changes never do anything worse than an archive or memory error.
TEST(TitleClipArchive, EveryCutFailsAndRandomDamageFailsCleanly)
{
    // The fixed seed gives the same damage in every run, so a failure can be repeated.
    std::mt19937 random(203);
    for (DWORD schema : {CTitleClip::kSchemaOld, CTitleClip::kSchema}) {
        SCOPED_TRACE(schema);
        const gen::Bytes whole = ClipBytes(FilledSpec(), schema);
        // Starts at an empty archive and stops one byte short of the whole, which would load
        // without an error.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            CTitleClip clip;
            try {
                LoadClip(clip, gen::Bytes(whole.begin(), whole.begin() + length), schema);
                // Reached only if loading did not throw.
                ADD_FAILURE() << "a cut at " << length << " was read";
            } catch (CArchiveException* e) {
                EXPECT_EQ(e->m_cause, CArchiveException::endOfFile) << length;
                // These exceptions are thrown as pointers, and the handler that ends one has to
                // release it with Delete.
                e->Delete();
            }
        }
        for (int round = 0; round < 4000; ++round) {
            gen::Bytes changed = whole;
            // One to four changes. They may hit the same byte or write the value already there, so
            // some rounds load an undamaged clip.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i)
                changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
            CTitleClip clip;
            try {
                // The result is ignored, since a damaged text or number can still form a readable
                // clip. The round only has to end normally or with one of the two exceptions
                // caught below; another kind would leave the test body and fail it.
                LoadClip(clip, changed, schema);
            } catch (CArchiveException* e) {
                e->Delete();
            } catch (CMemoryException* e) {
                e->Delete();
            }
        }
    }
}

namespace {

// The box of pixels near the colour.
QRect InkOf(const QImage& picture, QRgb colour)
{
    // Starts out empty and grows by each matching pixel, so it stays empty if the colour is not
    // found. The caller checks for that before using the edges.
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // The margin on each channel lets slightly blended pixels at the letters' edges count
            // too. For white, every channel has to be above 195.
            if (std::abs(qRed(p) - qRed(colour)) < 60 && std::abs(qGreen(p) - qGreen(colour)) < 60 &&
                std::abs(qBlue(p) - qBlue(colour)) < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace

// Draws the clip at 400 x 300 and finds each text by its colour. The title must lie between y 30
// and 165, the description between 180 and 270, and both between x 40 and 360, whichever alignment
// is set.
TEST(TitleClipDrawing, TheTitleSitsOnItsRectanglesBottomAndTheDescriptionOnItsTop)
{
    const QRgb white = qRgb(255, 255, 255), green = qRgb(0, 255, 0);
    for (int alignment : {CTitleClip::AlignLeft, CTitleClip::AlignCenter, CTitleClip::AlignRight}) {
        SCOPED_TRACE(alignment);
        CTitleClip clip;
        clip.SetName(u"Title");
        clip.SetTextNote(u"Description");
        // Green tells the description apart from the title, which keeps its default white.
        clip.SetDescriptionColor(0x00FF00);
        clip.SetTitleAlignment(alignment);
        clip.SetDescriptionAlignment(alignment);
        QImage picture(400, 300, QImage::Format_ARGB32);
        clip.Draw(picture);
        // The folder is made first because QImage::save does not create it.
        QDir().mkpath(QStringLiteral(TAVEX_PRESENTER_SHOTS));
        picture.save(QStringLiteral(TAVEX_PRESENTER_SHOTS "/title_alignment_%1.png").arg(alignment));
        // The corner lies outside both texts and shows the black background.
        EXPECT_EQ(picture.pixel(2, 2), qRgb(0, 0, 0));
        const QRect title = InkOf(picture, white);
        const QRect description = InkOf(picture, green);
        ASSERT_FALSE(title.isEmpty());
        ASSERT_FALSE(description.isEmpty());
        EXPECT_GE(title.top(), 30);
        EXPECT_LE(title.bottom(), 165);
        // A lower limit on the bottom edge: the letters must come within 30 pixels of y 165, so a
        // title placed at the top of its area fails.
        EXPECT_GE(title.bottom(), 135) << "on the rectangle's bottom";
        EXPECT_GE(description.top(), 180);
        EXPECT_LE(description.top(), 195) << "on the rectangle's top";
        EXPECT_LE(description.bottom(), 270);
        for (const QRect& ink : {title, description}) {
            EXPECT_GE(ink.left(), 40);
            EXPECT_LE(ink.right(), 360);
            // The ink may start up to 8 pixels inside the edge its alignment names: 40 to 48 on
            // the left, 352 to 360 on the right. Centred text must have its middle within 6 pixels
            // of x 200, half the picture's width.
            if (alignment == CTitleClip::AlignLeft)
                EXPECT_LE(ink.left(), 48);
            else if (alignment == CTitleClip::AlignRight)
                EXPECT_GE(ink.right(), 352);
            else
                EXPECT_NEAR(ink.center().x(), 200, 6);
        }
    }
}

// Both ends of the range come back as arrays of 64-bit integers inside VARIANTs, and the time is
// element 0 of each.
TEST(TitleClipDrawing, TheTimeRangeIsZeroToTheDuration)
{
    CTitleClip clip;
    VARIANT start, end;
    ASSERT_EQ(clip.GetTimeRange(&start, &end), S_OK);
    EXPECT_EQ(start.vt, VT_ARRAY | VT_I8);
    LONG index = 0;
    // Starts at -1 so that the 0 expected first must really have been read from the array.
    LONGLONG value = -1;
    ASSERT_EQ(SafeArrayGetElement(start.parray, &index, &value), S_OK);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(SafeArrayGetElement(end.parray, &index, &value), S_OK);
    EXPECT_EQ(value, 40000000);
    // Each VARIANT holds its array, and clearing it frees that array.
    VariantClear(&start);
    VariantClear(&end);
    // The thumbnail of the 800 x 600 slide.
    const QImage* thumbnail = clip.GetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    // A quarter of the default 800 x 600 in each direction, so the proportions are kept.
    EXPECT_EQ(thumbnail->size(), QSize(200, 150));
    thumbnail->save(QStringLiteral(TAVEX_PRESENTER_SHOTS "/title_thumbnail.png"));
}
