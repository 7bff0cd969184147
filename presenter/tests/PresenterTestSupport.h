// The presenter's test fixture: a fresh project with title clips on its
// storyboards, a host that logs what the views tell it, shots of widgets
// and the balloon counts.
#pragma once

#include <project/tests/ProjectTestSupport.h>

#include <presenter/ClipDragFormats.h>
#include <presenter/PresenterHosts.h>
#include <presenter/StoryboardView.h>
#include <presenter/clips/TitleClip.h>

#include <platform/win/AppProfile.h>
#include <resources/manager/shell_ids.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include <ostream>

// gtest finds this by argument-dependent lookup, so it must stay in CString's own namespace, the
// global one, and not move into presenter_test.
inline void PrintTo(const CString& text, std::ostream* os)
{
    *os << '"' << text.qt().toStdString() << '"';
}

namespace presenter_test {

using namespace project_test;

// The widget is rendered by grab(), so it need not be visible on the screen. A second shot with
// the same name overwrites the first.
inline void Shot(QWidget* widget, const QString& name)
{
    const QString folder = QStringLiteral(TAVEX_PRESENTER_SHOTS);
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Reads the count from the profile that is current at the time: text id 12 is looked up as
// "Message #12", and an entry that does not exist counts as 0.
inline UINT BalloonCount(UINT textId)
{
    CString entry;
    entry.Format(u"Message #%d", static_cast<int>(textId));
    return AfxGetAppProfile()->GetProfileInt(kBalloonTipsSection, entry, 0);
}

// Every change record the project sends.
class ChangeLog : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        // Records are kept in the order of arrival, so a test can check the sequence as well as
        // the content.
        received.push_back(info);
        return TRUE;
    }
    std::vector<ProjectChangeInfo> received;
};

// Counts the bin's selection reports (the clips of each).
class FakeBinHost : public IClipBinViewHost
{
public:
    void OnClipBinSelectionChanged(const ClipArray& clips) override { reports.push_back(clips); }
    void OnClipBinClipsActivated(const ClipArray&) override {}
    void OnClipBinClipsDoubleClicked(const ClipArray&) override {}
    void OnThumbListFocused() override {}
    bool IsClipBinActivePane() override { return true; }
    bool IsPlayerShowingClip(const IProjectClip*) override { return false; }
    std::vector<ClipArray> reports;
};

// A tree node: a task makes the clips of made and answers their number
// unless answered says otherwise.
class FakeTreeNode : public ITreeDragNode
{
public:
    explicit FakeTreeNode(int kind, std::shared_ptr<QVXSorvaSession> session = {})
        : kind(kind), session(std::move(session))
    {
    }
    int GetNodeKind() const override { return kind; }
    std::shared_ptr<QVXSorvaSession> GetSession() const override { return session; }
    int GetTaskID() const override { return taskId; }
    // The clips handed out and the number answered can be made to differ. With two clips in made,
    // answered = -1 returns 2, while answered = 0 returns 0 although out still receives both
    // clips.
    int CreateTaskClips(std::vector<std::shared_ptr<IProjectMovieClip>>& out) override
    {
        out = made;
        return answered < 0 ? static_cast<int>(made.size()) : answered;
    }
    std::shared_ptr<IProjectClip> GetClip() const override { return clip; }

    int kind;
    std::shared_ptr<QVXSorvaSession> session;
    int taskId = 5;
    std::vector<std::shared_ptr<IProjectMovieClip>> made;
    int answered = -1;
    std::shared_ptr<IProjectClip> clip;
};

// Data as this program's drags carry it.
inline std::unique_ptr<QMimeData> OwnData(const CString& format, const QByteArray& block)
{
    auto data = std::make_unique<QMimeData>();
    // The mark and the block go on the same object, so data built here carries both. A test that
    // wants a drag without the mark has to build its own QMimeData.
    MarkDragFromThisProcess(*data);
    data->setData(DragFormatMimeType(format), block);
    return data;
}

