// COleVariant: the class library's VARIANT, with its archive form: a WORD
// type code, then the value (a text as a DWORD byte count and its bytes).
// Arrays and references store the type code alone, as there; loading a type
// the form has no value for throws CArchiveException* (badSchema).
// Tests: tests/OleVariantTest.cpp.
#pragma once

#include <platform/com/ComVariant.h>
#include <platform/win/Archive.h>

class COleVariant : public CComVariant
{
public:
    using CComVariant::CComVariant;
    using CComVariant::operator=;
    COleVariant() = default;
    COleVariant(const COleVariant&) = default;
    COleVariant& operator=(const COleVariant&) = default;
};

CArchive& operator<<(CArchive& ar, const VARIANT& value);
// Clears the value first; on an exception it stays empty.
CArchive& operator>>(CArchive& ar, VARIANT& value);
