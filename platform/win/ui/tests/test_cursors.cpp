/*
 * Checks that cursors loaded by id, from the system or from the module's registered images, reach
 * a widget as the matching Qt cursor.
 */
#include <platform/win/ui/Cursors.h>
#include <platform/win/ui/GdiObjects.h>

#include <gtest/gtest.h>

#include <QWidget>

TEST(CursorsTest, SystemCursorsShowTheirShapes)
{
    QWidget window;
    EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
    const HCURSOR sizing = LoadCursor(nullptr, IDC_SIZEWE);
    ASSERT_NE(sizing, nullptr);
    EXPECT_EQ(SetCursor(&window, sizing), nullptr);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(GetWindowCursor(&window), sizing);
    // SetCursor returns the cursor it replaces; a null one gives the widget back the arrow.
    EXPECT_EQ(SetCursor(&window, nullptr), sizing);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(GetWindowCursor(&window), nullptr);
}

TEST(CursorsTest, ModuleHandFallsBackToThePointingHand)
{
    QWidget window;
    SetCursor(&window, LoadCursorResource(IDC_TAVEX_HAND));
    EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
}

TEST(CursorsTest, RegisteredModuleCursorShowsItsPicture)
{
    RegisterModuleImage(ImageKind::Cursor, 7001, [] {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    });
    QWidget window;
    SetCursor(&window, LoadCursorResource(7001));
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    // Loading an id twice yields the same handle, so handles can be compared to tell cursors
    // apart.
    EXPECT_EQ(LoadCursorResource(7001), LoadCursorResource(7001));
}
