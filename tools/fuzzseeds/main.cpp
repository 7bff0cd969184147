// tavex-fuzzseeds <source folder>: writes the seed corpora of the fuzz
// targets from the generators the tests use. Targets whose first byte
// chooses a reader get that byte in front of each file.
#include <analysis/testing/ToolOptions.h>
#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/chat/CTavexChatStream.h>
#include <platform/com/ComPtr.h>
#include <platform/win/ui/Metafile.h>
#include <tools/avigen/AviGen.h>
#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/ChatCaptures.h>
#include <tools/capturegen/EditsFiles.h>
#include <tools/capturegen/ProjectFolders.h>
#include <tools/capturegen/RecordingFolders.h>
#include <tools/capturegen/SampleCaptures.h>
#include <tools/packagegen/RecordingPackages.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace gen = tavex::capturegen;

namespace {

// Root of every corpus path. It is set once in main, before the first seed is written.
QString g_source;

// The selector is put in front of the data as a single byte. The default of -1 writes none, and
// because 0 is a valid selector the test is for zero or more.
bool Write(const QString& corpus, const QString& name, const gen::Bytes& bytes, int selector = -1)
{
    const QString folder = g_source + u'/' + corpus;
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    // Truncating matters on a second run, when a shorter seed would otherwise keep the tail of the
    // older one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (selector >= 0)
        file.putChar(char(selector));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return true;
}

gen::Bytes FromFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // A file that could not be opened reads as empty, so callers whose file may be missing have to
    // look at the size or at an earlier result.
    const QByteArray data = file.readAll();
    return gen::Bytes(data.begin(), data.end());
}

gen::SummarySpec Summary()
{
    // One recipe serves the configuration and XML document seeds as well as the recording
    // packages, so a change here alters all of them.
    gen::SummarySpec recipe;
    recipe.guid = u"21000000-0000-0000-0000-000000000021";
    recipe.segments.push_back({u"Rec1", 5000, 65000, 3000, 64000});
    recipe.userFields = {{u"Description", u"A study"}};
    recipe.applications = {u"notepad.exe"};
    recipe.windowClasses = {u"Edit"};
    recipe.studyName = u"Checkout";
    recipe.markers = {{1, u"Odd"}, {2, u"Good"}};
    recipe.surveyAnswers = {u"fine"};
    return recipe;
}

// The default criteria blob of each stream kind, in the selector order of
// the criteria target: the five raw kinds, markers, tasks, chat.
bool WriteCriteriaSeeds()
{
    using namespace tavex::eventreaders;
    // The position in this array is the selector byte: keystrokes are 0 and window events 4.
    // Reordering it would send blobs to the wrong reader.
    static const DWORD kRaw[] = {kMaskKeystrokes, kMaskMouse, kMaskWebPage, kMaskScreenText, kMaskWindowEvents};
    bool ok = true;
    for (int which = 0; which < 8; ++which) {
        // Attach takes over the reference a new object starts with, without adding another. For
        // markers and tasks the searchable interface is asked for instead, starting from an event
        // stream pointer reached through the editable base.
        CComPtr<ITavexSearchableStream> stream;
        if (which < 5)
            stream.Attach(new CTavexSearchableStream(kRaw[which]));
        else if (which == 5)
            stream = CComQIPtr<ITavexSearchableStream>(
                static_cast<ITavexEventStream*>(static_cast<ITavexEditableStream*>(new CTavexMarkerStream())));
        else if (which == 6)
            stream = CComQIPtr<ITavexSearchableStream>(
                static_cast<ITavexEventStream*>(static_cast<ITavexEditableStream*>(new CTavexTaskStream())));
        else
            stream.Attach(new CTavexChatStream(CLSID_CoChatEvents));
        // The blob comes back owned by this code and is destroyed below. A missing interface, a
        // failed call or a null blob ends the function, and later kinds are then not written.
        SAFEARRAY* blob = nullptr;
        if (!stream || FAILED(stream->SetDefaultCriteria()) || FAILED(stream->GetSearchCriteria(&blob)) || !blob)
            return false;
        void* data = nullptr;
        SafeArrayAccessData(blob, &data);
        const auto* bytes = static_cast<const BYTE*>(data);
        // The bytes are copied while the array is locked, as the data pointer must not be used
        // after SafeArrayUnaccessData. The element count serves as the size in bytes.
        const gen::Bytes copy(bytes, bytes + blob->rgsabound[0].cElements);
        SafeArrayUnaccessData(blob);
        SafeArrayDestroy(blob);
        // The number appears in the name and as the first byte, so default-5 starts with 5 and
        // holds marker criteria.
        ok &= Write("eventreaders/fuzz/corpus/fuzz_search_criteria", QStringLiteral("default-%1").arg(which), copy,
                    which);
    }
    return ok;
}

