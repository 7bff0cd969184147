/*
 * Derives colours from a base colour or a system palette entry, tints bitmap bits, and puts Qt
 * painting, fonts and rounded paths behind GDI-style names. A tinted load goes from the resource
 * through format detection to a decode, multiply and encode of each pixel, leaving out the
 * excluded colours. Fonts sit in one process-wide registry behind a mutex; FontMgr instances are
 * counted, and the last one to go empties it. BitmapDC, Brush and Pen work by scope: the first
 * writes its image back at the end, the other two restore the painter's earlier setting.
 */
#include <controls/QVXGDI.h>

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace QVXCtrl::QVXGDI {

namespace {

// Wraps instead of saturating: 200 scaled by 1.5 is 300, which comes out as 44. Factors from 0 to
// 1 never reach the wrap.
BYTE Channel(double value)
{
    // Cut toward zero, then the low 8 bits.
    return static_cast<BYTE>(static_cast<long long>(std::trunc(value)) & 0xFF);
}

} // namespace

COLORREF ScaleColor(COLORREF colour, double factor)
{
    return RGB(Channel(GetRValue(colour) * factor), Channel(GetGValue(colour) * factor),
               Channel(GetBValue(colour) * factor));
}

// Scales the distance to white, so channel 55 with factor 0.5 gives 255 - 100 = 155.
COLORREF LightenColor(COLORREF colour, double factor)
{
    auto lighten = [factor](BYTE channel) { return Channel(255.0 - std::trunc(factor * (255 - channel))); };
    return RGB(lighten(GetRValue(colour)), lighten(GetGValue(colour)), lighten(GetBValue(colour)));
}

void EnsureContrast(COLORREF& colour, COLORREF reference)
{
    const int referenceSum = GetRValue(reference) + GetGValue(reference) + GetBValue(reference);
    const int colourSum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
    // Signed brightness gap as a share of the largest channel sum, 3 x 255; negative means the
    // colour is the brighter of the two.
    const double d = (referenceSum - colourSum) / 765.0;
    if (d >= 0.2 || d <= -0.2)
        return;
    // Runs from 0.9 for equal sums down towards 0.8 as the gap nears 0.2. A brighter colour is
    // lightened and a darker one darkened. On a tie the reference decides: for two greys of 128
    // the average is not below 128, so the colour is scaled by 0.9 to 115.
    const double f = 1 - (0.2 + std::fabs(d)) / 2;
    if (d < 0 || (d == 0 && referenceSum / 3 < 128))
        colour = LightenColor(colour, f);
    else
        colour = ScaleColor(colour, f);
}

COLORREF ColorSpec::Resolve() const
{
    // An index other than -1 wins over the stored colour and is looked up on each call.
    const COLORREF base = sysColorIndex != -1 ? GetSysColor(sysColorIndex) : colour;
    switch (mode) {
    case 0:
        return LightenColor(base, factor);
    case 1:
        return ScaleColor(base, factor);
    default:
        return base;
    }
}

// ---- bitmaps ----

int GetBitmapPixelFormat(const CBitmap& bitmap)
{
    if (bitmap.IsEmpty())
        return 0;
    DWORD masks[3];
    bitmap.GetMasks(masks);
    // The red mask alone identifies the layout; a nonzero mask outside the four known ones gives
    // 0, and TintBitmap then leaves the pixels as they are.
    if (masks[0] != 0) {
        switch (masks[0]) {
        case 0xF800:
            return 1;
        case 0x7C00:
            return 2;
        case 0xFF0000:
            return 3;
        case 0xFF:
            return 4;
        default:
            return 0;
        }
    }
    // Without masks the average storage per pixel decides: above 2 bytes counts as blue-green-red,
    // anything else as 555.
    const double bytesPerPixel =
        static_cast<double>(bitmap.Bits().size()) / (static_cast<double>(bitmap.Width()) * bitmap.Height());
    return bytesPerPixel > 2 ? 3 : 2;
}

// Clears the bits a 16-bit pixel cannot hold, so that a key equals the colour TintBitmap decodes.
// In 565, RGB(255, 0, 255) becomes RGB(248, 0, 248); without this the comparison would miss it.
// Formats other than 1 and 2 keep their colours.
void ReduceColorsToFormat(ColorArray& colours, int format)
{
    for (COLORREF& c : colours) {
        if (format == 1)
            c = RGB(GetRValue(c) & ~7, GetGValue(c) & ~3, GetBValue(c) & ~7);
        else if (format == 2)
            c = RGB(GetRValue(c) & ~7, GetGValue(c) & ~7, GetBValue(c) & ~7);
    }
}

// Multiplies each pixel by the tint, channel by channel, except pixels whose decoded colour is in
// the excluded list, which may be null. White takes on the tint and black stays black. An empty
// bitmap or a pixel size outside 2 to 4 bytes is left unchanged.
void TintBitmap(CBitmap& bitmap, COLORREF tint, const ColorArray* excluded, double factor)
{
    if (bitmap.IsEmpty())
        return;
    const int bytesPerPixel = bitmap.BytesPerRow() / bitmap.Width();
    if (bytesPerPixel < 2 || bytesPerPixel > 4)
        return;
    const int format = GetBitmapPixelFormat(bitmap);
    ColorArray keep = excluded ? *excluded : ColorArray();
    ReduceColorsToFormat(keep, format);
    // The factor goes into the tint once, ahead of the loop, so the pixel arithmetic stays in
    // integers.
    const int tR = static_cast<int>(GetRValue(tint) * factor);
    const int tG = static_cast<int>(GetGValue(tint) * factor);
    const int tB = static_cast<int>(GetBValue(tint) * factor);

    // The loop edits this copy; the bitmap sees the result only through the assignment at the end.
    QByteArray bits = bitmap.Bits();
    auto* data = reinterpret_cast<uchar*>(bits.data());
    const int rowBytes = bitmap.BytesPerRow();
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int offset = 0; offset + bytesPerPixel <= rowBytes; offset += bytesPerPixel) {
            uchar* p = data + y * rowBytes + offset;
            int r = 0, g = 0, b = 0;
            // The 16-bit formats are stored low byte first. For example, bytes 00 F8 make 0xF800,
            // which in 565 decodes to red 248.
            const int word = p[0] | (bytesPerPixel > 1 ? p[1] << 8 : 0);
            switch (format) {
            case 1:
                r = (word >> 11 & 0x1F) << 3;
                g = (word >> 5 & 0x3F) << 2;
                b = (word & 0x1F) << 3;
                break;
            case 2:
                r = (word >> 10 & 0x1F) << 3;
                g = (word >> 5 & 0x1F) << 3;
                b = (word & 0x1F) << 3;
                break;
            case 3:
                b = p[0];
                g = p[1];
                r = p[2];
                break;
            case 4:
                r = p[0];
                g = p[1];
                b = p[2];
                break;
            default:
                continue;
            }
            const COLORREF decoded = RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
            if (std::find(keep.begin(), keep.end(), decoded) != keep.end())
                continue; // transparency keys stay exact
            // With a tint red of 128 and factor 1, red 248 becomes 248 * 128 / 255 = 124, which
            // 565 packs as 15 << 11 = 0x7800.
            r = r * tR / 255;
            g = g * tG / 255;
            b = b * tB / 255;
            // At factor 1 no tint channel exceeds 255, so the product cannot either; larger
            // factors need the cap before packing.
            if (factor != 1.0) {
                r = std::min(r, 255);
                g = std::min(g, 255);
                b = std::min(b, 255);
            }
            switch (format) {
            case 1: {
                const int v = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
                p[0] = static_cast<uchar>(v & 0xFF);
                p[1] = static_cast<uchar>(v >> 8 & 0xFF);
                break;
            }
            case 2: {
                const int v = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
                p[0] = static_cast<uchar>(v & 0xFF);
                p[1] = static_cast<uchar>(v >> 8 & 0xFF);
                break;
            }
            // In 4-byte pixels the fourth byte is never written and keeps its value.
            case 3:
                p[0] = static_cast<uchar>(b);
                p[1] = static_cast<uchar>(g);
                p[2] = static_cast<uchar>(r);
                break;
            case 4:
                p[0] = static_cast<uchar>(r);
                p[1] = static_cast<uchar>(g);
                p[2] = static_cast<uchar>(b);
                break;
            default:
                break;
            }
        }
    }
    bitmap.Bits() = bits;
}

