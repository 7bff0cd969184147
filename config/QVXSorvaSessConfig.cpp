#include <config/QVXSorvaSessConfig.h>

namespace {

constexpr char16_t kSection[] = u"SorvaneSessConfig";
constexpr ULONGLONG kCountsPerDay = 24ull * 60 * 60 * 10000000;

SYSTEMTIME Now()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

bool IsValidTime(const SYSTEMTIME& time)
{
    ULONGLONG count = 0;
    SYSTEMTIME back{};
    return SystemTimeToCount(time, count) && CountToSystemTime(count, back);
}

// With the day of the week that the date has.
bool Canonical(SYSTEMTIME& time)
{
    ULONGLONG count = 0;
    return SystemTimeToCount(time, count) && CountToSystemTime(count, time);
}

// A time of day (or a duration) placed on today's date, carrying upwards.
bool PlaceOnToday(DWORD kind, const SYSTEMTIME& input, SYSTEMTIME& result)
{
    result = Now();
    DWORD carry = input.wMilliseconds / 1000;
    result.wMilliseconds = input.wMilliseconds % 1000;
    DWORD sum = input.wSecond + carry;
    result.wSecond = static_cast<WORD>(sum % 60);
    carry = sum / 60;
    sum = input.wMinute + carry;
    result.wMinute = static_cast<WORD>(sum % 60);
    carry = sum / 60;
    DWORD hours = input.wHour + carry;
    result.wHour = static_cast<WORD>(hours);
    if (kind & TriggerDuration) {
        // A duration counts from 1 January of this year.
        const DWORD days = input.wDay + hours / 24 + 1;
        result.wHour = static_cast<WORD>(hours % 24);
        result.wDay = static_cast<WORD>(days % 28);
        result.wMonth = static_cast<WORD>(input.wMonth + days / 28 + 1);
    }
    if (!Canonical(result))
        return false;
    if (kind & TriggerWeekday) {
        int ahead = static_cast<int>(input.wDayOfWeek) - static_cast<int>(Now().wDayOfWeek);
        if (ahead < 0)
            ahead += 7;
        ULONGLONG count = 0;
        if (!SystemTimeToCount(result, count) || !CountToSystemTime(count + ahead * kCountsPerDay, result))
            return false;
    }
    return true;
}

bool NormaliseTriggerTime(DWORD kind, const SYSTEMTIME& input, SYSTEMTIME& stored)
{
    SYSTEMTIME result{};
    if (kind & (TriggerTimeOfDay | TriggerDuration | TriggerWeekday)) {
        if (input.wYear != 0)
            result = input;
        else if (!PlaceOnToday(kind, input, result))
            return false;
        if (!IsValidTime(result))
            return false;
    } else if (kind & TriggerDateTime) {
        if (!IsValidTime(input))
            return false;
        result = input;
    } else {
        result = Now();
    }
    stored = result;
    return true;
}

bool UsesFlagBits(DWORD value)
{
    return (value & kOptionFlagMask) != 0;
}
bool UsesValueBits(DWORD flags)
{
    return (flags & kOptionValueMask) != 0;
}

} // namespace

QVXSorvaSessConfig::QVXSorvaSessConfig()
{
    m_start.time = Now();
    m_stop.time = m_start.time;
}

void QVXSorvaSessConfig::ResetToDefaults()
{
    const DWORD outputFilenameWord = m_outputFilenameWord;
    *this = QVXSorvaSessConfig();
    m_outputFilenameWord = outputFilenameWord;
}

int QVXSorvaSessConfig::SetOption(DWORD& word, DWORD value, DWORD flags)
{
    if (UsesFlagBits(value) || UsesValueBits(flags))
        return 1;
    word = value | flags;
    return 0;
}

BOOL QVXSorvaSessConfig::GetOption(DWORD word, DWORD& value, DWORD* flags)
{
    value = word & kOptionValueMask;
    if (flags)
        *flags = word & kOptionFlagMask;
    return value != 0;
}

int QVXSorvaSessConfig::GetObserverTimeOut(DWORD& value, DWORD* flags) const
{
    GetOption(m_observerTimeOut, value, flags);
    return 0;
}

int QVXSorvaSessConfig::GetOutputPassword(DWORD& value, DWORD* flags) const
{
    GetOption(m_outputPassword, value, flags);
    return 0;
}

int QVXSorvaSessConfig::SetOutput(LPCWSTR text, DWORD flags)
{
    if (UsesValueBits(flags))
        return 1;
    m_output = text;
    m_outputWord = flags;
    return 0;
}

int QVXSorvaSessConfig::SetOutputFilename(LPCWSTR text, DWORD flags)
{
    if (UsesValueBits(flags))
        return 1;
    m_outputFilename = text;
    m_outputFilenameWord = flags;
    return 0;
}

int QVXSorvaSessConfig::SetRestart(bool on)
{
    if (on)
        m_start.word |= kStartRestartFlag;
    else
        m_start.word &= ~kStartRestartFlag;
    return 0;
}

int QVXSorvaSessConfig::SetStart(DWORD kind, const SYSTEMTIME& time, LPCWSTR text, DWORD flags)
{
    SYSTEMTIME stored{};
    if (UsesFlagBits(kind) || UsesValueBits(flags) || !NormaliseTriggerTime(kind, time, stored))
        return 1;
    m_start.time = stored;
    m_start.word = kind | flags | (m_start.word & kStartRestartFlag);
    m_start.text = text;
    return 0;
}

int QVXSorvaSessConfig::SetStop(DWORD kind, const SYSTEMTIME& time, LPCWSTR text, DWORD flags)
{
    SYSTEMTIME stored{};
    if (UsesFlagBits(kind) || UsesValueBits(flags) || !NormaliseTriggerTime(kind, time, stored))
        return 1;
    m_stop.time = stored;
    m_stop.word = kind | flags;
    m_stop.text = text;
    return 0;
}

