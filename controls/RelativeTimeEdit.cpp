/*
 * Edits a time value field by field, with keys, wheel and mouse confined to the field in
 * m_currentField, where 0 means none. Every formatting refreshes the text and m_fieldMax together,
 * and typing, deleting and stepping test against those bounds. Accepted digits change just the
 * text; SelectField parses it into m_value when the field is left. SetValueNotify clamps, redraws
 * and tells the parent of a change, while Refuse beeps and can report a rejected input. WindowProc
 * routes the messages, and only in mode 1.
 */
#include <controls/RelativeTimeEdit.h>

#include <QLineEdit>
#include <QMetaObject>

using namespace QVXCtrl;

// Copies the bounds even when formatting fails; the inner call has then set them all to -1.
BOOL FormatRelativeTime(CString& text, DWORD milliseconds, UINT mask, UINT firstWidth, CRelativeTimeEdit* edit)
{
    RelativeTimeFieldMaxima maxima;
    const BOOL ok = QVXCtrl::FormatRelativeTime(text, milliseconds, mask, firstWidth, &maxima);
    if (edit)
        edit->m_fieldMax = maxima;
    return ok;
}

namespace {

// FieldAt and FieldSpan find fields by counting these characters, so both must stay in step with
// what the formatter writes.
bool IsSeparator(QChar c)
{
    return c == QLatin1Char(':') || c == QLatin1Char('.');
}

// The virtual key codes of the digit row equal the characters '0' to '9'.
constexpr int kVkZero = '0';

} // namespace

// The value is not clamped yet; PreSubclassWindow does that.
CRelativeTimeEdit::CRelativeTimeEdit(DWORD value, UINT mask) : m_value(value), m_mask(mask & 0x3F)
{
    m_fieldMax.fill(-1);
}

QString CRelativeTimeEdit::Text() const
{
    QLineEdit* edit = GetLineEdit();
    return edit ? edit->text() : QString();
}

void CRelativeTimeEdit::SetText(const QString& text)
{
    if (QLineEdit* edit = GetLineEdit())
        edit->setText(text);
}

void CRelativeTimeEdit::Beep()
{
    if (m_beep)
        MessageBeep(static_cast<UINT>(-1));
}

// Formats before looking for the widget, so the bounds are current even without one.
void CRelativeTimeEdit::UpdateText()
{
    CString text;
    ::FormatRelativeTime(text, m_value, m_mask, m_firstWidth, this);
    if (!GetLineEdit())
        return;
    // setText drops the selection and moves the cursor to the end, so both positions are saved and
    // put back.
    int start = 0, end = 0;
    GetSel(start, end);
    SetText(text.qt());
    SetSel(start, end);
    SendMessage(EM_SCROLLCARET);
}

// Sets the value without notifying the parent, unlike SetValueNotify.
void CRelativeTimeEdit::SetTimeMs(DWORD milliseconds)
{
    m_value = ClampToRange(milliseconds, m_minimum, m_maximum);
    UpdateText();
}

// Passes the value through its own text, which drops what the mask does not show: 1234 with mask 8
// is written as 1 and read back as 1000. The parent hears of that change if the widget has one.
void CRelativeTimeEdit::Refresh()
{
    m_mask &= 0x3F;
    m_value = ClampToRange(m_value, m_minimum, m_maximum);
    CString text;
    ::FormatRelativeTime(text, m_value, m_mask, m_firstWidth, this);
    DWORD parsed = 0;
    if (ParseRelativeTime(text, m_mask, parsed))
        SetValueNotify(parsed);
    else
        UpdateText();
}

void CRelativeTimeEdit::SetValueNotify(DWORD value)
{
    const DWORD old = m_value;
    m_value = ClampToRange(value, m_minimum, m_maximum);
    UpdateText();
    // Compared after clamping, so a value pushed back to the old one sends nothing. The text is
    // already updated when the parent gets the notice.
    if (m_value != old && GetWidget() && GetWidget()->parentWidget()) {
        NMRELATIVETIME notice{};
        notice.hdr.code = RTN_VALUECHANGED;
        notice.value = m_value;
        NotifyParent(this, &notice.hdr);
    }
    // Cannot loop: selecting the field that is already current does not parse or notify.
    if (m_selectAgain && m_currentField)
        SelectField(m_currentField);
}

