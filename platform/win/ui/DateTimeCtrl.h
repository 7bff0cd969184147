// The date and time picker control over QDateTimeEdit, in the user locale's
// short date or time form. Templates name it "SysDateTimePick32"; the
// DTS_TIMEFORMAT style makes it a time picker. Tests: tests/test_mnemonics.cpp.
#pragma once

#include <platform/win/Time.h>
#include <platform/win/ui/Wnd.h>

class QDateTimeEdit;

constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1);
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;
constexpr WORD DTN_DATETIMECHANGE = static_cast<WORD>(-759);

class CDateTimeCtrl : public CWnd
{
public:
    // The picker widget for a template item of that style.
    static QWidget* CreatePickerWidget(DWORD style, QWidget* parent);
    QDateTimeEdit* GetEdit() const;
    // GDT_VALID with the shown date and time; the fields the picker does not
    // show come from its stored value.
    DWORD GetTime(SYSTEMTIME* time) const;
    // Null is refused (no "none" state here); an invalid time too.
    BOOL SetTime(const SYSTEMTIME* time);
};
