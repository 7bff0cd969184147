// The SWF Writer's companion files: the controller template resized to the
// movie and its skin, the preload movie from the default movie, an image
// or an address, and templates that are compressed, damaged or unusual.
#include <filters/SwfResizer.h>
#include <filters/tests/SwfFixture.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tavex::filters;
using namespace tavex::filters::testing;

namespace {

// Times here count units of 100 nanoseconds, so ten million of them make one second. Each run
// below is started with this as its length.
constexpr long long kSecond = 10000000;

// A file that cannot be opened reads as an empty array, the same as a file with no bytes, so tests
// that care about the difference ask QFile::exists as well.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records message boxes for as long as it lives and then puts the earlier handler back. The
// handler captures this object's address, so the object must stay where it was built. Declare it
// before the SwfRun it watches: locals are destroyed in reverse order, so it still listens while
// the run is torn down.
struct Boxes {
    QStringList texts, captions;
    tavex::MessageBoxHandler previous;
    Boxes()
    {
        previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            texts << call.text;
            captions << call.caption;
            // The answer is given at once, so no dialog opens and the test does not wait for a
            // user.
            return IDOK;
        });
    }
    ~Boxes() { tavex::SetMessageBoxHandler(previous); }
};

// The tests share one sequence: Prepare fills the template folder and the settings, the test
// adjusts what it is about, Start produces the companion files, and the results are read from the
// folder of namingPath. Adjustments have to come after Prepare, which would overwrite the
// controller settings, and before Start, which uses them.
class SwfCompanion : public ::testing::Test
{
protected:
    void Prepare(SwfRun& run, const QString& variant = QString())
    {
        MakeTemplates(run.templateFolder);
        // The variant goes on top of the complete set in the same folder, so the templates it does
        // not replace are still there for the run.
        if (!variant.isEmpty())
            MakeTemplates(run.templateFolder, variant);
        run.settings.ControllerMode = 2;
        run.settings.WriteControllerFiles = 1;
        run.settings.SkinName = CString(u"Glass");
    }
    // Built from the folder of namingPath and a fixed file name, independently of the writer, so
    // it can be compared with the name the writer reports.
    QString Controller(const SwfRun& run) const
    {
        return QFileInfo(run.namingPath).path() + QStringLiteral("/Highlights_controller.swf");
    }
};

TEST_F(SwfCompanion, TheControllerStageIsTheMovieAndItsSkinAtLeast320Wide)
{
    // Both cases add 55 pixels to the height: 240 becomes 295 and 150 becomes 205. The second
    // movie is only 200 wide, so its stage is raised to the minimum of 320. The last number is the
    // first byte expected in the controller's background colour.
    struct Case {
        int width, height, flashVersion;
        int stageW, stageH;
        int background;
    } cases[] = {{320, 240, 8, 320, 295, 8}, {200, 150, 7, 320, 205, 32}};
    for (const Case& c : cases) {
        SwfRun run;
        Prepare(run);
        run.settings.FlashVersion = c.flashVersion;
        run.Start(c.width, c.height, 12, 32, kSecond);
        int w = 0, h = 0;
        run.writer->GetWriterSize(&w, &h);
        EXPECT_EQ(w, c.stageW);
        EXPECT_EQ(h, c.stageH);
        CString name2, name3;
        run.writer->GetOutputName2(name2);
        run.writer->GetOutputName3(name3);
        EXPECT_EQ(name2.qt(), Controller(run));
        EXPECT_EQ(name3.qt(), QFileInfo(run.namingPath).path() + QStringLiteral("/Highlights_config.xml"));
        // The writer already reports where the configuration file belongs, but after the start no
        // such file exists.
        EXPECT_FALSE(QFile::exists(name3.qt()));
        const QJsonObject controller = ReadSwf(Controller(run));
        const QJsonObject header = controller.value("header").toObject();
        // SWF coordinates are twips, 20 to a pixel, so a width of 320 reads back as 6400 and a
        // height of 295 as 5900.
        EXPECT_EQ(header.value("stage").toObject().value("xmax").toInt(), c.stageW * 20);
        EXPECT_EQ(header.value("stage").toObject().value("ymax").toInt(), c.stageH * 20);
        EXPECT_EQ(header.value("fps").toInt(), 12);
        // The length stored in the header must match the real byte count after resizing, or a
        // player would take the file as cut short or too long.
        EXPECT_EQ(header.value("length").toInt(), header.value("size").toInt());
        // The largest shape took the stage as its bounds; the others stay.
        const auto shapes = TagsOf(controller, 32);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].value("bounds").toObject().value("xmax").toInt(), c.stageW * 20);
        EXPECT_EQ(TagsOf(controller, 2)[0].value("bounds").toObject().value("xmax").toInt(), 200);
        // The tag is compared as hex text, so the expected byte is padded to two digits: 8 turns
        // into "08" and 32 into "20".
        EXPECT_EQ(Hex(TagsOf(controller, 9)[0]).left(2), QByteArray::number(c.background, 16).rightJustified(2, '0'));
        run.Close();
    }
}

