// TavexPlay's frame and view offscreen: fitting the frame to the video, the
// decorations the options leave, the slider, the status panes, full screen,
// drops, the Open dialog's checks, the Delete option and start-up. Each
// state is saved under screenshots/player/.

#include <standaloneplayer/CAboutDlg.h>
#include <standaloneplayer/CPlayerApp.h>
#include <standaloneplayer/CPlayerView.h>

#include "PlayerFixtures.h"

#include <controls/HyperLink.h>
#include <controls/VolumeControlDlg.h>
#include <resources/player/player_ids.h>
#include <tools/avigen/AviGen.h>
#include <utility/FileDialogs.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

using namespace playertest;
using namespace tavex::avigen;

namespace {

// Handles events in slices of up to 5 ms until the time is over. The test comes at the end of the
// loop, so events are handled at least once even for 0 ms.
void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    while (t.elapsed() < ms);
}

// Renders the widget into a pixmap with grab, so nothing on top of it gets into the picture. The
// folder is made first because save does not create missing folders. The result of save is not
// checked: a picture that cannot be written does not fail the test.
void Shot(QWidget* widget, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + "/screenshots/player";
    QDir().mkpath(dir);
    widget->grab().save(dir + "/" + name + ".png");
}

// Writes a 24-bit clip into the test home and returns its full path. At 15 frames a second, 60
// frames last 4000 ms and 45 last 3000 ms, which the slider and seek tests count on. A second call
// with the same name replaces the first file.
QString Movie(const QString& name, int width, int height, int frames = 4, bool sound = false)
{
    std::vector<Stream> streams{QvxcVideo(width, height, 24, PatternImages(width, height, 24, frames))};
    if (sound)
        streams.push_back(PcmSound(8000, 1, frames * 1000 / 15, 800));
    WriteAvi(PathIn(name), streams);
    return PathIn(name);
}

// A shown frame with its own settings, built the way start-up words would set it up. Members are
// destroyed in reverse order, so the frame goes before the config it was built from.
struct Player {
    CPlayerConfig config;
    std::unique_ptr<CMainFrame> frame;
    explicit Player(const QStringList& words = {})
    {
        // The words have to be parsed before the frame is made from the config; a test that needs
        // other options therefore builds another Player.
        config.ParsePlayerCommandLine(words);
        frame = std::make_unique<CMainFrame>(config);
        frame->View().OnInitialUpdate();
        frame->Window()->show();
        // Lets the show and layout events run, so that visibility and geometry can be read as soon
        // as the constructor returns.
        Pump(10);
    }
};

} // namespace

TEST(CPlayerView, TheFrameFitsTheVideo)
{
    const RECT work{0, 0, 1024, 768};
    // Each row gives the video's size and the frame expected for it. The sums use 100 and 90 for
    // what the frame needs beside and above the video. For "tall", 900 + 90 passes the work area's
    // 768, so the frame takes the full height from 0, and its width is 300 + 100 plus 17 for the
    // scroll bar that is now needed.
    struct Case {
        const char* name;
        SIZE video;
        RECT rect;
        bool sizing;
    } cases[] = {
        // 320 x 240 fits: no sizing border, the border correction taken off.
        {"320x240", {320, 240}, {100, 50, 100 + 320 + 100 - 2, 50 + 240 + 90 - 2}, false},
        // As wide as the work area, with the scroll bar's height added.
        {"2000x300", {2000, 300}, {0, 50, 1024, 50 + 300 + 90 + 17}, true},
        // 100 x 80 still gives 400 x 320 before the border correction.
        {"100x80", {160, 120}, {100, 50, 100 + 400 - 2, 50 + 320 - 2}, false},
        {"tall", {300, 900}, {100, 0, 100 + 400 + 17, 768}, true},
        {"huge", {3000, 3000}, {0, 0, 1024, 768}, true},
    };
    for (const auto& c : cases) {
        // The present frame is 400 x 320 at (100, 50). A fitting result keeps that corner; an axis
        // that does not fit moves to 0 and ends at the work area's edge. For the 160 x 120 video,
        // 160 + 100 = 260 and 120 + 90 = 210 are both below 400 x 320, so the size does not shrink
        // further.
        const auto fit = CPlayerView::FitFrame({work, RECT{100, 50, 500, 370}, 100, 90, c.video, 17, 17, 4, 3});
        EXPECT_EQ(fit.sizingBorder, c.sizing) << c.name;
        EXPECT_EQ(fit.rect.left, c.rect.left) << c.name;
        EXPECT_EQ(fit.rect.top, c.rect.top) << c.name;
        EXPECT_EQ(fit.rect.right, c.rect.right) << c.name;
        EXPECT_EQ(fit.rect.bottom, c.rect.bottom) << c.name;
    }
}

