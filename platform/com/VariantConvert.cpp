// VariantChangeType: numbers, dates, booleans and text. Text is always the
// invariant form, so values written under one locale read back under any
// other.
#include <platform/com/Dispatch.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant_p.h>

#include <QDate>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

using tavex::com::IsValidVartype;

// The OLE date range: 1 January 100 to 31 December 9999.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDateExclusive = 2958466.0;
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

struct Number {
    enum Kind { Signed, Unsigned, Real } kind = Signed;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;

    static Number FromSigned(long long v) { return {Signed, v, 0, 0}; }
    static Number FromUnsigned(unsigned long long v) { return {Unsigned, 0, v, 0}; }
    static Number FromReal(double v) { return {Real, 0, 0, v}; }

    double AsDouble() const
    {
        switch (kind) {
        case Signed:
            return static_cast<double>(i);
        case Unsigned:
            return static_cast<double>(u);
        default:
            return d;
        }
    }
    bool IsZero() const { return kind == Signed ? i == 0 : kind == Unsigned ? u == 0 : d == 0; }
};

bool IsNumericType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_BOOL:
        return true;
    default:
        return false;
    }
}

Number ReadNumber(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I1:
        return Number::FromSigned(static_cast<signed char>(v.cVal));
    case VT_UI1:
        return Number::FromUnsigned(v.bVal);
    case VT_I2:
        return Number::FromSigned(v.iVal);
    case VT_UI2:
        return Number::FromUnsigned(v.uiVal);
    case VT_I4:
        return Number::FromSigned(v.lVal);
    case VT_INT:
        return Number::FromSigned(v.intVal);
    case VT_UI4:
        return Number::FromUnsigned(v.ulVal);
    case VT_UINT:
        return Number::FromUnsigned(v.uintVal);
    case VT_I8:
        return Number::FromSigned(v.llVal);
    case VT_UI8:
        return Number::FromUnsigned(v.ullVal);
    case VT_R4:
        return Number::FromReal(v.fltVal);
    case VT_R8:
        return Number::FromReal(v.dblVal);
    case VT_DATE:
        return Number::FromReal(v.date);
    case VT_BOOL:
        return Number::FromSigned(v.boolVal ? -1 : 0);
    default: // VT_EMPTY
        return Number::FromSigned(0);
    }
}

// Rounds half to even, as OLE Automation does (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double d)
{
    const double r = std::round(d);
    if (std::fabs(d - std::trunc(d)) == 0.5)
        return 2.0 * std::round(d / 2.0);
    return r;
}

HRESULT ToSigned(const Number& n, long long lo, long long hi, long long& out)
{
    long long v = 0;
    switch (n.kind) {
    case Number::Signed:
        v = n.i;
        break;
    case Number::Unsigned:
        if (n.u > static_cast<unsigned long long>(hi))
            return DISP_E_OVERFLOW;
        v = static_cast<long long>(n.u);
        break;
    case Number::Real: {
        const double r = RoundHalfEven(n.d);
        if (!(r >= -kTwo63 && r < kTwo63))
            return DISP_E_OVERFLOW; // NaN included
        v = static_cast<long long>(r);
        break;
    }
    }
    if (v < lo || v > hi)
        return DISP_E_OVERFLOW;
    out = v;
    return S_OK;
}

// VARIANT_TRUE is -1 and, as on the original platform, wraps into the
// unsigned types (0xFF, 0xFFFF, ...); other negative values overflow.
HRESULT ToUnsigned(const Number& n, VARTYPE from, unsigned long long hi, unsigned long long& out)
{
    unsigned long long v = 0;
    switch (n.kind) {
    case Number::Signed:
        if (from == VT_BOOL) {
            out = static_cast<unsigned long long>(n.i) & hi;
            return S_OK;
        }
        if (n.i < 0)
            return DISP_E_OVERFLOW;
        v = static_cast<unsigned long long>(n.i);
        break;
    case Number::Unsigned:
        v = n.u;
        break;
    case Number::Real: {
        const double r = RoundHalfEven(n.d);
        if (!(r >= 0.0 && r < kTwo64))
            return DISP_E_OVERFLOW; // NaN included
        v = static_cast<unsigned long long>(r);
        break;
    }
    }
    if (v > hi)
        return DISP_E_OVERFLOW;
    out = v;
    return S_OK;
}

// --- text ---

