// Everything of COM and OLE Automation that this layer offers, for code that
// reads like it included the platform's COM and automation headers.
#pragma once

#include <platform/com/Bstr.h>
#include <platform/com/ComErrors.h>
#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>
#include <platform/com/Dispatch.h>
#include <platform/com/Guid.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Unknown.h>
#include <platform/com/Variant.h>
