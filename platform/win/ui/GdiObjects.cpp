/*
 * Keeps the data behind fonts, bitmaps, icons and image lists in Qt types and converts it to and
 * from the Windows layouts. Pictures start as makers registered under a kind and number;
 * LoadModuleImage runs the maker, and the result becomes a CBitmap, PNG bytes or an icon. An icon
 * handle is a key into one process-wide table, filled by CreateIconFromImage and emptied by
 * DestroyIcon, and image lists take their own copy of the picture behind it. The icon table and
 * the maker table each have their own lock. The encoder functions at the end match the system's
 * class ids to the formats Qt can write.
 */
#include <platform/win/ui/GdiObjects.h>

#include <QImageReader>

#include <QApplication>
#include <QBuffer>
#include <QFontInfo>
#include <QImageWriter>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

// ---- fonts ----

QFont QFontFromLogFont(const LOGFONT& lf)
{
    QFont font;
    // An empty face name leaves the family of the default QFont in place, just as a zero height or
    // weight leaves its size or weight.
    const QString face = QString::fromUtf16(lf.lfFaceName);
    if (!face.isEmpty())
        font.setFamily(face);
    // A negative height is the character size and is taken as pixels: -13 gives 13. A positive one
    // is the cell height, of which eight tenths are used: 20 gives 16. A height of 1 would come
    // out as 0, which setPixelSize does not accept, so 1 is the least.
    if (lf.lfHeight != 0)
        font.setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : qMax(1, lf.lfHeight * 8 / 10));
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(qBound(100, static_cast<int>(lf.lfWeight), 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

LOGFONT LogFontFromQFont(const QFont& font)
{
    LOGFONT lf{};
    // pixelSize() is -1 for a font set in points. Its size is then converted at SCREEN_DPI and
    // rounded; at 96 dpi, 9 points would give 12 pixels.
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * SCREEN_DPI / 72.0 + 0.5);
    // Stored negative, so that QFontFromLogFont reads it back as the same pixel size and not as a
    // cell height.
    lf.lfHeight = -pixels;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic();
    lf.lfUnderline = font.underline();
    lf.lfStrikeOut = font.strikeOut();
    // One place is left for the terminating zero, which the zeroed structure already holds.
    const QString face = font.family().left(LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, face.utf16(), static_cast<size_t>(face.size()) * sizeof(WCHAR));
    return lf;
}

// Keeps the caller's LOGFONT beside the QFont made from it, so GetLogFont returns the values as
// they were given, including a positive height. Both point-size functions end here after
// converting the height.
BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return FALSE;
    m_logFont = *font;
    m_font = QFontFromLogFont(*font);
    m_created = true;
    return TRUE;
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font)
{
    if (!font)
        return FALSE;
    // The caller's structure stays as it was; only the copy gets the new height. The sign of the
    // incoming height doesn't matter. At 96 dpi, 80 would give (7680 + 360) / 720 = 11, stored as
    // -11.
    LOGFONT lf = *font;
    // Tenths of a point on the screen: -(tenths x dpi / 720), rounded.
    lf.lfHeight = -((std::abs(lf.lfHeight) * SCREEN_DPI + 360) / 720);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int tenthsOfPoint, LPCWSTR face)
{
    LOGFONT lf{};
    lf.lfHeight = tenthsOfPoint;
    if (face) {
        const QString name = QString::fromUtf16(face).left(LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, name.utf16(), static_cast<size_t>(name.size()) * sizeof(WCHAR));
    }
    return CreatePointFontIndirect(&lf);
}

BOOL CFont::CreateFromQFont(const QFont& font)
{
    m_font = font;
    // There is no LOGFONT from a caller here, so one is derived from the font for GetLogFont to
    // return.
    m_logFont = LogFontFromQFont(font);
    m_created = true;
    return TRUE;
}

BOOL CFont::DeleteObject()
{
    // The result tells whether there was a font to delete, so a second call in a row returns
    // FALSE.
    const bool was = m_created;
    m_created = false;
    m_font = QFont();
    m_logFont = LOGFONT{};
    return was;
}

int CFont::GetLogFont(LOGFONT* font) const
{
    if (!m_created || !font)
        return 0;
    *font = m_logFont;
    return sizeof(LOGFONT);
}

// ---- bitmaps ----

int CBitmap::BytesPerPixel() const
{
    switch (m_layout) {
    case BitmapLayout::Rgb565:
    case BitmapLayout::Rgb555:
        return 2;
    case BitmapLayout::Bgr24:
        return 3;
    case BitmapLayout::Bgra32:
        return 4;
    }
    return 4;
}

