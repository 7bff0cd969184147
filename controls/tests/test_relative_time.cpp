// Relative times as text, and the field-by-field editor with its refusals.
#include "ControlsTestSupport.h"

#include <controls/RelativeTime.h>
#include <controls/RelativeTimeEdit.h>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace QVXCtrl;
using controls_test::SaveShot;

// Checks the conversion between milliseconds and text, then drives the editor built on it through
// real key and wheel events on a line edit. A mask picks the fields: 1 is days, 2 hours, 4
// minutes, 8 seconds, and higher bits add decimals, so 14 gives h:mm:ss. What a picked field
// cannot hold passes down to the next one, and what is finer than the last is cut off. In the
// editor tests, Make attaches an editor to the line edit, Select puts it in a field, and the
// outcome shows in the text, the stored value, the beeps and the notices sent to the parent.
TEST(RelativeTimeText, MasksGiveTheirFields)
{
    struct Case {
        DWORD ms;
        UINT mask;
        const char16_t* text;
    };
    const Case cases[] = {
        {5000, 14, u"0:00:05"},        {3909250, 46, u"1:05:09.25"},
        {3909257, 62, u"1:05:09.257"}, {65400, 46, u"0:01:05.40"},
        {90061001, 15, u"1:01:01:01"}, {61000, 8, u"61"},
        {3723000, 10, u"1:0123"}, // seconds after hours alone: four digits
        {90000000, 5, u"1:0060"}, // minutes after days alone
        {5000, 0x18, u"5.0"},          {0, 0, u""},
    };
    for (const Case& c : cases) {
        CString text;
        EXPECT_EQ(FormatRelativeTime(text, c.ms, c.mask) != FALSE, c.mask != 0);
        EXPECT_EQ(text, CString(c.text)) << c.ms << " mask " << c.mask;
        DWORD back = 0;
        // An empty mask gives no text and a false result, so there is nothing to parse back.
        if (c.mask) {
            ASSERT_TRUE(ParseRelativeTime(text, c.mask, back));
            CString again;
            FormatRelativeTime(again, back, c.mask);
            // The texts are compared, not the milliseconds, because formatting loses what the mask
            // leaves out: 90061001 with mask 15 comes back as 90061000.
            EXPECT_EQ(again, text);
        }
    }
    DWORD value = 0;
    EXPECT_FALSE(ParseRelativeTime(CString(u"4294967:00"), 12, value)); // past 32 bits
    EXPECT_TRUE(ParseRelativeTime(CString(u"x:07"), 12, value));        // unreadable fields count 0
    EXPECT_EQ(value, 7000u);
}

// A parent that records the editor's notices.
class NoticeWindow : public CWnd
{
public:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* notice = reinterpret_cast<const NMRELATIVETIME*>(lParam);
        // The notice is copied, since the pointer need not stay valid after the call returns.
        notices.push_back(*notice);
        return TRUE;
    }
    std::vector<NMRELATIVETIME> notices;
};

class RelativeTimeEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::win::SetMessageBeepHandler([this](UINT) { ++beeps; });
        parentWidget.resize(200, 40);
        parent.Attach(&parentWidget);
        line = new QLineEdit(&parentWidget);
        line->setGeometry(10, 10, 150, 22);
        parentWidget.show();
    }
    void TearDown() override
    {
        tavex::win::SetMessageBeepHandler(nullptr);
        parent.Detach();
    }
    // May be called again within a test: the new editor is built and the old one destroyed before
    // the same line edit is attached. Without limits the range is the full 32 bits.
    void Make(DWORD value, UINT mask, DWORD minimum = 0, DWORD maximum = 0xFFFFFFFF)
    {
        edit = std::make_unique<CRelativeTimeEdit>(value, mask);
        edit->m_minimum = minimum;
        edit->m_maximum = maximum;
        edit->SubclassWindow(line);
    }
    void Select(UINT field)
    {
        edit->SelectField(field);
        // Cleared after the field is selected, so that notices and beeps caused by the move itself
        // do not count in the test.
        parent.notices.clear();
        beeps = 0;
    }
    void Key(Qt::Key key) { QTest::keyClick(line, key); }
    QString Text() const { return line->text(); }

    int beeps = 0;
    QWidget parentWidget;
    NoticeWindow parent;
    QLineEdit* line = nullptr;
    // Declared last and so destroyed first, while the line edit it is attached to still exists.
    std::unique_ptr<CRelativeTimeEdit> edit;
};

