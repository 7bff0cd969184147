// COverlayImageEmboss: the watermark's overlay kind. Every drawing first
// resamples the picture to its destination size (with the colour key when
// set); once per picture it can turn the picture into an embossed relief of
// its brightness. Tests: tests/test_overlay_emboss.cpp.
#pragma once

#include <overlays/OverlayImage.h>

class COverlayImageEmboss : public COverlayImage
{
public:
    COverlayImageEmboss() = default;

    // The frame times play no part: the picture is drawn at its Opacity.
    void Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME end) override;
    CString GetTypeName() const override { return CString(u"ImageEmboss"); }

    // K for a direction 0..7 (clockwise from the top); flat for others.
    static void BuildEmbossKernel(int direction, int factor, int kernel[3][3]);
    // Replaces the current picture by its relief (callers hold Lock).
    void EmbossCurrentImage();
    // The picture the next drawing starts from (the resampled, embossed
    // copy after a drawing).
    const QImage* CurrentImage() const { return CurrentSourceImage(); }

    BOOL Emboss = FALSE;
    BOOL EmbossPending = TRUE;
    int EmbossDirection = 0;
    int EmbossDepth = 0;
};
