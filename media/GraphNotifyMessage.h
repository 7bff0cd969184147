// The window message that carries graph events to the preview windows and
// to the production writer's progress window.
#pragma once

#include <platform/win/WinTypes.h>

constexpr UINT WM_GRAPHNOTIFY = 0x530;