// The beep comes even when no notice is wanted. The parent's answer is passed on only while
// m_selectAgain is off.
LRESULT CRelativeTimeEdit::Refuse(DWORD value, DWORD field, bool notify)
{
    Beep();
    if (!notify || !GetWidget())
        return 0;
    NMRELATIVETIME notice{};
    notice.hdr.code = RTN_REFUSED;
    notice.value = value;
    notice.field = field;
    const LRESULT answer = NotifyParent(this, &notice.hdr);
    return m_selectAgain ? 0 : answer;
}

UINT CRelativeTimeEdit::FieldAt(int index) const
{
    UINT fields[5];
    const int count = RelativeTimeFields(m_mask, fields);
    if (count == 0)
        return 0;
    if (count == 1)
        return fields[0];
    const QString text = Text();
    int separators = 0;
    for (int i = 0; i < index && i < text.size(); ++i)
        if (IsSeparator(text[i]))
            ++separators;
    // Counts the separators before the index: in 1:05:09.25, index 3 has one before it and means
    // minutes. An index on a separator belongs to the field on its left, and surplus separators
    // fall to the last field.
    return fields[qMin(separators, count - 1)];
}

// Gives the field's half-open range: minutes in 1:05:09.25 span 2 to 4. For a field outside the
// mask, including 0, it returns false and leaves both positions as they were.
bool CRelativeTimeEdit::FieldSpan(UINT field, int& start, int& end) const
{
    UINT fields[5];
    const int count = RelativeTimeFields(m_mask, fields);
    int k = -1;
    for (int i = 0; i < count; ++i)
        if (fields[i] == field)
            k = i;
    if (k < 0)
        return false;
    const QString text = Text();
    int separators = 0;
    start = 0;
    for (int i = 0; i < text.size() && separators < k; ++i) {
        if (IsSeparator(text[i])) {
            ++separators;
            start = i + 1;
        }
    }
    end = start;
    while (end < text.size() && !IsSeparator(text[end]))
        ++end;
    return true;
}

// Starting from 0 enters at the first field. The result 0 after the last field lets Tab leave the
// control; PreviousField mirrors this from the other end.
UINT CRelativeTimeEdit::NextField(UINT field) const
{
    UINT fields[5];
    const int count = RelativeTimeFields(m_mask, fields);
    if (count == 0)
        return 0;
    if (field == 0)
        return fields[0];
    for (int i = 0; i + 1 < count; ++i)
        if (fields[i] == field)
            return fields[i + 1];
    return 0;
}

UINT CRelativeTimeEdit::PreviousField(UINT field) const
{
    UINT fields[5];
    const int count = RelativeTimeFields(m_mask, fields);
    if (count == 0)
        return 0;
    if (field == 0)
        return fields[count - 1];
    for (int i = 1; i < count; ++i)
        if (fields[i] == field)
            return fields[i - 1];
    return 0;
}

bool CRelativeTimeEdit::HasMaximum(UINT field) const
{
    const int index = RelativeTimeFieldIndex(field);
    // A bound of 0 counts as a maximum too; only -1 marks a field of free width.
    return index >= 0 && m_fieldMax[static_cast<size_t>(index)] >= 0;
}

bool CRelativeTimeEdit::IsValidNumber(UINT field, quint64 number) const
{
    if (field == 0)
        return m_value >= m_minimum && m_value <= m_maximum;
    if (HasMaximum(field))
        return number < static_cast<quint64>(m_fieldMax[static_cast<size_t>(RelativeTimeFieldIndex(field))]);
    // A field of free width has no digit bound, so its number alone, in milliseconds, is held
    // against the allowed range.
    const quint64 ms = number * RelativeTimeFieldUnit(field);
    return ms >= m_minimum && ms <= m_maximum;
}

// Field 0 leaves the control's fields altogether, which still takes over the text of the one left.
void CRelativeTimeEdit::SelectField(UINT field)
{
    const UINT previous = m_currentField;
    // Set before the parsing below, so that a reselection in SetValueNotify goes to the new field
    // and not back to the old one.
    m_currentField = field;
    int start = 0, end = 0;
    if (field && FieldSpan(field, start, end)) {
        SetSel(start, end);
        SendMessage(EM_SCROLLCARET);
    }
    if (previous && previous != field) {
        // Leaving a field takes what was typed.
        DWORD value = 0;
        if (ParseRelativeTime(CString(Text()), m_mask, value))
            SetValueNotify(value);
    }
}

