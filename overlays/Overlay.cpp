/*
 * Keeps the timing, identity and placement shared by overlays. Fades run outside the Start to End
 * span, and GetFadeFactor turns a time into an opacity through FadeFactor. ComputePlacement maps
 * movie coordinates to a frame, and GetPlacement repackages its result.
 */
#include <overlays/Overlay.h>

#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>

IMPLEMENT_DYNAMIC(COverlay, CObject)

std::atomic<int> COverlay::NextOverlayID{0};

// Rises over c from a and falls over d to b; where the ramps overlap, the lower wins. For a = 0, b
// = 10, c = d = 8 and t = 4 that is min(0.5, 0.75) = 0.5. A zero c or d makes its interval empty,
// so nothing divides by zero.
double FadeFactor(double a, double b, double c, double d, double t)
{
    double f = 1.0;
    if (a <= t && t < a + c)
        f = std::min((t - a) / c, 1.0);
    if (b - d <= t && t < b)
        f = std::min(f, (b - t) / d);
    if ((t < a || t >= b) && c != 0.0)
        f = 0.0;
    return f;
}

COverlay::COverlay() : OverlayID(NextOverlayID.fetch_add(1)) {}

COverlay::~COverlay() = default;

void COverlay::NoteLoadedID(int id)
{
    // Raises the counter past a loaded id: from 5, id 9 makes it 10 and id 3 changes nothing. A
    // failed exchange reloads current, so a concurrent increase is kept.
    const int next = id == INT_MAX ? INT_MAX : id + 1;
    int current = NextOverlayID.load();
    while (current <= id && !NextOverlayID.compare_exchange_weak(current, next)) {
    }
}

void COverlay::SetRenderCache(QImage* cache)
{
    CSingleLock lock(&Lock, TRUE);
    RenderCache.reset(cache);
}

void COverlay::SetDestRect(int left, int top, int right, int bottom)
{
    RectDest_X = static_cast<float>(left);
    RectDest_Y = static_cast<float>(top);
    RectDest_Width = static_cast<float>(right - left);
    RectDest_Height = static_cast<float>(bottom - top);
}

RECT COverlay::GetDestRect() const
{
    RECT r;
    r.left = static_cast<LONG>(std::trunc(RectDest_X));
    // The sum is truncated, not the width: 10.6 + 5.6 gives 16, where separate truncation would
    // give 15.
    r.right = static_cast<LONG>(std::trunc(RectDest_X + RectDest_Width));
    r.top = static_cast<LONG>(std::trunc(RectDest_Y));
    r.bottom = static_cast<LONG>(std::trunc(RectDest_Y + RectDest_Height));
    return r;
}

REFERENCE_TIME COverlay::GetFadeStart() const
{
    const REFERENCE_TIME start = Start - FadeIn;
    // Held at 0, the ramp still lasts FadeIn: Start 1 s with FadeIn 2 s reaches full opacity at 2
    // s.
    return start < 0 ? 0 : start;
}

double COverlay::GetFadeFactor(REFERENCE_TIME time) const
{
    if (DisableFading || AlwaysVisible)
        return 1.0;
    return FadeFactor(static_cast<double>(GetFadeStart()), static_cast<double>(End + FadeOut),
                      static_cast<double>(FadeIn), static_cast<double>(FadeOut), static_cast<double>(time));
}

void COverlay::ComputePlacement(SIZE frame, int& offsetX, float& scaleX, int& offsetY, float& scaleY) const
{
    if (!HasMovieSize()) {
        offsetX = offsetY = 0;
        scaleX = scaleY = 1.0f;
        return;
    }
    const double fw = frame.cx, fh = frame.cy;
    const double mw = MovieWidth, mh = MovieHeight;
    const double sx = fw / mw, sy = fh / mh;
    double w = fw, h = fh;
    // A 1000 x 500 movie in a 500 x 500 frame gets scales 0.5 and 0.5 with offset (0, 125) in
    // modes 2 and 5, 0.5 and 1 without offset in mode 4, and full size at (-250, 0) in mode 1.
    switch (SizeMode) {
    case 0:
    case 6:
        break;
    case 1:
    case 3:
        w = mw;
        h = mh;
        break;
    case 2:
        if (fw < mw || fh < mh) {
            const double s = std::min(sx, sy);
            w = mw * s;
            h = mh * s;
        }
        break;
    case 4:
        w = mw * std::min(sx, 1.0);
        h = mh * std::min(sy, 1.0);
        break;
    default: { // 5, and any unknown mode
        const double s = std::min({sx, sy, 1.0});
        w = mw * s;
        h = mh * s;
        break;
    }
    }
    offsetX = static_cast<int>(std::trunc((fw - w) * 0.5));
    offsetY = static_cast<int>(std::trunc((fh - h) * 0.5));
    scaleX = static_cast<float>(w / mw);
    scaleY = static_cast<float>(h / mh);
}

OverlayPlacement COverlay::GetPlacement(SIZE frame) const
{
    int ox = 0, oy = 0;
    float sx = 1.0f, sy = 1.0f;
    ComputePlacement(frame, ox, sx, oy, sy);
    // Scale comes before offset here, the reverse of ComputePlacement's parameters.
    return {sx, static_cast<double>(ox), sy, static_cast<double>(oy)};
}
