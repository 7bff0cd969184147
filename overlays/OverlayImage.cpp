// The picture kinds' state: source image, orientation, shadow switch and the
// cache they invalidate.
#include <overlays/OverlayImage.h>

#include <QImage>

#include <cmath>

void COverlayImage::DropCache()
{
    CachedBitmap.reset();
    CachedSize = {-1, -1};
}

void COverlayImage::SetFadeInEffect(int effect)
{
    COverlay::SetFadeInEffect(effect);
    DropCache();
}

void COverlayImage::SetFadeOutEffect(int effect)
{
    COverlay::SetFadeOutEffect(effect);
    DropCache();
}

// BuildCache shapes the glass drawing from Poly, so a bitmap cached for the old polygon no longer
// fits.
void COverlayImage::SetPolygon(const QVXCalloutEffects::CalloutShape& polygon)
{
    COverlay::SetPolygon(polygon);
    DropCache();
}

void COverlayImage::SetGlassy(int glassy)
{
    COverlay::SetGlassy(glassy);
    DropCache();
}

void COverlayImage::SetSourceImage(QImage* image)
{
    CSingleLock lock(&Lock, TRUE);
    SourceImage.reset(image);
    // CurrentSourceImage prefers a lent picture, so the loan must end for the owned one to be
    // used.
    m_lentImage = nullptr;
    Prepared = 0;
}

void COverlayImage::LendSourceImage(const QImage* image)
{
    CSingleLock lock(&Lock, TRUE);
    // Another picture, or the same one changed, makes the cache stale; the
    // key outlives the loan so a picture lent for every frame keeps it.
    const std::int64_t key = image ? image->cacheKey() : 0;
    if (image && key != m_lentKey)
        DropCache();
    m_lentImage = image;
    if (image)
        m_lentKey = key;
}

const QImage* COverlayImage::CurrentSourceImage() const
{
    return m_lentImage ? m_lentImage : SourceImage.get();
}

void COverlayImage::LoadSourceImage()
{
    // An image object is stored even for an empty path or a failed load. Render loads only while
    // SourceImage is null, so a bad file is not tried again on every frame.
    auto image = std::make_unique<QImage>();
    if (!ImagePath.IsEmpty())
        image->load(ImagePath.qt());
    Width = image->width();
    Height = image->height();
    SourceImage = std::move(image);
}

void COverlayImage::SetRotate(int type)
{
    CSingleLock lock(&Lock, TRUE);
    Rotate = type;
    // Render turns the owned picture in place, so the pixels held may already carry the old
    // rotation. Dropping them makes the next Render without a lent picture reload ImagePath and
    // turn it afresh.
    if (!VectorGrow) {
        SourceImage.reset();
        Prepared = 0;
    }
}

void COverlayImage::SetUseDropShadow(int useShadow)
{
    CSingleLock lock(&Lock, TRUE);
    if (!VectorGrow) {
        Prepared = 0;
        SourceImage.reset();
    }
    if (useShadow)
        NeedsRebuild = 1;
    UseDropShadow = useShadow;
    // BuildCache adds a shadow whenever ShadowBitmap exists, so switching the shadow off must
    // clear it together with the cached bitmap.
    ShadowBitmap.reset();
    DropCache();
}

void COverlayImage::SetOrientations(int rotate0, int rotate90, int rotate180, int rotate270, int flipX, int flipX90,
                                    int flipX180, int flipX270)
{
    CanRotate_0 = rotate0;
    CanRotate_90 = rotate90;
    CanRotate_180 = rotate180;
    CanRotate_270 = rotate270;
    CanFlip_X = flipX;
    CanFlip_X90 = flipX90;
    CanFlip_X180 = flipX180;
    CanFlip_X270 = flipX270;
}
