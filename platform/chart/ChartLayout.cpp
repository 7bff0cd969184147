// The chart's state defaults, its scales (nice numbers) and where each part
// goes for a size: toolbar, titles, legend box, plot area, bars.
#include <platform/chart/Chart_p.h>

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace tavex::chart {

// Turns a chart's state into number scales and pixel rectangles that the painter can use without
// deciding positions again. The state picks its axis range and step in Rescale, and those same
// numbers drive the tick list, the label texts and so the room the labels need. ComputeLayout
// takes strips off the given size in turn for toolbar, titles, legend and axes, and what remains
// is the plot. Bars then go through ValuePixel, so the plot must be set before them. After a
// change of values, rescale first and lay out afterwards, since label widths depend on the ticks.
QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Drops the alpha channel, because a COLORREF built by RGB holds just red, green and blue.
COLORREF FromQColor(const QColor& color)
{
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()), static_cast<BYTE>(color.blue()));
}

namespace {

// Zeroes the whole struct first, so a name shorter than the 31 character limit keeps a terminating
// zero, which Font() needs to read it back.
ChartFont MakeFont(const char16_t* face, float points, long weight)
{
    ChartFont font{};
    for (int i = 0; i < 31 && face[i]; ++i)
        font.face[i] = face[i];
    font.points = points;
    font.weight = weight;
    font.charSet = 1;
    return font;
}

// The chart's own series palette (the Reporter sets its own colours).
constexpr COLORREF kPalette[] = {RGB(81, 121, 214), RGB(102, 204, 102), RGB(239, 47, 65),   RGB(255, 199, 0),
                                 RGB(97, 189, 242), RGB(255, 121, 0),   RGB(117, 136, 221), RGB(47, 94, 140)};

// Finds the fewest decimals that show the step exactly, by multiplying by growing powers of ten
// until the product is whole within 1e-6. A step of 0.25 gives 2.5, then 25, so the answer is 2.
// The search stops at 6, and a step of 0 gives 0.
int StepDecimals(double step)
{
    int d = 0;
    step = std::fabs(step);
    while (d < 6 && step > 0 && std::fabs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-6)
        ++d;
    return d;
}

// Aims at about five steps and rounds up to 1, 2, 5 or 10 times a power of ten. A range of 230
// gives a rough step of 46, which is 4.6 times 10, so the result is 50. The negated test also
// sends NaN to the fallback of 1.
double NiceStep(double range)
{
    if (!(range > 0))
        return 1.0;
    const double rough = range / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double f = rough / power;
    const double nice = f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 5.0 ? 5.0 : 10.0;
    return nice * power;
}

} // namespace

ChartState::ChartState()
{
    // The palette has eight colours, so the ninth series starts again with the first.
    for (size_t i = 0; i < series.size(); ++i)
        series[i].color = kPalette[i % std::size(kPalette)];
    // Gives every element from index 1 the plain font; the titles below then replace theirs, so
    // this loop has to run first. Index 0 is left as it was.
    for (size_t e = 1; e < text.size(); ++e)
        text[e].font = MakeFont(u"Arial", 8.0f, 400);
    text[Text_Titles].font = MakeFont(u"Arial", 12.0f, 700);
    text[Text_XTitle].font = MakeFont(u"Arial", 9.0f, 700);
    text[Text_YTitle].font = MakeFont(u"Arial", 9.0f, 700);
    text[Text_Y2Title].font = MakeFont(u"Arial", 9.0f, 700);
    text[Text_LegendTitle].font = MakeFont(u"Arial", 9.0f, 700);
    // The list needs its 65 places before FillDefaultImages writes to indexes 0 to 64.
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 65, 4);
    FillDefaultImages(images);
}

// Looks at the first nSeries entries alone, so an axis choice left in a later entry does not bring
// up the secondary axis.
bool ChartState::UsesSecondary() const
{
    for (long s = 0; s < nSeries; ++s)
        if (series[static_cast<size_t>(s)].axis == AXIS_Y2)
            return true;
    return false;
}

QFont ChartState::Font(long element) const
{
    const ChartFont& f = text[static_cast<size_t>(element)].font;
    QString face = QString::fromUtf16(f.face);
    QFont font(face.isEmpty() ? QStringLiteral("Arial") : face);
    // Points at the screen's 96 dots per inch, as pixels, so every device
    // (screen, bitmap, metafile) measures the same.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.points * 96.0 / 72.0))));
    // Weights are reduced to two: 600 and above is bold, anything lower is normal.
    font.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(f.italic != FALSE);
    font.setUnderline(f.underline != FALSE);
    font.setStrikeOut(f.strikeOut != FALSE);
    return font;
}

