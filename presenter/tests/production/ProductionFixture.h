// What the production tests share: the media layer's filters and graph
// poster, a 2-s frame-numbered clip timeline with a tone, plain AVI settings,
// message boxes answered by script and recorded, and tips recorded.
#pragma once

#include <media/GraphNotify.h>
#include <media/tests/ClipTimeline.h>

#include <shell/settings/MovieConfig.h>

#include <project/ManagerProject.h>

#include <timeline/tests/GraphDoubles.h>

#include <utility/Tips.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/Dialog.h>

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

namespace tavex::presenter_test {

// Records what a tip would show.
class RecordingTip : public ITipDialog
{
public:
    // The list belongs to the fixture and must outlive the tip.
    explicit RecordingTip(QList<UINT>* shown) : m_shown(shown) {}
    void SetTip(UINT number, const CString&) override { m_shown->append(number); }
    void SetTextIcon(UINT) override {}
    void HideShowAgain(BOOL) override {}
    void SetTextImages(UINT, UINT, UINT, int, int) override {}
    void SetShowAgain(BOOL) override {}
    // Returns at once as if OK had been pressed, so a tip never blocks a test.
    INT_PTR DoModal() override { return IDOK; }
    BOOL GetShowAgain() const override { return TRUE; }

private:
    QList<UINT>* m_shown;
};

class ProductionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallGraphNotifyPoster();
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        // A box uses up the next scripted answer, oldest first. Once the queue is empty, boxes get
        // their default answer.
        tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes << call.text;
            if (!answers.empty()) {
                // Copied and removed from the queue before it is called, so the function stays
                // valid and may itself raise another box or queue more answers.
                const auto answer = answers.front();
                answers.pop_front();
                return answer(call);
            }
            return tavex::DefaultMessageBoxAnswer(call.type);
        });
        SetTipDialogFactory(
            [this](QWidget*, UINT) -> std::unique_ptr<ITipDialog> { return std::make_unique<RecordingTip>(&tips); });
    }
    void TearDown() override
    {
        // Drops the modal hook that a test may have set and the tip factory, whose lambda captures
        // this fixture.
        CDialog::SetModalHook({});
        SetTipDialogFactory(nullptr);
    }
    // Uncompressed AVI with 8000 Hz mono PCM sound.
    static void SetPlainAvi(QVXDSMovieConfig& settings)
    {
        // The format block is on the C heap, hence std::free. The pointer is cleared at once so
        // that the call below cannot meet a freed block.
        std::free(settings.m_pAudioFormat);
        settings.m_pAudioFormat = nullptr;
        tavex::media::testing::SetPlainAviSettings(settings);
        // Set after the shared plain settings so that these sound choices are the ones that stand.
        settings.m_bAviEncodeAudio = TRUE;
        settings.m_strAudioCompressor = u"PCM";
    }
    // Queues the answer for one box. Answer(IDYES) followed by Answer(IDNO) answers the first box
    // with yes and the second with no.
    void Answer(int answer)
    {
        answers.push_back([answer](const tavex::MessageBoxCall&) { return answer; });
    }
    int BoxesWith(const QString& text) const
    {
        int count = 0;
        // Counts boxes, not occurrences: a box that contains the text twice adds 1.
        for (const QString& box : boxes)
            count += box.contains(text) ? 1 : 0;
        return count;
    }

    // A fresh project document whose file lies in the test's home.
    static CManagerProject* FreshProject()
    {
        // The project is a single shared instance, so the old one is destroyed to start without
        // its content. Pointers from an earlier GetInstance are invalid after this.
        CManagerProject::DestroyInstance();
        CManagerProject* project = CManagerProject::GetInstance();
        const QString folder = tavex::testing::Home() + QStringLiteral("/study");
        QDir().mkpath(folder);
        project->SetProjectFile(CString(folder + QStringLiteral("/Study.tpr")));
        return project;
    }

    QStringList boxes;
    std::deque<std::function<int(const tavex::MessageBoxCall&)>> answers;
    QList<UINT> tips;
};

} // namespace tavex::presenter_test