// The old picture is dropped before loading, so it is gone even when FALSE is returned. TRUE means
// the resource was loaded, also when its format left it untinted.
BOOL LoadTintedBitmap(CBitmap& bitmap, UINT resourceId, COLORREF tint, const ColorArray* excluded, double factor)
{
    bitmap.DeleteObject();
    if (!bitmap.LoadBitmap(resourceId))
        return FALSE;
    TintBitmap(bitmap, tint, excluded, factor);
    return TRUE;
}

// ---- fonts ----

namespace {

// The lock guards all the other members. The map owns the fonts, and callers get bare pointers
// into it.
struct FontRegistry {
    std::mutex lock;
    std::map<const void*, std::unique_ptr<CFont>> fonts;
    LOGFONT defaultFont{};
    int instances = 0;
};

FontRegistry& Registry()
{
    // Built on first use, so static objects elsewhere can reach it whatever their construction
    // order.
    static FontRegistry registry;
    return registry;
}

} // namespace

// The first instance resets the default font, so SetDefaultLogFont has an effect on later fonts
// only if called after it.
FontMgr::FontMgr()
{
    FontRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.lock);
    if (r.instances == 0)
        r.defaultFont = LOGFONT{};
    ++r.instances;
}

// When the last instance goes, every font pointer handed out by GetFont or SetFont becomes
// invalid.
FontMgr::~FontMgr()
{
    FontRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.lock);
    if (--r.instances == 0)
        r.fonts.clear();
}

