// Painting the chart with QPainter, the same for the screen, the bitmap
// export and the metafile export: border and chart areas, interlaced bands,
// gridlines, bars (flat, 3D with darker top and side faces, shaded
// cylinders and cones), the point-paint event after each bar, constant
// lines, point labels, axes, titles, legend and toolbar.
#include <platform/chart/Chart_p.h>

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavex::chart {

namespace {

// Draws a finished layout from back to front, so the order of calls decides what covers what.
// PaintChart fills the backgrounds, then lays bands, gridlines, bars, constant lines and point
// labels over each other before the axes, titles and legend. It reads the plot, bar, button and
// swatch rectangles from the layout and asks ValuePixel and CategoryPixel for the rest, so state
// and layout must belong together. The helpers share one painter and leave their own font, pen and
// brush on it, so each stage sets what it needs before drawing.
void DrawBar(QPainter& painter, const ChartState& state, const QRect& bar, const QColor& color, int depth)
{
    // A bar of no length has no body, cap or faces to draw.
    if (bar.isEmpty())
        return;
    const bool horizontal = state.Horizontal();
    painter.setPen(Qt::NoPen);
    // These two shapes get their depth from shading and return before the side faces, so the depth
    // argument has no effect on them.
    if (state.shape == Shape_Cylinder || state.shape == Shape_Cone) {
        // Shaded across the bar: dark edges, light a third of the way in.
        const QPointF a = horizontal ? QPointF(bar.left(), bar.top()) : QPointF(bar.left(), bar.top());
        // The gradient runs across the thickness of the bar: from top to bottom when bars lie
        // flat, from left to right when they stand.
        const QPointF b = horizontal ? QPointF(bar.left(), bar.bottom() + 1) : QPointF(bar.right() + 1, bar.top());
        QLinearGradient shade(a, b);
        shade.setColorAt(0.0, color.darker(150));
        shade.setColorAt(0.35, color.lighter(140));
        shade.setColorAt(1.0, color.darker(170));
        painter.setBrush(shade);
        if (state.shape == Shape_Cylinder) {
            painter.drawRect(bar);
            // The cap is a quarter as deep as the bar is thick, at least 2 pixels, and is centred
            // on the bar's end. On a bar 40 wide it is 10 deep, and 5 of those rise above the bar;
            // PaintChart lifts the point labels by the same amount.
            const int e = std::max(2, (horizontal ? bar.height() : bar.width()) / 4);
            painter.setBrush(color.lighter(120));
            if (horizontal)
                painter.drawEllipse(QRect(bar.right() + 1 - e / 2, bar.top(), e, bar.height()));
            else
                painter.drawEllipse(QRect(bar.left(), bar.top() - e / 2, bar.width(), e));
        } else {
            // The base lies on the left or bottom edge of the bar and the tip on the opposite
            // edge.
            QPolygon cone;
            if (horizontal)
                cone << QPoint(bar.left(), bar.top()) << QPoint(bar.right() + 1, bar.center().y())
                     << QPoint(bar.left(), bar.bottom() + 1);
            else
                cone << QPoint(bar.left(), bar.bottom() + 1) << QPoint(bar.left() + bar.width() / 2, bar.top())
                     << QPoint(bar.right() + 1, bar.bottom() + 1);
            painter.drawPolygon(cone);
        }
        return;
    }
    painter.setBrush(color);
    painter.drawRect(bar);
    if (depth > 0) {
        // QRect's right and bottom are the last pixels inside, so 1 is added to get the outer
        // edges, where the faces must join the front.
        const int l = bar.left(), t = bar.top(), r = bar.right() + 1, b = bar.bottom() + 1;
        QPolygon topFace, side;
        // Both faces lean right and up by depth, outside the bar's own rectangle. With depth 5, a
        // front from 10 to 25 has the far edge of its top face from 15 to 30. Bars drawn later can
        // cover them.
        topFace << QPoint(l, t) << QPoint(l + depth, t - depth) << QPoint(r + depth, t - depth) << QPoint(r, t);
        side << QPoint(r, t) << QPoint(r + depth, t - depth) << QPoint(r + depth, b - depth) << QPoint(r, b);
        painter.setBrush(color.darker(130));
        painter.drawPolygon(topFace);
        painter.setBrush(color.darker(160));
        painter.drawPolygon(side);
    }
}

// Labels one value axis and sets its title beyond the labels. The primary axis sits at the left,
// or at the foot of a horizontal chart; the secondary takes the opposite side. The gaps of 6 and 4
// pixels correspond to the room ComputeLayout reserves, so change them together.
void DrawValueAxis(QPainter& painter, const ChartState& state, const ChartLayout& layout, long axis)
{
    const bool horizontal = state.Horizontal();
    const long labels = axis == AXIS_Y ? Text_YLabels : Text_Y2Labels;
    const long titleElement = axis == AXIS_Y ? Text_YTitle : Text_Y2Title;
    const QRect& plot = layout.plot;
    painter.setFont(state.Font(labels));
    painter.setPen(state.TextColor(labels));
    const QFontMetrics fm(painter.font());
    // Width of the widest label drawn, which tells an upright chart how far out its title must go.
    int extent = 0;
    for (double v : AxisTicks(state, axis)) {
        const QString text = state.FormatValue(axis, v);
        const int at = layout.ValuePixel(state, axis, v);
        const int tw = fm.horizontalAdvance(text);
        extent = std::max(extent, tw);
        if (!horizontal) {
            // drawText takes the baseline, so half the ascent is added to centre the digits on the
            // tick.
            const int y = at + fm.ascent() / 2 - 1;
            if (axis == AXIS_Y)
                painter.drawText(plot.left() - 6 - tw, y, text);
            else
                painter.drawText(plot.right() + 7, y, text);
        } else {
            if (axis == AXIS_Y)
                painter.drawText(at - tw / 2, plot.bottom() + 6 + fm.ascent(), text);
            else
                painter.drawText(at - tw / 2, plot.top() - 6 - fm.descent(), text);
        }
    }
    const QString& title = state.axes[static_cast<size_t>(axis)].title;
    if (title.isEmpty())
        return;
    painter.setFont(state.Font(titleElement));
    painter.setPen(state.TextColor(titleElement));
    const QFontMetrics tfm(painter.font());
    const int tw = tfm.horizontalAdvance(title);
    if (!horizontal) {
        painter.save();
        // The origin moves to the start of the title before turning, so the text can be drawn at
        // 0, 0. The left title reads upward and starts half its width below the middle; the right
        // one reads downward and starts above it. Without the save and restore the turn would
        // carry over to everything drawn later.
        if (axis == AXIS_Y) {
            painter.translate(plot.left() - 6 - extent - 4 - tfm.descent(), plot.center().y() + tw / 2);
            painter.rotate(-90);
        } else {
            painter.translate(plot.right() + 7 + extent + 4 + tfm.descent(), plot.center().y() - tw / 2);
            painter.rotate(90);
        }
        painter.drawText(0, 0, title);
        painter.restore();
    } else if (axis == AXIS_Y) {
        painter.drawText(plot.center().x() - tw / 2, plot.bottom() + 6 + fm.height() + 4 + tfm.ascent(), title);
    } else {
        painter.drawText(plot.center().x() - tw / 2, plot.top() - 6 - fm.height() - 4 - tfm.descent(), title);
    }
}

// Places the category labels at the middle of their slots and the title outside them. Labels are
// matched to points by index: surplus labels are ignored while there are points, and points
// without a label stay blank.
void DrawCategoryAxis(QPainter& painter, const ChartState& state, const ChartLayout& layout)
{
    const AxisState& x = state.axes[AXIS_X];
    const QRect& plot = layout.plot;
    const bool horizontal = state.Horizontal();
    painter.setFont(state.Font(Text_XLabels));
    painter.setPen(state.TextColor(Text_XLabels));
    const QFontMetrics fm(painter.font());
    int extent = 0;
    if (!(x.style & AxisStyle_HideLabels)) {
        const long n = state.nPoints > 0 ? state.nPoints : static_cast<long>(x.labels.size());
        for (long c = 0; c < n && c < static_cast<long>(x.labels.size()); ++c) {
            const QString& label = x.labels[static_cast<size_t>(c)];
            if (label.isEmpty())
                continue;
            // The index starts at 0 but CategoryPixel counts from 1.
            const int at = layout.CategoryPixel(state, c + 1.0);
            const int tw = fm.horizontalAdvance(label);
            // With staggering, every second label moves one line further out, so the labels at 0,
            // 2 and 4 share the near row and those at 1 and 3 the far one.
            const int row = x.staggered && (c % 2) ? fm.height() : 0;
            extent = std::max(extent, x.labelAngle == 90 ? tw : fm.height() + row);
            if (!horizontal) {
                if (x.labelAngle == 90) {
                    painter.save();
                    // The turned text reads upward, so it starts its own width further down and
                    // ends 6 pixels below the plot.
                    painter.translate(at + fm.ascent() / 2 - row, plot.bottom() + 6 + tw);
                    painter.rotate(-90);
                    painter.drawText(0, 0, label);
                    painter.restore();
                } else {
                    painter.drawText(at - tw / 2, plot.bottom() + 6 + row + fm.ascent(), label);
                }
            } else {
                if (x.labelAngle == 90) {
                    painter.save();
                    painter.translate(plot.left() - 6 - fm.descent() - row, at + tw / 2);
                    painter.rotate(-90);
                    painter.drawText(0, 0, label);
                    painter.restore();
                } else {
                    painter.drawText(plot.left() - 6 - tw, at + fm.ascent() / 2 - 1, label);
                }
            }
        }
    }
    if (x.title.isEmpty())
        return;
    painter.setFont(state.Font(Text_XTitle));
    painter.setPen(state.TextColor(Text_XTitle));
    const QFontMetrics tfm(painter.font());
    const int tw = tfm.horizontalAdvance(x.title);
    if (!horizontal) {
        // Here extent is the depth the labels took below the plot, staggered row included, so the
        // title clears them. It is 0 when the labels are hidden.
        painter.drawText(plot.center().x() - tw / 2, plot.bottom() + 6 + extent + 4 + tfm.ascent(), x.title);
    } else {
        painter.save();
        painter.translate(plot.left() - 6 - extent - 4 - tfm.descent(), plot.center().y() + tw / 2);
        painter.rotate(-90);
        painter.drawText(0, 0, x.title);
        painter.restore();
    }
}

void DrawToolBar(QPainter& painter, const ChartState& state, const ChartLayout& layout)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(state.toolBackColor));
    painter.drawRect(layout.toolBar);
    for (int i = 0; i < ToolBar_Positions; ++i) {
        const QRect& button = layout.toolButtons[static_cast<size_t>(i)];
        // Covers hidden tools and separators, which the layout gave no rectangle.
        if (button.isEmpty())
            continue;
        const ToolPosition& tool = state.tools[static_cast<size_t>(i)];
        auto checked = state.checked.find(tool.command);
        // The pressed look needs a toggle whose command is recorded as checked; a plain button
        // with such an entry stays flat.
        const bool on = tool.style == ToolStyle_Toggle && checked != state.checked.end() && checked->second;
        auto enabled = state.enabled.find(tool.command);
        // A command with no entry counts as enabled, so only those switched off need to be
        // recorded.
        const bool active = enabled == state.enabled.end() || enabled->second;
        if (on) {
            // A pressed toggle: a sunken, darker face.
            painter.setPen(QColor(0x80, 0x80, 0x80));
            painter.setBrush(QColor(0xB8, 0xC8, 0xE0));
            // A one pixel outline reaches one pixel past the rectangle's size, so it is shrunk to
            // stay inside the button.
            painter.drawRect(button.adjusted(0, 0, -1, -1));
        }
        const QImage image = state.images.GetImage(tool.picture);
        if (!image.isNull()) {
            // Centres the picture whatever its size: one of 16 x 16 in a button of 24 x 24 starts
            // 4 pixels in.
            const QPoint at =
                button.topLeft() + QPoint((button.width() - image.width()) / 2, (button.height() - image.height()) / 2);
            if (active) {
                painter.drawImage(at, image);
            } else {
                painter.setOpacity(0.35);
                painter.drawImage(at, image);
                // Opacity stays on the painter, so it must go back to 1.0 or the buttons after a
                // disabled one would fade too.
                painter.setOpacity(1.0);
            }
        }
    }
}

} // namespace