int QVXSorvaSessConfig::SetTaskLogger(LPCWSTR text)
{
    m_taskLogger = text;
    return 0;
}

int QVXSorvaSessConfig::GetTrigger(const Trigger& trigger, DWORD kindMask, DWORD& kind, SYSTEMTIME* time, CString* text,
                                   DWORD* flags)
{
    kind = trigger.word & kindMask;
    if (time)
        *time = trigger.time;
    if (text)
        *text = trigger.text;
    if (flags)
        *flags = trigger.word & kOptionFlagMask;
    return 0;
}

int QVXSorvaSessConfig::GetStart(DWORD& kind, SYSTEMTIME* time, CString* text, DWORD* flags) const
{
    return GetTrigger(m_start, kOptionValueMask & ~kStartRestartFlag, kind, time, text, flags);
}

int QVXSorvaSessConfig::GetStop(DWORD& kind, SYSTEMTIME* time, CString* text, DWORD* flags) const
{
    return GetTrigger(m_stop, kOptionValueMask, kind, time, text, flags);
}

int QVXSorvaSessConfig::GetOutput(CString& text, DWORD* flags) const
{
    text = m_output;
    if (flags)
        *flags = m_outputWord;
    return 0;
}

int QVXSorvaSessConfig::GetOutputFilename(CString& text, DWORD* word) const
{
    text = m_outputFilename;
    if (word)
        *word = m_outputFilenameWord;
    return 0;
}

int QVXSorvaSessConfig::GetSessName(CString& text, DWORD* word) const
{
    text = m_sessName;
    if (word)
        *word = m_sessNameWord;
    return 0;
}

int QVXSorvaSessConfig::GetTaskLogger(CString& text) const
{
    text = m_taskLogger;
    return 0;
}

int QVXSorvaSessConfig::WriteSection(QVXXmlString& doc)
{
    QVXXmlString s;
    int failed = 0;
    const struct {
        LPCWSTR name;
        DWORD value;
    } values[] = {
        {u"Audio", m_audio},
        {u"ScreenOptions", m_screenOptions},
        {u"Keyboard", m_keyboard},
        {u"Text", m_text},
        {u"SysEvents", m_sysEvents},
        {u"Mouse", m_mouse},
        {u"Observer", m_observer},
        {u"ObserverTimeOut", m_observerTimeOut},
        {u"Camera", m_camera},
        {u"Visibility", m_visibility},
        {u"OutputPassword", m_outputPassword},
        {u"Chat", m_chat},
        {u"InstructionalText", m_instructionalText},
    };
    for (const auto& v : values)
        failed |= WriteValueElement(s, v.name, v.value);
    failed |= WriteNamedValue(s, u"SessName", m_sessName, &m_sessNameWord);
    failed |= WriteNamedValue(s, u"Output", m_output, &m_outputWord);
    failed |= WriteNamedValue(s, u"OutputFilename", m_outputFilename, &m_outputFilenameWord);
    failed |= WriteNamedValue(s, u"Capture", m_capture, &m_captureWord);
    failed |= WriteNamedSystemTime(s, u"Start", m_start.text, &m_start.word, m_start.time);
    failed |= WriteNamedSystemTime(s, u"Stop", m_stop.text, &m_stop.word, m_stop.time);
    failed |= WriteNamedValue(s, u"TaskLogger", m_taskLogger);
    failed |= StoreSection(doc, kSection, s);
    return failed;
}

int QVXSorvaSessConfig::ReadSection(QVXXmlString& doc, BOOL reset)
{
    if (reset)
        ResetToDefaults();
    if (HasNoRoot(doc))
        return 1;
    QVXXmlString s;
    int cursor = 0;
    doc.FindElement(kSection, s, cursor);

    const struct {
        LPCWSTR name;
        DWORD* member;
    } values[] = {
        {u"Audio", &m_audio},
        {u"ScreenOptions", &m_screenOptions},
        {u"Keyboard", &m_keyboard},
        {u"Text", &m_text},
        {u"SysEvents", &m_sysEvents},
        {u"Mouse", &m_mouse},
        {u"Observer", &m_observer},
        {u"ObserverTimeOut", &m_observerTimeOut},
        {u"Camera", &m_camera},
        {u"Visibility", &m_visibility},
        {u"OutputPassword", &m_outputPassword},
        {u"Chat", &m_chat},
        {u"InstructionalText", &m_instructionalText},
    };
    for (const auto& v : values)
        ReadValueElement(s, v.name, *v.member);
    ReadNamedSystemTime(s, u"Start", &m_start.text, &m_start.word, m_start.time);
    ReadNamedSystemTime(s, u"Stop", &m_stop.text, &m_stop.word, m_stop.time);
    ReadNamedValue(s, u"SessName", m_sessName, &m_sessNameWord);
    ReadNamedValue(s, u"Output", m_output, &m_outputWord);
    ReadNamedValue(s, u"OutputFilename", m_outputFilename, &m_outputFilenameWord);

    // Batch processing wins over the password.
    if ((m_outputPassword & 3) == 3)
        m_outputPassword &= ~1u;
    // The file name word holds flags only.
    if (m_outputFilenameWord & kOptionValueMask)
        m_outputFilenameWord = 0;
    // Older recorders kept the clicked application of a mouse-click start
    // in the text.
    if (ReadFileVersion(doc) <= 0x10300 && (m_start.word & TriggerMouseClick))
        m_start.text.Empty();

    ReadNamedValue(s, u"Capture", m_capture, &m_captureWord);
    ReadNamedValue(s, u"TaskLogger", m_taskLogger);
    return 0;
}
