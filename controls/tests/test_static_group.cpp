// The group frame's caption cutting the frame line, and the wizard sheet's
// style by the common controls' version.
#include "ControlsTestSupport.h"

#include <controls/StaticGroup.h>

#include <platform/win/VersionBlock.h>

#include <gtest/gtest.h>

namespace {

using namespace controls_test;

// The blue frame line, smoothed or not.
bool IsFrame(const QColor& c)
{
    return c.blue() - c.red() > 60;
}

TEST(QVXStaticGroup, TheCaptionCutsTheFrameAtTheTopOrTheBottom)
{
    for (int position : {0, 1}) {
        SCOPED_TRACE(position);
        QWidget host;
        host.resize(220, 120);
        QVXCtrl::QVXStaticGroup group;
        auto* widget = new QWidget(&host);
        widget->setGeometry(10, 10, 200, 100);
        group.SubclassWindow(widget);
        group.SetCaption(u"Recording");
        group.SetColors(0xFF0000FF, 0xFF000000, 0xFFFFFFFF);
        group.SetCaptionPosition(position);
        const QImage shot =
            SaveShot(widget, position ? QStringLiteral("static_group_bottom") : QStringLiteral("static_group_top"));
        // Find the frame's horizontal line on the caption's side, in the middle.
        int line = -1;
        for (int y = 0; y < shot.height() && line < 0; ++y) {
            const int row = position ? shot.height() - 1 - y : y;
            if (IsFrame(shot.pixelColor(150, row)))
                line = row;
        }
        ASSERT_GE(line, 0);
        // Under the caption (x 12) the line is cut: background, or the caption's ink.
        const QColor cut = shot.pixelColor(12, line);
        EXPECT_FALSE(IsFrame(cut)) << cut.name().toStdString();
        // The other side keeps its whole line.
        int other = -1;
        for (int y = 0; y < shot.height() && other < 0; ++y) {
            const int row = position ? y : shot.height() - 1 - y;
            if (IsFrame(shot.pixelColor(150, row)))
                other = row;
        }
        ASSERT_GE(other, 0);
        EXPECT_TRUE(IsFrame(shot.pixelColor(12, other)));
    }
}

TEST(QVXWizard97, CommonControls580AndLaterGiveTheWizard97Look)
{
    struct Row {
        DWORD major, minor;
        bool wizard97;
    };
    for (const Row& r : {Row{5, 79, false}, Row{5, 80, true}, Row{6, 16, true}}) {
        SCOPED_TRACE(r.minor);
        tavex::win::SetSystemLibraryVersionForTests("comctl32.dll", r.major, r.minor);
        QVXCtrl::QVXWizard97 sheet(u"New project", 10002);
        EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_WIZARD);
        EXPECT_EQ((sheet.m_psh.dwFlags & (PSH_WIZARD97 | PSH_HEADER)) != 0, r.wizard97);
        EXPECT_EQ(sheet.m_psh.pszbmHeader, r.wizard97 ? 10002u : 0u);
        EXPECT_TRUE(sheet.IsWizard());
    }
    tavex::win::SetSystemLibraryVersionForTests("comctl32.dll", 0, 0);
}

} // namespace

#include <controls/MemDC.h>

namespace {

TEST(CMemDC, DrawsInTheTargetsCoordinatesAndCopiesBackOnce)
{
    QImage target(40, 30, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        const RECT area{10, 5, 30, 25};
        QVXCtrl::CMemDC mem(&painter, &area);
        mem.dc()->fillRect(QRect(12, 7, 4, 4), Qt::red);
        // Nothing shows before the copy.
        EXPECT_EQ(target.pixelColor(13, 8), QColor(Qt::white));
    }
    EXPECT_EQ(target.pixelColor(13, 8), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(2, 2), QColor(Qt::white));
}

} // namespace
