// The project tree's marker icons, tinted with each marker type's colour,
// and its task icons.
#include <project/TavexStudy.h>

#include <platform/win/ui/GdiObjects.h>

namespace {

bool LoadPicture(UINT id, QImage& image)
{
    image = LoadModuleImage(ImageKind::Png, id).convertToFormat(QImage::Format_ARGB32);
    return !image.isNull();
}

constexpr int kMarkerTypes = 27;
// The variants in the order of the cache's sets.
constexpr UINT kMarkerVariants[4] = {IDB_MARKER_PLAIN, IDB_MARKER_TEXT, IDB_MARKER_AUDIO, IDB_MARKER_TEXT_AUDIO};

} // namespace

void CTavexStudy::TintGreyPixels(QImage& image, QRgb color)
{
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const int red = qRed(color);
    const int green = qGreen(color);
    const int blue = qBlue(color);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = qRed(pixel);
            if (grey == 0 || qGreen(pixel) != grey || qBlue(pixel) != grey)
                continue;
            line[x] = qRgba(red * grey / 255, green * grey / 255, blue * grey / 255, qAlpha(pixel));
        }
    }
}

bool CTavexStudy::LoadMarkerImages()
{
    for (int type = 0; type < kMarkerTypes; ++type) {
        const COLORREF colour = m_config.GetMarkerColor(static_cast<DWORD>(type));
        const QRgb argb = qRgba(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 0xFF);
        for (int variant = 0; variant < 4; ++variant) {
            if (!LoadPicture(kMarkerVariants[variant], m_markerImages[variant][type]))
                return false;
            TintGreyPixels(m_markerImages[variant][type], argb);
        }
    }
    m_markerImagesLoaded = true;
    return true;
}

bool CTavexStudy::LoadTaskImages()
{
    if (!LoadPicture(IDB_TASK, m_taskImages[0]) || !LoadPicture(IDB_TASK_TEXT, m_taskImages[1]) ||
        !LoadPicture(IDB_TASK_UNDEFINED, m_taskImages[2]))
        return false;
    m_taskImagesLoaded = true;
    return true;
}

const QImage* CTavexStudy::GetMarkerImage(int type, bool hasText, bool hasAudio)
{
    if (!m_markerImagesLoaded && !LoadMarkerImages())
        return nullptr;
    if (type < 0 || type >= kMarkerTypes)
        return nullptr;
    const int variant = hasText ? (hasAudio ? 3 : 1) : (hasAudio ? 2 : 0);
    return &m_markerImages[variant][type];
}

const QImage* CTavexStudy::GetTaskImage(LONG taskId, bool hasText)
{
    if (!m_taskImagesLoaded && !LoadTaskImages())
        return nullptr;
    if (taskId == -1)
        return &m_taskImages[2];
    return &m_taskImages[hasText ? 1 : 0];
}

bool CTavexStudy::IsMarkerImageCacheLoaded() const
{
    return m_markerImagesLoaded;
}
