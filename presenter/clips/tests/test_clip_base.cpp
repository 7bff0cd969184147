// What every clip shares, through the picture clip: the common archive head,
// thumbnails built once and again after a change, note shortening, fitting
// pictures, folders and component-style names, and equality.
#include "ClipTestSupport.h"

#include <presenter/clips/PictureClip.h>

#include <platform/com/Bstr.h>
#include <tools/capturegen/EditsFiles.h>
#include <tools/capturegen/ProjectFolders.h>

using namespace clip_test;
namespace gen = tavex::capturegen;

namespace {

// Counts how often the thumbnail is made.
class CountingClip : public CPictureClip
{
public:
    // GetThumbnail reaches this override when it has no picture to hand back, so the count tells a
    // fresh build from a reused one. The base class still makes the picture, which lets the size
    // check see the real result.
    std::unique_ptr<QImage> CreateThumbnail() override
    {
        ++made;
        return CPictureClip::CreateThumbnail();
    }
    int made = 0;
};

} // namespace

TEST(ClipBase, TheThumbnailIsBuiltOnceAndAgainAfterAChange)
{
    CountingClip clip;
    const QImage* first = clip.GetThumbnail();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(200, 150)) << "800 x 600 fits 200 x 200 as 200 x 150";
    clip.GetThumbnail();
    EXPECT_EQ(clip.made, 1);
    clip.SetTextNote(u"changed");
    clip.GetThumbnail();
    EXPECT_EQ(clip.made, 2);
    // Each setter is checked on its own, because the count is read afresh for each change. The
    // lambdas hold the clip by reference, and the temporary vector lives until the loop ends.
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { clip.SetName(u"n"); }, [&] { clip.SetRecordingGUID(GuidOf(4)); },
             [&] { clip.SetBackgroundColor(0xFF); }, [&] { clip.SetWidth(400); }, [&] { clip.SetDuration(1); }}) {
        // Read before the change, so the one build allowed covers both the setter and the
        // GetThumbnail call after it. A setter that kept the old picture would leave the count at
        // its former value.
        const int before = clip.made;
        change();
        clip.GetThumbnail();
        EXPECT_EQ(clip.made, before + 1);
    }
    // A size below 1 is ignored and keeps the thumbnail.
    const int before = clip.made;
    // The width is 400 at this point, left by the loop above. A zero that was stored would drop
    // the picture and raise the count.
    clip.SetWidth(0);
    clip.GetThumbnail();
    EXPECT_EQ(clip.made, before);
}

TEST(ClipBase, PicturesAreFittedNeverEnlarged)
{
    struct Row {
        QSize source;
        QSize fitted;
    };
    // The tighter side sets the scale: 400 x 100 is halved to 200 x 50 by its width, 100 x 400 to
    // 50 x 200 by its height. 150 x 100 already fits and keeps its size, and 200 x 200 sits
    // exactly on the limit.
    for (const Row& row : {Row{{400, 100}, {200, 50}}, Row{{150, 100}, {150, 100}}, Row{{800, 600}, {200, 150}},
                           Row{{100, 400}, {50, 200}}, Row{{200, 200}, {200, 200}}}) {
        // The source has no alpha channel, so the ARGB32 check below proves a conversion even in
        // the rows where the size does not change.
        QImage source(row.source, QImage::Format_RGB32);
        source.fill(Qt::red);
        const auto fitted = ScaleBitmapToFit(source, 200, 200);
        ASSERT_NE(fitted, nullptr);
        EXPECT_EQ(fitted->size(), row.fitted);
        EXPECT_EQ(fitted->format(), QImage::Format_ARGB32);
        // qRgb gives full alpha, so this also checks that the result is opaque. The centre is far
        // from the edges, where scaling could blend colours.
        EXPECT_EQ(fitted->pixel(fitted->width() / 2, fitted->height() / 2), qRgb(255, 0, 0));
    }
    EXPECT_EQ(ScaleBitmapToFit(QImage(), 200, 200), nullptr);
}

