// A shown message box copies its caption, text and buttons with Ctrl+C, as
// the platform's boxes do, so a user can paste an error into a report.
#include <platform/win/MessageBox.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(MessageBoxCopy, CtrlCCopiesTheCaptionTextAndButtons)
{
    QApplication::clipboard()->clear();
    QString copied;
    QTimer::singleShot(100, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    MessageBox(nullptr, u"The file could not be opened.", u"Manager", MB_OKCANCEL);
    EXPECT_EQ(copied, QStringLiteral("---------------------------\nManager\n---------------------------\nThe file "
                                     "could not be opened.\n---------------------------\nOK   Cancel\n"
                                     "---------------------------\n"));
}
