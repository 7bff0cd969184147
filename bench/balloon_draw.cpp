// A balloon notice measured, given its soft-bump background and drawn, as the
// balloon help does for each notice, against QPainter drawing the same
// caption, rule and body on a plain background of the same size. Prints
// the ratio of the two.
#include <controls/BalloonHelp.h>

#include <platform/win/Monitors.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char16_t* const kCaption = u"Tavex Manager";
const char16_t* const kText = u"Balloon help tips have been reset.\n\nBalloon tips provide helpful information "
                              u"when using Tavex Manager.";
// Times of the last run with each name, in microseconds as both benchmarks are registered with
// that unit. A benchmark left out by a filter keeps 0 here.
double g_balloon = 0, g_plain = 0;
// Size of the last rendered balloon, which the plain painter copies; 260 x 110 stands only when
// the balloon benchmark hasn't run.
QSize g_size(260, 110);

// Borrowed from main's stack; it must be set before the benchmarks run.
QVXCtrl::CQVXBalloonHelp* g_help = nullptr;

void BM_Balloon(benchmark::State& state)
{
    for (auto _ : state) {
        g_help->ShowBalloon(POINT{300, 300}, CString(kCaption), CString(kText), 3);
        QImage image = g_help->Render();
        benchmark::DoNotOptimize(image.constBits());
        g_size = image.size();
    }
}
// Registered before the plain painter, because benchmarks run in this order and the second takes
// its image size from the first.
BENCHMARK(BM_Balloon)->Unit(benchmark::kMicrosecond);

void BM_PlainPainter(benchmark::State& state)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFont plain = QApplication::font();
    for (auto _ : state) {
        QImage image(g_size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(0xFF, 0xFF, 0xE0));
        painter.setPen(Qt::black);
        // A one-pixel outline covers one pixel more than its rectangle each way, so the rectangle
        // is shrunk to keep the right and bottom edges inside the image.
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
        painter.setFont(bold);
        // The layout hangs on the bold font's height: with a height of 16 the caption's baseline
        // is at 28, the rule at 36 and the body's top at 44.
        const int line = painter.fontMetrics().height();
        painter.drawText(QPoint(12, 12 + line), QString::fromUtf16(kCaption));
        painter.drawLine(12, 12 + line + line / 2, g_size.width() - 12, 12 + line + line / 2);
        painter.setFont(plain);
        painter.drawText(QRect(12, 12 + 2 * line, g_size.width() - 24, g_size.height()), Qt::TextWordWrap,
                         QString::fromUtf16(kText));
        // Painting must be finished before the pixels are read.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlainPainter)->Unit(benchmark::kMicrosecond);

class Ratio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.benchmark_name() == "BM_Balloon")
                g_balloon = run.GetAdjustedRealTime();
            if (run.benchmark_name() == "BM_PlainPainter")
                g_plain = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    setenv("TAVEX_HOME", QFile::encodeName(home.path()).constData(), 1);
    // The last argument 0 keeps a platform already chosen in the environment. Both variables are
    // set before QApplication is constructed, which reads the platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    tavex::SetMonitorRectsForTesting(std::vector<RECT>{RECT{0, 0, 1024, 768}});
    QVXCtrl::CQVXBalloonHelp help;
    help.Create(RECT{0, 0, 0, 0}, FALSE, FALSE);
    g_help = &help;
    benchmark::Initialize(&argc, argv);
    Ratio reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Guards the division when the plain benchmark was filtered out.
    if (g_plain > 0)
        std::printf("balloon measure, effect and draw / plain QPainter text: %.2f (%.1f us against %.1f us, %dx%d)\n",
                    g_balloon / g_plain, g_balloon, g_plain, g_size.width(), g_size.height());
    return 0;
}