int FontMgr::InstanceCount()
{
    FontRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.lock);
    return r.instances;
}

void FontMgr::SetDefaultLogFont(const LOGFONT& font)
{
    FontRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.lock);
    r.defaultFont = font;
}

void FontMgr::GetDefaultLogFont(LOGFONT& font)
{
    FontRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.lock);
    font = r.defaultFont;
}

CFont* FontMgr::GetFont(const void* window)
{
    FontRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.lock);
    // An unknown key gets an empty slot, filled at once. The default is read only at that moment;
    // changing it later does not alter fonts already made.
    std::unique_ptr<CFont>& slot = r.fonts[window];
    if (!slot) {
        slot = std::make_unique<CFont>();
        slot->CreatePointFontIndirect(&r.defaultFont);
    }
    return slot.get();
}

CFont* FontMgr::SetFont(const void* window, const LOGFONT& font, bool pointFont)
{
    FontRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.lock);
    auto made = std::make_unique<CFont>();
    if (pointFont)
        made->CreatePointFontIndirect(&font);
    else
        made->CreateFontIndirect(&font);
    std::unique_ptr<CFont>& slot = r.fonts[window];
    // Destroys the window's former font, so pointers obtained for it earlier must not be used
    // after this call.
    slot = std::move(made);
    return slot.get();
}

// ---- DCs ----

BitmapDC::BitmapDC(int width, int height) : m_image(qMax(width, 1), qMax(height, 1), QImage::Format_ARGB32)
{
    m_image.fill(Qt::white);
    m_painter.begin(&m_image);
}

BitmapDC::BitmapDC(CBitmap& bitmap) : m_image(bitmap.ToImage()), m_target(&bitmap)
{
    if (m_image.isNull())
        m_image = QImage(1, 1, QImage::Format_ARGB32);
    m_painter.begin(&m_image);
}

BitmapDC::~BitmapDC()
{
    Commit();
}

