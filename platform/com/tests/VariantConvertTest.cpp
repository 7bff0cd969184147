/*
 * Checks VariantChangeType against a table of conversions, and a few cases the table cannot
 * express. Each Row gives a source, a target type, the expected HRESULT and the expected value;
 * VariantChangeTypeTable runs it as a test of its own, named after the row's text. Results are
 * compared with CComVariant's operator==, and Describe turns values into text for failure
 * messages. The tests after the table cover flags, conversion in place, by-reference sources and
 * independence from the locale, which the last test changes for the whole process and puts back.
 */
#include <platform/com/ComVariant.h>

#include <gtest/gtest.h>

#include <QLocale>

#include <cctype>
#include <clocale>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

// Serves failure messages only. The type is printed as its number, and types without a case of
// their own are shown through lVal, so for a float or a BOOL the figure is the raw content of the
// union and not the value.
std::string Describe(const VARIANT& v)
{
    std::string s = "vt=" + std::to_string(v.vt);
    switch (v.vt) {
    case VT_BSTR:
        s += " \"" + CStringFromBSTR(v.bstrVal).toUtf8() + "\"";
        break;
    case VT_R8:
    case VT_DATE:
        s += " " + std::to_string(v.dblVal);
        break;
    case VT_I8:
        s += " " + std::to_string(v.llVal);
        break;
    case VT_UI8:
        s += " " + std::to_string(v.ullVal);
        break;
    default:
        s += " " + std::to_string(v.lVal);
        break;
    }
    return s;
}

// VT_NULL carries no payload, so setting the type on an empty variant is enough.
CComVariant Null()
{
    CComVariant v;
    v.vt = VT_NULL;
    return v;
}

// A date is a double under another type. Since equality compares types too, an expected date must
// be built as VT_DATE and not as a plain double.
CComVariant Date(double d)
{
    return CComVariant(d, VT_DATE);
}