BSTR AsciiBstr(const std::string& s)
{
    std::u16string wide(s.begin(), s.end());
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string FormatSigned(long long v)
{
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string FormatUnsigned(unsigned long long v)
{
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// printf's "%.<digits>G", without the locale: 15 digits for doubles, 7 for
// floats.
std::string FormatReal(double v, int digits)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    std::string s(buf, res.ptr);
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool SplitDate(double date, QDate& day, int& seconds)
{
    if (!(date >= kMinDate && date < kMaxDateExclusive))
        return false;
    double whole = std::trunc(date);
    // The fraction is the time of day on either side of day 0.
    long long secs = std::llround(std::fabs(date - whole) * 86400.0);
    long long days = static_cast<long long>(whole);
    if (secs >= 86400) {
        secs -= 86400;
        days += 1;
    }
    day = QDate(1899, 12, 30).addDays(days);
    seconds = static_cast<int>(secs);
    return day.isValid();
}

// "MM/dd/yyyy HH:mm:ss"; the date alone at midnight, the time alone on day 0.
bool FormatDate(double date, std::string& out)
{
    QDate day;
    int seconds = 0;
    if (!SplitDate(date, day, seconds))
        return false;
    char buf[40];
    const bool dayZero = day == QDate(1899, 12, 30);
    std::string s;
    if (!dayZero) {
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day.month(), day.day(), day.year());
        s = buf;
    }
    if (seconds != 0 || dayZero) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
        if (!s.empty())
            s += ' ';
        s += buf;
    }
    out = s;
    return true;
}

// The text of a BSTR as ASCII with surrounding blanks removed; false when it
// holds anything else.
bool AsciiText(BSTR b, std::string& out)
{
    const UINT n = SysStringLen(b);
    std::string s;
    s.reserve(n);
    for (UINT i = 0; i < n; ++i) {
        if (b[i] == 0 || b[i] > 127)
            return false;
        s += static_cast<char>(b[i]);
    }
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        out.clear();
        return true;
    }
    const auto last = s.find_last_not_of(" \t");
    out = s.substr(first, last - first + 1);
    return true;
}

// S_OK, DISP_E_TYPEMISMATCH for no number, DISP_E_OVERFLOW for one beyond
// the double range.
HRESULT ParseNumber(const std::string& s, Number& n)
{
    if (s.empty())
        return DISP_E_TYPEMISMATCH;
    std::size_t pos = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        pos = 1;
    }
    if (pos >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.'))
        return DISP_E_TYPEMISMATCH; // no "inf", "nan", or a sign alone
    const char* begin = s.data() + pos;
    const char* end = s.data() + s.size();
    // Whole numbers exactly, so 64-bit values keep every digit.
    unsigned long long magnitude = 0;
    auto ires = std::from_chars(begin, end, magnitude);
    if (ires.ec == std::errc() && ires.ptr == end) {
        if (!negative) {
            n = Number::FromUnsigned(magnitude);
            return S_OK;
        }
        if (magnitude <= static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1) {
            n = Number::FromSigned(static_cast<long long>(0 - magnitude));
            return S_OK;
        }
    }
    double d = 0;
    auto dres = std::from_chars(begin, end, d);
    if (dres.ptr != end)
        return DISP_E_TYPEMISMATCH;
    if (dres.ec == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large does not fit any type.
        if (s.find("e-") == std::string::npos && s.find("E-") == std::string::npos)
            return DISP_E_OVERFLOW;
        d = 0;
    } else if (dres.ec != std::errc()) {
        return DISP_E_TYPEMISMATCH;
    }
    n = Number::FromReal(negative ? -d : d);
    return S_OK;
}

bool ReadDigits(const std::string& s, std::size_t& pos, int minDigits, int maxDigits, int& value)
{
    int count = 0;
    int v = 0;
    while (pos < s.size() && count < maxDigits && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        v = v * 10 + (s[pos] - '0');
        ++pos;
        ++count;
    }
    if (count < minDigits)
        return false;
    value = v;
    return true;
}

// "HH:mm" or "HH:mm:ss", 24-hour.
bool ParseTime(const std::string& s, std::size_t& pos, int& seconds)
{
    int h = 0;
    int m = 0;
    int sec = 0;
    if (!ReadDigits(s, pos, 1, 2, h) || pos >= s.size() || s[pos] != ':')
        return false;
    ++pos;
    if (!ReadDigits(s, pos, 2, 2, m))
        return false;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!ReadDigits(s, pos, 2, 2, sec))
            return false;
    }
    if (h > 23 || m > 59 || sec > 59)
        return false;
    seconds = h * 3600 + m * 60 + sec;
    return true;
}