// The masks are in the order red, green, blue and apply to a pixel read as a little-endian number,
// matching the bytes Attach writes. Bgr24 has no case of its own and gets three zeros.
void CBitmap::GetMasks(DWORD masks[3]) const
{
    switch (m_layout) {
    case BitmapLayout::Rgb565:
        masks[0] = 0xF800;
        masks[1] = 0x07E0;
        masks[2] = 0x001F;
        break;
    case BitmapLayout::Rgb555:
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
        break;
    case BitmapLayout::Bgra32:
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
        break;
    default:
        masks[0] = masks[1] = masks[2] = 0;
        break;
    }
}

BOOL CBitmap::CreateBitmap(int width, int height, BitmapLayout layout)
{
    // Tested before any member changes, so a refused call keeps the bitmap that was there.
    if (width <= 0 || height <= 0)
        return FALSE;
    m_width = width;
    m_height = height;
    // The layout has to be stored before the row size is asked for, since BytesPerPixel reads it.
    // The new pixels are all zero.
    m_layout = layout;
    m_bits = QByteArray(BytesPerRow() * height, '\0');
    return TRUE;
}

BOOL CBitmap::Attach(const QImage& source, BitmapLayout layout)
{
    if (source.isNull())
        return FALSE;
    CreateBitmap(source.width(), source.height(), layout);
    // With one known format, the loop can read any source as QRgb values, whatever its depth or
    // palette.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    auto* out = reinterpret_cast<uchar*>(m_bits.data());
    for (int y = 0; y < m_height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Each row is found afresh from BytesPerRow() and not by running on from the last pixel.
        // ToImage steps the same way, and the two must agree.
        uchar* p = out + y * BytesPerRow();
        for (int x = 0; x < m_width; ++x) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            switch (m_layout) {
            case BitmapLayout::Rgb565: {
                // The low bits of each channel are dropped. Red 255, green 128, blue 0 become 31,
                // 32 and 0, together 0xFC00, stored low byte first as 00 FC.
                const quint16 v = static_cast<quint16>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
                p[0] = static_cast<uchar>(v & 0xFF);
                p[1] = static_cast<uchar>(v >> 8);
                p += 2;
                break;
            }
            case BitmapLayout::Rgb555: {
                const quint16 v = static_cast<quint16>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                p[0] = static_cast<uchar>(v & 0xFF);
                p[1] = static_cast<uchar>(v >> 8);
                p += 2;
                break;
            }
            case BitmapLayout::Bgr24:
                p[0] = static_cast<uchar>(b);
                p[1] = static_cast<uchar>(g);
                p[2] = static_cast<uchar>(r);
                p += 3;
                break;
            // This is the one layout that keeps alpha; the others lose it here, and ToImage gives
            // them back opaque.
            case BitmapLayout::Bgra32:
                p[0] = static_cast<uchar>(b);
                p[1] = static_cast<uchar>(g);
                p[2] = static_cast<uchar>(r);
                p[3] = static_cast<uchar>(qAlpha(row[x]));
                p += 4;
                break;
            }
        }
    }
    return TRUE;
}

QImage CBitmap::ToImage() const
{
    if (IsEmpty())
        return QImage();
    QImage image(m_width, m_height, QImage::Format_ARGB32);
    const auto* in = reinterpret_cast<const uchar*>(m_bits.constData());
    for (int y = 0; y < m_height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* p = in + y * BytesPerRow();
        for (int x = 0; x < m_width; ++x) {
            switch (m_layout) {
            case BitmapLayout::Rgb565: {
                const int v = p[0] | p[1] << 8;
                // The dropped low bits come back as zeros, so white returns as 248, 252, 248.
                // Attaching that image again in the same layout gives the same stored value, so
                // repeated round trips lose nothing more.
                row[x] = qRgb((v >> 11 & 0x1F) << 3, (v >> 5 & 0x3F) << 2, (v & 0x1F) << 3);
                p += 2;
                break;
            }
            case BitmapLayout::Rgb555: {
                const int v = p[0] | p[1] << 8;
                row[x] = qRgb((v >> 10 & 0x1F) << 3, (v >> 5 & 0x1F) << 3, (v & 0x1F) << 3);
                p += 2;
                break;
            }
            case BitmapLayout::Bgr24:
                row[x] = qRgb(p[2], p[1], p[0]);
                p += 3;
                break;
            case BitmapLayout::Bgra32:
                row[x] = qRgba(p[2], p[1], p[0], p[3]);
                p += 4;
                break;
            }
        }
    }
    return image;
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    const QImage image = LoadModuleImage(ImageKind::Bitmap, resourceId);
    if (image.isNull())
        return FALSE;
    // The 32-bit layout keeps the picture's alpha. When no image is found, the function has
    // already returned and the current bitmap is unchanged.
    return Attach(image, BitmapLayout::Bgra32);
}