// The toolbar's Exit is expected only when both the title bar and the menu are gone. With just one
// of them hidden it must stay hidden as well.
TEST(CMainFrame, ExitShowsOnlyWithoutTitleAndMenu)
{
    struct Case {
        QStringList words;
        bool exit;
        const char* shot;
    } cases[] = {
        {{"/T", "/M"}, true, "frame-no-title-no-menu"},
        {{"/T"}, false, "frame-no-title"},
        {{"/M"}, false, "frame-no-menu"},
        {{}, false, "frame-empty"},
    };
    for (const auto& c : cases) {
        Player p(c.words);
        // widgetForAction gives null for an action that is not in the toolbar, so the assert also
        // shows that the button is there while hidden. isVisible is true only when the parents are
        // shown too, which Player has seen to.
        QWidget* exit = p.frame->ToolBar()->widgetForAction(p.frame->ToolBarExit());
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->isVisible(), c.exit) << c.shot;
        // Its place is the toolbar's right end.
        if (c.exit)
            EXPECT_GT(exit->x(), p.frame->Slider()->x());
        Shot(p.frame->Window(), c.shot);
    }
}

// Covers two things of the toolbar's slider: it alone takes up extra width, and a click in its
// channel goes straight to that place instead of moving by a page.
TEST(CMainFrame, ResizingStretchesOnlyTheSliderAndAChannelClickJumps)
{
    Player p;
    // Sets a known starting width. Growing from 500 to 700 must then add exactly 200 to the slider
    // and leave the Play button's rectangle as it was.
    p.frame->Window()->resize(500, 320);
    Pump(20);
    QToolBar* bar = p.frame->ToolBar();
    const QRect play = bar->widgetForAction(p.frame->Action(ID_PLAYER_PLAY))->geometry();
    const int slider = p.frame->Slider()->width();
    p.frame->Window()->resize(700, 320);
    Pump(20);
    EXPECT_EQ(bar->widgetForAction(p.frame->Action(ID_PLAYER_PLAY))->geometry(), play);
    EXPECT_EQ(p.frame->Slider()->width(), slider + 200);
    Shot(p.frame->Window(), "frame-wide");

    ASSERT_TRUE(p.frame->View().OpenMovie(CString(Movie("clip.avi", 64, 48, 60))));
    CVideoSliderCtrl* s = p.frame->Slider();
    // The slider's range is in milliseconds: 60 frames at 15 a second make 4000.
    EXPECT_EQ(s->maximum(), 4000);
    // Three quarters along the channel is about 3000 of 4000. The limits of 2500 and 3500 leave
    // room for the handle's width and the style's margins, yet still rule out a page step from 0.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() * 3 / 4, s->height() / 2));
    EXPECT_GT(s->value(), 2500);
    EXPECT_LT(s->value(), 3500);
    // The click must not move the keyboard focus to the slider.
    EXPECT_FALSE(s->hasFocus());
    p.frame->View().Movie().Close(false);
}

