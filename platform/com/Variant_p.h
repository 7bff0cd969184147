// Facts about VARTYPEs shared by the variant and array code.
#pragma once

#include <platform/com/Variant.h>

namespace tavex::com {

// Bytes one value of a base type occupies (VT_VARIANT: a whole VARIANT);
// 0 for types that have no stored value here (VT_EMPTY, VT_NULL, records).
ULONG ScalarSize(VARTYPE base);

// A type a VARIANT may carry: a known base type, alone or with VT_ARRAY
// and/or VT_BYREF (VT_VARIANT only with one of them).
bool IsValidVartype(VARTYPE vt);

} // namespace tavex::com