bool CRelativeTimeEdit::Step(bool up)
{
    const UINT field = m_currentField;
    const DWORD unit = RelativeTimeFieldUnit(field);
    if (!unit)
        return false;
    // Tests the field's own number first, so 59 minutes cannot go up. With the check skipped, one
    // minute added to 0:59:00 carries into 1:00:00.
    if (!m_skipPreCheck) {
        int start = 0, end = 0;
        FieldSpan(field, start, end);
        const quint64 number = Text().mid(start, end - start).trimmed().toULongLong();
        const qint64 attempted = static_cast<qint64>(number) + (up ? 1 : -1);
        if (attempted < 0 || !IsValidNumber(field, static_cast<quint64>(attempted))) {
            Refuse(static_cast<DWORD>(attempted), field, true);
            return false;
        }
    }
    // Computed in 64 bits, so results below zero or above 32 bits are seen before the cast could
    // wrap them.
    const qint64 next = static_cast<qint64>(m_value) + (up ? static_cast<qint64>(unit) : -static_cast<qint64>(unit));
    if (next < 0) {
        Refuse(m_value, field | RT_REFUSED_BELOW_ZERO, true);
        return false;
    }
    if (next > 0xFFFFFFFFll) {
        Refuse(m_value, field | RT_REFUSED_TOO_LARGE, true);
        return false;
    }
    SetValueNotify(static_cast<DWORD>(next));
    SelectField(field);
    // The range clamped the new value. The limit has been taken over, but the step still counts as
    // refused, which also stops a wheel turn of several steps.
    if (m_value != static_cast<DWORD>(next)) {
        Refuse(static_cast<DWORD>(next), field, true);
        return false;
    }
    return true;
}

bool CRelativeTimeEdit::DeleteRange(bool backspace)
{
    QLineEdit* edit = GetLineEdit();
    int start = 0, end = 0;
    if (!edit || !FieldSpan(m_currentField, start, end))
        return false;
    QString text = Text();
    int a = 0, b = 0;
    GetSel(a, b);
    // Without a selection, the character before or after the cursor is taken as the range.
    if (a == b) {
        if (backspace) {
            if (a == 0)
                return false;
            a = a - 1;
        } else {
            b = a + 1;
        }
    }
    if (a < start || b > end || a >= b)
        return false; // separators and other fields stay
    // A field with a bound keeps its width: backspace at the end of "45" first leaves "4 ", then
    // moves the digit right to give " 4". The cursor stays behind the deleted range. Other fields
    // simply get shorter.
    if (HasMaximum(m_currentField)) {
        // Spaces in place of the deleted digits, digits to the right end.
        QString field = text.mid(start, end - start);
        for (int i = a; i < b; ++i)
            field[i - start] = QLatin1Char(' ');
        const QString digits = QString(field).remove(QLatin1Char(' '));
        field = QString(field.size() - digits.size(), QLatin1Char(' ')) + digits;
        text.replace(start, end - start, field);
        SetText(text);
        edit->setCursorPosition(b);
    } else {
        text.remove(a, b - a);
        SetText(text);
        edit->setCursorPosition(a);
    }
    return true;
}

