// Drawing calls of the windowing code on a painter: text with DrawText's
// format flags and prefix characters, focus rectangles, frame controls,
// edges, solid fills and icons. Tests: tests/test_gdi_objects.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class QPainter;

constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_RTLREADING = 0x20000;
constexpr UINT DT_HIDEPREFIX = 0x100000;

// The text in the painter's pen colour and font; with DT_CALCRECT only the
// rectangle is set (its right and bottom). The height of the text.
int DrawText(QPainter* dc, const CString& text, RECT* rect, UINT format);
void FillSolidRect(QPainter* dc, const RECT& rect, COLORREF colour);
// A one-pixel frame inside the rectangle.
void FrameRect(QPainter* dc, const RECT& rect, COLORREF colour);
// The dotted focus rectangle.
void DrawFocusRect(QPainter* dc, const RECT& rect);

constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
BOOL DrawFrameControl(QPainter* dc, const RECT& rect, UINT type, UINT state);

constexpr UINT EDGE_SUNKEN = 0x000A;
constexpr UINT BF_RECT = 0x000F;
constexpr UINT BF_ADJUST = 0x2000;
// A sunken edge; with BF_ADJUST the rectangle shrinks inside it.
BOOL DrawEdge(QPainter* dc, RECT* rect, UINT edge, UINT flags);
BOOL DrawIcon(QPainter* dc, int x, int y, HICON icon);