TEST_F(SwfCompanion, TheDefaultPreloadMovieIsCopiedAndAnAddressWritesNothing)
{
    // The mixed case of the first source shows that the keyword is matched without regard to case.
    struct Case {
        const char16_t* source;
        bool copied;
    } cases[] = {{u"default MOVIE", true}, {u"https://example.org/pre.swf", false}};
    for (const Case& c : cases) {
        SwfRun run;
        Prepare(run);
        run.settings.WriteControllerFiles = 0;
        run.settings.PreloadEnabled = run.settings.PreloadEnabled2 = 1;
        run.settings.PreloadSource = CString(c.source);
        // A file left at this path earlier would spoil the check that an address writes nothing,
        // and could pass for a fresh copy in the other case.
        QFile::remove(QFileInfo(run.namingPath).path() + QStringLiteral("/Highlights_preload.swf"));
        run.Start(64, 48, 10, 32, kSecond);
        CString preload;
        run.writer->GetOutputName4(preload);
        const QString expected = QFileInfo(run.namingPath).path() + QStringLiteral("/Highlights_preload.swf");
        if (c.copied) {
            EXPECT_EQ(preload.qt(), expected);
            EXPECT_EQ(ReadAll(expected), ReadAll(run.templateFolder + QStringLiteral("/_preload.swf")));
        } else {
            // An address is no failure: the reported name is empty and no file appears, yet
            // BeginFailed below must still be false.
            EXPECT_TRUE(preload.IsEmpty());
            EXPECT_FALSE(QFile::exists(expected));
        }
        EXPECT_FALSE(run.writer->BeginFailed());
        run.Close();
    }
}

TEST_F(SwfCompanion, AnImagePreloadBecomesAMovieOfItsOwnAndAnUnreadableJpegFailsTheStart)
{
    SwfRun run;
    Prepare(run);
    run.settings.WriteControllerFiles = 0;
    run.settings.PreloadEnabled = run.settings.PreloadEnabled2 = 1;
    const QString jpeg = tavex::testing::Home() + QStringLiteral("/splash.jpg");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(jpeg, "JPEG"));
    run.settings.PreloadSource = CString(jpeg);
    // A Windows colour value keeps red in its lowest byte, so 0x00302010 is red 10, green 20, blue
    // 30. SWF stores red first, which is why the tag below reads "102030".
    run.config.m_crBackground = 0x00302010;
    run.Start(64, 48, 10, 32, kSecond);
    EXPECT_FALSE(run.writer->BeginFailed());
    CString preload;
    run.writer->GetOutputName4(preload);
    const QJsonObject movie = ReadSwf(preload.qt());
    const QJsonObject header = movie.value("header").toObject();
    // The preload movie has a header of its own: version 6 at 1 frame per second, although the run
    // was started with 10. Its stage comes from the picture, 40 pixels * 20 = 800, and not from
    // the 64 pixel wide movie.
    EXPECT_EQ(header.value("version").toInt(), 6);
    EXPECT_EQ(header.value("fps").toInt(), 1);
    EXPECT_EQ(header.value("stage").toObject().value("xmax").toInt(), 800);
    EXPECT_EQ(Hex(TagsOf(movie, 9)[0]), "102030");
    ASSERT_EQ(TagsOf(movie, 21).size(), 1u);
    // The shape's fill has to name the id of the embedded JPEG; with another id the picture would
    // be in the file but not drawn.
    EXPECT_EQ(TagsOf(movie, 2)[0].value("fills").toArray()[0].toObject().value("bitmap").toInt(),
              TagsOf(movie, 21)[0].value("id").toInt());
    run.Close();

    // A JPEG that cannot be read: no preload movie, and no movie at all.
    SwfRun broken;
    Prepare(broken);
    broken.settings.WriteControllerFiles = 0;
    broken.settings.PreloadEnabled = broken.settings.PreloadEnabled2 = 1;
    const QString bad = tavex::testing::Home() + QStringLiteral("/bad.jpg");
    // The temporary QFile creates the file and closes it at the end of the statement, which leaves
    // an existing but empty JPEG.
    QFile(bad).open(QIODevice::WriteOnly);
    broken.settings.PreloadSource = CString(bad);
    broken.Start(64, 48, 10, 32, kSecond);
    EXPECT_TRUE(broken.writer->BeginFailed());
    // Callers may go on delivering after a failed start, so the frame and the close must both be
    // accepted without leaving a movie behind.
    broken.Frame(DibFrame(64, 48, 32));
    EXPECT_TRUE(broken.writer->CloseMovie());
    EXPECT_FALSE(QFile::exists(broken.path));
}