// "MM/dd/yyyy", "yyyy-MM-dd", either followed by a time (after a blank, or
// a 'T' for the second), or a time alone.
bool ParseDate(const std::string& s, double& out)
{
    std::size_t pos = 0;
    int seconds = 0;
    QDate day(1899, 12, 30);
    if (s.find_first_of("/-") == std::string::npos) {
        if (!ParseTime(s, pos, seconds) || pos != s.size())
            return false;
    } else {
        int a = 0;
        int b = 0;
        int c = 0;
        bool iso = false;
        if (!ReadDigits(s, pos, 1, 4, a) || pos >= s.size())
            return false;
        if (s[pos] == '-' && pos == 4) {
            iso = true;
        } else if (s[pos] != '/' || pos > 2) {
            return false;
        }
        const char sep = s[pos++];
        if (!ReadDigits(s, pos, 1, 2, b) || pos >= s.size() || s[pos] != sep)
            return false;
        ++pos;
        if (!ReadDigits(s, pos, iso ? 1 : 4, iso ? 2 : 4, c))
            return false;
        day = iso ? QDate(a, b, c) : QDate(c, a, b);
        if (!day.isValid() || day.year() < 100 || day.year() > 9999)
            return false;
        if (pos < s.size()) {
            if (!(s[pos] == ' ' || (iso && s[pos] == 'T')))
                return false;
            ++pos;
            while (pos < s.size() && s[pos] == ' ')
                ++pos;
            if (!ParseTime(s, pos, seconds) || pos != s.size())
                return false;
        }
    }
    const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(day));
    const double fraction = seconds / 86400.0;
    out = days >= 0 ? days + fraction : days - fraction;
    return true;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}

// --- conversions ---

HRESULT NumberToVariant(const Number& n, VARTYPE from, VARTYPE vt, VARIANT& out)
{
    long long s = 0;
    unsigned long long u = 0;
    HRESULT hr = S_OK;
    out.vt = vt;
    switch (vt) {
    case VT_I1:
        hr = ToSigned(n, -128, 127, s);
        out.cVal = static_cast<CHAR>(s);
        break;
    case VT_I2:
        hr = ToSigned(n, -32768, 32767, s);
        out.iVal = static_cast<SHORT>(s);
        break;
    case VT_I4:
    case VT_INT:
        hr = ToSigned(n, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), s);
        out.lVal = static_cast<LONG>(s);
        break;
    case VT_I8:
        hr = ToSigned(n, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), s);
        out.llVal = s;
        break;
    case VT_UI1:
        hr = ToUnsigned(n, from, 0xFF, u);
        out.bVal = static_cast<BYTE>(u);
        break;
    case VT_UI2:
        hr = ToUnsigned(n, from, 0xFFFF, u);
        out.uiVal = static_cast<USHORT>(u);
        break;
    case VT_UI4:
    case VT_UINT:
        hr = ToUnsigned(n, from, 0xFFFFFFFFull, u);
        out.ulVal = static_cast<ULONG>(u);
        break;
    case VT_UI8:
        hr = ToUnsigned(n, from, std::numeric_limits<unsigned long long>::max(), u);
        out.ullVal = u;
        break;
    case VT_R4: {
        const double d = n.AsDouble();
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            hr = DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(d);
        break;
    }
    case VT_R8:
        out.dblVal = n.AsDouble();
        break;
    case VT_DATE: {
        const double d = n.AsDouble();
        if (!(d >= kMinDate && d < kMaxDateExclusive))
            hr = DISP_E_OVERFLOW;
        out.date = d;
        break;
    }
    case VT_BOOL:
        out.boolVal = n.IsZero() ? VARIANT_FALSE : VARIANT_TRUE;
        break;
    default:
        hr = DISP_E_TYPEMISMATCH;
        break;
    }
    if (FAILED(hr))
        VariantInit(&out);
    return hr;
}

