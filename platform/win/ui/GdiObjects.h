// Fonts, bitmaps, icons and image lists over Qt: a CFont keeps its LOGFONT
// beside the QFont; a CBitmap is a QImage that keeps the 16-bit 565 and 555,
// 24-bit and 32-bit layouts as stored; icons are images with a hot spot;
// per-module images (bitmaps, icons, cursors, PNGs) are found by number.
// Tests: tests/test_gdi_objects.cpp.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QByteArray>
#include <QFont>
#include <QImage>

#include <functional>
#include <vector>

// Logical units of the screen: 96 dots per inch.
constexpr int SCREEN_DPI = 96;

class CFont
{
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // lfHeight in logical units (negative: character height, positive: cell height).
    BOOL CreateFontIndirect(const LOGFONT* font);
    // lfHeight in tenths of a point, converted on the screen.
    BOOL CreatePointFontIndirect(const LOGFONT* font);
    BOOL CreatePointFont(int tenthsOfPoint, LPCWSTR face);
    BOOL DeleteObject();
    int GetLogFont(LOGFONT* font) const;
    bool IsCreated() const { return m_created; }
    const QFont& qt() const { return m_font; }
    operator HFONT() const { return m_created ? reinterpret_cast<HFONT>(const_cast<CFont*>(this)) : nullptr; }
    static CFont* FromHandle(HFONT font) { return reinterpret_cast<CFont*>(font); }
    // A font taken from a QFont (the dialog's font).
    BOOL CreateFromQFont(const QFont& font);

private:
    QFont m_font;
    LOGFONT m_logFont{};
    bool m_created = false;
};

// The LOGFONT that describes a QFont (height as character height, negative).
LOGFONT LogFontFromQFont(const QFont& font);
QFont QFontFromLogFont(const LOGFONT& font);

// Pixel layouts a bitmap keeps.
enum class BitmapLayout { Rgb565, Rgb555, Bgr24, Bgra32 };

class CBitmap
{
public:
    CBitmap() = default;
    BOOL LoadBitmap(UINT resourceId);
    BOOL CreateBitmap(int width, int height, BitmapLayout layout);
    // Takes the picture in the layout (converted to it).
    BOOL Attach(const QImage& image, BitmapLayout layout = BitmapLayout::Bgra32);
    BOOL DeleteObject();
    bool IsEmpty() const { return m_bits.isEmpty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    BitmapLayout Layout() const { return m_layout; }
    int BytesPerPixel() const;
    int BytesPerRow() const { return m_width * BytesPerPixel(); }
    // The colour masks of a bit-field bitmap (red first); zero for 24 bits.
    void GetMasks(DWORD masks[3]) const;
    // The rows as stored, top row first.
    QByteArray& Bits() { return m_bits; }
    const QByteArray& Bits() const { return m_bits; }
    // The picture in 32-bit colour.
    QImage ToImage() const;
    operator HBITMAP() const { return IsEmpty() ? nullptr : reinterpret_cast<HBITMAP>(const_cast<CBitmap*>(this)); }

private:
    QByteArray m_bits;
    int m_width = 0;
    int m_height = 0;
    BitmapLayout m_layout = BitmapLayout::Bgra32;
};

// Icons: an image with its hot spot at the centre, kept in a handle table.
HICON CreateIconFromImage(const QImage& image);
// LoadImage(IMAGE_ICON, LR_LOADFROMFILE): the icon of an ICO file at the
// size (its best image, scaled); null when the file cannot be read.
HICON LoadIconFromFile(const CString& path, int width, int height);
QImage GetIconImage(HICON icon);
BOOL DestroyIcon(HICON icon);

// ---- per-module images ----
enum class ImageKind { Bitmap, Icon, Cursor, Png };
using ImageMaker = std::function<QImage()>;
// A module registers its pictures once (placeholders of our own).
void RegisterModuleImage(ImageKind kind, UINT id, ImageMaker make);
// The picture, or a null image when the module has none.
QImage LoadModuleImage(ImageKind kind, UINT id);
// An icon of the module (scaled to the size when given), null when missing.
HICON LoadIconResource(UINT id, int width = 0, int height = 0);
// The system's own icons (IDI_ERROR ...), drawn by the style.
constexpr UINT IDI_APPLICATION = 32512;
constexpr UINT IDI_HAND = 32513;
constexpr UINT IDI_ERROR = IDI_HAND;
constexpr UINT IDI_QUESTION = 32514;
constexpr UINT IDI_EXCLAMATION = 32515;
constexpr UINT IDI_ASTERISK = 32516;
HICON LoadSystemIcon(UINT id);

// PNG bytes of the module's "PNG" resource.
QByteArray LoadModulePngBytes(UINT id);

class CImageList
{
public:
    virtual ~CImageList();
    BOOL Create(int width, int height, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // ImageList_ReplaceIcon with -1: appends; the new index or -1.
    int Add(HICON icon);
    // ImageList_ReplaceIcon with an index: puts the icon there, scaled to the
    // list's size; the index, or -1 when there is no such image.
    int Replace(int index, HICON icon);
    // Puts a picture at an index, growing the list with empty images up to it.
    BOOL SetImage(int index, const QImage& image);
    QImage GetImage(int index) const;
    SIZE GetImageSize() const { return {m_width, m_height}; }
    bool IsCreated() const { return m_created; }

protected:
    std::vector<QImage> m_images;
    int m_width = 0;
    int m_height = 0;
    bool m_created = false;
};
constexpr UINT ILC_MASK = 0x1;
constexpr UINT ILC_COLOR32 = 0x20;
constexpr UINT ILD_TRANSPARENT = 0x1;

// ---- image encoders (Qt's image writers) ----
struct ImageCodecInfo {
    GUID clsid;
    CString mimeType;
    CString formatDescription;
    QByteArray qtFormat;
};
// The encoders in a fixed order: BMP, JPEG, GIF, TIFF, PNG (those Qt can write).
std::vector<ImageCodecInfo> GetImageEncoders();
// Writes the image with the encoder of that class id; false when it fails.
bool SaveImageWithEncoder(const QImage& image, const QString& path, const GUID& clsid);
