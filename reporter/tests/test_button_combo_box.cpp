// The picture menu button: items by id with their pictures, the menu sorted
// by name with the selection checked, a choice told to the parent as a
// click, and the greyed picture of a disabled button.
#include <reporter/ButtonComboBox.h>

#include <platform/testing/TestEnvironment.h>

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The set-up view's stand-in: it counts the button's clicks.
class Parent : public CWnd
{
public:
    Parent()
    {
        m_widget = new QWidget;
        m_widget->resize(200, 120);
        Attach(m_widget);
    }
    ~Parent() override
    {
        // Detached before the delete, so the base class is not left with a pointer to a dead
        // widget.
        Detach();
        delete m_widget;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the control's id and the high word its notification code.
        clicks.push_back({LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam))});
        (void)lParam;
        return TRUE;
    }
    std::vector<std::pair<UINT, UINT>> clicks;

private:
    QWidget* m_widget;
};

constexpr UINT kButtonId = 1500;

// A fresh button of 100 x 80 in a parent for each test. The three pictures differ in size, so a
// test can tell by the size alone which one is shown.
class ButtonComboBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString dir = tavex::testing::Home() + QStringLiteral("/pictures");
        QDir().mkpath(dir);
        red = dir + QStringLiteral("/Red.png");
        blue = dir + QStringLiteral("/blue.png");
        large = dir + QStringLiteral("/large.png");
        Write(red, QSize(40, 20), Qt::red);
        Write(blue, QSize(30, 30), Qt::blue);
        Write(large, QSize(400, 300), Qt::green);
        ASSERT_TRUE(button.Create(u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 90}, &parent, kButtonId));
    }
    // The handler is global and may capture a test's locals by reference, so it must not outlive
    // the test.
    void TearDown() override { SetPopupMenuHandler(nullptr); }

    static void Write(const QString& path, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path));
    }
    // The item texts from top to bottom, which shows the sorting as well as the content.
    std::vector<QString> MenuTexts()
    {
        std::vector<QString> texts;
        CMenu& menu = button.GetPopupMenu();
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            texts.push_back(text.qt());
        }
        return texts;
    }
    void Shot(const QString& name)
    {
        QWidget* host = parent.GetWidget();
        host->show();
        const QString dir = QStringLiteral(TAVEX_REPORTER_SHOTS);
        QDir().mkpath(dir);
        host->grab().save(dir + QStringLiteral("/button_") + name + QStringLiteral(".png"));
    }

    QString red, blue, large;
    // Declared before the button, so it is destroyed after it.
    Parent parent;
    CButtonComboBox button;
};

} // namespace

TEST_F(ButtonComboBox, ItemsAreAddedByIdAndANegativeIdAddsNothing)
{
    // The refusal is the answer -1, and the menu stays empty.
    EXPECT_EQ(button.AddOrUpdateItem(-2, u"Refused", CString(red.toStdU16String().c_str())), -1);
    EXPECT_EQ(button.GetPopupMenu().GetMenuItemCount(), 0);
    EXPECT_FALSE(button.IsWindowEnabled()) << "no items, nothing to choose";
    EXPECT_EQ(button.AddOrUpdateItem(4, u"Zeta", nullptr), 4);
    EXPECT_EQ(button.AddOrUpdateItem(0, u"alpha", nullptr), 0);
    EXPECT_EQ(button.AddOrUpdateItem(2, u"Beta", nullptr), 2);
    // Sorted without regard to case: by character codes "Beta" and "Zeta" would come before
    // "alpha". The order of adding and the ids play no part.
    EXPECT_EQ(MenuTexts(), (std::vector<QString>{"alpha", "Beta", "Zeta"}));
    // The offset keeps 0 free for a menu closed without a choice, so id 0 can still be told apart
    // from that.
    EXPECT_EQ(button.GetPopupMenu().GetMenuItemID(0), 1u) << "commands are id + 1";
    EXPECT_TRUE(button.IsWindowEnabled());
}

