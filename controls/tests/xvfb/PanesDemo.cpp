// A test program with the mode tabs and two docked panes in a real window,
// for test_panes_xvfb.cpp. It prints the window's points of interest at
// start ("tab N x y", "gripper N x y", in the window's coordinates), then a
// line whenever the page or a pane's dock bar changes ("page N", "pane N
// dock ID"). On standard input "record" keeps both panes' layout records
// and "restore" hands them back to SetBarState.
#include <controls/CustomTabCtrl.h>
#include <controls/DockablePane.h>
#include <controls/QVXGDI.h>
#include <controls/ThemeLibrary.h>
#include <shell/settings/WndPosConfig.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/View.h>

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Standard output to a pipe is buffered in blocks, so without the flush a reader waiting for a
    // line would not get it in time.
    std::fflush(stdout);
}

// A coloured page or form with its name on it (the label fills it: a view
// paints its own background).
void Label(QWidget* widget, const QString& text, const QColor& colour)
{
    // A widget holds one layout at a time, so one that is already there is reused.
    auto* layout = widget->layout() ? widget->layout() : new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, widget);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    layout->addWidget(label);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QVXCtrl::QVXGDI::FontMgr fonts;
    ThemeLibrary::Load();

    CFrameWnd frame;
    frame.Create(nullptr, u"Panes Demo", WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 600});

    QVXCtrl::QVXCustomTabCtrl tabs;
    tabs.SetImageSize(32);
    tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 500, 400}, &frame, AFX_IDW_PANE_FIRST);
    CView pages[3];
    const QString names[3] = {QStringLiteral("Analyze"), QStringLiteral("Graph"), QStringLiteral("Present")};
    const QColor colours[3] = {QColor(250, 240, 220), QColor(220, 245, 220), QColor(225, 230, 250)};
    for (int i = 0; i < 3; ++i) {
        // A page starts without WS_VISIBLE and at a token 10 by 10 size; its real place comes from
        // the tab control.
        pages[i].Create(nullptr, u"", WS_CHILD, RECT{0, 0, 10, 10}, &tabs, 0);
        Label(pages[i].GetWidget(), names[i] + QStringLiteral(" page"), colours[i]);
        tabs.InsertPage(reinterpret_cast<LPCWSTR>(names[i].utf16()), &pages[i], -1, false);
    }

    CDockableFormView details, camera;
    details.CreateDocked(0, &frame, AFX_IDW_DOCKBAR_LEFT);
    camera.CreateDocked(0, &frame, AFX_IDW_DOCKBAR_LEFT);
    Label(details.GetWidget(), QStringLiteral("Details"), QColor(255, 255, 200));
    Label(camera.GetWidget(), QStringLiteral("Camera"), QColor(200, 230, 255));
    CDockablePane* panes[2] = {details.GetPane(), camera.GetPane()};
    // m_szVert is the size in a left or right dock bar. It is set before RecalcLayout so that the
    // first layout already uses it.
    panes[0]->m_szVert = SIZE{180, 260};
    panes[1]->m_szVert = SIZE{180, 200};
    frame.RecalcLayout();
    tabs.SelectPage(0);
    frame.ShowWindow(SW_SHOW);

    QWidget* window = frame.GetWidget()->window();
    // The points once the first layout has run.
    QTimer::singleShot(300, window, [&] {
        // Laid out once more before measuring, because the printed points are where the reader
        // will click and drag.
        frame.RecalcLayout();
        for (int i = 0; i < 3; ++i) {
            // The tab's centre is mapped to the top-level window, so the reader has to add only
            // the window's position on the screen.
            const QPoint c = tabs.GetWidget()->mapTo(window, tabs.GetTabRect(i).qt().center());
            Say(QStringLiteral("tab %1 %2 %3").arg(i).arg(c.x()).arg(c.y()));
        }
        for (int i = 0; i < 2; ++i) {
            QWidget* w = panes[i]->GetWidget();
            // Half the pane's width across and 6 pixels down, which lies on the gripper along the
            // pane's top edge.
            const QPoint g = w->mapTo(window, QPoint(w->width() / 2, 6));
            Say(QStringLiteral("gripper %1 %2 %3").arg(i).arg(g.x()).arg(g.y()));
        }
        // Said last, so a reader that has seen it knows that the three tab and two gripper lines
        // are already out.
        Say(QStringLiteral("ready"));
    });

    // Changes as lines.
    int page = tabs.GetCurrentTab();
    // The starting values are taken here, so the watch reports changes only and never the initial
    // state.
    UINT docks[2] = {panes[0]->GetDockBarID(), panes[1]->GetDockBarID()};
    // Page and dock bars are polled every 50 ms. A change that is undone between two ticks gives
    // no line, and one that lasts gives exactly one, since the remembered value is updated with
    // it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (tabs.GetCurrentTab() != page) {
            page = tabs.GetCurrentTab();
            Say(QStringLiteral("page %1").arg(page));
        }
        for (int i = 0; i < 2; ++i)
            if (panes[i]->GetDockBarID() != docks[i]) {
                docks[i] = panes[i]->GetDockBarID();
                // The ID is written in hexadecimal without a prefix: AFX_IDW_DOCKBAR_LEFT comes
                // out as e81c and the floating bar as e81f.
                Say(QStringLiteral("pane %1 dock %2").arg(i).arg(docks[i], 0, 16));
            }
    });
    watch.start(50);

    // "record" has to fill these before "restore" reads them. They live in main, so they outlast
    // every call of the handler below.
    CWndPosConfig_Pane records[2];
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero is the end of the input and a negative count an error. A closed input stays
        // readable, so the notifier is switched off or it would fire without end; the window
        // itself stays open.
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        // One read can end in the middle of a command or hold several, so the bytes are collected
        // and only whole lines are taken. "rec" followed by "ord\nrestore\n" gives "record" and
        // then "restore".
        pending.append(buffer, static_cast<size_t>(n));
        // The step erases the finished command together with its newline, using the position found
        // by the condition. Text after the last newline stays for the next read.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string command = pending.substr(0, end);
            if (command == "record") {
                for (int i = 0; i < 2; ++i)
                    CWndPosConfig::GetPaneState(panes[i], records[i]);
                Say(QStringLiteral("recorded %1 %2").arg(records[0].idDockBar, 0, 16).arg(records[1].idDockBar, 0, 16));
            } else if (command == "restore") {
                for (int i = 0; i < 2; ++i) {
                    const CWndPosConfig_Pane& r = records[i];
                    panes[i]->SetBarState(r.idDockBar, r.MRUDockID, r.MRUDockPos, r.MRUFloatStyle,
                                          POINT{r.posFloatX, r.posFloatY}, SIZE{r.sizeFloatCX, r.sizeFloatCY},
                                          SIZE{r.sizeHorzCX, r.sizeHorzCY}, SIZE{r.sizeVertCX, r.sizeVertCY});
                }
                // This goes out before the "pane N dock ID" lines that the restore causes, since
                // those wait for the next tick of the watch on the same event loop.
                Say(QStringLiteral("restored"));
            } else if (command == "quit") {
                app.quit();
            }
        }
    });

    const int result = app.exec();
    ThemeLibrary::Free();
    return result;
}
