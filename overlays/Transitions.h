// Software transitions between two frames of equal size: 25 named effects
// drawn at a progress from 0 (picture A, the frozen frame) to 1 (picture B,
// the live frame), written into B in place. Frames are 32-bit pixels, width
// x 4 bytes a row, bottom-up. Tests: tests/test_transitions.cpp,
// tests/test_transitions_3d.cpp; speed: bench/transitions.cpp.
#pragma once

#include <platform/win/BitmapInfo.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <cstdint>

struct TransitionEntry {
    const WCHAR* name;
    int kind; // 0 span list, 1 per pixel, 2 three-dimensional
    const void* renderer;
};

constexpr int kTransitionCount = 25;
constexpr int kRandomThresholdCount = 20011;

// Always 0. x is clamped to [0, 1]; an unknown name draws "Spiral".
int ApplyTransition(const BYTE* a, BYTE* b, double x, const BITMAPINFOHEADER* header, const CString& name, int flag);
// The filter library's name for ApplyTransition.
inline int RenderTransition(const BYTE* a, BYTE* b, double x, const BITMAPINFOHEADER* header, CString name, int flag)
{
    return ApplyTransition(a, b, x, header, name, flag);
}
// The first entry whose name matches without regard to case, else 0.
int FindTransition(const CString& name);
const TransitionEntry& TransitionAt(int index);

// The shared table of RandomBars and RandomDissolve: the first 20,011
// outputs of a generator of its own seeded 1, made once.
const std::uint16_t* RandomThresholds();

int ClampInt(int low, int value, int high);
double ClampDouble(double low, double value, double high);
