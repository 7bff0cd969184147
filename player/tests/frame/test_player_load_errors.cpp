// A recording whose media the player cannot load, in the running program:
// the user is told once which file failed, the player keeps its welcome
// picture, and the tree and the other recordings go on working.
#include "ManagerOnExample.h"

#include <project/QVXSorvaSession.h>
#include <workspace/SessionNodes.h>
#include <workspace/SorvaneTreeView.h>

#include <QFile>

namespace {

const QString kFirstScreen = QStringLiteral("/5e3a1c70-0b1d-4c39-9f5e-7d3a00000001/RO_DATA/Rec1.scr.asf");

class PlayerLoadErrors : public ManagerOnExample
{
protected:
    CSorvaneSessionNode* Recording(const CString& name)
    {
        CSorvaneTreeView& tree = frame->GetAnalyzerFrame()->GetSorvaneTree();
        std::vector<CSuperTreeNode*> all;
        tree.CollectChildren(all, true);
        for (CSuperTreeNode* node : all)
            if (node->GetLabel() == name)
                return dynamic_cast<CSorvaneSessionNode*>(node);
        return nullptr;
    }
    void Select(CSorvaneSessionNode* node)
    {
        frame->GetAnalyzerFrame()->GetSorvaneTree().SelectItem(node->GetItem(), false);
        QTest::qWait(300);
    }
};

TEST_F(PlayerLoadErrors, AnUnreadableScreenVideoIsReportedOnceAndTheOtherRecordingsStillLoad)
{
    ASSERT_NO_FATAL_FAILURE(Start([](const QString& project) {
        QFile damaged(project + kFirstScreen);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(64 * 1024, '\x5a'));
    }));
    ASSERT_TRUE(WaitFor([&] { return !boxes.isEmpty(); }, 20000)) << "a message about the recording";
    QTest::qWait(500);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("Rec1.scr.asf"))) << boxes.front().toStdString();
    EXPECT_EQ(player->GetPlayerMode(), CPlayerViewBase::kWelcome);

    // The tree still works: another recording loads without a message, and
    // going back to the damaged one tells it again, once.
    CSorvaneSessionNode* second = Recording(u"Participant 2");
    CSorvaneSessionNode* first = Recording(u"Participant 1");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    Select(second);
    EXPECT_TRUE(WaitFor([&] { return RecordingLoaded(); }));
    EXPECT_EQ(boxes.size(), 1);
    Select(first);
    EXPECT_TRUE(WaitFor([&] { return boxes.size() == 2; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    EXPECT_EQ(player->GetPlayerMode(), CPlayerViewBase::kWelcome);

    // Leaving the mode and coming back tries the same recording again without
    // a further message.
    frame->GetAnalyzerFrame()->ShowWindow(SW_HIDE);
    frame->GetAnalyzerFrame()->ShowWindow(SW_SHOW);
    QTest::qWait(500);
    EXPECT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
}

} // namespace
