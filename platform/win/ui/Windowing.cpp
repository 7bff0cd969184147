/*
 * Answers Windows-style calls for colours, sizes, key states and the beep from Qt and from fixed
 * tables. A colour index is looked up in one table that leads to a palette role or a constant. Key
 * state lives in an array of flags: an event filter on the application translates Qt keys with
 * VirtualKeyFromQt and writes the flags, and GetAsyncKeyState reads them. The filter is installed
 * at the first such read or by EnsureKeyTracking, so keys pressed before that are not known. The
 * beep goes to a replaceable handler, else to QApplication.
 */
#include <platform/win/ui/Windowing.h>
#include <platform/win/ui/Windowing_p.h>

#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>

#include <atomic>
#include <mutex>

QColor ColorFromRef(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF RefFromColor(const QColor& colour)
{
    // The alpha of the colour is dropped, so a half-transparent red comes back from ColorFromRef
    // as an opaque one.
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

namespace {

// One row of the colour table: a palette group and role read at each call, or a constant. The
// group matters for COLOR_GRAYTEXT, which takes the Disabled text colour while the other rows use
// Active.
struct SysColorRole {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    COLORREF fixed; // used when the role is NoRole
};

// Indexes without a palette role keep the values of the classic scheme.
const SysColorRole kSysColors[] = {
    {COLOR_SCROLLBAR, QPalette::Active, QPalette::Button, 0},
    {COLOR_BACKGROUND, QPalette::Active, QPalette::NoRole, RGB(58, 110, 165)},
    {COLOR_ACTIVECAPTION, QPalette::Active, QPalette::NoRole, RGB(10, 36, 106)},
    {COLOR_INACTIVECAPTION, QPalette::Active, QPalette::NoRole, RGB(128, 128, 128)},
    {COLOR_MENU, QPalette::Active, QPalette::Window, 0},
    {COLOR_WINDOW, QPalette::Active, QPalette::Base, 0},
    {COLOR_WINDOWFRAME, QPalette::Active, QPalette::Shadow, 0},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText, 0},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text, 0},
    {COLOR_CAPTIONTEXT, QPalette::Active, QPalette::NoRole, RGB(255, 255, 255)},
    {COLOR_ACTIVEBORDER, QPalette::Active, QPalette::Button, 0},
    {COLOR_INACTIVEBORDER, QPalette::Active, QPalette::Button, 0},
    {COLOR_APPWORKSPACE, QPalette::Active, QPalette::NoRole, RGB(128, 128, 128)},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight, 0},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText, 0},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button, 0},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark, 0},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text, 0},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText, 0},
    {COLOR_INACTIVECAPTIONTEXT, QPalette::Active, QPalette::NoRole, RGB(212, 208, 200)},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light, 0},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow, 0},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight, 0},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText, 0},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase, 0},
    {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link, 0},
    {COLOR_GRADIENTACTIVECAPTION, QPalette::Active, QPalette::NoRole, RGB(166, 202, 240)},
    {COLOR_GRADIENTINACTIVECAPTION, QPalette::Active, QPalette::NoRole, RGB(192, 192, 192)},
};

// A linear search, so the rows may stand in any order. Index 25 has no row, between COLOR_INFOBK
// (24) and COLOR_HOTLIGHT (26), and gives null.
const SysColorRole* FindSysColor(int index)
{
    for (const SysColorRole& entry : kSysColors)
        if (entry.index == index)
            return &entry;
    return nullptr;
}

} // namespace

// Tells an unknown index from a known colour that happens to be black, since GetSysColor returns 0
// for both.
bool IsSysColorIndex(int index)
{
    return FindSysColor(index) != nullptr;
}

COLORREF GetSysColor(int index)
{
    const SysColorRole* entry = FindSysColor(index);
    if (!entry)
        return 0;
    // COLOR_ACTIVECAPTION ends here with RGB(10, 36, 106) whatever the palette; COLOR_WINDOW goes
    // on to the palette's Base colour.
    if (entry->role == QPalette::NoRole)
        return entry->fixed;
    return RefFromColor(QGuiApplication::palette().color(entry->group, entry->role));
}

// The sizes are fixed pixel counts that do not follow the style or the screen's scaling; only the
// four virtual-screen indexes ask Qt. An unknown index gives 0.
int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
        return 22;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYMENU:
        return 20;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMINTRACK:
        return 39;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // The origin can be negative: a 1920-pixel-wide screen directly left of an equal primary
        // one gives x -1920 and width 3840. Without a screen the null QRect makes all four values
        // 0.
        const QRect desk = screen ? screen->virtualGeometry() : QRect();
        return index == SM_XVIRTUALSCREEN    ? desk.x()
               : index == SM_YVIRTUALSCREEN  ? desk.y()
               : index == SM_CXVIRTUALSCREEN ? desk.width()
                                             : desk.height();
    }
    default:
        return 0;
    }
}

// ---- keyboard ----

int VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers)
{
    // Digits, letters and function keys run in the same order in both numberings, so an offset is
    // enough: the 7 of the digit row gives 0x37, the 7 of the keypad 0x60 + 7 = 0x67, and F5 gives
    // 0x70 + 4 = 0x74.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier) ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    // Qt has one code for the plus of the main block and of the keypad, and likewise for minus;
    // only this modifier tells them apart.
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (modifiers & Qt::ShiftModifier) {
        // With Shift the window system names the digit row's symbols (US
        // layout); the virtual key stays the digit, so Ctrl+Shift+1 is one.
        static constexpr int kShiftedDigits[] = {
            Qt::Key_ParenRight, Qt::Key_Exclam,      Qt::Key_At,        Qt::Key_NumberSign, Qt::Key_Dollar,
            Qt::Key_Percent,    Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,   Qt::Key_ParenLeft};
        // The position in the table is the digit: Shift+1 arrives as Key_Exclam, found at index 1,
        // and gives '1'. Keypad keys are left out, so a keypad asterisk does not turn into '8'.
        for (int digit = 0; digit < 10; ++digit)
            if (!keypad && key == kShiftedDigits[digit])
                return '0' + digit;
    }
    switch (key) {
    case Qt::Key_Plus:
        return keypad ? VK_ADD : VK_OEM_PLUS;
    // Plus and equals sit on one key of the US layout, as do minus and underscore, so both names
    // of a key give the same code.
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt names Shift+Tab Key_Backtab; the virtual key stays VK_TAB, and the Shift must be read
    // from the modifiers.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_F2:
        return VK_F2;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

namespace {

// Indexed by virtual key; static storage starts every key as up. The entries are atomic, so other
// threads may read them while the filter writes.
std::atomic<bool> g_keyDown[256];

// Records keys and mouse buttons from the events passing through the application, without
// consuming them.
class KeyTracker : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            const int vk = VirtualKeyFromQt(key->key(), key->modifiers());
            // The range check keeps the index inside the array and drops keys without a virtual
            // key. Auto-repeat can arrive as release and press pairs, which would make a held key
            // look up for a moment.
            if (vk > 0 && vk < 256 && !key->isAutoRepeat())
                g_keyDown[vk] = event->type() == QEvent::KeyPress;
            // Taken from the modifiers on each key event, so the state recovers when the release
            // of Shift or Control went to another application.
            g_keyDown[VK_SHIFT] = key->modifiers() & Qt::ShiftModifier;
            g_keyDown[VK_CONTROL] = key->modifiers() & Qt::ControlModifier;
            // For Alt itself the press or release stored above stands; with another key the
            // modifier decides.
            if (vk != VK_MENU)
                g_keyDown[VK_MENU] = key->modifiers() & Qt::AltModifier;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt's buttons() is the set held after the event, so on a release the released button
            // is already missing from it.
            g_keyDown[VK_LBUTTON] = mouse->buttons() & Qt::LeftButton;
            g_keyDown[VK_RBUTTON] = mouse->buttons() & Qt::RightButton;
            g_keyDown[VK_SHIFT] = mouse->modifiers() & Qt::ShiftModifier;
            g_keyDown[VK_CONTROL] = mouse->modifiers() & Qt::ControlModifier;
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

std::mutex g_beepLock;
std::function<void(UINT)> g_beep;

} // namespace

namespace tavex::win {

void EnsureKeyTracking()
{
    static KeyTracker* tracker = nullptr;
    // Without an application object nothing is created, and a later call tries again.
    if (tracker || !QCoreApplication::instance())
        return;
    tracker = new KeyTracker;
    // The application owns the filter. Qt wants both objects in one thread, so the first call that
    // finds an application must come from the application's thread.
    tracker->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

void SetKeyDownForTests(int virtualKey, bool down)
{
    // Writes the flags the filter also writes, so a real event can undo it: the next key event
    // sets Shift and Control again from its modifiers.
    if (virtualKey > 0 && virtualKey < 256)
        g_keyDown[virtualKey] = down;
}

void SetMessageBeepHandler(std::function<void(UINT)> handler)
{
    std::lock_guard<std::mutex> lock(g_beepLock);
    g_beep = std::move(handler);
}

} // namespace tavex::win

SHORT GetAsyncKeyState(int virtualKey)
{
    tavex::win::EnsureKeyTracking();
    if (virtualKey <= 0 || virtualKey >= 256)
        return 0;
    // As a SHORT this is -32768, so a test for a negative value works as well as a test of bit 15.
    // The low bit is never set.
    return g_keyDown[virtualKey] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int virtualKey)
{
    // No separate state per message is kept, so both functions give the same answer at the same
    // moment.
    return GetAsyncKeyState(virtualKey);
}

BOOL MessageBeep(UINT type)
{
    // The lock is held while the handler runs, so a handler must not call MessageBeep or
    // SetMessageBeepHandler itself: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_beepLock);
    if (g_beep)
        g_beep(type);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return TRUE;
}