TEST_F(RelativeTimeEditTest, ValuesOutsideTheRangeShowTheLimits)
{
    Make(0, 14, 2000, 10000);
    edit->SetTimeMs(99000);
    EXPECT_EQ(Text(), QStringLiteral("0:00:10"));
    edit->SetTimeMs(1000);
    EXPECT_EQ(Text(), QStringLiteral("0:00:02"));
}

TEST_F(RelativeTimeEditTest, RefreshCutsTheValueToTheMasksPrecisionAndNotifies)
{
    Make(65437, 46);
    edit->Refresh();
    // Mask 46 ends in hundredths, so 65437 ms loses its last 7 ms in the stored value as well as
    // in the text.
    EXPECT_EQ(edit->m_value, 65430u);
    EXPECT_EQ(Text(), QStringLiteral("0:01:05.43"));
    ASSERT_EQ(parent.notices.size(), 1u);
    EXPECT_EQ(parent.notices[0].hdr.code, RTN_VALUECHANGED);
    EXPECT_EQ(parent.notices[0].value, 65430u);
}

TEST_F(RelativeTimeEditTest, UpCarriesIntoMinutesAndDownBelowZeroIsRefused)
{
    Make(59000, 14);
    Select(RT_SECONDS);
    Key(Qt::Key_Up);
    EXPECT_EQ(Text(), QStringLiteral("0:01:00"));
    EXPECT_EQ(edit->m_value, 60000u);
    // The selection stays on the seconds although the step also changed the minutes.
    EXPECT_EQ(line->selectedText(), QStringLiteral("00"));
    SaveShot(&parentWidget, QStringLiteral("relative_time_after_up"));

    Make(0, 14);
    Select(RT_SECONDS);
    Key(Qt::Key_Down);
    EXPECT_EQ(Text(), QStringLiteral("0:00:00"));
    ASSERT_EQ(parent.notices.size(), 1u);
    EXPECT_EQ(parent.notices[0].hdr.code, RTN_REFUSED);
    // The seconds bit, 8, with the top bit set as well.
    EXPECT_EQ(parent.notices[0].field, 0x80000008u);
    EXPECT_EQ(beeps, 1);
}