// Needs a layout computed from the same state, since bars and swatches are looked up by series and
// point without a range check. The outer save and restore give the caller its painter back as it
// was. The hook may be empty.
void PaintChart(QPainter& painter, const ChartState& state, const ChartLayout& layout, const PointPaintHook& hook)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(state.backColor));
    painter.drawRect(layout.bounds);
    if (!layout.toolBar.isEmpty())
        DrawToolBar(painter, state, layout);

    const QRect& plot = layout.plot;
    painter.setBrush(ToQColor(state.insideColor));
    painter.drawRect(plot);

    const bool horizontal = state.Horizontal();
    const AxisState& y = state.axes[AXIS_Y];
    const std::vector<double> ticks = AxisTicks(state, AXIS_Y);
    if (y.interlaced) {
        painter.setBrush(ToQColor(y.alternateColor));
        // Fills every second interval, starting with the second. Ticks at 0, 10, 20, 30 and 40
        // give bands from 10 to 20 and from 30 to 40.
        for (size_t i = 1; i + 1 < ticks.size(); i += 2) {
            const int a = layout.ValuePixel(state, AXIS_Y, ticks[i]);
            const int b = layout.ValuePixel(state, AXIS_Y, ticks[i + 1]);
            // In an upright chart the larger value has the smaller pixel, so the two are sorted
            // before they make a rectangle.
            if (!horizontal)
                painter.drawRect(QRect(QPoint(plot.left(), std::min(a, b)), QPoint(plot.right(), std::max(a, b) - 1)));
            else
                painter.drawRect(QRect(QPoint(std::min(a, b), plot.top()), QPoint(std::max(a, b) - 1, plot.bottom())));
        }
    }
    if (y.gridlines) {
        QPen grid(ToQColor(y.gridColor));
        grid.setWidth(y.gridWidth);
        grid.setCapStyle(Qt::FlatCap);
        painter.setPen(grid);
        for (double v : ticks) {
            const int at = layout.ValuePixel(state, AXIS_Y, v);
            // ValuePixel puts the minimum just below an upright plot, so its gridline is left out
            // there and the axis line takes its place. The horizontal test uses a strict
            // comparison at the left for the same end of the scale.
            if (!horizontal && at >= plot.top() && at <= plot.bottom())
                painter.drawLine(plot.left(), at, plot.right(), at);
            else if (horizontal && at > plot.left() && at <= plot.right())
                painter.drawLine(at, plot.top(), at, plot.bottom());
        }
        painter.setPen(Qt::NoPen);
    }

    // Bars, series by series, each followed by the point-paint event.
    for (long s = 0; s < state.nSeries; ++s) {
        const QColor color = ToQColor(state.series[static_cast<size_t>(s)].color);
        for (long p = 0; p < state.nPoints; ++p) {
            DrawBar(painter, state, layout.bars[static_cast<size_t>(s * state.nPoints + p)], color, layout.depth);
            // The hook runs for every point, even when its bar is empty. The save and restore
            // around it stop its pen, font or transform from reaching the next bar, and what it
            // draws can still be covered by later bars.
            if (hook) {
                painter.save();
                hook(painter, s, p);
                painter.restore();
            }
        }
    }

    // Constant lines across the plot, labelled at their right end.
    painter.setFont(state.Font(Text_YLabels));
    const QFontMetrics cfm(painter.font());
    for (const ConstantLine& line : state.constantLines) {
        const int at = layout.ValuePixel(state, line.axis, line.value);
        painter.setPen(QPen(ToQColor(line.color), 1));
        if (!horizontal) {
            // ValuePixel does not clamp, so a line whose value lies off the scale is left out
            // together with its label.
            if (at < plot.top() || at > plot.bottom())
                continue;
            painter.drawLine(plot.left(), at, plot.right(), at);
            if (!line.label.isEmpty())
                painter.drawText(plot.right() - 4 - cfm.horizontalAdvance(line.label), at - 3, line.label);
        } else {
            if (at < plot.left() || at > plot.right())
                continue;
            painter.drawLine(at, plot.top(), at, plot.bottom());
            if (!line.label.isEmpty())
                painter.drawText(at + 3, plot.top() + cfm.ascent() + 2, line.label);
        }
    }

    // Point labels above (or right of) the bars.
    if (state.pointLabels) {
        painter.setFont(state.Font(Text_PointLabels));
        painter.setPen(state.TextColor(Text_PointLabels));
        const QFontMetrics fm(painter.font());
        for (long s = 0; s < state.nSeries; ++s)
            for (long p = 0; p < state.nPoints; ++p) {
                const QRect bar = layout.bars[static_cast<size_t>(s * state.nPoints + p)];
                const QString text = state.FormatValue(state.series[static_cast<size_t>(s)].axis, state.Value(s, p));
                const int tw = fm.horizontalAdvance(text);
                // Above the cylinder's top ellipse too.
                const int cap =
                    state.shape == Shape_Cylinder ? std::max(2, (horizontal ? bar.height() : bar.width()) / 4) / 2 : 0;
                // Adds up whatever sticks out past the bar: the 3D depth and half of the
                // cylinder's cap. A cylinder 40 wide in a chart with a depth of 12 lifts its label
                // by 12 + 5 = 17 pixels.
                const int lift = layout.depth + cap;
                if (!horizontal)
                    painter.drawText(bar.left() + bar.width() / 2 - tw / 2, bar.top() - lift - 2 - fm.descent(), text);
                else
                    painter.drawText(bar.right() + lift + 3, bar.top() + bar.height() / 2 + fm.ascent() / 2 - 1, text);
            }
    }

    // Axis lines just outside the plot.
    painter.setPen(QPen(Qt::black, 1));
    // Drawn one pixel outside the plot at the left and below, so the lines do not hide the first
    // pixels of the bars.
    painter.drawLine(plot.left() - 1, plot.top(), plot.left() - 1, plot.bottom() + 1);
    painter.drawLine(plot.left() - 1, plot.bottom() + 1, plot.right(), plot.bottom() + 1);
    DrawValueAxis(painter, state, layout, AXIS_Y);
    // The same test as in ComputeLayout, which reserves room for this axis only when a series uses
    // it.
    if (state.UsesSecondary())
        DrawValueAxis(painter, state, layout, AXIS_Y2);
    DrawCategoryAxis(painter, state, layout);

    // Titles: 0 and 1 above the chart, 2 at its foot.
    painter.setFont(state.Font(Text_Titles));
    painter.setPen(state.TextColor(Text_Titles));
    const QFontMetrics tfm(painter.font());
    // Repeats the start used by ComputeLayout: a toolbar 28 high ends at pixel 27, so the titles
    // begin at 27 + 1 + 8 = 36, or at 8 without a toolbar.
    int top = (layout.toolBar.isEmpty() ? 0 : layout.toolBar.bottom() + 1) + 8;
    for (int i = 0; i < 2; ++i) {
        const QString& title = state.titles[static_cast<size_t>(i)];
        if (title.trimmed().isEmpty())
            continue;
        // Centred on the whole chart, not on the plot, so the legend and axis labels do not shift
        // the titles.
        painter.drawText(layout.bounds.width() / 2 - tfm.horizontalAdvance(title) / 2, top + tfm.ascent(), title);
        top += tfm.height() + 2;
    }
    if (!state.titles[2].trimmed().isEmpty())
        painter.drawText(layout.bounds.width() / 2 - tfm.horizontalAdvance(state.titles[2]) / 2,
                         layout.bounds.height() - 8 - tfm.descent(), state.titles[2]);

    // Legend box.
    if (!layout.legend.isEmpty()) {
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        painter.setBrush(Qt::white);
        painter.drawRect(layout.legend.adjusted(0, 0, -1, -1));
        int y0 = layout.legend.top() + 6;
        if (!state.legendTitle.isEmpty()) {
            painter.setFont(state.Font(Text_LegendTitle));
            painter.setPen(state.TextColor(Text_LegendTitle));
            const QFontMetrics lfm(painter.font());
            // The insets of 8 and 6 are those the layout used to size the box and place the
            // swatches, so the title lands in the space left for it.
            painter.drawText(layout.legend.left() + 8, y0 + lfm.ascent(), state.legendTitle);
        }
        painter.setFont(state.Font(Text_LegendItems));
        const QFontMetrics efm(painter.font());
        // There is one swatch per series in series order, so the index finds both the colour and
        // the text.
        for (size_t s = 0; s < layout.swatches.size(); ++s) {
            const QRect& swatch = layout.swatches[s];
            painter.setPen(Qt::NoPen);
            painter.setBrush(ToQColor(state.series[s].color));
            painter.drawRect(swatch);
            painter.setPen(state.TextColor(Text_LegendItems));
            painter.drawText(swatch.right() + 6, swatch.center().y() + efm.ascent() / 2 - 1, state.series[s].legend);
        }
    }
    painter.restore();
}

} // namespace tavex::chart