// Returns false for a rejected digit, with the old text back in place, which OnKey answers with a
// beep. True means the key is dealt with, even if the text did not change.
bool CRelativeTimeEdit::TypeDigit(int digit)
{
    QLineEdit* edit = GetLineEdit();
    int start = 0, end = 0;
    if (!edit || !FieldSpan(m_currentField, start, end))
        return false;
    const QString oldText = Text();
    int caret = edit->cursorPosition();
    if (caret < start || caret > end)
        return false;
    const bool maximum = HasMaximum(m_currentField);
    if (edit->hasSelectedText()) {
        if (!DeleteRange(false))
            return false;
        caret = edit->cursorPosition();
        // The deletion can shorten the field, so its span is read again.
        FieldSpan(m_currentField, start, end);
    }
    QString text = Text();
    const QChar d = QChar(u'0' + digit);
    // A blank under the cursor is overwritten; otherwise the digit is inserted and the surplus
    // width is taken off further down. Typing 5 after " 4" makes " 45", then "45".
    if (maximum && caret < text.size() && text[caret] == QLatin1Char(' '))
        text[caret] = d;
    else
        text.insert(caret, d);
    // Text() still holds the text without the digit, so the end moves by one after an insertion
    // and by nothing after an overwrite.
    int fieldEnd = end + (text.size() - Text().size());
    QString field = text.mid(start, fieldEnd - start);
    const quint64 number = field.trimmed().toULongLong();
    if (!IsValidNumber(m_currentField, number)) {
        // Also brings back a selection's characters that were deleted above.
        SetText(oldText);
        edit->setCursorPosition(qMin(caret, static_cast<int>(oldText.size())));
        return false;
    }
    int newCaret = caret + 1;
    if (maximum) {
        const int width = end - start;
        while (field.size() < width)
            field.prepend(QLatin1Char(' '));
        while (field.size() > width && field.startsWith(QLatin1Char(' ')))
            field.remove(0, 1);
        // Only blanks may be pushed out. Typing 3 after "05" makes "053", which is below 60 but
        // too wide, so the old text returns.
        if (field.size() > width) {
            // A leading digit would be lost: taken, without a beep.
            SetText(oldText);
            edit->setCursorPosition(qMin(caret, static_cast<int>(oldText.size())));
            return true;
        }
        text.replace(start, fieldEnd - start, field);
        fieldEnd = start + width;
        newCaret = fieldEnd;
    }
    DWORD value = 0;
    // The digit fits its field, but the whole time must also lie within the range. If not, the
    // value is taken again from the old text before the parent is told.
    if (!ParseRelativeTime(CString(text), m_mask, value) || value < m_minimum || value > m_maximum) {
        DWORD oldValue = 0;
        if (ParseRelativeTime(CString(oldText), m_mask, oldValue))
            m_value = ClampToRange(oldValue, m_minimum, m_maximum);
        SetText(oldText);
        edit->setCursorPosition(qBound(start, caret, end));
        Refuse(value, m_currentField, true);
        return true; // already refused with its notice
    }
    SetText(text);
    edit->setCursorPosition(newCaret);
    return true;
}

// False is returned only when Tab runs out of fields; every other key counts as handled, so the
// edit's own key handling never sees it.
bool CRelativeTimeEdit::OnKey(int key)
{
    QLineEdit* edit = GetLineEdit();
    int start = 0, end = 0;
    FieldSpan(m_currentField, start, end);
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    switch (key) {
    case VK_TAB: {
        const UINT next = shift ? PreviousField(m_currentField) : NextField(m_currentField);
        if (!next)
            return false; // the dialog moves the focus on
        SelectField(next);
        return true;
    }
    case VK_UP:
    case VK_DOWN:
        // The result is not needed, as a refused step has already beeped.
        Step(key == VK_UP);
        return true;
    case VK_LEFT:
    case VK_RIGHT: {
        const int caret = edit->cursorPosition();
        const int next = caret + (key == VK_RIGHT ? 1 : -1);
        const QString text = Text();
        // The cursor stays within the field and does not go left onto padding blanks: in " 5" it
        // stops before the 5.
        if (next < start || next > end || (key == VK_LEFT && next < text.size() && text[next] == QLatin1Char(' ')))
            Beep();
        else
            edit->setCursorPosition(next);
        return true;
    }
    case VK_HOME:
        edit->setCursorPosition(start);
        return true;
    case VK_END:
        edit->setCursorPosition(end);
        return true;
    case VK_DELETE:
    case VK_BACK:
        if (!DeleteRange(key == VK_BACK))
            Beep();
        return true;
    // Modifier keys arrive as key presses of their own and would otherwise reach the beep at the
    // end.
    case VK_SHIFT:
    case VK_CONTROL:
        return true;
    default:
        break;
    }
    int digit = -1;
    if (key >= kVkZero && key <= kVkZero + 9)
        digit = key - kVkZero;
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        digit = key - VK_NUMPAD0;
    if (digit >= 0) {
        const QString before = Text();
        if (!TypeDigit(digit) && Text() == before)
            Beep();
        return true;
    }
    Beep();
    return true;
}

void CRelativeTimeEdit::PreSubclassWindow()
{
    const bool readOnly = GetStyle() & ES_READONLY;
    // Mode -1 takes the window's style as it is: 0 for read-only, 1 for editable. A mode set
    // beforehand wins, and the style is changed to match it.
    if (m_mode == -1)
        m_mode = readOnly ? 0 : 1;
    if (m_mode == 1 && readOnly)
        SetReadOnly(FALSE);
    else if (m_mode == 0 && !readOnly)
        SetReadOnly(TRUE);
    m_value = ClampToRange(m_value, m_minimum, m_maximum);
    UpdateText();
}

