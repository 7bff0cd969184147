// Run-time classes, constructors and destructors of the overlay kinds.
#include <overlays/OverlayImage.h>
#include <overlays/OverlayText.h>

#include <QImage>

#include <cstring>

IMPLEMENT_DYNAMIC(COverlayDrawing, COverlay)
IMPLEMENT_DYNAMIC(COverlayText, COverlayDrawing)
IMPLEMENT_DYNAMIC(COverlayEllipse, COverlayText)
IMPLEMENT_DYNAMIC(COverlayRectangle, COverlayText)
IMPLEMENT_DYNAMIC(COverlayImage, COverlay)
IMPLEMENT_DYNAMIC(COverlayImageAbove, COverlayImage)
IMPLEMENT_DYNAMIC(COverlaySpotlight, COverlay)

COverlayText::COverlayText()
{
    // Zeroed style flags and weight make FontStyleOf return the regular style until a font is set.
    std::memset(&TextFont, 0, sizeof(TextFont));
    TextFont.lfHeight = 100;
    const char16_t face[] = u"Arial";
    // sizeof(face) includes the terminating zero, at which MakeFont ends the name.
    std::memcpy(TextFont.lfFaceName, face, sizeof(face));
}

COverlayImage::COverlayImage()
{
    OverlayFlags = FlagLayer;
}

COverlayImage::~COverlayImage() = default;

COverlayImageAbove::COverlayImageAbove() = default;

COverlaySpotlight::COverlaySpotlight()
{
    // Runs after the COverlayImage constructor and replaces its FlagLayer, so a spotlight does not
    // carry both flags.
    OverlayFlags = FlagSpotlight;
}