TEST_F(SwfCompanion, UnusualTemplatesAreCopiedWhole)
{
    // The flag tells whether the start succeeds. The first three variants must still give a
    // well-formed controller; "cws" must be refused with an error box.
    struct Case {
        const char* variant;
        bool ok;
    } cases[] = {{"noshape", true}, {"smallshort", true}, {"bigrect", true}, {"cws", false}};
    for (const Case& c : cases) {
        Boxes boxes;
        SwfRun run;
        Prepare(run, QString::fromLatin1(c.variant));
        run.settings.FlashVersion = 7; // the variants replace the "fp7" template
        run.Start(320, 240, 10, 32, kSecond);
        EXPECT_EQ(run.writer->BeginFailed(), !c.ok) << c.variant;
        if (!c.ok) {
            // Exactly one box is expected, and the assertion also protects the index on the next
            // line.
            ASSERT_EQ(boxes.captions.size(), 1);
            EXPECT_EQ(boxes.captions[0], QStringLiteral("Error"));
            run.Frame(DibFrame(320, 240, 32));
            run.writer->CloseMovie();
            EXPECT_FALSE(QFile::exists(run.path)) << c.variant;
            continue;
        }
        const QByteArray in = ReadAll(run.templateFolder + QStringLiteral("/fp7_controller.swf"));
        const QJsonObject controller = ReadSwf(Controller(run));
        const QJsonObject header = controller.value("header").toObject();
        EXPECT_EQ(header.value("length").toInt(), header.value("size").toInt()) << c.variant;
        // Nothing may follow the end of the movie, which would happen if old template bytes stayed
        // behind the rewritten ones.
        EXPECT_EQ(controller.value("trailing").toInt(), 0) << c.variant;
        EXPECT_EQ(header.value("stage").toObject().value("ymax").toInt(), 295 * 20);
        // The result is shorter than its template here, so the header length checked above cannot
        // simply be carried over from the input.
        if (QByteArray(c.variant) == "bigrect")
            EXPECT_LT(header.value("size").toInt(), in.size());
        // Two shapes come back, and the first has taken the stage width, 320 * 20 = 6400.
        if (QByteArray(c.variant) == "smallshort") {
            const auto shapes = TagsOf(controller, 2);
            ASSERT_EQ(shapes.size(), 2u);
            EXPECT_TRUE(shapes[0].value("long").toBool());
            EXPECT_EQ(shapes[0].value("bounds").toObject().value("xmax").toInt(), 320 * 20);
        }
        // With no shape to stretch, the stage is still resized and the background colour comes
        // through.
        if (QByteArray(c.variant) == "noshape")
            EXPECT_EQ(Hex(TagsOf(controller, 9)[0]), "010203");
        run.Close();
    }
}

TEST_F(SwfCompanion, ChangedTemplatesAreRefusedOrResizedNeverReadPastTheirEnd)
{
    SwfRun run;
    MakeTemplates(run.templateFolder);
    const QByteArray base = ReadAll(run.templateFolder + QStringLiteral("/fp7_controller.swf"));
    // The fixed seed gives the same 3000 inputs on each run, so a failure can be repeated.
    QRandomGenerator random(42);
    int resized = 0;
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> in(base.begin(), base.end()), out;
        // bounded(4) yields 0 to 3, so between one and four bytes are overwritten. Positions may
        // repeat, and a new value may equal the old one.
        const int changes = 1 + random.bounded(4);
        for (int k = 0; k < changes; ++k)
            in[size_t(random.bounded(int(in.size())))] = uint8_t(random.bounded(256));
        // About one input in four is also cut to a random shorter length, which can be zero. The
        // cut comes after the changes, so a changed byte may be lost with it.
        if (random.bounded(4) == 0)
            in.resize(size_t(random.bounded(int(in.size()))));
        // Target widths run from 320 to 2319. Either answer is accepted for a single input,
        // because a random change may or may not spoil the template.
        resized += CSwfResizer::ResizeBytes(in, out, 320 + random.bounded(2000), 240, 10);
    }
    // Guards against a resizer that refuses everything, which would get through the loop without
    // ever reaching the rewriting code.
    EXPECT_GT(resized, 0);
}

} // namespace