HRESULT ToText(const VARIANT& src, USHORT flags, VARIANT& out)
{
    std::string text;
    switch (src.vt) {
    case VT_EMPTY:
        break;
    case VT_BOOL:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            text = src.boolVal ? "True" : "False";
        else
            text = src.boolVal ? "-1" : "0";
        break;
    case VT_R4:
        text = FormatReal(src.fltVal, 7);
        break;
    case VT_R8:
        text = FormatReal(src.dblVal, 15);
        break;
    case VT_DATE:
        if (!FormatDate(src.date, text))
            return E_INVALIDARG;
        break;
    default: {
        const Number n = ReadNumber(src);
        text = n.kind == Number::Unsigned ? FormatUnsigned(n.u) : FormatSigned(n.i);
        break;
    }
    }
    BSTR b = AsciiBstr(text);
    if (!b)
        return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    out.bstrVal = b;
    return S_OK;
}

HRESULT FromText(BSTR b, VARTYPE vt, VARIANT& out)
{
    std::string s;
    if (!AsciiText(b, s))
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_DATE) {
        double d = 0;
        if (!ParseDate(s, d))
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_DATE;
        out.date = d;
        return S_OK;
    }
    if (vt == VT_BOOL) {
        if (EqualsNoCase(s, "true") || EqualsNoCase(s, "false")) {
            out.vt = VT_BOOL;
            out.boolVal = EqualsNoCase(s, "true") ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    }
    Number n;
    const HRESULT hr = ParseNumber(s, n);
    if (FAILED(hr))
        return hr;
    return NumberToVariant(n, VT_BSTR, vt, out);
}

HRESULT ToInterface(const VARIANT& src, VARTYPE vt, VARIANT& out)
{
    IUnknown* from = src.vt == VT_DISPATCH ? static_cast<IUnknown*>(src.pdispVal) : src.punkVal;
    out.vt = vt;
    out.punkVal = nullptr;
    if (!from) {
        if (vt == VT_DISPATCH)
            out.pdispVal = nullptr;
        return S_OK;
    }
    if (vt == VT_DISPATCH) {
        IDispatch* disp = nullptr;
        if (FAILED(from->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))) || !disp) {
            VariantInit(&out);
            return DISP_E_TYPEMISMATCH;
        }
        out.pdispVal = disp;
    } else {
        IUnknown* unk = nullptr;
        if (FAILED(from->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk))) || !unk) {
            VariantInit(&out);
            return DISP_E_TYPEMISMATCH;
        }
        out.punkVal = unk;
    }
    return S_OK;
}

// src is by value; out is empty and receives an owned result.
HRESULT Convert(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT& out)
{
    if (src.vt == vt)
        return VariantCopy(&out, &src);
    if (vt == VT_EMPTY)
        return S_OK;
    if (vt == VT_NULL) {
        if (src.vt != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_NULL;
        return S_OK;
    }
    if ((src.vt | vt) & VT_ARRAY)
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_BSTR) {
        if (!IsNumericType(src.vt))
            return DISP_E_TYPEMISMATCH;
        return ToText(src, flags, out);
    }
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        if (src.vt != VT_UNKNOWN && src.vt != VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        return ToInterface(src, vt, out);
    }
    if (!IsNumericType(vt))
        return DISP_E_TYPEMISMATCH; // VT_CY, VT_ERROR, VT_DECIMAL
    if (src.vt == VT_BSTR)
        return FromText(src.bstrVal, vt, out);
    if (!IsNumericType(src.vt))
        return DISP_E_TYPEMISMATCH;
    return NumberToVariant(ReadNumber(src), src.vt, vt, out);
}

} // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags, VARTYPE vt)
{
    if (!pvargDest || !pvarSrc)
        return E_INVALIDARG;
    if (!IsValidVartype(pvarSrc->vt))
        return DISP_E_BADVARTYPE;
    if ((vt & VT_BYREF) || !IsValidVartype(vt))
        return DISP_E_BADVARTYPE;

    // Read through a reference first; the conversion then works on values.
    VARIANT deref;
    VariantInit(&deref);
    const VARIANT* src = pvarSrc;
    if (pvarSrc->vt & VT_BYREF) {
        const HRESULT hr = VariantCopyInd(&deref, pvarSrc);
        if (FAILED(hr))
            return hr;
        src = &deref;
    }

    VARIANT result;
    VariantInit(&result);
    HRESULT hr = Convert(*src, wFlags, vt, result);
    VariantClear(&deref);
    if (FAILED(hr))
        return hr;
    // The destination may be the source: it is cleared only now that the
    // result no longer needs it.
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *pvargDest = result;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt)
{
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
