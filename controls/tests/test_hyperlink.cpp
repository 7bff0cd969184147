// The hyperlink opens its target on a click and says so when it cannot.

#include <controls/HyperLink.h>

#include <platform/win/MessageBox.h>

#include <QTest>

#include <gtest/gtest.h>

TEST(CHyperLink, AClickOpensTheTargetOrSaysItCannot)
{
    for (bool works : {true, false}) {
        QStringList opened, boxes;
        QVXCtrl::CHyperLink::SetOpener([&](const QString& url) {
            opened.append(url);
            return works;
        });
        auto previous = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
            boxes.append(call.text);
            return IDOK;
        });
        QVXCtrl::CHyperLink link;
        link.SetURL("https://example.invalid/tavex");
        link.resize(200, 20);
        link.show();
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
        tavex::SetMessageBoxHandler(previous);
        QVXCtrl::CHyperLink::SetOpener({});
        EXPECT_EQ(opened, QStringList{"https://example.invalid/tavex"});
        EXPECT_EQ(boxes.isEmpty(), works);
        if (!works)
            EXPECT_EQ(boxes[0], "Can't open link (2)");
        EXPECT_EQ(link.text(), "https://example.invalid/tavex");
    }
}