// The painter must end before the image is handed over. Clearing the target makes the destructor's
// call harmless after an explicit Commit, and later drawing no longer reaches the bitmap.
void BitmapDC::Commit()
{
    if (m_painter.isActive())
        m_painter.end();
    if (m_target) {
        m_target->Attach(m_image, m_target->Layout());
        m_target = nullptr;
    }
}

// Ends the own painter while its image is the source, then begins it again. That resets pen, brush
// and other painter state to Qt's defaults, so callers must set them anew.
void BitmapDC::TileInto(QPainter* target, const RECT& rect)
{
    if (m_painter.isActive())
        m_painter.end();
    target->save();
    target->setClipRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    // A 10 pixel wide image over a rectangle from 0 to 25 is drawn at 0, 10 and 20, and the clip
    // cuts the last copy to 5 pixels.
    for (int y = rect.top; y < rect.bottom; y += m_image.height())
        for (int x = rect.left; x < rect.right; x += m_image.width())
            target->drawImage(x, y, m_image);
    target->restore();
    m_painter.begin(&m_image);
}

// The painter must outlive this object, and nested ones must end in reverse order, or an outer
// setting is restored too early.
Brush::Brush(QPainter* dc, COLORREF colour) : m_dc(dc), m_previous(dc->brush())
{
    dc->setBrush(QBrush(ColorFromRef(colour)));
}

Brush::~Brush()
{
    m_dc->setBrush(m_previous);
}

Pen::Pen(QPainter* dc, COLORREF colour, int width, Qt::PenStyle style) : m_dc(dc), m_previous(dc->pen())
{
    QPen pen(ColorFromRef(colour));
    pen.setWidth(width);
    pen.setStyle(style);
    dc->setPen(pen);
}

Pen::~Pen()
{
    m_dc->setPen(m_previous);
}

} // namespace QVXCtrl::QVXGDI

