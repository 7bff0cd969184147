// The graph window: the palette, further series on the value axes, the
// I-bars, image export, refills that keep the user's titles and scale, and
// the appearance record captured and applied.
#include "FakeAnalysisSet.h"
#include "GraphWindowSupport.h"

#include <project/ManagerProject.h>
#include <utility/FileDialogs.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/File.h>
#include <platform/win/MessageBox.h>

#include <QFile>
#include <QImageReader>
#include <QProcess>

#include <gtest/gtest.h>

using namespace reportertest;

namespace {

// Where two records' archive forms part, for a readable failure.
std::string FirstDifference(CGraphWndSettings a, CGraphWndSettings b)
{
    // Both records go through the same storing archive, so the comparison covers just what
    // Serialize writes. A member left out of the archive could make two records unequal while
    // their bytes match.
    auto bytes = [](CGraphWndSettings& s) {
        CMemFile file;
        {
            // The archive buffers its output and flushes when it is destroyed, so this inner scope
            // has to close before the file's length is read.
            CArchive ar(&file, CArchive::store);
            s.Serialize(ar, 0x20001);
        }
        std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
        // Storing leaves the file position at the end; without the seek the read would return
        // nothing.
        file.SeekToBegin();
        file.Read(out.data(), static_cast<UINT>(out.size()));
        return out;
    };
    const std::vector<BYTE> x = bytes(a), y = bytes(b);
    // If one form is a prefix of the other, the index stops at the shorter length. Two equal forms
    // report the full size, as in "byte 90 of 90", which points to a difference the archive does
    // not carry.
    size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i])
        ++i;
    return "archive forms part at byte " + std::to_string(i) + " of " + std::to_string(x.size());
}

// Clears the stored graph appearance before each test body. A persistent window stores its
// appearance when it goes, and without this a later test could start from it.
class GraphWindow : public ::testing::Test
{
protected:
    void SetUp() override { ForgetGraphAppearance(); }
};

// Builds one result with a group per mean, numbered from 1 and labelled T1, T2 and so on. Means
// {10, 6} with deviations {4, 2} give group 1 the figures 10, 9, 11, 4 and group 2 the figures 6,
// 5, 7, 2.
std::shared_ptr<FakeSetData> MeansOf(std::vector<double> means, std::vector<double> deviations = {})
{
    auto data = std::make_shared<FakeSetData>();
    FakeResultData result;
    for (size_t i = 0; i < means.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        data->groups.push_back({id, CString(QStringLiteral("T%1").arg(id))});
        // A deviation list shorter than the means is allowed: the groups past its end get 1.0.
        const double d = i < deviations.size() ? deviations[i] : 1.0;
        result.groupStats[id] = {means[i], means[i] - 1, means[i] + 1, d};
    }
    data->results.push_back(result);
    return data;
}