TEST(ClipBase, NotesAreShortenedForDisplay)
{
    const CString fifty(u"12345678901234567890123456789012345678901234567890");
    struct Row {
        CString note;
        CString shown;
    };
    // The limit counts the note's own characters, without the dots: 51 characters become 50 plus
    // "...". The fourth row shows that the cut comes before line breaks are replaced: "a", CR, LF
    // and 47 digits make 50, and the pair then turns into one space, leaving 49 before the dots.
    const Row rows[] = {
        {fifty, fifty},      {fifty + u"1", fifty + u"..."},
        {u"a\r\nb", u"a b"}, {CString(u"a\r\n") + fifty, CString(u"a ") + fifty.Left(47) + u"..."},
        {u"", u""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TruncateNoteForDisplay(row.note, 50), row.shown) << Q(row.note).toStdString();
}

TEST(ClipBase, FoldersNamesAndComponentStyleAccessors)
{
    CPictureClip clip;
    clip.SetFolder(u"Intro\\Titles\\Best");
    CString folder;
    // With true the call gives the last part of the path, with false the whole path. When the last
    // part would be empty, as with "Trailing\", the whole text comes back with its backslash.
    clip.GetFolder(folder, true);
    EXPECT_EQ(folder, u"Best");
    clip.GetFolder(folder, false);
    EXPECT_EQ(folder, u"Intro\\Titles\\Best");
    clip.SetFolder(u"Trailing\\");
    clip.GetFolder(folder, true);
    EXPECT_EQ(folder, u"Trailing\\") << "no text behind the last backslash";
    clip.SetName(u"Two\r\nlines");
    EXPECT_EQ(clip.GetSingleLineName(), u"Two lines");
    // Both strings are handed over to the caller, who must free them with SysFreeString. The
    // comparisons work on CString copies.
    BSTR name = nullptr, bfolder = nullptr;
    ASSERT_EQ(clip.get_Name(&name), S_OK);
    EXPECT_EQ(CString(name), u"Two\r\nlines");
    ASSERT_EQ(clip.get_Folder(&bfolder), S_OK);
    EXPECT_EQ(CString(bfolder), u"Trailing\\");
    SysFreeString(name);
    SysFreeString(bfolder);
    // The text starts filled, so the emptiness check below proves that the call clears it and does
    // not just leave it alone.
    CString tip = u"x";
    EXPECT_EQ(clip.GetToolTipText(tip), 0);
    EXPECT_TRUE(tip.IsEmpty());
    EXPECT_FALSE(clip.ShowsPIP());
}

TEST(ClipBase, EqualityFoldersWithoutCaseAndTheNotesBaseFolderIgnored)
{
    CPictureClip original;
    original.SetName(u"Name");
    original.SetFolder(u"Intro\\Titles");
    original.SetTextNote(u"Note");
    original.SetAudioNoteSubFolder(u"AudioNotes");
    original.SetAudioNoteFileName(u"n.wav");
    struct Row {
        const char* what;
        std::function<void(CPictureClip&)> change;
        bool equal;
    };
    // Name and text note compare with case, while the folder does not. The base folder of the
    // audio note may differ between equal clips, but its sub folder and file name may not.
    const Row rows[] = {
        {"the folder's case", [](CPictureClip& c) { c.SetFolder(u"INTRO\\titles"); }, true},
        {"the note's base folder", [](CPictureClip& c) { c.SetAudioNoteBaseFolder(u"/elsewhere"); }, true},
        {"the name's case", [](CPictureClip& c) { c.SetName(u"name"); }, false},
        {"the text note", [](CPictureClip& c) { c.SetTextNote(u"note"); }, false},
        {"the identity", [](CPictureClip& c) { c.SetRecordingGUID(GuidOf(1)); }, false},
        {"the note's file", [](CPictureClip& c) { c.SetAudioNoteFileName(u"N.wav"); }, false},
        {"the note's sub folder", [](CPictureClip& c) { c.SetAudioNoteSubFolder(u"Other"); }, false},
        {"the width", [](CPictureClip& c) { c.SetWidth(801); }, false},
        {"the image position", [](CPictureClip& c) { c.SetImagePosition(3); }, false},
        {"the image file's case", [](CPictureClip& c) { c.SetPictureFromFile(u"A.png"); }, false},
        {"the match flag", [](CPictureClip& c) { c.SetMatchAudioNote(1); }, false},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row keeps the changes from adding up. It also relies on the copy
        // constructor carrying over what IsEqual compares, or the rows expected equal would fail.
        CPictureClip changed(original);
        row.change(changed);
        EXPECT_EQ(changed.IsEqual(original), row.equal) << row.what;
    }
}

// ---- the picture clip's archive form ----

namespace {

struct PictureFields {
    std::u16string name = u"Picture";
    std::u16string note = u"a note";
    std::string identity = "00000000-0000-0000-0000-000000000000";
    std::u16string folder = u"Pictures\\Logos";
    std::int32_t width = 640;
    std::int32_t height = 480;
    // Needs more than 32 bits: a reader that took just the low half would give 2.
    std::int64_t duration = 0x100000002LL;
    std::uint32_t background = 0x00112233;
    std::int32_t match = 1;
    std::u16string image = u"logo.png";
    std::int32_t position = 10;
};

// Builds the expected stream by hand, independent of CPictureClip. The order of the calls is the
// archive's order, so a member moved in Serialize must be moved here too.
Bytes PictureBytes(const PictureFields& p, DWORD schema)
{
    Bytes out;
    gen::PutArchiveString(out, u"AudioNotes");
    gen::PutArchiveString(out, u"p.wav");
    gen::PutI64(out, 5);
    gen::PutI32(out, -10000);
    gen::PutArchiveString(out, p.name);
    gen::PutArchiveString(out, p.note);
    // The identity goes out as narrow text, unlike the other strings here.
    gen::PutArchiveNarrowString(out, p.identity);
    // Below 0x10300 the stream ends after the identity, so neither the folder nor the picture
    // members are present.
    if (schema >= 0x10300) {
        gen::PutArchiveString(out, p.folder);
        gen::PutI32(out, p.width);
        gen::PutI32(out, p.height);
        gen::PutI64(out, p.duration);
        gen::PutU32(out, p.background);
        gen::PutI32(out, p.match);
        gen::PutArchiveString(out, p.image);
        gen::PutI32(out, p.position);
    }
    return out;
}

} // namespace

TEST(PictureClipArchive, OursWritesTheBytesAndOlderSchemasReadNoPictureMembers)
{
    const PictureFields picture;
    CPictureClip clip;
    ASSERT_TRUE(LoadedToEnd(PictureBytes(picture, 0x10300), [&](CArchive& ar) { clip.Serialize(ar, 0x10300); }));
    EXPECT_EQ(clip.GetWidth(), 640);
    EXPECT_EQ(clip.GetPictureDuration(), 0x100000002LL);
    EXPECT_EQ(clip.GetBackgroundColor(), 0x00112233u);
    EXPECT_EQ(clip.GetImageFileName(), u"logo.png");
    EXPECT_EQ(clip.GetImagePosition(), 10);
    EXPECT_EQ(clip.GetMatchAudioNote(), 1);
    EXPECT_EQ(clip.GetFolder(), u"Pictures\\Logos");
    EXPECT_EQ(clip.GetRecordingGUID(), GUID_NULL) << "a plain picture keeps the null identity";
    EXPECT_EQ(Stored([&](CArchive& ar) { clip.Serialize(ar, 0x10300); }), PictureBytes(picture, 0x10300));

    // The same fields written under 0x10200 lack the folder and the picture members. The clip must
    // keep its defaults for them while still reading the name from the common head.
    CPictureClip older;
    ASSERT_TRUE(LoadedToEnd(PictureBytes(picture, 0x10200), [&](CArchive& ar) { older.Serialize(ar, 0x10200); }));
    EXPECT_EQ(older.GetWidth(), 800);
    EXPECT_EQ(older.GetPictureDuration(), CPictureClip::kDefaultDuration);
    EXPECT_TRUE(older.GetFolder().IsEmpty());
    EXPECT_EQ(older.GetName(), u"Picture");
    // These are the defaults an older clip is left with. The clip is stored with 0x10200 passed
    // in, yet the expected bytes are those of 0x10300: loading follows the schema given, storing
    // writes the current form.
    PictureFields defaults;
    defaults.folder.clear();
    defaults.width = 800;
    defaults.height = 600;
    defaults.duration = 40000000;
    defaults.background = 0;
    defaults.match = 0;
    defaults.image.clear();
    defaults.position = 0;
    EXPECT_EQ(Stored([&](CArchive& ar) { older.Serialize(ar, 0x10200); }), PictureBytes(defaults, 0x10300));

    const Bytes whole = PictureBytes(picture, 0x10300);
    // Tries each proper prefix, from no bytes at all to one byte short. The full length is left
    // out because it loads without an exception.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        CPictureClip cut;
        EXPECT_EQ(ArchiveCause([&] {
                      LoadedToEnd(Bytes(whole.begin(), whole.begin() + static_cast<long>(length)),
                                  [&](CArchive& ar) { cut.Serialize(ar, 0x10300); });
                  }),
                  CArchiveException::endOfFile)
            << length;
    }
}
