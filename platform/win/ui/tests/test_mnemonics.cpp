// Mnemonic characters, their keys, WM_MENUCHAR from Alt with a letter, and
// the date and time picker in the user's locale.
#include <platform/win/ui/DateTimeCtrl.h>
#include <platform/win/ui/Mnemonics.h>

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks how a caption's mnemonic is found and mapped to a key, how Alt with a letter typed in a
// child field reaches a subclassed window as WM_MENUCHAR, and how a picker keeps the SYSTEMTIME it
// is given. MenuCharWindow records the characters its window procedure sees, so the routing is set
// up before any key is sent. The tests that wrap a Qt widget detach it at their end.
TEST(Mnemonics, TheCharacterAfterTheFirstSingleAmpersand)
{
    struct Case {
        const char16_t* text;
        WCHAR expected;
    } const cases[] = {
        {u"Modify St&udy Details...", u'u'},
        {u"&Save", u'S'},
        {u"No mnemonic", 0},
        {u"Ends with &", 0},
        {u"Fish && &Chips", u'C'},
        {u"&&Only", 0},
        {u"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMnemonicChar(CString(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(Mnemonics, VkKeyScanGivesTheLetterKeyInTheLowByte)
{
    EXPECT_EQ(VkKeyScan(u'u') & 0xFF, 'U');
    EXPECT_EQ(VkKeyScan(u'U') & 0xFF, 'U');
    // The high byte holds the shift state: u'U' gives 0x0155, key 0x55 with 1 for Shift.
    EXPECT_EQ(VkKeyScan(u'U') >> 8, 1);
    EXPECT_EQ(VkKeyScan(u'7'), '7');
    // Compare the whole value before masking: the low byte of -1 is 0xFF and would pass for a key.
    EXPECT_EQ(VkKeyScan(u'\u00e9'), -1);
}

class MenuCharWindow : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MENUCHAR) {
            chars.push_back(static_cast<WCHAR>(wParam & 0xFFFF));
            // The action belongs in the high word; a plain 0 there is MNC_IGNORE.
            return chars.back() == u'u' ? MAKELRESULT(0, MNC_CLOSE) : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<WCHAR> chars;
};

TEST(Mnemonics, AltWithALetterReachesTheWindowAsMenuChar)
{
    QWidget top;
    auto* edit = new QLineEdit(&top);
    MenuCharWindow window;
    window.SubclassWindow(&top);
    tavex::win::RouteMenuChar(&window);
    top.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_U, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
    // Without Alt the letter must not be reported, hence two recorded characters after three
    // clicks.
    QTest::keyClick(edit, Qt::Key_Y);
    ASSERT_EQ(window.chars.size(), 2u);
    EXPECT_EQ(window.chars[0], u'u');
    EXPECT_EQ(window.chars[1], u'x');
    window.Detach();
}

TEST(DateTimePicker, KeepsTheTimeItIsGivenInTheLocaleForm)
{
    // The expected texts depend on the default locale, so it is fixed before the pickers are
    // created.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QWidget parent;
    CDateTimeCtrl time;
    time.Attach(CDateTimeCtrl::CreatePickerWidget(DTS_TIMEFORMAT, &parent));
    // The third field is the day of the week, 1 for Monday; the day of the month is the 28.
    SYSTEMTIME in{2026, 12, 1, 28, 14, 5, 9, 0};
    ASSERT_TRUE(time.SetTime(&in));
    SYSTEMTIME out{};
    EXPECT_EQ(time.GetTime(&out), GDT_VALID);
    EXPECT_EQ(out.wHour, 14);
    EXPECT_EQ(out.wMinute, 5);
    EXPECT_EQ(out.wSecond, 9);
    EXPECT_TRUE(time.GetEdit()->text().contains(QStringLiteral("PM"))) << time.GetEdit()->text().toStdString();
    EXPECT_FALSE(time.SetTime(nullptr));

    CDateTimeCtrl date;
    date.Attach(CDateTimeCtrl::CreatePickerWidget(DTS_SHORTDATEFORMAT, &parent));
    ASSERT_TRUE(date.SetTime(&in));
    EXPECT_EQ(date.GetEdit()->text(), QStringLiteral("12/28/26"));
    time.Detach();
    date.Detach();
}

} // namespace
