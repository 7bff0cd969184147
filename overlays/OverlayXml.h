// Value writers and readers of the overlay XML form: elements with a type
// attribute for the hotspot output, texts without carriage returns, and the
// readers that keep a target when its element is absent. Tests:
// tests/test_overlay_xml.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/ReferenceTime.h>
#include <utility/QVXXmlString.h>

#include <cstdint>

namespace QVXOverlayXml {

// <name type="Number">%d</name> and the like, at the document's indent.
void AddTypedNumber(QVXXmlString& doc, LPCWSTR name, int value);
void AddTypedNumber(QVXXmlString& doc, LPCWSTR name, float value); // "%0.2f"
void AddTypedBoolean(QVXXmlString& doc, LPCWSTR name, bool value);
// Escaped, with every carriage return removed.
void AddPlainText(QVXXmlString& doc, LPCWSTR name, const CString& text);

void AddInt(QVXXmlString& doc, LPCWSTR name, int value);
void AddColour(QVXXmlString& doc, LPCWSTR name, std::uint32_t value);
void AddFloat(QVXXmlString& doc, LPCWSTR name, float value);
void AddTime(QVXXmlString& doc, LPCWSTR name, REFERENCE_TIME value);
void AddText(QVXXmlString& doc, LPCWSTR name, const CString& text);

// Each leaves target and cursor alone when the element is absent.
bool ReadInt(QVXXmlString& doc, LPCWSTR name, int& target, int& cursor);
bool ReadColour(QVXXmlString& doc, LPCWSTR name, std::uint32_t& target, int& cursor);
// A non-finite value reads as 0.
bool ReadFloat(QVXXmlString& doc, LPCWSTR name, float& target, int& cursor);
// Decimal text to 64 bits, saturating; no digits give 0.
bool ReadTime(QVXXmlString& doc, LPCWSTR name, REFERENCE_TIME& target, int& cursor);
bool ReadText(QVXXmlString& doc, LPCWSTR name, CString& target, int& cursor);

// The text's leading decimal number, as the runtime's conversion reads it.
std::int64_t TextToInt64(const CString& text);

} // namespace QVXOverlayXml
