/*
 * Creates the Qt picker for a template item and copies its value to and from SYSTEMTIME. Both
 * copies go through GetEdit, which gives null when the attached widget is no QDateTimeEdit, and
 * they then report failure.
 */
#include <platform/win/ui/DateTimeCtrl.h>

#include <QDateTimeEdit>
#include <QLocale>

QWidget* CDateTimeCtrl::CreatePickerWidget(DWORD style, QWidget* parent)
{
    auto* edit = new QDateTimeEdit(parent);
    const QLocale locale;
    // The whole mask is compared because 0x0009 includes the DTS_UPDOWN bit: style 0x0001 alone
    // still gives a date picker.
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) {
        // The long time format carries the time zone as "t"; it is cut out and the space left
        // behind trimmed.
        edit->setDisplayFormat(locale.timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed());
    } else {
        edit->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat));
        edit->setCalendarPopup(true);
    }
    edit->setProperty("tavex.class", QStringLiteral("SysDateTimePick32"));
    return edit;
}

QDateTimeEdit* CDateTimeCtrl::GetEdit() const
{
    return qobject_cast<QDateTimeEdit*>(GetWidget());
}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* time) const
{
    QDateTimeEdit* edit = GetEdit();
    if (!edit || !time)
        return GDT_ERROR;
    const QDateTime value = edit->dateTime();
    *time = SYSTEMTIME{};
    time->wYear = static_cast<WORD>(value.date().year());
    time->wMonth = static_cast<WORD>(value.date().month());
    time->wDay = static_cast<WORD>(value.date().day());
    // Qt counts Monday 1 to Sunday 7, SYSTEMTIME Sunday 0 to Saturday 6, so Sunday becomes 7 % 7 =
    // 0.
    time->wDayOfWeek = static_cast<WORD>(value.date().dayOfWeek() % 7);
    time->wHour = static_cast<WORD>(value.time().hour());
    time->wMinute = static_cast<WORD>(value.time().minute());
    time->wSecond = static_cast<WORD>(value.time().second());
    return GDT_VALID;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time)
{
    QDateTimeEdit* edit = GetEdit();
    if (!edit || !time)
        return FALSE;
    QDate date(time->wYear, time->wMonth, time->wDay);
    if (!date.isValid())
        date = QDate::currentDate(); // a stored time of day carries no date
    const QTime clock(time->wHour, time->wMinute, time->wSecond);
    if (!clock.isValid())
        return FALSE;
    edit->setDateTime(QDateTime(date, clock));
    return TRUE;
}