namespace QVXCtrl::QVXGDIPlus {

// Swaps red and blue, as COLORREF keeps red in the low byte: RGB(0x12, 0x34, 0x56) is 0x00563412
// there and 0xFF123456 here. Kind 0 makes Refresh ignore the result.
ArgbColor MakeOpaqueArgb(COLORREF colour)
{
    return {0xFF000000u | static_cast<DWORD>(GetRValue(colour)) << 16 | static_cast<DWORD>(GetGValue(colour)) << 8 |
                GetBValue(colour),
            0, 0};
}

ArgbColor ArgbColor::FromSysColor(int index)
{
    ArgbColor colour;
    colour.kind = 1;
    colour.sysColorIndex = static_cast<DWORD>(index);
    colour.Refresh();
    return colour;
}

// Recomputes the value from the palette, which discards earlier Adjust or ToGray changes; an
// invalid index gives opaque black.
void ArgbColor::Refresh()
{
    if (kind != 1)
        return;
    const int index = static_cast<int>(sysColorIndex);
    value = IsSysColorIndex(index) ? MakeOpaqueArgb(GetSysColor(index)).value : 0xFF000000u;
}

// Saturates at both ends, unlike ScaleColor: 250 + 10 gives 255. The result is opaque whatever the
// alpha was before.
void ArgbColor::Adjust(int, int red, int green, int blue)
{
    const int r = qBound(0, static_cast<int>(value >> 16 & 0xFF) + red, 255);
    const int g = qBound(0, static_cast<int>(value >> 8 & 0xFF) + green, 255);
    const int b = qBound(0, static_cast<int>(value & 0xFF) + blue, 255);
    value = 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | static_cast<DWORD>(b);
}

void ArgbColor::ToGray()
{
    const double r = value >> 16 & 0xFF, g = value >> 8 & 0xFF, b = value & 0xFF;
    // Weighted brightness cut to an integer; pure red gives 76, so the value becomes 0xFF4C4C4C.
    const DWORD grey = static_cast<DWORD>(0.299 * r + 0.587 * g + 0.114 * b);
    value = 0xFF000000u | grey << 16 | grey << 8 | grey;
}

QColor ToQColor(const ArgbColor& colour)
{
    return QColor::fromRgba(colour.value);
}

QBrush SolidBrush(COLORREF colour)
{
    return QBrush(ToQColor(MakeOpaqueArgb(colour)));
}

// Starts from the unloaded state and returns to it on each failure, so IsLoaded agrees with the
// result. The type is compared without regard to case.
BOOL BitmapResource::Load(UINT id, LPCWSTR type)
{
    Unload();
    if (!type || QString::fromUtf16(type).compare(QLatin1String("PNG"), Qt::CaseInsensitive) != 0)
        return FALSE;
    m_bytes = LoadModulePngBytes(id);
    if (m_bytes.isEmpty())
        return FALSE;
    QBuffer buffer(&m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    reader.setAutoTransform(false);
    m_image = reader.read();
    if (m_image.isNull()) {
        m_bytes.clear();
        return FALSE;
    }
    return TRUE;
}

void BitmapResource::Unload()
{
    m_image = QImage();
    m_bytes.clear();
}

// The comparison is case-sensitive. The class id may be null, and it is left untouched when -1 is
// returned.
int GetEncoderClsid(LPCWSTR mimeType, CLSID* clsid)
{
    const std::vector<ImageCodecInfo> encoders = GetImageEncoders();
    if (encoders.empty() || !mimeType)
        return -1;
    const QString wanted = QString::fromUtf16(mimeType);
    for (size_t i = 0; i < encoders.size(); ++i) {
        if (encoders[i].mimeType.qt() == wanted) {
            if (clsid)
                *clsid = encoders[i].clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Replaces the path's contents. The corner size is the full width and height of the corner
// ellipse, not its radii, and is limited to the rectangle.
void AddRoundRect(QPainterPath& path, const QRectF& rect, const QSizeF& corner)
{
    const double w = std::min(corner.width(), rect.width());
    const double h = std::min(corner.height(), rect.height());
    path = QPainterPath();
    const double l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    // Clockwise from the top edge; Qt's angles run the other way round.
    path.moveTo(l + w / 2, t);
    path.lineTo(r - w / 2, t);
    // For a 100 x 50 rectangle at the origin and corners of 20 x 10, this arc runs from (90, 0) to
    // (100, 5).
    path.arcTo(QRectF(r - w, t, w, h), 90, -90);
    path.lineTo(r, b - h / 2);
    path.arcTo(QRectF(r - w, b - h, w, h), 0, -90);
    path.lineTo(l + w / 2, b);
    path.arcTo(QRectF(l, b - h, w, h), -90, -90);
    path.lineTo(l, t + h / 2);
    path.arcTo(QRectF(l, t, w, h), 180, -90);
    path.closeSubpath();
}

void AddRoundRect(QPainterPath& path, const QRect& rect, const QSize& corner)
{
    // Built from width and height because QRect::right() lies one less than left + width.
    AddRoundRect(path, QRectF(rect.left(), rect.top(), rect.width(), rect.height()), QSizeF(corner));
}

// Each corner has its own circle diameter, 0 giving a square corner. Nothing is limited here: two
// diameters on one side must average no more than its length, or the outline crosses itself.
void AddRoundRect(QPainterPath& path, const QRectF& rect, double tl, double tr, double br, double bl)
{
    path = QPainterPath();
    const double l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    path.moveTo(l + tl / 2, t);
    path.lineTo(r - tr / 2, t);
    path.arcTo(QRectF(r - tr, t, tr, tr), 90, -90);
    path.lineTo(r, b - br / 2);
    path.arcTo(QRectF(r - br, b - br, br, br), 0, -90);
    path.lineTo(l + bl / 2, b);
    path.arcTo(QRectF(l, b - bl, bl, bl), -90, -90);
    path.lineTo(l, t + tl / 2);
    path.arcTo(QRectF(l, t, tl, tl), 180, -90);
    path.closeSubpath();
}

void AddRoundRect(QPainterPath& path, int left, int top, int width, int height, int tl, int tr, int br, int bl)
{
    AddRoundRect(path, QRectF(left, top, width, height), tl, tr, br, bl);
}

} // namespace QVXCtrl::QVXGDIPlus