TEST_F(RelativeTimeEditTest, DigitsEnterAFieldFromTheRightWithinItsMaximum)
{
    Make(0, 14);
    Select(RT_MINUTES);
    Key(Qt::Key_1);
    Key(Qt::Key_5);
    EXPECT_EQ(Text(), QStringLiteral("0:15:00"));
    EXPECT_EQ(beeps, 0);
    // The field already holds two digits. The 3 is refused, not shifted in to make 53, though that
    // would be a valid minute.
    Key(Qt::Key_3);
    EXPECT_EQ(Text(), QStringLiteral("0:15:00"));
    EXPECT_EQ(beeps, 1);
    SaveShot(&parentWidget, QStringLiteral("relative_time_typed_minutes"));
    // Leaving the field takes the typed text as the value.
    edit->SelectField(RT_SECONDS);
    EXPECT_EQ(edit->m_value, 900000u);

    Make(0, 14);
    Select(RT_MINUTES);
    Key(Qt::Key_7);
    // 75 is over the 59 that minutes allow below hours, so the 7 stays, padded with a space on its
    // left.
    Key(Qt::Key_5);
    EXPECT_EQ(Text(), QStringLiteral("0: 7:00"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(RelativeTimeEditTest, ATotalPastTheMaximumIsRefusedAndTheTextComesBack)
{
    // The event play dialog: seconds alone between 1 and 60.
    Make(5000, 8, 1000, 60000);
    Select(RT_SECONDS);
    Key(Qt::Key_6);
    EXPECT_EQ(Text(), QStringLiteral("6"));
    // 61 seconds would pass the limit of 60000 ms. The digit is dropped and the typed 6 stays; the
    // text does not go back to the earlier 5.
    Key(Qt::Key_1);
    EXPECT_EQ(Text(), QStringLiteral("6"));
    EXPECT_EQ(beeps, 1);

    // A field that stays below its own maximum but takes the total past the control's.
    Make(60000, 14, 0, 65000);
    Select(RT_SECONDS);
    Key(Qt::Key_9);
    EXPECT_EQ(Text(), QStringLiteral("0:01:00"));
    ASSERT_EQ(parent.notices.size(), 1u);
    EXPECT_EQ(parent.notices[0].hdr.code, RTN_REFUSED);
    // The notice carries the refused total, 60000 + 9000, while the editor keeps its old value.
    EXPECT_EQ(parent.notices[0].value, 69000u);
    EXPECT_EQ(edit->m_value, 60000u);
}

TEST_F(RelativeTimeEditTest, SeparatorsStayAndTheCaretKeepsToItsField)
{
    Make(3909250, 46);
    Select(RT_MINUTES); // "05" in 1:05:09.25
    // Position 4 is the end of the minutes and position 2 their start. Each of the four keys would
    // cross or delete a separator, so each beeps and changes nothing.
    line->setCursorPosition(4);
    Key(Qt::Key_Delete); // the ':' after the minutes
    EXPECT_EQ(Text(), QStringLiteral("1:05:09.25"));
    Key(Qt::Key_Right);
    EXPECT_EQ(line->cursorPosition(), 4);
    line->setCursorPosition(2);
    Key(Qt::Key_Backspace); // the ':' before them
    EXPECT_EQ(Text(), QStringLiteral("1:05:09.25"));
    Key(Qt::Key_Left);
    EXPECT_EQ(line->cursorPosition(), 2);
    EXPECT_EQ(beeps, 4);
    // Deleting a digit leaves a padding space at the field's start.
    line->setCursorPosition(3);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(), QStringLiteral("1: 0:09.25"));
    Key(Qt::Key_A);
    EXPECT_EQ(beeps, 5);
}

TEST_F(RelativeTimeEditTest, TabMovesBetweenFieldsAndLeavesTheLastToTheDialog)
{
    Make(3909250, 46);
    line->setFocus();
    // Lets the focus change finish first, so that its handling cannot move the field after Select.
    QCoreApplication::processEvents();
    Select(RT_HOURS);
    Key(Qt::Key_Tab);
    EXPECT_EQ(edit->m_currentField, RT_MINUTES);
    EXPECT_EQ(line->selectedText(), QStringLiteral("05"));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(edit->m_currentField, RT_HUNDREDTHS);
    EXPECT_EQ(line->selectedText(), QStringLiteral("25"));
    QTest::keyClick(line, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(edit->m_currentField, RT_SECONDS);
}

TEST_F(RelativeTimeEditTest, TheWheelStepsTheCurrentField)
{
    Make(0, 14);
    Select(RT_MINUTES);
    // 240 is two wheel notches of 120, so the minutes rise by two. With Ctrl held, one notch down
    // moves to the next field and leaves the value alone.
    QWheelEvent up(QPointF(5, 5), line->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(line, &up);
    EXPECT_EQ(Text(), QStringLiteral("0:02:00"));
    QWheelEvent move(QPointF(5, 5), line->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(line, &move);
    EXPECT_EQ(edit->m_currentField, RT_SECONDS);
}

} // namespace
