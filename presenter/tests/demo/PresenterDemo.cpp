// The clip bin above the storyboard pane in one window, on a generated
// project in the folder given, for the real-window test. It prints where
// the items are ("name x y" in window coordinates) and saves the project's
// storyboards and title clips on "save"; started on a folder that holds
// them, it prints each storyboard ("board i: names fadein fadeout
// transitions") and ends.
#include <presenter/ClipBinView.h>
#include <presenter/StoryboardContainerView.h>
#include <presenter/StoryboardView.h>
#include <presenter/clips/ClipFactory.h>
#include <presenter/clips/TitleClip.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>

#include <QApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QSplitter>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Stands in for the frame towards both views. Notifications are dropped, and just the queries get
// an answer.
class Host : public IStoryboardViewHost, public IClipBinViewHost
{
public:
    void SetClickedClip(int) override {}
    void OnStoryboardSelectionChanged(int) override {}
    void PreviewStoryboardRange(int, BOOL) override {}
    void PlayWholeStoryboard() override {}
    void OnStoryboardClipChanged(const std::shared_ptr<IProjectClip>&) override {}
    void OnStoryboardActivated(int, int) override {}
    void OnStoryboardFocused(int) override {}
    // -1 tells the storyboard view that no clip is being previewed.
    void GetPreviewClipIndex(int& clip) override { clip = -1; }
    int GetStoryboardViewIndex(const CStoryboardView* view) override
    {
        // Answers -1 until main has set container.
        return container ? container->IndexOfView(view) : -1;
    }
    void OnClipBinSelectionChanged(const ClipArray&) override {}
    void OnClipBinClipsActivated(const ClipArray&) override {}
    void OnClipBinClipsDoubleClicked(const ClipArray&) override {}
    void OnThumbListFocused() override {}
    bool IsClipBinActivePane() override { return true; }
    bool IsPlayerShowingClip(const IProjectClip*) override { return false; }
    CStoryboardContainerView* container = nullptr;
};

void Print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // stdout is fully buffered when it goes to a pipe, so without the flush a reading test would
    // wait for lines that are still held here.
    std::fflush(stdout);
}