TEST_F(GraphWindow, ThePaletteRepeatsWithMultipliedComponents)
{
    // Sixteen base colours are used as they are for the first round. Later rounds multiply each
    // component by the round's number and reduce it modulo 255, not 256. Index 16 doubles (81,
    // 121, 214): 214 * 2 = 428, less 255 is 173. Index 32 triples it: 363 gives 108 and 642 gives
    // 132. Index 19 doubles (255, 199, 0), where 510 falls to 0 and 398 to 143.
    const struct {
        int index;
        COLORREF colour;
    } cases[] = {
        {0, RGB(81, 121, 214)},   {3, RGB(255, 199, 0)},    {15, RGB(47, 166, 117)},
        {16, RGB(162, 242, 173)}, {32, RGB(243, 108, 132)}, {19, RGB(0, 143, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGraphWndBase::GetDefaultSeriesColor(c.index), c.colour) << c.index;
}

TEST_F(GraphWindow, FurtherSeriesFindTheirValueAxis)
{
    CHostedGraph graph(0);
    ASSERT_EQ(graph->FillData(MakeSet(MeansOf({2, 3, 4})), nullptr), S_OK);
    // Automatic scaling goes off first so that the main maximum stays at exactly 4. That puts the
    // limit for a further series at 5 * 4 = 20, and the values 20 and 21 below lie on either side
    // of it.
    graph->SetAutoScale(FALSE, FALSE);
    graph->SetValueAxisRange(0, 4);
    const std::vector<CString> labels = {u"T1", u"T2", u"T3"};
    // Same units within five times the main maximum: the main axis.
    EXPECT_EQ(graph->AddSeries(labels, {1, 2, 20}, u"Other", u"s", u""), S_OK);
    EXPECT_EQ(graph->GetCurrentAxis(), 0);
    // Same units far above: the secondary axis, as a new axis.
    EXPECT_EQ(graph->AddSeries(labels, {1, 2, 21}, u"Large", u"s", u""), S_OK);
    EXPECT_EQ(graph->GetCurrentAxis(), 1);
    // Series count from 0 in the order they were added: the filled data is 0, Other is 1 and Large
    // is 2.
    EXPECT_EQ(graph.Chart()->GetSeries(2)->GetYAxis(), AXIS_Y2);
    // Other units now fit neither axis, and the secondary one is taken.
    EXPECT_EQ(graph->AddSeries(labels, {1, 2, 3}, u"Clicks", u"n", u""), E_FAIL);
    // A refused series must leave no trace: the count stays at three, and the title names just the
    // two series that were accepted.
    EXPECT_EQ(graph.Chart()->GetNSeries(), 3);
    EXPECT_EQ(graph->GetChartTitle(), u"Average Time by Task and Other and Large");
    graph.Shot(QStringLiteral("window-two-value-axes"));

    // This window is made with both flags false. It refuses a series whose units and values would
    // have fitted the main axis of the first window.
    CHostedGraph fixed(0, false, false);
    ASSERT_EQ(fixed->FillData(MakeSet(MeansOf({2, 3, 4})), nullptr), S_OK);
    EXPECT_EQ(fixed->AddSeries(labels, {1, 2, 3}, u"Other", u"s", u""), E_FAIL);
}

TEST_F(GraphWindow, StandardDeviationIBarsSpanOneDeviation)
{
    auto data = MeansOf({10, 6}, {4, 2});
    CHostedGraph graph(0);
    ASSERT_EQ(graph->FillData(MakeSet(data), nullptr), S_OK);
    // Mode 1 draws the standard deviation. The bar is centred on the mean with half the deviation
    // on each side, so mean 10 with deviation 4 runs from 8 to 12, and its whole length is one
    // deviation.
    graph->SetIBars(1);
    double low = 0, high = 0;
    ASSERT_TRUE(graph->GetIBarEnds(0, 0, low, high));
    EXPECT_EQ(low, 8);
    EXPECT_EQ(high, 12);
    CString lowText, highText;
    lowText.Format(u"%.2f", low);
    highText.Format(u"%.2f", high);
    EXPECT_EQ(lowText, u"8.00");
    EXPECT_EQ(highText, u"12.00");
    EXPECT_EQ(graph->GetChartTitle(), u"Average Time by Task");
    // The kind of I-bar is told in the chart's second title, so the main title checked above stays
    // as it was.
    EXPECT_EQ(CString(static_cast<const WCHAR*>(graph.Chart()->GetTitle(1))), u"Standard Deviation I-bars");
    // The axis reaches the upper end.
    EXPECT_GE(graph.Chart()->GetAxis(AXIS_Y)->GetMax(), 12);

    const QImage plain = graph.Shot(QStringLiteral("ibars-vertical"));
    graph->SetIBarPointLabels(TRUE);
    const QImage labelled = graph.Shot(QStringLiteral("ibars-vertical-labels"));
    EXPECT_NE(plain, labelled);
    // The cap at the upper end: black pixels on its row around the bar.
    const long x = graph.Chart()->GetAxis(AXIS_X)->ValueToPixel(1);
    const long y = graph.Chart()->GetAxis(AXIS_Y)->ValueToPixel(12);
    // The axis gives pixels relative to the inner chart widget, while the picture is read in the
    // outer window's coordinates. The origin carries one over to the other.
    const QPoint origin = graph->GetWidget()->findChild<QWidget*>()->mapTo(graph->GetWidget(), QPoint(0, 0));
    // The scan covers 21 pixels centred on the bar and asks for 15 dark ones. A vertical stem
    // alone would be far too narrow, so the count shows that the horizontal cap was drawn.
    int black = 0;
    for (int dx = -10; dx <= 10; ++dx)
        black += qGray(labelled.pixel(origin.x() + static_cast<int>(x) + dx, origin.y() + static_cast<int>(y))) < 40;
    EXPECT_GE(black, 15);

    graph->SetVertical(FALSE);
    graph->SetIBarPointLabels(FALSE);
    const QImage horizontal = graph.Shot(QStringLiteral("ibars-horizontal"));
    graph->SetIBarPointLabels(TRUE);
    EXPECT_EQ(graph.Shot(QStringLiteral("ibars-horizontal-labels")), horizontal); // no labels there
}

TEST_F(GraphWindow, ImagesGoToTheProjectFolderUnderFreeNames)
{
    // The project manager is a single shared instance. It is dropped here and again at the end, so
    // the project file set in this test neither meets nor leaves other state.
    CManagerProject::DestroyInstance();
    const QString folder = tavex::testing::Home() + QStringLiteral("/graph-images");
    QDir().mkpath(folder);
    CManagerProject::GetInstance()->SetProjectFile(CString(folder + QStringLiteral("/Study.tpr")));
    const QString images = CManagerProject::GetInstance()->GetImagesFolder().qt();
    // The folder must start empty. A graph.bmp left by an earlier run would push the first export
    // to another name.
    QDir(images).removeRecursively();
    QDir().mkpath(images);

    CHostedGraph graph(0);
    ASSERT_EQ(graph->FillData(MakeSet(MeansOf({2, 3})), nullptr), S_OK);
    CString first, second;
    // With true the export picks its own name and returns the path. The second call finds
    // graph.bmp taken and moves on to graph1.bmp.
    graph->ExportImage(true, first);
    graph->ExportImage(true, second);
    EXPECT_EQ(first.qt(), images + QStringLiteral("/graph.bmp"));
    EXPECT_EQ(second.qt(), images + QStringLiteral("/graph1.bmp"));
    QImageReader reader(first.qt());
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    EXPECT_EQ(reader.size(), QSize(800, 600));
    // Other programs read it as well.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=width,height"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), first.qt()});
    // If ffprobe is not installed or does not finish within 30 seconds, the wait returns false and
    // this check is skipped, so the test does not depend on the tool.
    if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit)
        EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QStringLiteral("800,600"));

    // An extension of EMF in capitals writes a metafile.
    const QString emf = images + QStringLiteral("/Shown.EMF");
    ASSERT_TRUE(graph->RenderImage(CString(emf)));
    QFile file(emf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An enhanced metafile's header carries its signature at offset 40, after the record type, the
    // size and two rectangles. Thus 44 bytes are enough to recognise the format.
    const QByteArray head = file.read(44);
    ASSERT_EQ(head.size(), 44);
    EXPECT_EQ(head.mid(40, 4), QByteArray(" EMF"));
    CManagerProject::DestroyInstance();
}

TEST_F(GraphWindow, AnInteractiveExportThatCannotWriteSaysWhere)
{
    CHostedGraph graph(0);
    ASSERT_EQ(graph->FillData(MakeSet(MeansOf({2, 3})), nullptr), S_OK);
    // A folder where the file should go refuses the write.
    const QString blocked = tavex::testing::Home() + QStringLiteral("/blocked.bmp");
    QDir().mkpath(blocked);
    // The chooser answers in place of a file dialog. Setting one returns the one before it, which
    // is kept so that it can be put back.
    const auto chooser = tavex::SetFileDialogChooser(
        [&blocked](const tavex::FileDialogRequest&) { return std::optional<QStringList>(QStringList{blocked}); });
    std::vector<QString> boxes;
    // The handler records the text and answers OK, so no real box waits for a user.
    const auto handler = tavex::SetMessageBoxHandler([&boxes](const tavex::MessageBoxCall& call) {
        boxes.push_back(call.text);
        return IDOK;
    });
    // The path starts with text in it, so an empty result proves that the failed export cleared
    // it.
    CString path = u"unchanged";
    graph->ExportImage(false, path);
    // Both hooks refer to locals of this test. They are put back before the checks because a
    // failing ASSERT returns at once and would leave them installed.
    tavex::SetMessageBoxHandler(handler);
    tavex::SetFileDialogChooser(chooser);
    EXPECT_TRUE(path.IsEmpty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains(blocked)) << boxes[0].toStdString();
}

TEST_F(GraphWindow, ARefillKeepsTheUsersTitlesAndScale)
{
    auto first = MeansOf({2, 3});
    auto second = MeansOf({20, 30});
    // The second set differs in name and units as well as in size, so anything taken over from the
    // new data shows up in the checks.
    second->results[0].name = u"Clicks";
    second->results[0].units = u"n";

    CHostedGraph titled(0, false, false);
    ASSERT_EQ(titled->FillData(MakeSet(first), nullptr), S_OK);
    titled->SetChartTitle(u"Mine");
    titled->SetXAxisTitle(u"Steps");
    titled->SetYAxisTitle(u"Seconds taken", u"s", TRUE);
    ASSERT_EQ(titled->FillData(MakeSet(second), nullptr), S_OK);
    EXPECT_EQ(titled->GetChartTitle(), u"Mine");
    EXPECT_EQ(titled->GetXAxisTitle(), u"Steps");
    CString title, units;
    BOOL show = 0;
    titled->GetYAxisTitle(title, units, show);
    EXPECT_EQ(title, u"Seconds taken");
    // The title the user gave stays, but the units follow the new data, because "s" would be wrong
    // for a count. The axis text is put together from both.
    EXPECT_EQ(units, u"n");
    EXPECT_EQ(CString(static_cast<const WCHAR*>(titled.Chart()->GetAxis(AXIS_Y)->GetTitle())), u"Seconds taken (n)");

    CHostedGraph kept(0, true, true);
    ASSERT_EQ(kept->FillData(MakeSet(first), nullptr), S_OK);
    // The range and step set by hand outlast the refill while automatic scaling is off, although
    // the new means are ten times the old ones.
    kept->SetAutoScale(FALSE, FALSE);
    kept->SetValueAxisRange(0, 50);
    kept->SetValueAxisStep(5);
    ASSERT_EQ(kept->FillData(MakeSet(second), nullptr), S_OK);
    // The starting values of -1 differ from the expected ones, so a call that left them untouched
    // would fail the checks.
    double minimum = -1, maximum = -1;
    kept->GetValueAxisRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 50);
    EXPECT_EQ(kept->GetValueAxisStep(), 5);
    EXPECT_FALSE(kept->IsAutoScale());
}