TEST(CMainFrame, StatusPanesShowStateAndTime)
{
    Player p;
    struct Case {
        int status;
        const char* text;
    } cases[] = {{0, ""}, {1, "Opening..."}, {2, "Stopped"}, {3, "Paused"}, {4, "Playing"}, {5, "Seeking"}};
    // SetStatus is called directly, so the texts are checked without a movie. State 0 clears the
    // pane instead of leaving the text before it.
    for (const auto& c : cases) {
        p.frame->SetStatus(c.status);
        EXPECT_EQ(p.frame->StateText(), QString::fromUtf8(c.text));
    }
    // A length of -1 stands for no movie and leaves the time pane empty.
    p.frame->SetLength(-1);
    EXPECT_EQ(p.frame->TimeText(), QString());
    // 3723000 ms are 3723 s, shown as 62:03 because minutes run on past 59 without an hours part.
    // 61999 ms become 01:01: the fraction of a second is cut off, not rounded up to 01:02.
    p.frame->SetLength(3723000);
    p.frame->SetPosition(61999);
    EXPECT_EQ(p.frame->TimeText(), "01:01/62:03");
}

TEST(CPlayerView, SoundOnlyShowsTheBackgroundPictureAndEnablingFollowsTheState)
{
    WriteAvi(PathIn("sound.avi"), {PcmSound(8000, 1, 2000, 800)});
    // Opened, not played: the enabling of a stopped movie comes first.
    Player p({QStringLiteral("/open")});
    CPlayerView& view = p.frame->View();
    ASSERT_TRUE(view.OpenMovie(CString(PathIn("sound.avi"))));
    Pump(20);
    const QImage shown = view.Widget()->grab().toImage();
    const QImage picture = CPlayerView::BackgroundPicture();
    // The picture is centred in the view, so half the difference of the sizes gives its top left
    // corner. The pixel 10 in from there must match the picture's own pixel at (10, 10).
    const int x = (shown.width() - picture.width()) / 2, y = (shown.height() - picture.height()) / 2;
    EXPECT_EQ(shown.pixelColor(x + 10, y + 10), picture.pixelColor(10, 10));
    Shot(p.frame->Window(), "view-sound-only");
    // The expected enabling of each command, first for a stopped movie and then for a playing one.
    // Seeks and single steps are off during play, while Play/Pause, Repeat and Close stay on in
    // both states.
    struct Row {
        UINT id;
        bool whenOpened, whenPlaying;
    } table[] = {
        {ID_PLAYER_PLAY, true, false},   {ID_PLAYER_PAUSE, false, true},     {ID_PLAYER_PLAYPAUSE, true, true},
        {ID_PLAYER_STOP, false, true},   {ID_PLAYER_BEGINNING, true, false}, {ID_PLAYER_END, true, false},
        {ID_PLAYER_REWIND, true, false}, {ID_PLAYER_FORWARD, true, false},   {ID_PLAYER_FRAME_BACK, true, false},
        {ID_PLAYER_REPEAT, true, true},  {ID_FILE_CLOSE, true, true},
    };
    // Has to run before the Play/Pause command below, since the column describes a movie that has
    // not started.
    for (const auto& r : table)
        EXPECT_EQ(view.IsEnabled(r.id), r.whenOpened) << r.id;
    view.OnCommand(ID_PLAYER_PLAYPAUSE);
    // Playing starts on the sound's thread; a busy machine takes longer.
    for (int i = 0; i < 250 && p.frame->Status() != 4; ++i)
        Pump(20);
    // The wait above gives up after 250 rounds of 20 ms, about 5 s. If playing has not begun by
    // then, these checks and the status check below fail rather than hang.
    for (const auto& r : table)
        EXPECT_EQ(view.IsEnabled(r.id), r.whenPlaying) << r.id;
    EXPECT_EQ(p.frame->Status(), 4);
    // Status is read straight after the command with no events handled in between, so Stop has to
    // report 2 before it returns.
    view.OnCommand(ID_PLAYER_STOP);
    EXPECT_EQ(p.frame->Status(), 2);
    // Closing turns off even the commands that were on in both states, and the title loses the
    // file name.
    view.OnCommand(ID_FILE_CLOSE);
    for (UINT id : {ID_PLAYER_PLAY, ID_PLAYER_PLAYPAUSE, ID_FILE_CLOSE})
        EXPECT_FALSE(view.IsEnabled(id));
    EXPECT_EQ(p.frame->Window()->windowTitle(), "Tavex Player");
}