// mapTo needs window to be an ancestor of from, or from itself. Item rectangles are relative to a
// view's viewport, which is why the callers pass viewport() and not the view.
void PrintPoint(const QString& name, QWidget* from, QPoint at, QWidget* window)
{
    const QPoint p = from->mapTo(window, at);
    Print(QStringLiteral("%1 %2 %3").arg(name).arg(p.x()).arg(p.y()));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    CWinAppProfile profile;
    profile.SetRegistryKey(u"Plindorex", u"Tavex");
    // The profile is a local of main and is registered by pointer, so it has to outlive the views
    // that run below.
    AfxSetAppProfile(&profile);
    PlugPresenterClips();
    // A box would wait for a user who is not there: print it instead.
    tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall& call) {
        Print(QStringLiteral("box ") + call.text);
        return IDOK;
    });
    CManagerProject* project = CManagerProject::GetInstance();
    project->SetProjectFile(CString(folder + QStringLiteral("/Demo.tpr")));
    project->SetFileVersion(kProjectFileVersion);
    const CString boards(folder + QStringLiteral("/Demo.ssc"));
    const CString titles(folder + QStringLiteral("/Demo.stc"));

    // The storyboard file alone decides which run this is. When it exists, the project is loaded
    // and printed, and the program ends without opening a window.
    if (QFileInfo::exists(boards.qt())) {
        project->LoadStoryboards(boards.GetString());
        for (int b = 0; b < project->GetStoryboardCount(); ++b) {
            ClipArray clips;
            project->GetStoryboardClips(clips, b);
            QStringList names;
            for (const auto& clip : clips)
                names << clip->GetName().qt();
            std::vector<std::shared_ptr<CMovieTransition>> transitions;
            project->GetStoryboardTransitions(transitions, b);
            // One digit for each transition, in storyboard order: "101" means that the first and
            // third are enabled and the second is not.
            QString on;
            for (const auto& t : transitions)
                on += t->IsEnabled() ? u'1' : u'0';
            // Names are joined with a bar because they contain spaces. A board with two clips, a
            // fade-in, no fade-out and one enabled transition prints as "board 0: Story 0|Story 1
            // 1 0 1".
            Print(QStringLiteral("board %1: %2 %3 %4 %5")
                      .arg(b)
                      .arg(names.join(u'|'))
                      .arg(project->GetStoryboardFadeIn(b) ? 1 : 0)
                      .arg(project->GetStoryboardFadeOut(b) ? 1 : 0)
                      .arg(on));
        }
        return 0;
    }

    for (int i = 0; i < 6; ++i) {
        auto clip = std::make_shared<CTitleClip>();
        clip->SetName(QStringLiteral("Title %1").arg(i).toStdU16String().c_str());
        project->AddTitleClip(clip);
    }
    // The storyboard added here is the one addressed as index 1 below.
    project->AddStoryboard(FALSE);
    for (int i = 0; i < 3; ++i) {
        auto clip = std::make_shared<CTitleClip>();
        clip->SetName(QStringLiteral("Story %1").arg(i).toStdU16String().c_str());
        // Each clip goes in at position i, just behind the one before, so the storyboard keeps the
        // order of the loop.
        project->InsertStoryboardClip(clip, i, 0);
    }
    auto other = std::make_shared<CTitleClip>();
    other->SetName(u"B0");
    project->InsertStoryboardClip(other, 0, 1);
    project->SetStoryboardName(u"Other", 1);
    project->SetCurrentStoryboard(0);

    // Declared before the window so that it is destroyed after it: the views in the splitter are
    // given a pointer to this host.
    Host host;
    QSplitter window(Qt::Vertical);
    window.setWindowTitle(QStringLiteral("Presenter Demo"));
    // Both views are children of the splitter, which deletes them, so nothing here frees them.
    auto* bin = new CClipBinView(&window);
    bin->SetHost(&host);
    auto* container = new CStoryboardContainerView(&window);
    // Set before the container gets its host and its initial update, so that a view asking for its
    // index during either one is already looked up in the container.
    host.container = container;
    container->SetHost(&host);
    window.addWidget(bin);
    window.addWidget(container);
    window.setSizes({380, 220});
    window.resize(1000, 600);
    window.move(0, 0);
    bin->OnInitialUpdate();
    // The points printed below come from the list's icon view, so the bin is switched to
    // thumbnails first.
    bin->OnCommand(CClipBinView::ID_VIEW_THUMBNAILS);
    container->OnInitialUpdate();
    window.show();

    // Positions are read from the running event loop, well after show(), because the layout has no
    // final geometry before that. The locals captured by reference stay alive, as main does not
    // leave app.exec() until the demo quits.
    QTimer::singleShot(1500, [&] {
        QListView* icons = bin->GetList()->IconView();
        for (int row : {0, 1})
            PrintPoint(QStringLiteral("bin%1").arg(row), icons->viewport(),
                       icons->visualRect(bin->GetList()->Model()->index(row, 0)).center(), &window);
        CStoryboardView* strip = container->GetView(0);
        PrintPoint(QStringLiteral("slot1"), strip->viewport(), strip->GetClipRect(1).center(), &window);
        PrintPoint(QStringLiteral("tab1"), container->GetTabWnd(), container->GetTabWnd()->tabRect(1).center(),
                   &window);
        PrintPoint(QStringLiteral("gap0"), strip->viewport(), strip->GetGapRect(0).center(), &window);
        const QRect bar = container->GetTabWnd()->geometry();
        Print(QStringLiteral("tabbar %1 %2 %3 %4").arg(bar.x()).arg(bar.y()).arg(bar.width()).arg(bar.height()));
        // Printed last, so a reader that waits for this word has already received all the
        // positions.
        Print(QStringLiteral("ready"));
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        // The buffer is zeroed and read() gets one byte less than its size, so the text is
        // terminated even when the input fills it.
        char line[64] = {};
        // End of input and a read error count as "save" too, so the demo ends when the controlling
        // test closes the pipe or dies. Other input is ignored.
        if (read(STDIN_FILENO, line, sizeof line - 1) <= 0 || QByteArray(line).startsWith("save")) {
            const bool saved = project->SaveStoryboards(boards.GetString());
            project->SaveTitleClips(titles.GetString());
            Print(saved ? QStringLiteral("saved") : QStringLiteral("not saved"));
            app.quit();
        }
    });
    const int code = app.exec();
    // Clears the registered pointer before the local profile is destroyed.
    AfxSetAppProfile(nullptr);
    return code;
}