TEST_F(ButtonComboBox, TheSameIdAndPathInOtherCaseKeepsTheImageAndOnlyANewNameRebuildsTheMenu)
{
    const CString path(red.toStdU16String().c_str());
    button.AddOrUpdateItem(1, u"Time", path);
    ASSERT_EQ(button.SelectById(1), -1);
    const QImage* shown = button.GetSelectedPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->size(), QSize(40, 20));
    // The address of the menu object serves as the sign of a rebuild; it is only compared later,
    // never followed.
    QMenu* before = button.GetPopupMenu().GetQMenu();

    CString otherCase = path;
    // Where file names are case-sensitive this path names no file, so a picture still shown later
    // cannot have been loaded from it.
    otherCase.MakeUpper();
    button.AddOrUpdateItem(1, u"Time", otherCase);
    EXPECT_EQ(button.GetPopupMenu().GetQMenu(), before) << "nothing changed: the menu stays";
    button.AddOrUpdateItem(1, u"Time on Task", otherCase);
    EXPECT_NE(button.GetPopupMenu().GetQMenu(), before);
    EXPECT_EQ(MenuTexts(), (std::vector<QString>{"Time on Task"}));
    EXPECT_EQ(button.GetSelectedText(), u"Time on Task");
    ASSERT_NE(button.GetSelectedPicture(), nullptr) << "the image loaded before is kept";
    EXPECT_EQ(button.GetSelectedPicture()->size(), QSize(40, 20));
}

TEST_F(ButtonComboBox, AMissingImageShowsTheDefaultAndNoItemThePlaceholder)
{
    button.SetDefaultImage(u"Default", CString(blue.toStdU16String().c_str()));
    button.SetNoneItem(u"Choose an analysis", CString(large.toStdU16String().c_str()));
    EXPECT_EQ(button.GetSelectedText(), u"Choose an analysis");
    ASSERT_NE(button.GetSelectedPicture(), nullptr);
    // The picture is reported at its own size; scaling to the button shows only in GetPictureRect.
    EXPECT_EQ(button.GetSelectedPicture()->size(), QSize(400, 300));

    // Two ways to have no image: a path that does not exist and one that names a folder. Both have
    // to show the 30 x 30 default.
    button.AddOrUpdateItem(3, u"Missing", u"/no/such/picture.png");
    button.AddOrUpdateItem(5, u"Folder", CString(tavex::testing::Home().toStdU16String().c_str()));
    for (int id : {3, 5}) {
        button.SelectById(id);
        ASSERT_NE(button.GetSelectedPicture(), nullptr) << id;
        EXPECT_EQ(button.GetSelectedPicture()->size(), QSize(30, 30)) << id;
    }
    Shot(QStringLiteral("default_image"));
    EXPECT_EQ(button.SelectById(99), -1);
    EXPECT_EQ(button.GetSelectedId(), 5) << "an unknown id changes nothing";

    // Emptying the button also drops the selection, so the placeholder returns and the button is
    // disabled.
    button.RemoveAllItems(true);
    EXPECT_EQ(button.GetSelectedId(), -1);
    EXPECT_EQ(button.GetSelectedText(), u"Choose an analysis");
    EXPECT_FALSE(button.IsWindowEnabled());
    EXPECT_EQ(button.GetPopupMenu().GetMenuItemCount(), 0);
    Shot(QStringLiteral("placeholder_disabled"));
}

