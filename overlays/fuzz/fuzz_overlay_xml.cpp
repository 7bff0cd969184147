// Overlay XML from a project of another machine (UTF-8 text here), read by
// each overlay kind as a storyboard's clip reads it, then drawn on a small
// frame (fitted and not) and written back with its hot spots.
#include <overlays/OverlayImage.h>
#include <overlays/OverlayText.h>
#include <platform/testing/FuzzSupport.h>
#include <platform/win/RectTracker.h>
#include <utility/QVXXmlString.h>

#include <QImage>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare(true);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<COverlay> kinds[] = {std::make_unique<COverlayRectangle>(), std::make_unique<COverlaySpotlight>(),
                                         std::make_unique<COverlayImageAbove>(), std::make_unique<COverlayEllipse>()};
    CRectTracker tracker;
    for (auto& overlay : kinds) {
        QVXXmlString doc(reinterpret_cast<LPCWSTR>(text.utf16()), int(text.size()));
        overlay->ReadXml(doc);
        overlay->Tracker = &tracker;
        if (auto* image = dynamic_cast<COverlayImage*>(overlay.get()))
            image->SetSourceImage(new QImage(16, 16, QImage::Format_ARGB32));
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(0u);
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = 64;
        header.biHeight = 48;
        header.biPlanes = 1;
        header.biBitCount = 32;
        for (int scale = 0; scale < 2; ++scale) {
            overlay->DisableFading = 1;
            overlay->ScaleToFrame = scale;
            overlay->Render(&frame, &header, 0, 0);
        }
        QVXXmlString out;
        overlay->WriteXml(out);
        overlay->WriteHotspotXml(out, {64, 48}, 0, 1);
    }
    return 0;
}