// Logs the calls as text: "selected 3", "clicked 2", ...
class FakeStoryboardHost : public IStoryboardViewHost
{
public:
    void SetClickedClip(int clip) override { log.push_back("clicked " + std::to_string(clip)); }
    void OnStoryboardSelectionChanged(int clip) override { log.push_back("selected " + std::to_string(clip)); }
    void PreviewStoryboardRange(int clip, BOOL) override { log.push_back("preview " + std::to_string(clip)); }
    void PlayWholeStoryboard() override { log.push_back("play all"); }
    void OnStoryboardClipChanged(const std::shared_ptr<IProjectClip>&) override { log.push_back("title"); }
    void OnStoryboardActivated(int storyboard, int first) override
    {
        log.push_back("activated " + std::to_string(storyboard) + " " + std::to_string(first));
    }
    void OnStoryboardFocused(int) override {}
    void GetPreviewClipIndex(int& clip) override { clip = previewClip; }
    // A resolve function, when set, takes precedence over the indexes map, which lets a test work
    // the index out at the time of the call. A view that the map does not know answers -1.
    int GetStoryboardViewIndex(const CStoryboardView* view) override
    {
        if (resolve)
            return resolve(view);
        const auto it = indexes.find(view);
        return it == indexes.end() ? -1 : it->second;
    }

    std::vector<std::string> log;
    std::map<const CStoryboardView*, int> indexes;
    std::function<int(const CStoryboardView*)> resolve;
    int previewClip = -1;
};

// Adds to ProjectTest a profile of its own, an open project and a title editor that answers
// without a dialog.
class PresenterTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first, and the profile is made current before the project
        // opens, so code that asks for the profile from then on gets this one.
        ProjectTest::SetUp();
        profile.SetRegistryKey(u"Plindorex", u"Tavex");
        AfxSetAppProfile(&profile);
        OpenProjectIn(QStringLiteral("Project"));
        // The editor is static on CTitleClip, so the previous one is kept for TearDown. The
        // replacement sets the name on each call, whatever editorAnswer is, and both values are
        // read at the time of the call, so a test may change them between edits.
        previousEditor = CTitleClip::SetEditor([this](CTitleClip& clip, bool) {
            clip.SetName(editedName.GetString());
            return editorAnswer;
        });
    }
    void TearDown() override
    {
        // Undone before the base fixture's own TearDown. The editor captures this and the current
        // profile is a member here, so neither may stay registered once the fixture is gone.
        CTitleClip::SetEditor(previousEditor);
        SetStoryboardViewLookup({});
        AfxSetAppProfile(nullptr);
        ProjectTest::TearDown();
    }

    std::shared_ptr<CTitleClip> Title(const CString& name)
    {
        auto clip = std::make_shared<CTitleClip>();
        clip->SetName(name.GetString());
        return clip;
    }

    // Clips named "<prefix>0".. on storyboard index (-1 current).
    void FillStoryboard(int count, int index = -1, const CString& prefix = u"Clip ")
    {
        // The count is read again for each clip, so each one is appended. Two clips added to a
        // storyboard that holds three go to positions 3 and 4, but their names still start at
        // "Clip 0".
        for (int i = 0; i < count; ++i) {
            CString name;
            name.Format(u"%s%d", prefix.GetString(), i);
            Project()->InsertStoryboardClip(Title(name), Project()->GetStoryboardClipCount(index), index);
        }
    }

    // Gives the names in the order in which the project returns the clips, for comparing a
    // storyboard's whole content in one assertion.
    std::vector<CString> Names(int index = -1)
    {
        ClipArray clips;
        Project()->GetStoryboardClips(clips, index);
        std::vector<CString> names;
        for (const auto& clip : clips)
            names.push_back(clip->GetName());
        return names;
    }

    CWinAppProfile profile;
    CTitleClip::Editor previousEditor;
    CString editedName = u"New Title";
    int editorAnswer = 1;
};

} // namespace presenter_test
