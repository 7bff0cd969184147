// Media times: signed 64-bit counts of 100 ns. The media layer and the
// overlays share this one definition.
#pragma once

#include <platform/win/WinTypes.h>

using REFERENCE_TIME = LONGLONG;
using LPREFERENCE_TIME = REFERENCE_TIME*;
