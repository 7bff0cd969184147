// Export 4 (BMP) and 5 (EMF), checked with outside readers: ffprobe and
// ffmpeg read the bitmap; the metafile's header and records are walked by
// hand, emf2svg-conv turns it into SVG that xmllint searches and ffmpeg's
// librsvg decoder rasterises; our player (Gdiplus::Bitmap::FromFile) draws
// it again. A damaged metafile plays cleanly or not at all.
#include "ChartTestSupport.h"

#include <platform/win/ui/GdiPlus.h>
#include <platform/win/ui/Metafile.h>

#include <QFile>
#include <climits>
#include <cstring>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

// Names of its own: the file shares a compile unit with its neighbours.
namespace chart_export_test {

using namespace charttest;

namespace {

constexpr COLORREF kBlue = RGB(81, 121, 214);

// Runs the tool to its end, waiting up to 60 seconds, and returns what it wrote to standard
// output. Callers look for the program with Have first.
QByteArray RunTool(const QString& program, const QStringList& arguments, int* status = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    // A crash leaves no meaningful exit code, so it is reported as -1 and cannot pass for success.
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

bool Have(const char* program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

class ChartExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart->GetSeries(0)->PutColor(kBlue);
        chart->GetSeries(0)->PutLegend(_bstr_t(u"S"));
        chart->PutInsideColor(0xFFFFFF);
        chart->PutBackColor(0xE2E2E2);
        chart->PutTitle(0, _bstr_t(u"Task Time"));
        // Bar p has the value p + 1, which ExpectBarCentres counts on.
        chart.Fill({{1, 2, 3}});
        dir = tavex::testing::Home();
    }
    // Uses EXPECT_EQ because the ASSERT macros return without a value and this method returns the
    // path. After a failed export the test therefore goes on and fails again where it reads the
    // file.
    QString Export(long format, const QString& name)
    {
        const QString path = dir + QLatin1Char('/') + name;
        EXPECT_EQ(chart->Export(format, _bstr_t(CString(path))), S_OK);
        return path;
    }
    // Takes the positions from the live chart, so the image must have the chart's own size. Bar 2,
    // for example, has the value 3, and the row halfway between the pixels of 3 and 0 must show
    // the series colour.
    void ExpectBarCentres(const QImage& image, const char* what)
    {
        for (long p = 0; p < 3; ++p) {
            const POINT c = chart->GetMarkerCenter(0, p);
            const int y = (chart->GetAxis(AXIS_Y)->ValueToPixel(p + 1.0) + chart->GetAxis(AXIS_Y)->ValueToPixel(0)) / 2;
            EXPECT_EQ(Hex(image.pixel(c.x, y)), Hex(Rgb(kBlue))) << what << " bar " << p;
        }
    }

    CHostedChart chart;
    QString dir;
};

TEST_F(ChartExportTest, BitmapIs800By600AndEqualsTheScreen)
{
    // The export comes before the look for the tools, so its result is checked even where ffmpeg
    // is missing.
    const QString bmp = Export(Export_Bitmap, QStringLiteral("graph.bmp"));
    if (!Have("ffprobe") || !Have("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    // The csv=p=0 format prints the bare values without a section name, which leaves a line such
    // as bmp,800,600 to compare.
    const QByteArray probe = RunTool(QStringLiteral("ffprobe"),
                                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                      QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"),
                                      QStringLiteral("csv=p=0"), bmp});
    EXPECT_EQ(probe.trimmed(), QByteArray("bmp,800,600"));
    // Asks for bare pixels without a header on standard output, three bytes each in the order red,
    // green, blue.
    const QByteArray raw =
        RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), bmp, QStringLiteral("-f"),
                 QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
    // RGB888 has the same byte order as rgb24, so whole rows can be compared as memory.
    const QImage screen = chart.Shot(QStringLiteral("export_screen")).convertToFormat(QImage::Format_RGB888);
    // 800 * 600 * 3 is 1440000 bytes. With fewer, the row comparison below would read past the end
    // of raw.
    ASSERT_EQ(raw.size(), 800 * 600 * 3);
    int differing = 0;
    // A row is 800 * 3 = 2400 bytes. The sum counts rows that differ, not pixels, and scanLine
    // finds each row of the screen image whatever its padding.
    for (int y = 0; y < 600; ++y)
        differing += std::memcmp(raw.constData() + y * 2400, screen.constScanLine(y), 2400) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ from QWidget::grab";
}

// The header's own totals, bytes and headerRecords, are kept apart from the counted records, so
// the test can compare what the file claims with what it holds.
struct Walk {
    bool ok = false;
    quint32 records = 0;
    quint32 bytes = 0;
    quint32 headerRecords = 0;
    qint32 frame[4] = {};
    QList<quint32> types;
};

// Follows the records from size to size. Any early return leaves ok false, with the fields read so
// far still filled in.
Walk WalkEmf(const QByteArray& file)
{
    Walk walk;
    // Copies the bytes because a record need not be aligned in memory. It checks no bounds, so
    // each caller makes sure beforehand that four bytes are there.
    auto u32 = [&](qsizetype at) {
        quint32 v;
        std::memcpy(&v, file.constData() + at, 4);
        return v;
    };
    // 108 bytes cover the header fields read below, the last of which ends at 56. Type 1 is the
    // header record, which has to come first.
    if (file.size() < 108 || u32(0) != 1)
        return walk;
    walk.bytes = u32(48);
    walk.headerRecords = u32(52);
    // The frame is four signed numbers in the order left, top, right, bottom, at offsets 24, 28,
    // 32 and 36.
    for (int i = 0; i < 4; ++i)
        walk.frame[i] = static_cast<qint32>(u32(24 + 4 * i));
    qsizetype at = 0;
    while (at + 8 <= file.size()) {
        const quint32 type = u32(at), size = u32(at + 4);
        // A size below 8 could not hold the type and size themselves, and 0 would keep the loop on
        // the same record forever. The last test keeps the record inside the file.
        if (size < 8 || size % 4 || at + size > file.size())
            return walk;
        walk.types << type;
        ++walk.records;
        at += size;
        // Type 14 is the end record. Stopping here leaves at short of the file size if more bytes
        // follow, and ok then stays false.
        if (type == 14)
            break;
    }
    walk.ok = at == file.size();
    return walk;
}

TEST_F(ChartExportTest, MetafileHeaderRecordsAndFrameAreRight)
{
    const QString emf = Export(Export_Metafile, QStringLiteral("graph.emf"));
    QFile file(emf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const Walk walk = WalkEmf(bytes);
    ASSERT_TRUE(walk.ok) << "records are 4-byte multiples that end with EMR_EOF at the file's end";
    EXPECT_EQ(walk.bytes, static_cast<quint32>(bytes.size()));
    EXPECT_EQ(walk.headerRecords, walk.records);
    // The frame in hundredths of a millimetre: 800 x 600 pixels at 96 dpi.
    EXPECT_NEAR((walk.frame[2] - walk.frame[0] + 1) * 96.0 / 2540.0, 800.0, 0.5);
    // The frame includes both its edges, hence the 1 added. 600 pixels are 600 * 2540 / 96 = 15875
    // hundredths, so a top of 0 goes with a bottom of 15874. The half pixel of tolerance covers
    // widths that do not come out whole: 800 pixels are 21166.67.
    EXPECT_NEAR((walk.frame[3] - walk.frame[1] + 1) * 96.0 / 2540.0, 600.0, 0.5);
    // One rectangle for each of the three bars at least; others may be drawn as well.
    EXPECT_EQ(walk.types.count(tavex::emf::EMR_RECTANGLE) >= 3, true);
    EXPECT_GT(walk.types.count(tavex::emf::EMR_EXTTEXTOUTW), 0);
}

TEST_F(ChartExportTest, OutsideToolsReadTheMetafile)
{
    const QString emf = Export(Export_Metafile, QStringLiteral("graph.emf"));
    if (!Have("emf2svg-conv") || !Have("xmllint") || !Have("ffmpeg"))
        GTEST_SKIP() << "emf2svg, libxml2-utils or ffmpeg is not installed";
    const QString svg = dir + QStringLiteral("/graph.svg");
    int status = -1;
    RunTool(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(QFileInfo::exists(svg));
    // Matching by local-name avoids having to declare the SVG namespace. The translate call turns
    // the hex letters into capitals, so either spelling of the colour matches 5179D6, which is 81,
    // 121, 214 in hex.
    const QByteArray rects =
        RunTool(QStringLiteral("xmllint"),
                {QStringLiteral("--xpath"),
                 QStringLiteral("count(//*[local-name()='rect'][translate(@fill,'abcdef','ABCDEF')='#5179D6'])"), svg});
    EXPECT_EQ(rects.trimmed(), QByteArray("3")) << "one rect per bar";
    const QByteArray title = RunTool(
        QStringLiteral("xmllint"),
        {QStringLiteral("--xpath"), QStringLiteral("count(//*[local-name()='text'][contains(., 'Task Time')])"), svg});
    EXPECT_EQ(title.trimmed(), QByteArray("1")) << "the title's text";
    // ffmpeg's librsvg decoder draws it at the frame's size.
    const QString png = dir + QStringLiteral("/graph_svg.png");
    // Scaling to 800 by 600 makes the chart's pixel positions valid in the picture, as
    // ExpectBarCentres needs.
    RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), svg,
             QStringLiteral("-vf"), QStringLiteral("scale=800:600"), QStringLiteral("-frames:v"), QStringLiteral("1"),
             png},
            &status);
    ASSERT_EQ(status, 0);
    QImage drawn(png);
    ASSERT_FALSE(drawn.isNull());
    drawn = drawn.convertToFormat(QImage::Format_RGB32);
    drawn.save(tavex::testing::BuildDir() + QStringLiteral("/screenshots/chart/export_emf_librsvg.png"));
    ExpectBarCentres(drawn, "librsvg");
}

TEST_F(ChartExportTest, OurPlayerDrawsTheMetafileAsTheBitmapShowsIt)
{
    const QString emf = Export(Export_Metafile, QStringLiteral("graph.emf"));
    const QString bmp = Export(Export_Bitmap, QStringLiteral("graph.bmp"));
    std::unique_ptr<Gdiplus::Bitmap> played(Gdiplus::Bitmap::FromFile(emf));
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromFile(bmp));
    ASSERT_TRUE(played);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(played->size(), QSize(800, 600));
    played->save(tavex::testing::BuildDir() + QStringLiteral("/screenshots/chart/export_emf_player.png"));
    // Both pictures go to one format, so that equal colours give equal pixel values below.
    const QImage a = played->convertToFormat(QImage::Format_RGB32);
    const QImage b = bitmap->convertToFormat(QImage::Format_RGB32);
    ExpectBarCentres(a, "player");
    ExpectBarCentres(b, "bitmap");
    // Away from text, the two agree pixel for pixel.
    const QRect plot = chart.Impl()->Layout().plot;
    // Leaves out the top 20 rows of the plot and a narrow margin at its other sides, then counts
    // single pixels that differ.
    int differing = 0;
    for (int y = plot.top() + 20; y < plot.bottom() - 2; ++y)
        for (int x = plot.left() + 2; x < plot.right() - 2; ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(ChartExportTest, ShapesAndGradientsExportAndPlay)
{
    chart->PutShape(Shape_Cylinder);
    // The fixture's boxes give way to cylinders with the shape flag off, the setting in which bars
    // are shaded and not flat.
    chart->PutShapeFlag(VARIANT_FALSE);
    chart->PutChart3D(VARIANT_TRUE);
    chart->PutPointLabels(VARIANT_TRUE);
    chart->GetAxis(AXIS_X)->PutLabelAngle(90);
    const QString emf = Export(Export_Metafile, QStringLiteral("cylinder.emf"));
    QFile file(emf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Walk walk = WalkEmf(file.readAll());
    ASSERT_TRUE(walk.ok);
    // Three bars need at least one embedded picture each.
    EXPECT_GE(walk.types.count(tavex::emf::EMR_STRETCHDIBITS), 3) << "gradients as embedded DIBs";
    std::unique_ptr<Gdiplus::Bitmap> played(Gdiplus::Bitmap::FromFile(emf));
    ASSERT_TRUE(played);
    played->save(tavex::testing::BuildDir() + QStringLiteral("/screenshots/chart/export_cylinder_player.png"));
    // Saved beside the player's picture for comparing by eye; no check reads it.
    chart.Shot(QStringLiteral("export_cylinder_screen"));
}

TEST_F(ChartExportTest, AMissingFolderFailsAndWritesNothing)
{
    // The folder is never created, and the checks below make sure that the export did not create
    // it either.
    const QString path = dir + QStringLiteral("/missing/graph.emf");
    EXPECT_TRUE(FAILED(chart->Export(Export_Metafile, _bstr_t(CString(path)))));
    EXPECT_TRUE(FAILED(chart->Export(Export_Bitmap, _bstr_t(CString(dir + QStringLiteral("/missing/graph.bmp"))))));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/missing")));
    // The folder exists this time, so the error comes from the format number 3 and not from the
    // path.
    EXPECT_EQ(chart->Export(3, _bstr_t(CString(dir + QStringLiteral("/x.gif")))), E_INVALIDARG);
}

TEST_F(ChartExportTest, DamagedMetafilesFailCleanlyOrPlay)
{
    const QString emf = Export(Export_Metafile, QStringLiteral("graph.emf"));
    QFile file(emf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    // The whole file has to play first, or the empty pictures below would prove nothing about the
    // damage.
    ASSERT_FALSE(PlayEnhMetaFile(good).isNull());
    // Cut anywhere: never a picture, never a read past the end.
    for (qsizetype cut = 0; cut < good.size(); cut += std::max<qsizetype>(1, good.size() / 97)) {
        QByteArray truncated = good.left(cut);
        // Gives up spare capacity, so that a read past the end leaves the allocation, where a
        // memory checker can notice it.
        truncated.squeeze();
        EXPECT_TRUE(PlayEnhMetaFile(truncated).isNull()) << "cut at " << cut;
    }
    // Random changes: either plays or gives no picture.
    QRandomGenerator random(4821);
    // The fixed seed gives the same 300 damaged files on each run, so a failure can be repeated.
    int played = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray changed = good;
        // One to eight bytes are rewritten. A position may come up twice, and a byte may get the
        // value it already had.
        const int changes = 1 + static_cast<int>(random.bounded(8));
        for (int i = 0; i < changes; ++i)
            changed[static_cast<qsizetype>(random.bounded(static_cast<quint32>(changed.size())))] =
                static_cast<char>(random.bounded(256));
        played += !PlayEnhMetaFile(changed).isNull();
    }
    // Some of the changed files must still play; a player that refuses them all would otherwise
    // pass.
    EXPECT_GT(played, 0);
    // A file that says it is an EMF but is not whole gives no bitmap.
    const QString broken = dir + QStringLiteral("/broken.emf");
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(good.left(good.size() / 2));
    out.close();
    EXPECT_EQ(Gdiplus::Bitmap::FromFile(broken), nullptr);
}

// A small metafile by hand: header with a 10 x 10 frame, the given records,
// the end record.
QByteArray HandMadeMetafile(const QByteArray& records)
{
    // Writes the low byte first, as the format wants: 88 becomes the bytes 58 00 00 00 in hex.
    const auto u32 = [](QByteArray& out, quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    // The end record is 20 bytes long: type, size, no palette entries, their offset, and the size
    // once more as its last field.
    QByteArray eof;
    u32(eof, tavex::emf::EMR_EOF);
    u32(eof, 20);
    u32(eof, 0);
    u32(eof, 16);
    u32(eof, 20);
    QByteArray file;
    u32(file, tavex::emf::EMR_HEADER);
    u32(file, 88);
    // Bounds from 0 to 9 include both ends and so make 10 pixels, and 10 * 2540 / 96 is about 264
    // hundredths of a millimetre for the frame. The signature and the version follow.
    for (quint32 v : {0u, 0u, 9u, 9u, 0u, 0u, 264u, 264u, 0x464D4520u, 0x10000u})
        u32(file, v);
    // The size of the whole file: with one 24-byte rectangle record it is 88 + 24 + 20 = 132.
    u32(file, quint32(88 + records.size() + eof.size()));
    u32(file, 1); // handles
    // Zeros fill the rest of the header up to the 88 bytes it declares.
    while (file.size() < 88)
        file.append('\0');
    return file + records + eof;
}

// Rectangles and ellipses share this layout of six 32-bit values, 24 bytes in all, so the type is
// a parameter. Negative coordinates go in as two's complement.
QByteArray RectangleRecord(quint32 type, qint32 l, qint32 t, qint32 r, qint32 b)
{
    QByteArray out;
    for (quint32 v : {type, 24u, quint32(l), quint32(t), quint32(r), quint32(b)})
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

TEST_F(ChartExportTest, CoordinatesFarPastAnyFrameGiveNoPicture)
{
    using tavex::emf::EMR_ELLIPSE;
    using tavex::emf::EMR_RECTANGLE;
    // The same kind of record with ordinary coordinates plays, so the empty pictures below come
    // from the coordinates and not from the hand-made header.
    ASSERT_FALSE(PlayEnhMetaFile(HandMadeMetafile(RectangleRecord(EMR_RECTANGLE, 1, 1, 8, 8))).isNull());
    const QByteArray damaged[] = {
        HandMadeMetafile(RectangleRecord(EMR_RECTANGLE, 0, 0, INT_MIN, 5)),
        HandMadeMetafile(RectangleRecord(EMR_ELLIPSE, 0, 0, 5, INT_MIN)),
        HandMadeMetafile(RectangleRecord(EMR_RECTANGLE, INT_MAX, 0, 5, 5)),
    };
    for (const QByteArray& bytes : damaged)
        EXPECT_TRUE(PlayEnhMetaFile(bytes).isNull());
    // A picture placed past the int range, found by the fuzz target.
    QFile found(tavex::testing::SourceDir() +
                QStringLiteral("/platform/chart/tests/fuzzcases/stretch-past-int-range.emf"));
    // Stops here if the case cannot be read, since empty bytes would give no picture either and
    // the check would pass for the wrong reason.
    ASSERT_TRUE(found.open(QIODevice::ReadOnly));
    EXPECT_TRUE(PlayEnhMetaFile(found.readAll()).isNull());
}

TEST_F(ChartExportTest, AFontTurnedByTheSmallestEscapementStillDraws)
{
    // Found by the fuzz target: text in a font whose escapement is the
    // smallest int, which the player negated as an int (the sanitizer
    // build reports it).
    QFile found(tavex::testing::SourceDir() + QStringLiteral("/platform/chart/tests/fuzzcases/escapement-int-min.emf"));
    ASSERT_TRUE(found.open(QIODevice::ReadOnly));
    const QByteArray bytes = found.readAll();
    // Makes sure that the bytes pass as a metafile before they go to the player. The result of the
    // call is not looked at: the test is that it returns.
    ASSERT_TRUE(IsEnhMetaFile(bytes));
    PlayEnhMetaFile(bytes);
}

} // namespace

} // namespace chart_export_test