TEST_F(GraphWindow, ACapturedRecordAppliesBackToAnEqualRecord)
{
    CHostedGraph graph(0);
    graph->SetChartTitle(u"Mine");
    graph->SetYAxisTitle(u"Seconds", u"s", FALSE);
    graph->SetAutoScale(FALSE, FALSE);
    graph->SetValueAxisRange(0, 30);
    graph->SetInterlaced(TRUE);
    graph->Set3D(TRUE);
    graph->SetBarStyle(2);
    graph->SetIBars(2);
    graph->SetConstantLines({{2.5, u"Goal", RGB(255, 0, 0), 0}});
    CGraphWndSettings captured;
    graph->GetSettings(captured);
    EXPECT_EQ(captured.m_bValid, 1);
    EXPECT_EQ(captured.m_nBarStyle, 2);

    CHostedGraph fresh(0);
    // The record is applied to a window without data, so the comparison covers the appearance
    // alone.
    fresh->ApplySettings(captured);
    CGraphWndSettings again;
    fresh->GetSettings(again);
    // The units text belongs to the data shown, not to the record.
    EXPECT_TRUE(again.m_strYUnits.IsEmpty());
    // The units are copied across so that the equality below judges the remaining members.
    again.m_strYUnits = captured.m_strYUnits;
    EXPECT_TRUE(again == captured) << FirstDifference(again, captured);
    ASSERT_EQ(fresh->FillData(MakeSet(MeansOf({12, 20, 25})), nullptr), S_OK);
    fresh.Shot(QStringLiteral("window-applied-3d-cones-constant-line"));
}