struct Row {
    const char* name;
    CComVariant src;
    VARTYPE vt;
    HRESULT hr;
    CComVariant expected; // compared only on success
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Row's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// NaN compares false with every limit, so a range check that only asks for "too small" or "too
// large" would let it through to the integer cast.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr LONGLONG kI64Min = std::numeric_limits<LONGLONG>::min();
// A double has 53 bits of precision and would round this value to 2^64. The rows that take it to
// and from text therefore fail for a conversion that goes by way of double.
constexpr ULONGLONG kU64Max = std::numeric_limits<ULONGLONG>::max();

Row Rows[] = {
    // numbers to text
    {"I4 to text", CComVariant(123), VT_BSTR, S_OK, CComVariant(u"123")},
    {"negative I4 to text", CComVariant(-5), VT_BSTR, S_OK, CComVariant(u"-5")},
    {"I8 minimum to text", CComVariant(kI64Min), VT_BSTR, S_OK, CComVariant(u"-9223372036854775808")},
    {"UI8 maximum to text", CComVariant(kU64Max), VT_BSTR, S_OK, CComVariant(u"18446744073709551615")},
    {"R8 to text", CComVariant(1.5), VT_BSTR, S_OK, CComVariant(u"1.5")},
    {"R8 tenth to text", CComVariant(0.1), VT_BSTR, S_OK, CComVariant(u"0.1")},
    {"R8 third keeps 15 digits", CComVariant(1.0 / 3), VT_BSTR, S_OK, CComVariant(u"0.333333333333333")},
    {"large R8 to text", CComVariant(1e20), VT_BSTR, S_OK, CComVariant(u"1E+20")},
    {"R4 to text keeps 7 digits", CComVariant(0.1f), VT_BSTR, S_OK, CComVariant(u"0.1")},
    {"BOOL to text", CComVariant(true), VT_BSTR, S_OK, CComVariant(u"-1")},
    {"EMPTY to text", CComVariant(), VT_BSTR, S_OK, CComVariant(u"")},
    // text to numbers
    {"text to R8", CComVariant(u"1.5"), VT_R8, S_OK, CComVariant(1.5)},
    {"text with exponent to R8", CComVariant(u"-2.5e3"), VT_R8, S_OK, CComVariant(-2500.0)},
    {"blanks around text", CComVariant(u" 42 "), VT_I4, S_OK, CComVariant(42)},
    {"text rounds half to even down", CComVariant(u"2.5"), VT_I4, S_OK, CComVariant(2)},
    {"text rounds half to even up", CComVariant(u"3.5"), VT_I4, S_OK, CComVariant(4)},
    {"negative text rounds half to even", CComVariant(u"-2.5"), VT_I4, S_OK, CComVariant(-2)},
    {"text to I8 keeps every digit", CComVariant(u"9223372036854775807"), VT_I8, S_OK,
     CComVariant(LONGLONG(9223372036854775807))},
    {"text to UI8 keeps every digit", CComVariant(u"18446744073709551615"), VT_UI8, S_OK, CComVariant(kU64Max)},
    {"text beyond UI8", CComVariant(u"18446744073709551616"), VT_UI8, DISP_E_OVERFLOW, {}},
    {"negative text to UI4", CComVariant(u"-1"), VT_UI4, DISP_E_OVERFLOW, {}},
    {"text beyond double", CComVariant(u"1e400"), VT_R8, DISP_E_OVERFLOW, {}},
    {"words are no number", CComVariant(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"empty text is no number", CComVariant(u""), VT_R8, DISP_E_TYPEMISMATCH, {}},
    {"decimal comma is refused", CComVariant(u"1,5"), VT_R8, DISP_E_TYPEMISMATCH, {}},
    {"infinity is refused", CComVariant(u"inf"), VT_R8, DISP_E_TYPEMISMATCH, {}},
    {"trailing garbage", CComVariant(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"text to BOOL by name", CComVariant(u"True"), VT_BOOL, S_OK, CComVariant(true)},
    {"text to BOOL by number", CComVariant(u"0"), VT_BOOL, S_OK, CComVariant(false)},
    // numbers to numbers
    {"I4 fits UI1", CComVariant(255), VT_UI1, S_OK, CComVariant(BYTE(255))},
    {"I4 beyond UI1", CComVariant(300), VT_UI1, DISP_E_OVERFLOW, {}},
    {"negative I4 to UI4", CComVariant(-1), VT_UI4, DISP_E_OVERFLOW, {}},
    {"UI4 beyond I4", CComVariant(0xFFFFFFFFu), VT_I4, DISP_E_OVERFLOW, {}},
    {"UI8 beyond I8", CComVariant(kU64Max), VT_I8, DISP_E_OVERFLOW, {}},
    {"negative I8 to UI8", CComVariant(LONGLONG(-1)), VT_UI8, DISP_E_OVERFLOW, {}},
    {"R8 rounds into I4", CComVariant(2147483647.4), VT_I4, S_OK, CComVariant(2147483647)},
    {"R8 just beyond I4", CComVariant(2147483648.0), VT_I4, DISP_E_OVERFLOW, {}},
    {"R8 NaN to I4", CComVariant(kNaN), VT_I4, DISP_E_OVERFLOW, {}},
    {"R8 beyond R4", CComVariant(1e39), VT_R4, DISP_E_OVERFLOW, {}},
    {"I8 to R8", CComVariant(LONGLONG(1) << 40), VT_R8, S_OK, CComVariant(1099511627776.0)},
    {"I4 to I2", CComVariant(-32768), VT_I2, S_OK, CComVariant(short(-32768))},
    {"I4 beyond I2", CComVariant(32768), VT_I2, DISP_E_OVERFLOW, {}},
    {"R8 to BOOL", CComVariant(0.5), VT_BOOL, S_OK, CComVariant(true)},
    {"BOOL to I4", CComVariant(true), VT_I4, S_OK, CComVariant(-1)},
    {"EMPTY to I4", CComVariant(), VT_I4, S_OK, CComVariant(0)},
    // dates
    {"I4 to DATE", CComVariant(45000), VT_DATE, S_OK, Date(45000)},
    {"R8 beyond the date range", CComVariant(1e7), VT_DATE, DISP_E_OVERFLOW, {}},
    {"DATE to R8", Date(1.25), VT_R8, S_OK, CComVariant(1.25)},
    {"DATE to text", Date(45000.5), VT_BSTR, S_OK, CComVariant(u"03/15/2023 12:00:00")},
    {"DATE at midnight is the date alone", Date(2.0), VT_BSTR, S_OK, CComVariant(u"01/01/1900")},
    {"DATE on day zero is the time alone", Date(0.25), VT_BSTR, S_OK, CComVariant(u"06:00:00")},
    {"DATE zero", Date(0), VT_BSTR, S_OK, CComVariant(u"00:00:00")},
    {"DATE before day zero", Date(-1.25), VT_BSTR, S_OK, CComVariant(u"12/29/1899 06:00:00")},
    {"DATE seconds round to the next day", Date(1.0 - 1e-9), VT_BSTR, S_OK, CComVariant(u"12/31/1899")},
    {"text to DATE", CComVariant(u"03/15/2023 12:00:00"), VT_DATE, S_OK, Date(45000.5)},
    {"ISO text to DATE", CComVariant(u"2023-03-15T12:00:00"), VT_DATE, S_OK, Date(45000.5)},
    {"text before day zero to DATE", CComVariant(u"12/29/1899 06:00:00"), VT_DATE, S_OK, Date(-1.25)},
    {"time text to DATE", CComVariant(u"18:00"), VT_DATE, S_OK, Date(0.75)},
    {"month 13", CComVariant(u"13/01/2020"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    {"30 February", CComVariant(u"02/30/2020"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    {"hour 24", CComVariant(u"24:00"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    // types without a conversion
    {"NULL to I4", Null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"NULL to text", Null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
    {"I4 to NULL", CComVariant(1), VT_NULL, DISP_E_TYPEMISMATCH, {}},
    {"EMPTY to NULL", CComVariant(), VT_NULL, S_OK, Null()},
    {"anything to EMPTY", CComVariant(u"x"), VT_EMPTY, S_OK, CComVariant()},
    {"interface to I4", CComVariant(static_cast<IUnknown*>(nullptr)), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"I4 to currency", CComVariant(1), VT_CY, DISP_E_TYPEMISMATCH, {}},
    {"I4 to an array", CComVariant(1), VT_ARRAY | VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"unknown target type", CComVariant(1), 0x0FFF, DISP_E_BADVARTYPE, {}},
};

// Needs no state; it only ties the Row parameter to a suite name that TEST_P and the instantiation
// share.
class VariantChangeTypeTable : public testing::TestWithParam<Row>
{
};

TEST_P(VariantChangeTypeTable, ConvertsOrRefuses)
{
    const Row& row = GetParam();
    // Begins empty, so that the failure branch can tell from VT_EMPTY that nothing was written.
    CComVariant dst;
    const HRESULT hr = VariantChangeType(&dst, &row.src, 0, row.vt);
    EXPECT_EQ(hr, row.hr) << Describe(dst);
    // Branches on the expected result, not the actual one, so a conversion that succeeds against
    // the table still has its destination checked.
    if (SUCCEEDED(row.hr)) {
        // Equality needs the same type on both sides, so this checks the target type as well as
        // the value.
        EXPECT_TRUE(dst == row.expected) << "got " << Describe(dst) << ", expected " << Describe(row.expected);
    } else {
        EXPECT_EQ(dst.vt, VT_EMPTY) << "a failed conversion leaves the destination alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, VariantChangeTypeTable, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<Row>& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so "I8 to
                             // R8" becomes "I8_to_R8". They must also be unique: two rows that
                             // differ only in punctuation or blanks would clash. The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(VariantChangeType, AlphaBoolGivesWords)
{
    CComVariant dst;
    const CComVariant yes(true);
    // With the flag a true value is written as a word; the table's BOOL row passes no flags and
    // gets "-1".
    ASSERT_EQ(VariantChangeType(&dst, &yes, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_TRUE(dst == CComVariant(u"True"));
}

TEST(VariantChangeType, InPlaceReplacesTheSourceOnlyOnSuccess)
{
    CComVariant v(u"2.75");
    // Source and destination are one variant, so the number has to be parsed before the text it
    // comes from is freed.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_R8), S_OK); // the old text is freed
    EXPECT_EQ(v.vt, VT_R8);
    EXPECT_EQ(v.dblVal, 2.75);

    CComVariant text(u"not a number");
    // Without a source argument ChangeType converts the variant itself, and a failure must leave
    // its text as it was.
    EXPECT_EQ(text.ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(text == CComVariant(u"not a number"));

    CComVariant target(u"replaced");
    const CComVariant seven(7);
    // With a source argument the variant's own text is only the destination: it is replaced and
    // takes no part in the conversion.
    ASSERT_EQ(target.ChangeType(VT_BSTR, &seven), S_OK);
    EXPECT_TRUE(target == CComVariant(u"7"));
}

TEST(VariantChangeType, ReadsThroughReferences)
{
    LONG value = 42;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I4;
    // The variant holds only the address of value and owns nothing, so it needs no clearing, but
    // value must outlive it. The result is a plain BSTR, not a reference.
    ref.plVal = &value;
    CComVariant dst;
    ASSERT_EQ(VariantChangeType(&dst, &ref, 0, VT_BSTR), S_OK);
    EXPECT_TRUE(dst == CComVariant(u"42"));
}

// Values exchanged as text never follow the locale: a German locale (comma
// as the decimal mark) must still read and write a decimal point.
TEST(VariantChangeType, TextIsInvariantUnderACommaDecimalLocale)
{
    // Copied into a string because later setlocale calls may overwrite the buffer behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Fails where the system lacks this locale. The test then goes on with Qt's default locale
    // alone and says so at the end.
    const bool cLocaleSet = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // A default-constructed QLocale takes the current default, so this has to come before
    // setDefault.
    const QLocale qtPrevious;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    CComVariant parsed;
    const CComVariant text(u"1.5");
    // The checks from here on are EXPECT and not ASSERT: an early return would skip the restoring
    // lines below and leave the German locale to later tests.
    EXPECT_EQ(VariantChangeType(&parsed, &text, 0, VT_R8), S_OK);
    EXPECT_EQ(parsed.dblVal, 1.5);
    const CComVariant comma(u"1,5");
    EXPECT_EQ(VariantChangeType(&parsed, &comma, 0, VT_R8), DISP_E_TYPEMISMATCH);
    CComVariant written;
    const CComVariant number(1234.5);
    // An explicit locale argument must not change the form either: a decimal point, and no mark
    // between the thousands.
    EXPECT_EQ(VariantChangeTypeEx(&written, &number, 0x0407, 0, VT_BSTR), S_OK);
    EXPECT_TRUE(written == CComVariant(u"1234.5"));

    QLocale::setDefault(qtPrevious);
    std::setlocale(LC_ALL, previous.c_str());
    // Leaves a note in the test report, so that a pass with only half of the setup can be
    // recognised.
    if (!cLocaleSet)
        RecordProperty("c_locale", "de_DE.UTF-8 not installed; Qt German locale only");
}

} // namespace