// A metafile of every record kind the writer makes: lines, polygons,
// rectangles, text in two fonts and a picture.
gen::Bytes MetafileSeed()
{
    CEmfPaintDevice device(QSize(64, 48));
    {
        // The inner block ends the painter before the device is asked for its bytes, so that
        // painting is finished by then.
        QPainter painter(&device);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(2, 2, 60, 40);
        painter.setBrush(Qt::blue);
        painter.drawRect(4, 4, 20, 10);
        const QPoint triangle[] = {{30, 30}, {50, 44}, {20, 44}};
        painter.drawPolygon(triangle, 3);
        painter.setFont(QFont(QStringLiteral("Sans"), 8));
        painter.drawText(QPoint(6, 30), QStringLiteral("Task 1"));
        // Under this quarter turn a point (x, y) lands at (-y, x). The text at (6, -50) is
        // therefore drawn at (50, 6), inside the 64 by 48 picture. The transform is reset
        // afterwards so that the gradient and the image are placed upright.
        painter.rotate(90);
        painter.drawText(QPoint(6, -50), QStringLiteral("s"));
        painter.resetTransform();
        QLinearGradient gradient(0, 0, 16, 0);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::green);
        painter.fillRect(QRect(40, 4, 16, 8), gradient);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        // The 4 by 4 image is drawn into an 8 by 8 rectangle, so the record has to stretch it.
        painter.drawImage(QRect(40, 20, 8, 8), picture);
    }
    const QByteArray bytes = device.Bytes();
    return gen::Bytes(bytes.begin(), bytes.end());
}