TEST_F(GraphWindow, ADetailWindowShowsTheStoredAppearanceBeforeAnyData)
{
    CGraphWndSettings settings;
    {
        // The source window lives in its own scope and is gone before the record is written, so
        // nothing it might store on closing can replace that record.
        CHostedGraph source(2);
        source->Set3D(TRUE);
        source->GetSettings(settings);
    }
    ASSERT_TRUE(WriteGraphSettings(u"DetailByTaskSettings", settings));
    CHostedGraph persistent(2, true, true);
    EXPECT_TRUE(persistent->Is3D());
    // The second argument decides whether a window is persistent. This one is not, so it ignores
    // the stored record and starts flat.
    CHostedGraph other(2, false, true);
    EXPECT_FALSE(other->Is3D());

    // A persistent window stores its appearance, without constant lines, when
    // it goes; any window keeps its series colours.
    persistent->Set3D(FALSE);
    persistent->SetConstantLines({{1, u"a", 0, 0}, {2, u"b", 0, 0}});
    ASSERT_EQ(persistent->FillData(MakeSet(MeansOf({1, 2})), nullptr), S_OK);
    // Letting go of the holder destroys the window here, which is the moment it stores its
    // appearance. Reading before this would still find the record written above, with 3D on.
    persistent.Holder().reset();
    CGraphWndSettings stored;
    ASSERT_TRUE(ReadGraphSettings(u"DetailByTaskSettings", stored));
    EXPECT_EQ(stored.m_b3D, 0);
    EXPECT_TRUE(stored.m_aConstLines.empty());
    EXPECT_FALSE(ReadGraphColors(2).empty());
}

} // namespace

