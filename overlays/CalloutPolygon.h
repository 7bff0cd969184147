// Operations on callout outlines: smoothing gentle bends into curves,
// orienting and cleaning contours, and the text form that overlay documents
// store ("#x,y x,y #x,y ..."). Tests: tests/test_callout_polygon.cpp.
#pragma once

#include <overlays/CalloutShape.h>
#include <platform/win/CString.h>

namespace QVXCalloutEffects {

// Corners blunter than 150 degrees become steps + 1 points of a cubic curve.
void SmoothCalloutPolygon(CalloutShape& polygon, int steps);
// Contours run clockwise on the screen (y down); vertices closer than 1e-7 to
// their successor are dropped.
void NormaliseCalloutShape(CalloutShape& shape);
CString FormatPolyText(const CalloutShape& polygon);
// A piece without two numbers gives (0, 0); non-finite numbers read as 0.
CalloutShape ParsePolyText(const CString& text);

} // namespace QVXCalloutEffects
