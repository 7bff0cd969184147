// QVXXmlString: the XML text document every persisted document passes
// through. Not a tree: the document is this string's own UTF-16 text; writers
// append elements to its end, readers search it from a cursor (an index in
// code units) and editors cut and insert stretches of it by position.
// Values are written unchanged: callers escape free text first.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <cstdint>
#include <type_traits>

// One value handed to AddElement, tagged with what the caller passed.
struct QVXXmlValue {
    enum Kind { None, Text, Integer, Real };
    Kind kind = None;
    LPCWSTR text = nullptr;
    std::int64_t integer = 0;
    double real = 0.0;

    template <typename T> static QVXXmlValue From(const T& value)
    {
        QVXXmlValue v;
        if constexpr (std::is_convertible_v<const T&, LPCWSTR>) {
            v.kind = Text;
            v.text = static_cast<LPCWSTR>(value);
        } else if constexpr (std::is_enum_v<T>) {
            v.kind = Integer;
            v.integer = static_cast<std::int64_t>(value);
        } else if constexpr (std::is_integral_v<T>) {
            v.kind = Integer;
            v.integer = static_cast<std::int64_t>(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            v.kind = Real;
            v.real = static_cast<double>(value);
        } else {
            static_assert(!sizeof(T), "AddElement takes text, an integer or a floating value");
        }
        return v;
    }
};

class QVXXmlString : public CString
{
public:
    QVXXmlString();
    QVXXmlString(LPCWSTR text);
    QVXXmlString(LPCWSTR text, int length);
    QVXXmlString(const CString& text);
    QVXXmlString(const QVXXmlString&) = default;
    QVXXmlString& operator=(const QVXXmlString&) = default;
    virtual ~QVXXmlString();

    virtual CString GetIndent() const;
    virtual void AdjustIndent(int delta);

    // Pretty flag 1, decimals 2, depth 0; the indent unit is kept.
    void SetDefaults();

    // Writers: append at the end of the text.
    bool OpenElement(LPCWSTR name);
    bool CloseElement(LPCWSTR name);
    // The value's type follows the type code: text for 1, 8, 11-16 and 18,
    // an integer for 2-6, 9, 10 and 17, a floating value for 7 (an integer is
    // taken too). A value of the wrong kind, or a code above 18, writes
    // nothing and gives false.
    bool AddElement(LPCWSTR name, int type) { return AddElementValue(name, type, QVXXmlValue()); }
    template <typename T> bool AddElement(LPCWSTR name, int type, const T& value)
    {
        return AddElementValue(name, type, QVXXmlValue::From(value));
    }
    bool AddElementValue(LPCWSTR name, int type, const QVXXmlValue& value);
    bool AddGuid(LPCWSTR name, const GUID& guid);
    bool AddFont(LPCWSTR name, const LOGFONT& font, int displayFlags);

    // Readers: true when found; outputs and the cursor are untouched when not.
    bool FindElement(LPCWSTR name, CString& content, int& cursor);
    bool FindElement(LPCWSTR name, QVXXmlString& content, int& cursor);
    bool ReadValue(LPCWSTR name, std::int32_t& value, int& cursor, int type);
    bool ReadValue(LPCWSTR name, std::uint32_t& value, int& cursor, int type);
    bool ReadFloat(LPCWSTR name, float& value, int& cursor);
    bool ReadGuid(LPCWSTR name, GUID& guid, int& cursor);
    bool ReadFont(LPCWSTR name, LOGFONT& font, int& displayFlags, int& cursor);

    // Editors
    bool FindTagContaining(CString& text, int& cursor);
    bool InsertElementAfterTag(LPCWSTR tagText, LPCWSTR name, LPCWSTR value);
    int ReplaceElementValue(LPCWSTR name, LPCWSTR content, int& cursor, int count);
    int RemoveElements(LPCWSTR name, int& cursor, int count);

    // Validation element (the file form's digest), in XmlDocumentFile.cpp.
    bool FindValidation(int& position);
    bool AddValidation();
    bool CheckValidation();

    // Text helpers, in place; each returns its argument.
    static CString& Escape(CString& text);
    static CString& Unescape(CString& text);
    static CString& EscapeHtml(CString& text);
    static CString& UnescapeHtml(CString& text);

    int m_nPretty = 1;
    // After FindElement: '<' and '>' of the opening tag, '<' and '>' of the
    // closing tag; -1 when the last search failed.
    int m_nMatch[4] = {-1, -1, -1, -1};
    int m_nDecimals = 2;
    int m_nIndentDepth = 0;
    CString m_strIndentUnit;

private:
    bool FindElementText(LPCWSTR name, QString& content, int& cursor);
    bool ReadScanned(LPCWSTR name, std::uint32_t& bits, int& cursor, int type);
    void AppendTag(const CString& indent, LPCWSTR prefix, LPCWSTR name);
};