// Fits a value axis to its series, unless its automatic scale is off, in which case the range set
// by hand stays. The category axis has no range to fit.
void ChartState::Rescale(long axisIndex)
{
    if (axisIndex == AXIS_X)
        return;
    AxisState& axis = axes[static_cast<size_t>(axisIndex)];
    if (!axis.autoScale)
        return;
    if (stacked == Stacked_100) {
        axis.min = 0;
        axis.max = 100;
        axis.step = 20;
        return;
    }
    // Starting both ends at 0 keeps zero on the scale. Values of 12 and 37 give 0 to 37, a step of
    // 10 and an axis from 0 to 40. Values that are not finite are passed over.
    double lo = 0, hi = 0;
    for (long s = 0; s < nSeries; ++s) {
        if (series[static_cast<size_t>(s)].axis != axisIndex)
            continue;
        for (long p = 0; p < nPoints; ++p) {
            const double v = Value(s, p);
            if (!std::isfinite(v))
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // Reached when no value differs from zero or no series uses the axis; the range becomes 0 to
    // 1.
    if (hi <= lo)
        hi = lo + 1.0;
    const double step = NiceStep(hi - lo);
    axis.step = step;
    // Both ends move outward to a multiple of the step. The 1e-9 absorbs rounding noise in the
    // division, which could otherwise add a whole empty step when the value already lies on a
    // multiple.
    axis.min = std::floor(lo / step + 1e-9) * step;
    axis.max = std::ceil(hi / step - 1e-9) * step;
    if (axis.max <= axis.min)
        axis.max = axis.min + step;
}

void ChartState::RescaleAll()
{
    Rescale(AXIS_Y);
    Rescale(AXIS_Y2);
}

// An axis with a positive decimals setting uses it; with 0 the count follows from the step. Values
// within 1e-12 of zero, as step arithmetic can leave them, are shown as plain zero.
QString ChartState::FormatValue(long axisIndex, double value) const
{
    const AxisState& axis = axes[static_cast<size_t>(axisIndex == AXIS_Y2 ? AXIS_Y2 : AXIS_Y)];
    const int decimals = axis.decimals > 0 ? axis.decimals : StepDecimals(axis.step);
    if (std::fabs(value) < 1e-12)
        value = 0;
    return QString::number(value, 'f', decimals);
}

namespace {

struct Scale {
    double min, max;
};

// Returns the range that is drawn. A share chart is fixed at 0 to 100 whatever the axis holds, and
// a maximum not above the minimum is replaced by the minimum plus 1, so ValuePixel has a span to
// divide by.
Scale AxisScale(const ChartState& state, long axis)
{
    const AxisState& a = state.axes[static_cast<size_t>(axis)];
    if (state.stacked == Stacked_100)
        return {0.0, 100.0};
    double max = a.max;
    if (!(max > a.min))
        max = a.min + 1.0;
    return {a.min, max};
}

// The values an axis labels: min, min + step, ... up to max.
std::vector<double> Ticks(const ChartState& state, long axis)
{
    const AxisState& a = state.axes[static_cast<size_t>(axis)];
    const Scale scale = AxisScale(state, axis);
    double step = state.stacked == Stacked_100 ? 20.0 : std::fabs(a.step);
    // A step that is zero, or so small that it makes more than 200 intervals, is replaced, which
    // keeps the loop below from cutting the labels off before the maximum.
    if (!(step > 0) || (scale.max - scale.min) / step > 200)
        step = NiceStep(scale.max - scale.min);
    std::vector<double> ticks;
    for (int i = 0; i <= 200; ++i) {
        // Multiplying instead of adding up avoids a growing error, and the small tolerance below
        // keeps the last tick when rounding puts it a hair over the maximum.
        const double v = scale.min + i * step;
        if (v > scale.max + step * 1e-6)
            break;
        ticks.push_back(v);
    }
    return ticks;
}

int LabelWidth(const ChartState& state, long axis, long element)
{
    const QFontMetrics fm(state.Font(element));
    int width = 0;
    for (double v : Ticks(state, axis))
        width = std::max(width, fm.horizontalAdvance(state.FormatValue(axis, v)));
    return width;
}

} // namespace

std::vector<double> AxisTicks(const ChartState& state, long axis)
{
    return Ticks(state, axis);
}

// In an upright chart the maximum falls on plot.top() and the minimum one pixel below
// plot.bottom(), on the axis line. With top 50, height 200 and a scale of 0 to 40, the value 10
// lands on 200. Nothing is clamped, so values off the scale give pixels outside the plot and
// callers must check.
int ChartLayout::ValuePixel(const ChartState& state, long axis, double value) const
{
    const Scale scale = AxisScale(state, axis == AXIS_Y2 ? AXIS_Y2 : AXIS_Y);
    const double f = (value - scale.min) / (scale.max - scale.min);
    if (state.Horizontal())
        return plot.left() + static_cast<int>(std::lround(f * plot.width()));
    return plot.top() + static_cast<int>(std::lround((1.0 - f) * plot.height()));
}

// Categories count from 1 and the result is the middle of the slot: with 4 points on a width of
// 200, category 1 is 25 pixels in. Horizontal charts count upward from the foot.
int ChartLayout::CategoryPixel(const ChartState& state, double category) const
{
    const long n = std::max(1L, state.nPoints);
    if (state.Horizontal()) {
        const double slot = static_cast<double>(plot.height()) / n;
        return plot.top() + plot.height() - static_cast<int>(std::lround((category - 0.5) * slot));
    }
    const double slot = static_cast<double>(plot.width()) / n;
    return plot.left() + static_cast<int>(std::lround((category - 0.5) * slot));
}

ChartLayout ComputeLayout(const ChartState& state, const QSize& size, bool withToolBar)
{
    ChartLayout layout;
    layout.bounds = QRect(QPoint(0, 0), size);
    const int w = size.width();
    const int h = size.height();
    int top = 0;
    if (withToolBar) {
        layout.toolBar = QRect(0, 0, w, 28);
        int x = 4;
        for (int i = 0; i < ToolBar_Positions; ++i) {
            const ToolPosition& tool = state.tools[static_cast<size_t>(i)];
            // Hidden tools take no room, and separators take 8 pixels. Both leave their button
            // rectangle empty, which is how DrawToolBar knows to pass them over.
            if (tool.hidden)
                continue;
            if (tool.style == ToolStyle_Separator) {
                x += 8;
                continue;
            }
            layout.toolButtons[static_cast<size_t>(i)] = QRect(x, 2, 24, 24);
            x += 26;
        }
        top = 28;
    }
    const int margin = 8;
    top += margin;
    const QFontMetrics titleFm(state.Font(Text_Titles));
    if (!state.titles[0].isEmpty())
        top += titleFm.height() + 4;
    if (!state.titles[1].trimmed().isEmpty())
        top += titleFm.height() + 2;
    int bottom = h - margin;
    if (!state.titles[2].trimmed().isEmpty())
        bottom -= titleFm.height() + 2;

    // Legend box on the right.
    int right = w - margin;
    if (state.legendBox && state.nSeries > 0) {
        const QFontMetrics tfm(state.Font(Text_LegendTitle));
        const QFontMetrics efm(state.Font(Text_LegendItems));
        int lw = tfm.horizontalAdvance(state.legendTitle);
        for (long s = 0; s < state.nSeries; ++s)
            lw = std::max(lw, efm.horizontalAdvance(state.series[static_cast<size_t>(s)].legend) + 18);
        lw += 16;
        // A row is at least 14 pixels high, so the 10 pixel swatch fits even beside a tiny font.
        const int entry = std::max(efm.height(), 12) + 2;
        const int lh =
            (state.legendTitle.isEmpty() ? 0 : tfm.height() + 4) + static_cast<int>(state.nSeries) * entry + 12;
        layout.legend = QRect(right - lw, top + 8, lw, lh);
        int y = layout.legend.top() + 6 + (state.legendTitle.isEmpty() ? 0 : tfm.height() + 4);
        for (long s = 0; s < state.nSeries; ++s) {
            layout.swatches.emplace_back(layout.legend.left() + 8, y + (entry - 10) / 2, 10, 10);
            y += entry;
        }
        right = layout.legend.left() - margin;
    }

    const bool horizontal = state.Horizontal();
    const AxisState& x = state.axes[AXIS_X];
    const QFontMetrics xfm(state.Font(Text_XLabels));
    const bool xLabels = !(x.style & AxisStyle_HideLabels);
    int categoryExtent = 0; // room the category labels take across their axis
    if (xLabels) {
        int longest = 0;
        for (const QString& label : x.labels)
            longest = std::max(longest, xfm.horizontalAdvance(label));
        // Turned labels swap their width and height. Upright charts therefore need the longest
        // text below the plot for labels at 90 degrees, and one or two lines otherwise; horizontal
        // charts need the reverse at their left.
        if (horizontal)
            categoryExtent = x.labelAngle == 90 ? xfm.height() * (x.staggered ? 2 : 1) : longest;
        else
            categoryExtent = x.labelAngle == 90 ? longest : xfm.height() * (x.staggered ? 2 : 1);
        categoryExtent += 6;
    }
    const int xTitle = x.title.isEmpty() ? 0 : QFontMetrics(state.Font(Text_XTitle)).height() + 4;
    const int yTitle = state.axes[AXIS_Y].title.isEmpty() ? 0 : QFontMetrics(state.Font(Text_YTitle)).height() + 4;
    const bool secondary = state.UsesSecondary();
    const int y2Title =
        secondary && !state.axes[AXIS_Y2].title.isEmpty() ? QFontMetrics(state.Font(Text_Y2Title)).height() + 4 : 0;
    const QFontMetrics yfm(state.Font(Text_YLabels));
    const QFontMetrics y2fm(state.Font(Text_Y2Labels));
    int left = margin;
    if (!horizontal) {
        left += yTitle + LabelWidth(state, AXIS_Y, Text_YLabels) + 6;
        right -= secondary ? y2Title + LabelWidth(state, AXIS_Y2, Text_Y2Labels) + 6 : 10;
        bottom -= xTitle + categoryExtent;
        // The topmost value label is centred on the plot's upper edge, so half a line must stay
        // free above it, plus a line for point labels over the tallest bar.
        top += yfm.height() / 2 + (state.pointLabels ? QFontMetrics(state.Font(Text_PointLabels)).height() : 0);
    } else {
        left += xTitle + categoryExtent;
        right -= LabelWidth(state, AXIS_Y, Text_YLabels) / 2 + 10;
        bottom -= yTitle + yfm.height() + 6;
        if (secondary)
            top += y2Title + y2fm.height() + 6;
    }
    // However small the size, the plot keeps at least 20 pixels each way, even if it then runs
    // past the bounds.
    if (right - left < 20)
        right = left + 20;
    if (bottom - top < 20)
        bottom = top + 20;
    // The plot's last row and column stay inside; the axis lines lie just outside.
    layout.plot = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));

    // Bars.
    const long ns = state.nSeries;
    const long np = state.nPoints;
    // One row of np bars per series, found at s * np + p; the painter uses the same formula.
    layout.bars.assign(static_cast<size_t>(ns * np), QRect());
    if (ns > 0 && np > 0) {
        const bool stacked = state.stacked == Stacked_100;
        const double length = horizontal ? layout.plot.height() : layout.plot.width();
        const double slot = length / np;
        // Volume is the percentage of the slot that the bars fill. Slots of 50 pixels with volume
        // 60 and two series give a group of 30 and bars of 15, or a single stacked bar of 30.
        const double group = slot * state.volume / 100.0;
        const double barWidth = stacked ? group : group / ns;
        layout.depth = state.threeD ? std::clamp(static_cast<int>(barWidth / 3), 3, 12) : 0;
        for (long p = 0; p < np; ++p) {
            double total = 0;
            if (stacked)
                for (long s = 0; s < ns; ++s)
                    total += std::max(0.0, state.Value(s, p));
            double cumulative = 0;
            for (long s = 0; s < ns; ++s) {
                const long axis = state.series[static_cast<size_t>(s)].axis;
                const double v = state.Value(s, p);
                double from, to;
                if (stacked) {
                    // Negative values count as 0, and a point whose total is 0 gets no share.
                    // Values of 30 and 10 become 0 to 75 and 75 to 100.
                    const double share = total > 0 ? std::max(0.0, v) / total * 100.0 : 0.0;
                    from = cumulative;
                    to = cumulative + share;
                    cumulative = to;
                } else {
                    const Scale scale = AxisScale(state, axis);
                    // Bars grow from zero, or from the nearest end of the scale when zero is off
                    // it: on a scale of 10 to 50 they start at 10.
                    from = std::clamp(0.0, scale.min, scale.max);
                    to = std::clamp(v, scale.min, scale.max);
                }
                const double start = p * slot + (slot - group) / 2 + (stacked ? 0 : s * barWidth);
                const int a = static_cast<int>(std::lround(start));
                // Rounding both edges, not the width, makes neighbours in a group meet. Bars 12.5
                // wide from 10 get the edges 10, 23 and 35.
                const int b = static_cast<int>(std::lround(start + barWidth));
                const int p0 = layout.ValuePixel(state, axis, from);
                const int p1 = layout.ValuePixel(state, axis, to);
                QRect bar;
                if (!horizontal) {
                    const int x0 = layout.plot.left() + a;
                    // QRect corners are inclusive, hence the minus 1. When both ends share a pixel
                    // the bar is empty but keeps its position, which its point label still needs.
                    bar = QRect(QPoint(x0, std::min(p0, p1)), QPoint(layout.plot.left() + b - 1, std::max(p0, p1) - 1));
                } else {
                    const int yb = layout.plot.top() + layout.plot.height();
                    // Measured up from the plot's foot, in step with CategoryPixel, so that bars
                    // and labels of a category line up.
                    bar = QRect(QPoint(std::min(p0, p1), yb - b), QPoint(std::max(p0, p1) - 1, yb - a - 1));
                }
                layout.bars[static_cast<size_t>(s * np + p)] = bar;
            }
        }
    }
    return layout;
}

} // namespace tavex::chart
