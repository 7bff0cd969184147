/*
 * Shows notices on one shared balloon and formats durations. SetAppBalloonHelp must supply the
 * balloon before a notice can appear; ShowBalloonTipLimited first checks and raises a count in the
 * profile, then goes through ShowBalloonTip.
 */
#include <controls/AppNotices.h>
#include <controls/BalloonHelp.h>
#include <resources/manager/frame_ids.h>
#include <resources/manager/shell_ids.h>
#include <platform/win/AppProfile.h>
#include <platform/win/StringTable.h>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {
// QPointer turns null when the main window is destroyed, but the balloon pointer does not, so it
// must be reset before the balloon dies.
QPointer<QWidget> g_mainWindow;
QVXCtrl::CQVXBalloonHelp* g_balloon = nullptr;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
} // namespace

void SetAppBalloonHelp(QWidget* mainWindow, QVXCtrl::CQVXBalloonHelp* balloon)
{
    g_mainWindow = mainWindow;
    g_balloon = balloon;
}

// ---------------------------------------------------------------- balloons

int ShowBalloonTip(QWidget* target, POINT point, UINT textId, int icon, int timeoutMs, int closeValue)
{
    if (!g_balloon)
        return 1;
    QWidget* main = g_mainWindow;
    if (target && target == main && !main->isVisible())
        return 1;
    // Create refuses while a balloon window exists, so the old one has to go first.
    QVXCtrl::CQVXBalloonHelp& balloon = *g_balloon;
    // One balloon at a time: its window is made anew for each notice.
    balloon.DestroyWindow();
    const RECT noTarget{0, 0, 0, 0};
    if (target) {
        balloon.Create(target, noTarget, FALSE, FALSE);
    } else {
        // A free-standing balloon shows activated.
        balloon.SetActivateOnShow(TRUE);
        balloon.Create(noTarget, FALSE, FALSE);
    }
    // The closing value is the stem's direction.
    balloon.SetDirection(static_cast<DWORD>(closeValue));
    balloon.SetDelayTime(2, static_cast<UINT>(std::max(0, timeoutMs)));
    balloon.ShowBalloon(point, LoadText(IDS_PROGRAM_TITLE), LoadText(textId), icon);
    return 1;
}

// With limit 3, stored counts 0, 1 and 2 let the notice through and become 1, 2 and 3; the next
// call stops here.
int ShowBalloonTipLimited(QWidget* target, POINT point, UINT textId, int icon, int timeoutMs, int closeValue, int limit)
{
    CWinAppProfile* profile = AfxGetAppProfile();
    CString entry;
    entry.Format(u"Message #%d", static_cast<int>(textId));
    const int shown = static_cast<int>(profile->GetProfileInt(kBalloonTipsSection, entry, 0));
    if (shown >= limit)
        return 1;
    profile->WriteProfileInt(kBalloonTipsSection, entry, shown + 1);
    return ShowBalloonTip(target, point, textId, icon, timeoutMs, closeValue);
}

// Hundredths are cut, not rounded: 3723456 ms gives 1, 2, 3 and 45.
void FormatMillisecondsText(DWORD ms, CString& text)
{
    const unsigned hours = ms / 3600000u;
    const unsigned minutes = ms / 60000u % 60u;
    const unsigned seconds = ms / 1000u % 60u;
    const unsigned hundredths = ms % 1000u / 10u;
    text.Format(IDS_TIME_FORMAT, hours, minutes, seconds, hundredths);
}

void FormatReferenceTime(LONGLONG time, CString& text)
{
    // Reference time counts units of 100 ns, 10000 to the millisecond. The DWORD holds about 49.7
    // days of milliseconds.
    FormatMillisecondsText(static_cast<DWORD>(time / 10000), text);
}
