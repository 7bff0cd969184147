#include <platform/com/OleVariant.h>

CArchive& operator<<(CArchive& ar, const VARIANT& value)
{
    ar << static_cast<WORD>(value.vt);
    if (value.vt & (VT_BYREF | VT_ARRAY))
        return ar;
    switch (value.vt) {
    case VT_BOOL:
        return ar << static_cast<WORD>(value.boolVal);
    case VT_UI1:
        return ar << value.bVal;
    case VT_I2:
        return ar << static_cast<WORD>(value.iVal);
    case VT_I4:
        return ar << static_cast<LONG>(value.lVal);
    case VT_CY:
        return ar << static_cast<LONGLONG>(value.cyVal.int64);
    case VT_R4:
        return ar << value.fltVal;
    case VT_R8:
        return ar << value.dblVal;
    case VT_DATE:
        return ar << value.date;
    case VT_ERROR:
        return ar << static_cast<LONG>(value.scode);
    case VT_BSTR: {
        const DWORD length = SysStringByteLen(value.bstrVal);
        ar << length;
        if (length > 0)
            ar.Write(value.bstrVal, length);
        return ar;
    }
    default:
        return ar; // empty, null and objects carry no value
    }
}

CArchive& operator>>(CArchive& ar, VARIANT& value)
{
    VariantClear(&value);
    WORD type = 0;
    ar >> type;
    VARIANT read;
    VariantInit(&read);
    read.vt = type;
    if (type & (VT_BYREF | VT_ARRAY)) {
        read.vt = VT_EMPTY; // the form holds no value for them
        value = read;
        return ar;
    }
    switch (type) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_BOOL:
    case VT_I2: {
        WORD word = 0;
        ar >> word;
        read.iVal = static_cast<SHORT>(word);
        break;
    }
    case VT_UI1:
        ar >> read.bVal;
        break;
    case VT_I4:
    case VT_ERROR: {
        LONG number = 0;
        ar >> number;
        read.lVal = number;
        break;
    }
    case VT_CY: {
        LONGLONG number = 0;
        ar >> number;
        read.cyVal.int64 = number;
        break;
    }
    case VT_R4:
        ar >> read.fltVal;
        break;
    case VT_R8:
    case VT_DATE:
        ar >> read.dblVal;
        break;
    case VT_BSTR: {
        DWORD length = 0;
        ar >> length;
        ar.CheckCount(length);
        BSTR text = SysAllocStringByteLen(nullptr, length);
        if (!text)
            AfxThrowArchiveException(CArchiveException::genericException);
        try {
            ar.ReadExact(text, length);
        } catch (...) {
            SysFreeString(text);
            throw;
        }
        read.bstrVal = text;
        break;
    }
    default:
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    value = read;
    return ar;
}