namespace {
// A sink the test owns, for learning the chart's next cookie.
class ProbeSink final : public IChartEvents
{
public:
    // The sink offers no other interface. It still clears the out pointer, as COM asks of a
    // refused query, and accepts a null one.
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The probe lives on the test's stack, so the counts are constants: nothing may delete it, and
    // Release does not report zero.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnChartEvent(long, IChartEventArgs*) override { return S_OK; }
};
} // namespace

TEST(GraphWindowLifetime, AWindowGoneWithItsParentStillTakesItsSinkBackFromTheChart)
{
    // The program's graph view is destroyed after the widgets it sat on.
    auto parent = std::make_unique<QWidget>();
    std::unique_ptr<CGraphWndBase> window = CreateGraphWnd(0, nullptr, false, true);
    ASSERT_TRUE(window->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, parent.get(), 100));
    // This reference keeps the chart alive after its window has gone, so its list of sinks can
    // still be examined.
    CComPtr<IChartFX> chart = window->GetChart();
    ASSERT_TRUE(chart);
    // The order is the point of the test: the parent takes the child widgets with it, and only
    // then does the window object run its destructor.
    parent.reset();
    window.reset();
    ProbeSink probe;
    DWORD cookie = 0;
    // The check relies on the chart handing out cookies one after another, so the window's cookie
    // is one below the probe's.
    ASSERT_EQ(chart->Advise(&probe, &cookie), S_OK);
    // The window's cookie came just before: the chart holds it no more.
    EXPECT_EQ(chart->Unadvise(cookie - 1), E_INVALIDARG);
    // The probe is taken back before it goes out of scope; otherwise the chart would keep a
    // pointer to a dead object.
    EXPECT_EQ(chart->Unadvise(cookie), S_OK);
}
