// Small text helpers of the project tree's nodes and the details pane:
// BSTR results, time variants and the program's time format.
#pragma once

#include <controls/AppNotices.h>

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant.h>
#include <platform/win/CString.h>
#include <platform/win/Time.h>

#include <resources/manager/workspace_ids.h>

#include <QDateTime>
#include <QLocale>

namespace tavex::workspace {

// Takes the BSTR over; empty for null.
inline CString TakeBstr(BSTR text)
{
    CString result(text ? text : u"");
    SysFreeString(text);
    return result;
}

// A string getter of an event interface, empty when it fails.
template <class T, class Getter> CString ReadText(T* object, Getter getter)
{
    BSTR text = nullptr;
    if (!object || FAILED((object->*getter)(&text))) {
        SysFreeString(text);
        return {};
    }
    return TakeBstr(text);
}

// The first (or last) value of a time variant: a 64-bit integer, or an
// element of a one-dimensional array of them; 0 otherwise.
inline LONGLONG TimeOf(const VARIANT& v, bool last)
{
    if (v.vt == VT_I8)
        return v.llVal;
    if (v.vt == (VT_ARRAY | VT_I8) && v.parray && SafeArrayGetDim(v.parray) == 1) {
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(v.parray, 1, &lower);
        SafeArrayGetUBound(v.parray, 1, &upper);
        if (upper < lower)
            return 0;
        LONG at = last ? upper : lower;
        LONGLONG value = 0;
        SafeArrayGetElement(v.parray, &at, &value);
        return value;
    }
    return 0;
}

inline CString ReferenceTimeText(LONGLONG time)
{
    CString text;
    FormatReferenceTime(time, text);
    return text;
}

inline CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Clip names show each line break as a blank.
inline CString SingleLine(CString text)
{
    text.Replace(u"\r\n", u" ");
    return text;
}

// String 344 ("%B %d, %Y %H:%M:%S") over a calendar time.
inline CString CalendarText(const QDateTime& time)
{
    const QLocale c = QLocale::c();
    QString out;
    const QString format = LoadText(IDS_DATE_TIME_FORMAT).qt();
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        switch (format[++i].toLatin1()) {
        case 'B':
            out += c.monthName(time.date().month());
            break;
        case 'd':
            out += QStringLiteral("%1").arg(time.date().day(), 2, 10, QLatin1Char('0'));
            break;
        case 'Y':
            out += QString::number(time.date().year());
            break;
        case 'H':
            out += QStringLiteral("%1").arg(time.time().hour(), 2, 10, QLatin1Char('0'));
            break;
        case 'M':
            out += QStringLiteral("%1").arg(time.time().minute(), 2, 10, QLatin1Char('0'));
            break;
        case 'S':
            out += QStringLiteral("%1").arg(time.time().second(), 2, 10, QLatin1Char('0'));
            break;
        default:
            out += format[i];
        }
    }
    return CString(out);
}

inline QDateTime FromSystemTime(const SYSTEMTIME& t)
{
    return QDateTime(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond));
}

} // namespace tavex::workspace