TEST_F(ButtonComboBox, ChoosingAnotherItemSelectsItAndTellsTheParentTheSameOneNothing)
{
    button.AddOrUpdateItem(0, u"Mean", nullptr);
    button.AddOrUpdateItem(1, u"Details", nullptr);
    button.SelectById(0);
    bool downWhileOpen = false;
    bool checkedShown = false;
    // Command 2 is id 1, as commands are the id plus one. The handler reads this variable by
    // reference, so changing it sets the outcome of the next click.
    UINT answer = 2; // "Details"
    // Takes the place of the real menu, which would wait for a user, and looks at the button while
    // it counts as open.
    SetPopupMenuHandler([&](CMenu& menu, int x, int y) -> UINT {
        downWhileOpen = button.IsMenuDown();
        const QPoint corner = button.GetWidget()->mapToGlobal(QPoint(0, button.GetWidget()->height()));
        // The menu opens at the lower left corner of the button, in screen coordinates.
        EXPECT_EQ(QPoint(x, y), corner);
        checkedShown = menu.GetQMenu()->actions().at(1)->isChecked(); // "Mean" after "Details"
        return answer;
    });
    QTest::mouseClick(button.GetWidget(), Qt::LeftButton);
    EXPECT_TRUE(downWhileOpen);
    EXPECT_TRUE(checkedShown);
    EXPECT_FALSE(button.IsMenuDown());
    EXPECT_EQ(button.GetSelectedId(), 1);
    ASSERT_EQ(parent.clicks.size(), 1u);
    // The notification code 0 is BN_CLICKED, so the parent sees an ordinary button click.
    EXPECT_EQ(parent.clicks[0], (std::pair<UINT, UINT>{kButtonId, 0}));

    answer = 2; // the selected one again
    QTest::mouseClick(button.GetWidget(), Qt::LeftButton);
    answer = 0; // dismissed
    QTest::mouseClick(button.GetWidget(), Qt::LeftButton);
    // Neither choosing the same item nor dismissing the menu adds a click to the first one.
    EXPECT_EQ(parent.clicks.size(), 1u);
    EXPECT_EQ(button.GetSelectedId(), 1);
}

TEST_F(ButtonComboBox, ThePictureAreaFitsSmallPicturesAndScalesLargeOnes)
{
    // 100 x 80: arrow 7 x 4 at 3 above the bottom; area 3 in, ending 3 above the arrow.
    EXPECT_EQ(button.GetArrowRect(), QRect(46, 73, 7, 4));
    // The width is 100 - 2 x 3 = 94. The arrow starts at 80 - 3 - 4 = 73, so the area ends at 70
    // and is 67 high.
    EXPECT_EQ(button.GetPictureRect(), QRect(3, 3, 94, 67));
    button.AddOrUpdateItem(0, u"Small", CString(red.toStdU16String().c_str()));
    button.AddOrUpdateItem(1, u"Large", CString(large.toStdU16String().c_str()));
    button.SelectById(0);
    // Centred at its own size: (94 - 40) / 2 = 27 and (67 - 20) / 2 = 23, rounded down.
    EXPECT_EQ(button.GetPictureRect(), QRect(3 + 27, 3 + 23, 40, 20));
    Shot(QStringLiteral("small_picture"));
    button.SelectById(1);
    // 400 x 300 exceeds the area in both directions, so the picture gets the whole of it.
    EXPECT_EQ(button.GetPictureRect(), QRect(3, 3, 94, 67));
    Shot(QStringLiteral("large_picture"));
}

TEST(ButtonComboBoxPicture, ADisabledPictureIsGreyAtHalfAlpha)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 100, 50, 255));
    // A pixel that is already half transparent shows that its alpha is halved too, and not set to
    // a fixed value.
    image.setPixel(1, 0, qRgba(0, 0, 255, 100));
    const QImage grey = CButtonComboBox::GreyAtHalfAlpha(image);
    // 0.299 x 200 + 0.587 x 100 + 0.114 x 50 = 124.2; 0.114 x 255 = 29.07
    EXPECT_EQ(grey.pixel(0, 0), qRgba(124, 124, 124, 127));
    // The alpha is halved and rounded down: 255 gives 127 and 100 gives 50.
    EXPECT_EQ(grey.pixel(1, 0), qRgba(29, 29, 29, 50));
}