// Goes into full screen and back, once from a normal window and once from a maximised one. The /A
// option puts the frame on top, and that flag has to survive the round trip too.
TEST(CMainFrame, FullScreenTwiceRestoresPlacement)
{
    for (bool maximized : {false, true}) {
        Player p({"/A"});
        p.frame->Window()->setGeometry(120, 80, 500, 360);
        if (maximized)
            p.frame->Window()->showMaximized();
        Pump(20);
        // normalGeometry gives the size the window has when it is neither maximised nor full
        // screen, so it can be read the same way in both rounds.
        const QRect before = p.frame->Window()->normalGeometry();
        p.frame->Run(ID_PLAYER_FULLSCREEN);
        Pump(20);
        EXPECT_TRUE(p.frame->IsFullScreen());
        // Always on Top is disabled for as long as full screen lasts.
        EXPECT_FALSE(p.frame->Action(ID_PLAYER_ALWAYS_ON_TOP)->isEnabled());
        Shot(p.frame->Window(), maximized ? "fullscreen-from-maximised" : "fullscreen");
        // The same command leads in and out; which way it goes depends on the frame's present
        // state.
        p.frame->Run(ID_PLAYER_FULLSCREEN);
        Pump(20);
        EXPECT_FALSE(p.frame->IsFullScreen());
        EXPECT_EQ(p.frame->Window()->isMaximized(), maximized);
        EXPECT_TRUE(p.frame->Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Only the normal round compares sizes. After the maximised round the check above is
        // enough: the window must be maximised again.
        if (!maximized)
            EXPECT_EQ(p.frame->Window()->geometry().size(), before.size());
    }
}

TEST(CMainFrame, DropsTakeAviFilesOnly)
{
    Player p;
    // The upper-case extension shows that the check for .avi ignores case.
    const QString clip = Movie("clip.AVI", 32, 16);
    QFile other(PathIn("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // Builds the data of a drop from local paths. The deny format carries no bytes: its mere
    // presence makes the frame refuse a drop that would otherwise be accepted. The data has no
    // parent, so the returned pointer owns it.
    auto data = [](const QStringList& paths, bool deny) {
        auto* d = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        d->setUrls(urls);
        if (deny)
            d->setData(QString::fromLatin1(CMainFrame::kDenyFormat), QByteArray());
        return std::unique_ptr<QMimeData>(d);
    };
    EXPECT_FALSE(p.frame->AcceptsDrop(data({PathIn("notes.txt")}, false).get()));
    EXPECT_FALSE(p.frame->AcceptsDrop(data({clip}, true).get()));
    // One AVI file among others is enough. The text file comes first in the list and is passed
    // over, and the clip after it is the one opened.
    auto good = data({PathIn("notes.txt"), clip}, false);
    ASSERT_TRUE(p.frame->Drop(good.get()));
    // The open path is read only after events have been handled, so a drop that opens its file a
    // little later passes as well.
    Pump(30);
    EXPECT_EQ(p.frame->View().OpenPath().toQString(), clip);
    p.frame->View().CloseMovie();
}

TEST(CLongFileDialog, PathLengthAndExtensionChecks)
{
    QDir().mkpath(PathIn("d"));
    // Pads the name with the letter a until the whole path has the given length. For 260 and
    // ".avi" the padding is 260 less the folder's length less 4. The length must be larger than
    // folder and ending together.
    auto pathOf = [](int length, const QString& end) {
        const QString base = PathIn("d/");
        return base + QString(length - base.size() - end.size(), 'a') + end;
    };
    // A limit of 260 is inclusive: 260 characters pass and 261 do not. A limit of 0 turns the
    // length check off, so the path of 300 gets as far as the extension check and fails there.
    // That row is also the one whose message carries the note on long file names.
    struct Case {
        int limit;
        QString path;
        bool accepted;
        const char* message;
        bool note;
    } cases[] = {
        {260, pathOf(260, ".avi"), true, nullptr, false},
        {260, pathOf(260, ".AVI"), true, nullptr, false},
        {260, pathOf(261, ".avi"), false, "cannot be opened because the path is too long", false},
        {260, pathOf(80, ".avi.txt"), false, "does not end with a valid extension", false},
        {0, pathOf(300, ".txt"), false, "The extension must be one of the following: .avi", true},
    };
    for (const auto& c : cases) {
        bool first = true;
        // Takes the place of the system's dialog. After a refused path the dialog asks again, so
        // the second call has to cancel; giving the same path again would only be refused again.
        tavex::SetFileDialogChooser([&](const tavex::FileDialogRequest&) -> std::optional<QStringList> {
            if (!first)
                return std::nullopt; // cancel the second time
            first = false;
            return QStringList{c.path};
        });
        RecordedBoxes boxes;
        CLongFileDialog dialog(TRUE, u"avi", nullptr, OFN_HIDEREADONLY, u"AVI Files (*.avi)|*.avi||", nullptr, c.limit,
                               u".avi");
        const INT_PTR result = dialog.DoModal();
        // The chooser holds references to this round's variables, so it is taken out before they
        // go out of scope.
        tavex::SetFileDialogChooser({});
        EXPECT_EQ(result == IDOK, c.accepted) << c.path.size();
        if (c.message) {
            // Exactly one box is expected, and the assert also guards the index in the lines
            // below.
            ASSERT_EQ(boxes.texts.size(), 1) << c.path.size();
            EXPECT_TRUE(boxes.texts[0].contains(QString::fromUtf8(c.message))) << boxes.texts[0].toStdString();
            EXPECT_EQ(boxes.texts[0].contains("NOTE: When using long file names"), c.note);
        }
    }
}

// With /Delete, the first file opened is removed when it is closed or when another one is opened
// in its place. The second file must stay, whether it opens or not.
TEST(CPlayerView, TheDeleteOptionRemovesTheFirstFileOnly)
{
    {
        Player p({"/Delete"});
        const QString first = Movie("first.avi", 32, 16);
        ASSERT_TRUE(p.frame->View().OpenMovie(CString(first)));
        p.frame->View().OnCommand(ID_FILE_CLOSE);
        EXPECT_FALSE(QFile::exists(first));
    }
    for (bool secondOpens : {true, false}) {
        Player p({"/Delete"});
        const QString first = Movie("first.avi", 32, 16);
        const QString second = secondOpens ? Movie("second.avi", 32, 16) : PathIn("broken.avi");
        if (!secondOpens) {
            // The local file object closes at the end of this block, so the text is on the disk
            // before the player tries to open it.
            QFile broken(second);
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("not an avi");
        }
        // Catches the message that a broken file may bring up, which would otherwise wait for an
        // answer.
        RecordedBoxes boxes;
        ASSERT_TRUE(p.frame->View().OpenMovie(CString(first)));
        p.frame->View().OpenFileFrom(CString(second));
        // The first file is already gone here even when the second one failed to open. In that
        // case the view is left with no open path.
        EXPECT_FALSE(QFile::exists(first)) << secondOpens;
        EXPECT_EQ(p.frame->View().OpenPath().IsEmpty(), !secondOpens);
        p.frame.reset(); // exit: the second is not deleted
        EXPECT_TRUE(QFile::exists(second)) << secondOpens;
    }
}

// Runs the whole start-up in four separate blocks, so each application and its window are gone
// before the next begins.
TEST(CPlayerApp, StartUpOpensTheFileOrSaysItIsMissing)
{
    {
        RecordedBoxes boxes;
        CPlayerApp app;
        // A missing file does not end the program: InitInstance still succeeds, one box tells of
        // it, and the frame comes up empty.
        ASSERT_TRUE(app.InitInstance({"/open", PathIn("missing.avi")}));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(boxes.texts[0], "File not found: " + PathIn("missing.avi"));
        EXPECT_TRUE(app.m_pMainWnd->View().OpenPath().IsEmpty());
        Shot(app.m_pMainWnd->Window(), "startup-no-file");
    }
    {
        CPlayerApp app;
        const QString clip = Movie("my clip.avi", 320, 240);
        // /BC takes the word after it as its colour. The clip's name has a space in it but is a
        // single word of the list, so it must arrive whole.
        ASSERT_TRUE(app.InitInstance({"/open", "/BC", "RGB(255,0,0)", clip}));
        EXPECT_EQ(app.m_pMainWnd->View().OpenPath().toQString(), clip);
        EXPECT_EQ(app.m_pMainWnd->Window()->windowTitle(), "my clip.avi - Tavex Player");
        Pump(30);
        Shot(app.m_pMainWnd->Window(), "startup-open-red-margins");
    }
    {
        // /R/E: the end closes the program (E wins over R).
        CPlayerApp app;
        // Both switches sit in one word and are still read separately. Three frames last 200 ms,
        // so the 4 s allowed below leave plenty of room for a slow start.
        ASSERT_TRUE(app.InitInstance({"/play", "/R/E", Movie("end.avi", 32, 16, 3)}));
        QElapsedTimer t;
        t.start();
        // The frame's close destroys its window.
        while (app.m_pMainWnd->GetWidget() && t.elapsed() < 4000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(app.m_pMainWnd->GetWidget(), nullptr);
    }
    {
        RecordedBoxes boxes;
        WriteAvi(PathIn("broken.avi"), {});
        QFile broken(PathIn("broken.avi"));
        broken.open(QIODevice::WriteOnly);
        broken.write("RIFF");
        broken.close();
        CPlayerApp app;
        // A file that exists but cannot be opened makes start-up fail, unlike the missing file
        // above, which leaves an empty frame.
        EXPECT_FALSE(app.InitInstance({PathIn("broken.avi")}));
        EXPECT_EQ(boxes.texts.size(), 1);
    }
}

// The frame works on the machine's own mixer, so a separate probe sets the levels beforehand,
// watches them change and checks that they are back once the player is gone.
TEST(CMainFrame, ClosingAfterVolumeUpRestoresTheMixer)
{
    QVXAudioMixerLines probe;
    ASSERT_TRUE(probe.Open(nullptr, 0));
    ASSERT_TRUE(probe.BindLine(1, QVXAudioMixerLines::Volume, 0, -1));
    ASSERT_TRUE(probe.BindLine(1, QVXAudioMixerLines::Mute, 0, -1));
    // Volume and mute are set before the Player is built, since these are the values the frame
    // must find at its start and put back at its end.
    ASSERT_TRUE(probe.SetControlValue(30000, 1, QVXAudioMixerLines::Volume));
    ASSERT_TRUE(probe.SetControlValue(1, 1, QVXAudioMixerLines::Mute));
    {
        Player p;
        ASSERT_TRUE(p.frame->HasMixer());
        EXPECT_TRUE(p.frame->Action(ID_PLAYER_MUTE)->isChecked());
        p.frame->Run(ID_PLAYER_VOLUME_UP);
        // Both variables start with values other than the expected ones, so a read that fills in
        // nothing cannot pass.
        DWORD value = 0, muted = 1;
        probe.GetControlValue(value, 1, QVXAudioMixerLines::Volume);
        probe.GetControlValue(muted, 1, QVXAudioMixerLines::Mute);
        // One step is 65535 / 25 + 1: the whole-number division gives 2621, so the step is 2622
        // and the volume goes from 30000 to 32622.
        EXPECT_EQ(value, 30000u + 65535 / 25 + 1);
        EXPECT_EQ(muted, 0u); // a step turns mute off
        EXPECT_FALSE(p.frame->Action(ID_PLAYER_MUTE)->isChecked());
        p.frame->Run(ID_PLAYER_VOLUME);
        ASSERT_NE(p.frame->VolumePopup(), nullptr);
        EXPECT_TRUE(p.frame->VolumePopup()->isVisible());
        Shot(p.frame->VolumePopup(), "volume-popup");
        p.frame->Run(ID_PLAYER_ESCAPE); // outside full screen: only hides the pop-up
        EXPECT_FALSE(p.frame->VolumePopup()->isVisible());
        EXPECT_FALSE(p.frame->IsFullScreen());
    }
    // Read after the block above has destroyed the frame. Mute starts at 0 here because 1 is
    // expected.
    DWORD value = 0, muted = 0;
    probe.GetControlValue(value, 1, QVXAudioMixerLines::Volume);
    probe.GetControlValue(muted, 1, QVXAudioMixerLines::Mute);
    EXPECT_EQ(value, 30000u);
    EXPECT_EQ(muted, 1u);
}

TEST(CAboutDlg, ShowsNameRightsAndTheLink)
{
    CAboutDlg about;
    about.show();
    Pump(10);
    EXPECT_EQ(about.windowTitle(), "About Tavex Player");
    ASSERT_NE(about.findChild<QWidget*>("1001"), nullptr);
    EXPECT_FALSE(about.Link()->GetURL().IsEmpty());
    Shot(&about, "about");
    // Command 57664 shows it modally; OK closes it.
    Player p;
    // The timer has to be started before the command, because Run does not return until the dialog
    // is closed. It fires inside the dialog's own event loop and accepts the dialog there.
    QTimer::singleShot(50, [] {
        if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            shown->accept();
    });
    p.frame->Run(ID_APP_ABOUT);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Works through seeks, single steps, pause and resume on one clip. /open keeps it from playing at
// once, so the first positions are exact.
TEST(CPlayerView, TransportCommandsSeekPauseAndResume)
{
    Player p({"/open"});
    CPlayerView& view = p.frame->View();
    ASSERT_TRUE(view.OpenMovie(CString(Movie("clip.avi", 32, 16, 45)))); // 3 s
    QVXScrollMovieWnd& movie = view.Movie();
    LONG t = 600;
    movie.SetPosition(t, true, false, false);
    ASSERT_TRUE(view.OnCommand(ID_PLAYER_REWIND));
    // From 600 ms a step back would go below the start and is held at 0. In the same way, Forward
    // from 2500 ms stops at the clip's length.
    EXPECT_EQ(movie.GetPosition(), 0);
    t = 2500;
    movie.SetPosition(t, true, false, false);
    ASSERT_TRUE(view.OnCommand(ID_PLAYER_FORWARD));
    EXPECT_EQ(movie.GetPosition(), movie.GetLength());
    ASSERT_TRUE(view.OnCommand(ID_PLAYER_BEGINNING));
    ASSERT_TRUE(view.OnCommand(ID_PLAYER_FRAME_FORWARD));
    // The second frame starts at 1000 / 15 = 66.7 ms, which is rounded to 67. The slider must show
    // the same number without any events being handled first.
    EXPECT_EQ(movie.GetPosition(), 67);
    EXPECT_EQ(p.frame->Slider()->value(), 67);
    ASSERT_TRUE(view.OnCommand(ID_PLAYER_FRAME_BACK));
    EXPECT_EQ(movie.GetPosition(), 0);
    // Space plays, Space pauses, Space resumes from there.
    view.OnCommand(ID_PLAYER_PLAYPAUSE);
    Pump(300);
    view.OnCommand(ID_PLAYER_PLAYPAUSE);
    Pump(30);
    EXPECT_EQ(movie.ReportedState(), QVXMovieWnd::Paused);
    EXPECT_EQ(p.frame->Status(), 3);
    const LONG paused = movie.GetPosition();
    // About 300 ms of play were asked for; half of that is enough, which leaves time for a slow
    // start.
    EXPECT_GT(paused, 150);
    EXPECT_TRUE(view.IsEnabled(ID_PLAYER_BEGINNING)); // paused: the seeks are on again
    view.OnCommand(ID_PLAYER_PLAYPAUSE);
    Pump(10);
    // Resuming goes on from the paused position: a restart from 0 would fall below it, and a jump
    // ahead would pass the 200 ms allowed.
    EXPECT_GE(movie.GetCurrentTime(), paused);
    EXPECT_LT(movie.GetCurrentTime(), paused + 200);
    view.OnCommand(ID_PLAYER_STOP);
    EXPECT_EQ(movie.GetPosition(), 0);
}

TEST(CMainFrame, TheContextMenuIsThePlayMenuWithExit)
{
    for (bool top : {false, true}) {
        Player p(top ? QStringList{"/A"} : QStringList{});
        // The caller owns the menu that CreateContextMenu returns. This copy is never shown, so it
        // is not mistaken for the pop-up looked for below.
        std::unique_ptr<QMenu> menu(p.frame->CreateContextMenu());
        QStringList names;
        for (QAction* a : menu->actions())
            names.append(a->objectName());
        EXPECT_EQ(names.contains(QString::number(ID_PLAYER_ALWAYS_ON_TOP)), top);
        EXPECT_EQ(names.last(), QString::number(ID_APP_EXIT));
        EXPECT_EQ(menu->actions().last()->text(), "E&xit");
        EXPECT_EQ(names.first(), QString::number(ID_PLAYER_PLAYPAUSE));
        // A right click in the view pops it up.
        QWidget* view = p.frame->View().Widget();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view, &click);
        Pump(10);
        bool shown = false;
        // The pop-up is found among the window's menus as a visible one whose last entry is Exit;
        // the names of the entries are their command numbers.
        for (QMenu* m : p.frame->Window()->findChildren<QMenu*>())
            shown = shown || (m->isVisible() && m->actions().last()->objectName() == QString::number(ID_APP_EXIT));
        EXPECT_TRUE(shown);
    }
}

// The /D option turns off dragging the window by its picture and the double click along with it.
// The second double click must leave a normal window either way: restored in one round, never
// maximised in the other.
TEST(CPlayerView, ADoubleClickMaximisesAndRestoresUnlessDragMoveIsOff)
{
    for (bool dragMove : {true, false}) {
        Player p(dragMove ? QStringList{} : QStringList{"/D"});
        QWidget* view = p.frame->View().Widget();
        QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(20, 20));
        Pump(10);
        EXPECT_EQ(p.frame->Window()->isMaximized(), dragMove);
        QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(20, 20));
        Pump(10);
        EXPECT_FALSE(p.frame->Window()->isMaximized());
    }
}

TEST(CMainFrame, KeysGoThroughAcceleratorTable100)
{
    Player p;
    QWidget* window = p.frame->Window();
    // Key presses are sent to the window itself, so it is made active and given the focus before
    // the first one.
    window->activateWindow();
    window->setFocus();
    QTest::keyClick(window, Qt::Key_Return, Qt::AltModifier);
    Pump(20);
    EXPECT_TRUE(p.frame->IsFullScreen());
    Shot(window, "accelerator-fullscreen");
    QTest::keyClick(window, Qt::Key_Escape);
    Pump(20);
    // Also makes sure that the plain Return below starts outside full screen, where a wrong toggle
    // would show.
    EXPECT_FALSE(p.frame->IsFullScreen());
    // Without the table's modifier nothing happens.
    QTest::keyClick(window, Qt::Key_Return);
    Pump(20);
    EXPECT_FALSE(p.frame->IsFullScreen());
}