// A short Windows Media file with picture and sound, made by ffmpeg as the
// tests make theirs; empty when ffmpeg is not there.
gen::Bytes AsfSeed(const QString& folder)
{
    const QString path = folder + QStringLiteral("/seed.wmv");
    QProcess ffmpeg;
    // Both inputs are generated by ffmpeg itself, so no source media is needed. At 5 frames per
    // second, 0.4 s gives two 16 by 16 pictures, which keeps the seed small.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"),
                                            QStringLiteral("error"),
                                            QStringLiteral("-y"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("testsrc=size=16x16:rate=5:duration=0.4"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("sine=sample_rate=8000:duration=0.4"),
                                            QStringLiteral("-metadata"),
                                            QStringLiteral("title=Lab"),
                                            QStringLiteral("-c:v"),
                                            QStringLiteral("wmv2"),
                                            QStringLiteral("-c:a"),
                                            QStringLiteral("wmav2"),
                                            QStringLiteral("-b:a"),
                                            QStringLiteral("24k"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("asf"),
                                            path});
    // The wait fails when ffmpeg could not be started or runs longer than a minute. Either way the
    // result is empty, which main counts as a failure.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return FromFile(path);
}

// The SWF writer's templates from their maker, each variant, with the stage
// size and rate the target reads first (640 x 480 at 10).
bool WriteSwfTemplateSeeds(const QString& work)
{
    bool ok = true;
    // The empty string stands for the plain templates: it runs the maker without --variant and is
    // named "base" in folders and seeds.
    for (const QString& variant : {QString(), QStringLiteral("noshape"), QStringLiteral("smallshort"),
                                   QStringLiteral("bigrect"), QStringLiteral("cws")}) {
        const QString folder = work + QStringLiteral("/swf-") + (variant.isEmpty() ? QStringLiteral("base") : variant);
        QDir().mkpath(folder);
        QStringList args{g_source + QStringLiteral("/tools/swftemplates/make_swf_templates.py"), folder};
        if (!variant.isEmpty())
            args << QStringLiteral("--variant") << variant;
        QProcess maker;
        maker.start(QStringLiteral("python3"), args);
        // The first variant whose maker fails ends the function, so the seeds of later variants
        // are then not written.
        if (!maker.waitForFinished(60000) || maker.exitCode() != 0)
            return false;
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            // The plain run keeps every file. Variants contribute only the files with "controller"
            // in their names.
            if (!variant.isEmpty() && !name.contains(QStringLiteral("controller")))
                continue;
            // Width and height are two bytes each, low byte first: 0x80 0x02 is 0x0280, or 640,
            // and 0xE0 0x01 is 0x01E0, or 480. The last byte is the rate of 10.
            gen::Bytes bytes{0x80, 0x02, 0xE0, 0x01, 10};
            const gen::Bytes file = FromFile(folder + u'/' + name);
            bytes.insert(bytes.end(), file.begin(), file.end());
            // The variant goes in front of the file name because the runs can produce equal names,
            // which would overwrite one another in the shared corpus.
            ok &= Write("filters/fuzz/corpus/fuzz_swf_templates",
                        (variant.isEmpty() ? QStringLiteral("base") : variant) + u'-' + name, bytes);
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object exists, since the platform is chosen during its
    // construction. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object is built, because that takes the options Qt knows out
    // of argc and argv. What remains must be the program name and the source folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavex-fuzzseeds <source folder>\n");
        return 2;
    }
    g_source = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    // Configuration documents and the XML text document.
    const gen::Bytes summary = gen::DocumentFileBytes(gen::SummaryText(Summary()), true);
    const gen::Bytes markers =
        gen::DocumentFileBytes(gen::MarkerDefinitionsText(0x10300, {{1, u"Odd"}, {2, u"Good"}}), true);
    // Each write is joined with &=, which does not short-circuit, so one failed seed does not keep
    // the others from being tried.
    ok &= Write("config/fuzz/corpus/fuzz_config_documents", "summary.xml", summary);
    ok &= Write("config/fuzz/corpus/fuzz_config_documents", "markers.tmmd", markers);
    ok &= Write("utility/fuzz/corpus/fuzz_xml_document", "summary.xml", summary);
    ok &= Write("utility/fuzz/corpus/fuzz_xml_document", "survey.surv",
                gen::DocumentFileBytes(gen::SurveyEditsText(nullptr), false));

    // Capture files: keystrokes, mouse, web pages, screen text, window
    // events, markers, tasks, chat (the selector byte of the target).
    for (const gen::SampleFile& sample : gen::SampleRecordingFiles()) {
        // Every kind handled below sets a selector, so -1 never reaches Write from this loop. The
        // continue in the default branch belongs to the loop, not to the switch, and leaves
        // samples of other kinds out of the corpus.
        int selector = -1;
        switch (sample.kind) {
        case gen::kKindKeystrokes:
            selector = 0;
            break;
        case gen::kKindMouse:
            selector = 1;
            break;
        case gen::kKindWebPage:
            selector = 2;
            break;
        case gen::kKindScreenText:
            selector = 3;
            break;
        case gen::kKindWindowEvents:
            selector = 4;
            break;
        case gen::kKindMarkers:
            selector = 5;
            break;
        case gen::kKindTasks:
            selector = 6;
            break;
        default:
            continue;
        }
        ok &= Write("eventreaders/fuzz/corpus/fuzz_capture_files", QString::fromStdString(sample.fileName),
                    sample.bytes, selector);
    }
    // Chat is written apart from the loop above and takes 7, the same number it has among the
    // criteria seeds.
    ok &= Write("eventreaders/fuzz/corpus/fuzz_capture_files", "Chat.cht", gen::ChatFile(gen::SampleChat()), 7);

    // Marker and task edits files (even selector: markers, odd: tasks).
    ok &= Write("eventreaders/fuzz/corpus/fuzz_edits_files", "Rec1.bmk",
                gen::EditsMarkerFile(gen::SampleEditsMarkers(), gen::kEditsVersion2), 0);
    // The same markers in another format version, under a name of their own so that both files
    // stay in the corpus.
    ok &= Write("eventreaders/fuzz/corpus/fuzz_edits_files", "Rec1-old.bmk",
                gen::EditsMarkerFile(gen::SampleEditsMarkers(), gen::kEditsVersion11), 0);
    ok &= Write("eventreaders/fuzz/corpus/fuzz_edits_files", "Rec1.ttk",
                gen::EditsTaskFile(gen::SampleEditsTasks(), gen::kEditsVersion2), 1);

    // The project file texts and graph files (selectors of the target).
    const std::u16string text2 =
        gen::ProjectText2x(u"{61000000-0000-0000-0000-000000000061}", u"{62000000-0000-0000-0000-000000000062}",
                           {u"{01000000-0000-0000-0000-000000000001}", u"{02000000-0000-0000-0000-000000000002}",
                            u"{03000000-0000-0000-0000-000000000003}", u"{04000000-0000-0000-0000-000000000004}"});
    const std::u16string text1 =
        gen::ProjectText1x({u"{05000000-0000-0000-0000-000000000005}", u"{06000000-0000-0000-0000-000000000006}",
                            u"{07000000-0000-0000-0000-000000000007}"});
    // The first graph keeps its defaults and the second sits in a nested folder, so the one file
    // covers both cases.
    std::vector<gen::GraphSpec> graphs(2);
    graphs[1].folder = u"A\\B";
    ok &= Write("project/fuzz/corpus/fuzz_project_file", "project2x.tpr", gen::DocumentFile(text2), 0);
    ok &= Write("project/fuzz/corpus/fuzz_project_file", "project1x.tpr", gen::DocumentFile(text1), 1);
    ok &= Write("project/fuzz/corpus/fuzz_project_file", "graphs.arv", gen::GraphFile(graphs), 2);
    ok &= Write("project/fuzz/corpus/fuzz_project_file", "graphs.arvf", gen::StringArrayFile({u"A\\B", u"C"}), 3);

    // A small QVXC movie with sound, and one with dropped frames.
    {
        using namespace tavex::avigen;
        QTemporaryDir work;
        const auto images = PatternImages(16, 8, 24, 6);
        Stream video = QvxcVideo(16, 8, 24, images, 3);
        // Emptying the fifth chunk leaves a frame without data in the middle of the stream, beside
        // the sound. The index requires the video to have at least five chunks.
        video.chunks[4].data.clear();
        const QString path = work.path() + QStringLiteral("/movie.avi");
        ok &= WriteAvi(path, {video, PcmSound(8000, 1, 200, 400)});
        ok &= Write("standaloneplayer/fuzz/corpus/fuzz_avi_reader", "qvxc-sound.avi", FromFile(path));
        // The path is reused, which works because the first movie was already read into memory and
        // written to the corpus.
        ok &= WriteAvi(path, {PalettedVideo(8, 4, 4, {{0, 0, 0, 255}, {2, 0, 255, 0}})});
        ok &= Write("standaloneplayer/fuzz/corpus/fuzz_avi_reader", "paletted.avi", FromFile(path));
    }

    // A recording package with its summary and one data file.
    {
        QTemporaryDir work;
        tavex::packagegen::PackageSpec recipe;
        recipe.summary = Summary();
        // The length is given explicitly, so the content is exactly the three bytes shown.
        recipe.files = {{QStringLiteral("Keyboard.kbd"), QByteArray("\x01\x02\x03", 3)}};
        const QString path = work.path() + QStringLiteral("/package.rdg");
        ok &= tavex::packagegen::MakeRecordingPackage(path, recipe);
        ok &= Write("platform/zip/fuzz/corpus/fuzz_package_unpack", "package.rdg", FromFile(path));
        // Everything but the password stays the same, so the two seeds differ in protection and
        // not in content. The first package has been read before the second one takes its path.
        recipe.password = QStringLiteral("secret");
        ok &= tavex::packagegen::MakeRecordingPackage(path, recipe);
        ok &= Write("platform/zip/fuzz/corpus/fuzz_package_unpack", "password.rdg", FromFile(path));
    }
    // The project's companion files with their clips (selectors of the
    // target; 4 is a storyboards file of a project before storyboard lists).
    {
        gen::StoryboardSpec board;
        gen::StoryboardClipSpec title, graph;
        title.title.name = u"Intro";
        graph.kind = 2;
        graph.graph.name = u"Times";
        board.clips = {title, graph};
        // There are three flags for two clips, one more than the clips, and only the middle one is
        // set.
        board.transitions = {false, true, false};
        const char* corpus = "project/fuzz/corpus/fuzz_companion_files";
        // Holds two storyboards, the filled one and one left at its defaults.
        ok &= Write(corpus, "storyboards.ssc", gen::StoryboardsFile({board, gen::StoryboardSpec{}}), 0);
        // Selectors 0 and 4 both lead to storyboards files, just as 1 and 5 below both lead to
        // title clip files. The second of each pair is for the older form, so a seed and its
        // number have to be changed together.
        ok &= Write(corpus, "storyboards-old.ssc", gen::StoryboardsFile({board}, false), 4);
        gen::TitleClipSpec clip;
        clip.folder = u"Credits";
        ok &= Write(corpus, "titles.stc", gen::TitleClipsFile({clip, gen::TitleClipSpec{}}), 1);
        ok &= Write(corpus, "titles-old.stc", gen::TitleClipsFile({clip}, 0), 5);
        ok &= Write(corpus, "folders.stcf", gen::StringArrayFile({u"Credits", u"Credits\\Late"}), 2);
        ok &= Write(corpus, "trees.stv", gen::TreeStateFile({{{1, 2}, {3}, {}}}), 3);
    }
    // Criteria blobs, analysis options, a metafile, a Windows Media file and
    // the SWF templates.
    ok &= WriteCriteriaSeeds();
    // The tool's kind is used for the file name and again as the selector byte in front of the
    // blob.
    for (const auto& [kind, blob] : tavex::analysis::testing::OptionsOfEveryTool())
        ok &=
            Write("analysis/fuzz/corpus/fuzz_analysis_options", QStringLiteral("tool-%1").arg(kind), blob.bytes, kind);
    ok &= Write("platform/chart/fuzz/corpus/fuzz_emf_player", "chart.emf", MetafileSeed());
    {
        QTemporaryDir work;
        const gen::Bytes asf = AsfSeed(work.path());
        // An empty result makes `ok` false and skips the write, so no empty seed gets into the
        // corpus when ffmpeg is missing.
        ok &= !asf.empty() && Write("platform/wmf/fuzz/corpus/fuzz_asf_reader", "clip.wmv", asf);
        ok &= WriteSwfTemplateSeeds(work.path());
    }
    if (!ok)
        std::fprintf(stderr, "tavex-fuzzseeds: a seed could not be written\n");
    // A failure anywhere gives exit code 1, but the seeds that could be written stay in place.
    return ok ? 0 : 1;
}
