// Hands a grabbed frame to the window that asked for it as message 2011
// (WM_GRABBED_FRAME, the bitmap in WPARAM, owned by the receiver). A frame
// that cannot reach its window, because there is none or it went before the
// message arrived, is freed here. Tests: tests/test_grabbed_frame.cpp.
#pragma once

#include <platform/win/WinTypes.h>

class CWnd;

namespace Gdiplus {
class Bitmap;
}

// Takes the bitmap over in every case; TRUE when the message was posted.
BOOL PostGrabbedFrame(CWnd* target, Gdiplus::Bitmap* bitmap);