BOOL CBitmap::DeleteObject()
{
    // The layout member is left alone; an empty bitmap is recognised without it, and CreateBitmap
    // sets it again.
    const bool was = !IsEmpty();
    m_bits.clear();
    m_width = m_height = 0;
    return was;
}

// ---- icons ----

namespace {

// Guards both the icon table and g_nextIcon. It is not recursive, so a function holding it must
// not call another of the icon functions.
std::mutex g_iconLock;
std::map<quintptr, QImage>& Icons()
{
    static std::map<quintptr, QImage> icons;
    return icons;
}
// Handles are counted up in steps of 4 (0x1000, 0x1004 and so on) and are not given out again
// after DestroyIcon, so an old handle doesn't come to mean a newer icon. They are keys, not
// addresses, and must not be dereferenced.
quintptr g_nextIcon = 0x1000;

std::mutex g_imageLock;
std::map<std::pair<int, UINT>, ImageMaker>& ModuleImages()
{
    // Built on the first call, so a static initialiser in another source file can register its
    // images whatever the order of initialisation.
    static std::map<std::pair<int, UINT>, ImageMaker> images;
    return images;
}

} // namespace

// Each successful call adds an entry, even for the same picture, and the entry stays until
// DestroyIcon is called with its handle.
HICON CreateIconFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    std::lock_guard<std::mutex> lock(g_iconLock);
    const quintptr handle = g_nextIcon;
    g_nextIcon += 4;
    Icons()[handle] = image.convertToFormat(QImage::Format_ARGB32);
    return reinterpret_cast<HICON>(handle);
}

QImage GetIconImage(HICON icon)
{
    // The image is returned by value, so it stays usable after another thread destroys the icon. A
    // null or unknown handle gives a null image, which callers take as failure.
    std::lock_guard<std::mutex> lock(g_iconLock);
    auto it = Icons().find(reinterpret_cast<quintptr>(icon));
    return it == Icons().end() ? QImage() : it->second;
}

BOOL DestroyIcon(HICON icon)
{
    std::lock_guard<std::mutex> lock(g_iconLock);
    return Icons().erase(reinterpret_cast<quintptr>(icon)) ? TRUE : FALSE;
}

void RegisterModuleImage(ImageKind kind, UINT id, ImageMaker make)
{
    std::lock_guard<std::mutex> lock(g_imageLock);
    // Kind and number form the key together, so an icon and a bitmap may share a number.
    // Registering the same pair again replaces the earlier maker.
    ModuleImages()[{static_cast<int>(kind), id}] = std::move(make);
}

QImage LoadModuleImage(ImageKind kind, UINT id)
{
    // The maker is copied out under the lock and run after it is released. A maker may therefore
    // load or register other images itself; with the lock still held, that would deadlock. It runs
    // anew on each load, as no result is cached.
    ImageMaker make;
    {
        std::lock_guard<std::mutex> lock(g_imageLock);
        auto it = ModuleImages().find({static_cast<int>(kind), id});
        if (it == ModuleImages().end())
            return QImage();
        make = it->second;
    }
    return make();
}

HICON LoadIconResource(UINT id, int width, int height)
{
    QImage image = LoadModuleImage(ImageKind::Icon, id);
    if (image.isNull())
        return nullptr;
    // The picture keeps its own size unless both width and height are positive. Proportions are
    // not kept: 32 x 16 asked for as 16 x 16 is squeezed.
    if (width > 0 && height > 0 && image.size() != QSize(width, height))
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return CreateIconFromImage(image);
}

HICON LoadSystemIcon(UINT id)
{
    QStyle::StandardPixmap pixmap;
    switch (id) {
    case IDI_HAND:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case IDI_QUESTION:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case IDI_EXCLAMATION:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case IDI_ASTERISK:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    case IDI_APPLICATION:
        pixmap = QStyle::SP_DesktopIcon;
        break;
    default:
        return nullptr;
    }
    // The pictures come from the application's style, which needs a QApplication. The check stands
    // after the switch, so an unknown number returns null either way.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    const QImage image = QApplication::style()->standardIcon(pixmap).pixmap(32, 32).toImage();
    // This is an entry like any other icon's, new on each call, and not one shared handle per
    // system icon.
    return CreateIconFromImage(image);
}