LRESULT CRelativeTimeEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_mode != 1)
        return CEdit::WindowProc(message, wParam, lParam);
    QLineEdit* edit = GetLineEdit();
    switch (message) {
    case WM_KEYDOWN:
        // During a mouse drag, or with no field selected, keys go to the plain edit.
        if (m_tracking || !m_currentField)
            break;
        if (OnKey(static_cast<int>(wParam)))
            return 0;
        return Default();
    // Digits were already entered on WM_KEYDOWN; passing the character on as well would insert
    // them twice.
    case WM_CHAR:
    case WM_CONTEXTMENU:
        return 0;
    case WM_SETFOCUS: {
        Default();
        const bool backwards = (GetKeyState(VK_TAB) & 0x8000) && (GetKeyState(VK_SHIFT) & 0x8000);
        // After the edit's own focus handling, which selects everything.
        QMetaObject::invokeMethod(
            edit,
            [this, backwards] {
                // A mouse click may have chosen a field before this queued call runs, and that
                // choice is kept. Otherwise Shift+Tab enters at the last field and anything else
                // at the first.
                UINT field = m_currentField;
                if (!field)
                    field = backwards ? PreviousField(0) : NextField(0);
                // With no previous field, SelectField only selects and does not parse the text or
                // notify on gaining focus.
                m_currentField = 0;
                SelectField(field);
            },
            Qt::QueuedConnection);
        return 0;
    }
    case WM_KILLFOCUS:
        Default();
        // Takes over typed text that has not become the value yet.
        SelectField(0);
        return 0;
    case WM_LBUTTONDOWN: {
        edit->setFocus(Qt::MouseFocusReason);
        const int before = static_cast<int>(Text().size());
        m_anchor = static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, lParam));
        SelectField(FieldAt(m_anchor));
        // Leaving another field can reformat the text and shift the clicked position. If emptied
        // hours turn ":05:09" into "0:05:09", the anchor moves by one.
        m_anchor += static_cast<int>(Text().size()) - before;
        const QString text = Text();
        while (m_anchor < text.size() && text[m_anchor] == QLatin1Char(' '))
            ++m_anchor;
        m_tracking = true;
        // Capture keeps the moves and the button release coming while the pointer is outside the
        // control.
        SetCapture();
        edit->setCursorPosition(m_anchor);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_tracking) {
            int index = static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, lParam));
            int start = 0, end = 0;
            FieldSpan(FieldAt(m_anchor), start, end);
            // The selection cannot grow past the field where the drag began.
            index = qBound(start, index, end);
            SetSel(m_anchor, index);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (m_tracking) {
            m_tracking = false;
            ReleaseCapture();
            return 0;
        }
        break;
    case WM_LBUTTONDBLCLK: {
        const int index = static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, lParam));
        const UINT field = FieldAt(index);
        int start = 0, end = 0;
        FieldSpan(field, start, end);
        // A current field that contains blanks keeps its cursor instead of being selected whole.
        if (!(field == m_currentField && Text().mid(start, end - start).contains(QLatin1Char(' '))))
            SelectField(field);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // The signed cast keeps the direction; without it a backward turn would read as a large
        // positive number.
        const int delta = static_cast<SHORT>(HIWORD(wParam));
        const bool move = (LOWORD(wParam) & 0x0008) || (LOWORD(wParam) & 0x0002);
        if (move) {
            const UINT field = delta > 0 ? PreviousField(m_currentField) : NextField(m_currentField);
            if (field)
                SelectField(field);
            else
                Beep();
            return 0;
        }
        // A delta of 240 makes two steps and one under 120 makes none. The first refusal ends the
        // loop, so one turn does not beep repeatedly.
        for (int units = std::abs(delta) / 120; units > 0; --units)
            if (!Step(delta > 0))
                break;
        return 0;
    }
    case WM_VSCROLL:
        // A line scroll gives the edit the focus and steps only while this control holds the
        // capture; other scroll codes go to CEdit.
        if (LOWORD(wParam) == SB_LINEUP || LOWORD(wParam) == SB_LINEDOWN) {
            edit->setFocus(Qt::OtherFocusReason);
            if (GetCapture() == this)
                Step(LOWORD(wParam) == SB_LINEUP);
            return 0;
        }
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