QByteArray LoadModulePngBytes(UINT id)
{
    const QImage image = LoadModuleImage(ImageKind::Png, id);
    if (image.isNull())
        return QByteArray();
    // The maker's image is encoded on each call, so the bytes are Qt's PNG encoding of the
    // picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// ---- image lists ----

CImageList::~CImageList() = default;

// Starts an empty list of the given picture size and drops the images of an earlier one. The
// colour flags, initial count and growth step are ignored.
BOOL CImageList::Create(int width, int height, UINT, int, int)
{
    m_images.clear();
    m_width = width;
    m_height = height;
    m_created = true;
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    const bool was = m_created;
    m_images.clear();
    m_created = false;
    return was;
}

int CImageList::Add(HICON icon)
{
    // The picture is copied out of the icon table, so the icon can be destroyed once it has been
    // added.
    QImage image = GetIconImage(icon);
    if (!m_created || image.isNull())
        return -1;
    // Every image in the list has the list's size, so a picture of another size is stretched to it
    // on the way in.
    if (image.size() != QSize(m_width, m_height))
        image = image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images.push_back(image);
    return static_cast<int>(m_images.size()) - 1;
}

int CImageList::Replace(int index, HICON icon)
{
    QImage image = GetIconImage(icon);
    if (!m_created || image.isNull() || index < 0 || index >= GetImageCount())
        return -1;
    if (image.size() != QSize(m_width, m_height))
        image = image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images[static_cast<size_t>(index)] = image;
    return index;
}

BOOL CImageList::SetImage(int index, const QImage& image)
{
    // The upper bound limits how far one call can make the list grow.
    if (!m_created || index < 0 || index > 4096)
        return FALSE;
    // The gap up to the index is filled with transparent images: index 3 on an empty list adds
    // four, and the last of them is then replaced.
    while (GetImageCount() <= index) {
        QImage empty(m_width, m_height, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        m_images.push_back(empty);
    }
    QImage scaled = image.convertToFormat(QImage::Format_ARGB32);
    if (scaled.size() != QSize(m_width, m_height))
        scaled = scaled.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images[static_cast<size_t>(index)] = scaled;
    return TRUE;
}

HICON LoadIconFromFile(const CString& path, int width, int height)
{
    QImageReader reader(path.qt());
    // The format is found from the bytes of the file, so a wrong extension doesn't matter.
    reader.setDecideFormatFromContent(true);
    QImage best;
    // An ICO file holds several pictures; the largest one is scaled.
    const int count = std::max(1, reader.imageCount());
    // The count is at least 1 because imageCount() may be 0 for formats that can't tell, and at
    // most 64 pictures are read. A picture that can't be read ends the search, but the best one so
    // far is kept.
    for (int i = 0; i < count && i < 64; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image;
        if (!reader.read(&image))
            break;
        // Compared by area, and only a larger one replaces the best, so of two equal pictures the
        // first is kept.
        if (best.isNull() || image.width() * image.height() > best.width() * best.height())
            best = image;
    }
    if (best.isNull())
        return nullptr;
    if (width > 0 && height > 0 && best.size() != QSize(width, height))
        best = best.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return CreateIconFromImage(best);
}

QImage CImageList::GetImage(int index) const
{
    // An index outside the list gives a null image.
    return index >= 0 && index < GetImageCount() ? m_images[static_cast<size_t>(index)] : QImage();
}

// ---- encoders ----

std::vector<ImageCodecInfo> GetImageEncoders()
{
    struct Known {
        GUID clsid;
        const char16_t* mime;
        const char16_t* description;
        const char* format;
    };
    // The class ids of the system's built-in encoders.
    static const Known kKnown[] = {
        {{0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, u"image/bmp", u"BMP", "bmp"},
        {{0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
         u"image/jpeg",
         u"JPEG",
         "jpeg"},
        {{0x557cf402, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, u"image/gif", u"GIF", "gif"},
        {{0x557cf405, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
         u"image/tiff",
         u"TIFF",
         "tiff"},
        {{0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, u"image/png", u"PNG", "png"},
    };
    // The formats depend on the image plugins Qt finds at run time, so a known encoder is listed
    // only when it can really write.
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    std::vector<ImageCodecInfo> encoders;
    for (const Known& known : kKnown) {
        if (!writable.contains(QByteArray(known.format)))
            continue;
        encoders.push_back({known.clsid, CString(known.mime), CString(known.description), QByteArray(known.format)});
    }
    return encoders;
}

bool SaveImageWithEncoder(const QImage& image, const QString& path, const GUID& clsid)
{
    // Searching the filtered list means that a class id whose format Qt can't write fails just
    // like an unknown one, before any file is opened.
    for (const ImageCodecInfo& encoder : GetImageEncoders()) {
        if (std::memcmp(&encoder.clsid, &clsid, sizeof(GUID)) != 0)
            continue;
        QImageWriter writer(path, encoder.qtFormat);
        // These two formats are written from pixels without an alpha channel; the others get the
        // image as it is.
        const QImage out = encoder.qtFormat == "jpeg" || encoder.qtFormat == "bmp"
                               ? image.convertToFormat(QImage::Format_RGB32)
                               : image;
        return writer.write(out);
    }
    return false;
}
