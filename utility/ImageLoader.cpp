#include <utility/ImageLoader.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/media_ids.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::recursive_mutex g_generationLock;
std::recursive_mutex g_cacheLock;
// Oldest first.
std::vector<CImageLoader::tagIMAGEDATA> g_cache;
bool g_haveJpeg = false;

bool IsSeparator(WCHAR c)
{
    return c == u'/' || c == u'\\';
}

int LastSeparator(const CString& text)
{
    for (int i = text.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(text[i]))
            return i;
    return -1;
}

} // namespace

bool CImageLoader::FindJpegEncoder()
{
    if (g_haveJpeg)
        return true;
    for (const QByteArray& mime : QImageWriter::supportedMimeTypes()) {
        if (mime == "image/jpeg") {
            g_haveJpeg = true;
            break;
        }
    }
    return g_haveJpeg;
}

bool CImageLoader::BuildThumbnailPath(LPCWSTR path, UINT key, CString* out)
{
    out->Empty();
    const CString media(path ? path : u"");
    const int slash = LastSeparator(media);
    if (media.IsEmpty() || slash < 1)
        return false;
    const CString folder = media.Left(slash);
    const CString name = media.Mid(slash + 1);
    const int parentSlash = LastSeparator(folder);
    if (parentSlash < 0)
        return false;
    const CString parent = folder.Left(parentSlash + 1);
    const CString separator(media.Mid(slash, 1));
    out->Format(u"%s%s%s%u%s", static_cast<LPCWSTR>(parent), kCacheFolder, static_cast<LPCWSTR>(separator + name), key,
                u".jpg");
    return true;
}

std::unique_ptr<QImage> CImageLoader::FindInMemoryCache(LPCWSTR path, UINT key)
{
    std::lock_guard lock(g_cacheLock);
    for (const tagIMAGEDATA& entry : g_cache) {
        if (entry.key == key && entry.path == path)
            return std::make_unique<QImage>(entry.bitmap->copy());
    }
    return nullptr;
}

bool CImageLoader::AddToMemoryCache(std::unique_ptr<QImage> bitmap, LPCWSTR path, UINT key)
{
    if (!bitmap)
        return false;
    std::lock_guard lock(g_cacheLock);
    g_cache.push_back(tagIMAGEDATA{CString(path), std::move(bitmap), key});
    if (g_cache.size() > size_t(kMemoryCacheLimit))
        g_cache.erase(g_cache.begin());
    return true;
}

void CImageLoader::ForgetThumbnails(LPCWSTR text)
{
    if (!text || !*text)
        return;
    std::lock_guard lock(g_cacheLock);
    for (size_t i = g_cache.size(); i-- > 0;) {
        if (g_cache[i].path.Find(text) >= 0)
            g_cache.erase(g_cache.begin() + std::ptrdiff_t(i));
    }
}

void CImageLoader::FreeImageCache()
{
    std::lock_guard lock(g_cacheLock);
    g_cache.clear();
}

std::unique_ptr<QImage> CImageLoader::LoadThumbnailFile(LPCWSTR path)
{
    const QFileInfo info(QString::fromUtf16(path));
    if (!info.exists() || info.isDir())
        return nullptr;
    QImage loaded;
    {
        QImageReader reader(info.filePath());
        if (!reader.read(&loaded))
            return nullptr;
    } // the reader, and with it the file, is closed here
    return CopyThroughJpegStream(loaded);
}

std::unique_ptr<QImage> CImageLoader::CopyThroughJpegStream(const QImage& bitmap)
{
    QByteArray bytes;
    QBuffer stream(&bytes);
    if (!stream.open(QIODevice::ReadWrite)) {
        AfxMessageBox(IDS_IMAGE_STREAM_CREATE_FAILED);
        return nullptr;
    }
    if (!bitmap.save(&stream, "JPEG", 50)) {
        AfxMessageBox(IDS_IMAGE_STREAM_SAVE_FAILED);
        return nullptr;
    }
    if (!stream.seek(stream.size()) || stream.pos() != bytes.size()) {
        AfxMessageBox(IDS_IMAGE_STREAM_SIZE_FAILED);
        return nullptr;
    }
    if (!stream.seek(0)) {
        AfxMessageBox(IDS_IMAGE_STREAM_SEEK_FAILED);
        return nullptr;
    }
    auto copy = std::make_unique<QImage>();
    if (!copy->load(&stream, "JPEG"))
        return nullptr;
    return copy;
}

std::unique_ptr<QImage> CImageLoader::GrabVideoFrame(LPCWSTR path, UINT key)
{
    tavex::dshow::RegisterSystemFilters();
    CComPtr<IMediaDet> det;
    if (FAILED(
            tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet), reinterpret_cast<void**>(&det))))
        return nullptr;
    CComBSTR name(path);
    if (FAILED(det->put_Filename(name)))
        return nullptr;
    LONG count = 0;
    if (FAILED(det->get_OutputStreams(&count)))
        return nullptr;
    for (LONG i = 0; i < count; ++i) {
        GUID type = GUID_NULL;
        if (FAILED(det->put_CurrentStream(i)) || FAILED(det->get_StreamType(&type)) || type != MEDIATYPE_Video)
            continue;
        AM_MEDIA_TYPE mt{};
        if (FAILED(det->get_StreamMediaType(&mt)))
            continue;
        LONG width = 0;
        LONG height = 0;
        bool usable = true;
        if (mt.cbFormat > 0 && mt.pbFormat) {
            ULONG offset = 0;
            if (mt.formattype == FORMAT_DvInfo) {
                width = 720;
                height = 480;
            } else if (mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_MPEGVideo) {
                offset = offsetof(VIDEOINFOHEADER, bmiHeader);
            } else if (mt.formattype == FORMAT_VideoInfo2 || mt.formattype == FORMAT_MPEG2Video) {
                offset = offsetof(VIDEOINFOHEADER2, bmiHeader);
            } else {
                usable = false;
            }
            if (offset != 0) {
                BITMAPINFOHEADER bih{};
                if (mt.cbFormat >= offset + sizeof bih)
                    std::memcpy(&bih, mt.pbFormat + offset, sizeof bih);
                width = bih.biWidth;
                height = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
            }
        }
        FreeMediaType(mt);
        if (!usable)
            continue;
        const double t = double(key) / 1000.0;
        double length = 0;
        if (SUCCEEDED(det->get_StreamLength(&length)) && t > length)
            return nullptr;
        LONG size = 0;
        if (FAILED(det->GetBitmapBits(t, &size, nullptr, width, height)) || size <= LONG(sizeof(BITMAPINFOHEADER)))
            continue;
        std::vector<char> buffer(static_cast<size_t>(size));
        if (FAILED(det->GetBitmapBits(t, &size, buffer.data(), width, height)))
            continue;
        BITMAPINFOHEADER bih;
        std::memcpy(&bih, buffer.data(), sizeof bih);
        const int rows = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
        const int stride = int(((bih.biWidth * 24 + 31) / 32) * 4);
        const auto* bits = reinterpret_cast<const uchar*>(buffer.data() + sizeof(BITMAPINFOHEADER));
        // Bottom-up BGR rows.
        const QImage view(bits, bih.biWidth, rows, stride, QImage::Format_BGR888);
        const QImage upright = bih.biHeight > 0 ? view.mirrored(false, true) : view.copy();
        return CopyThroughJpegStream(upright);
    }
    return nullptr;
}

std::unique_ptr<QImage> CImageLoader::GetThumbnail(LPCWSTR path, UINT key, bool save)
{
    std::lock_guard generation(g_generationLock);
    std::lock_guard cache(g_cacheLock);
    if (std::unique_ptr<QImage> hit = FindInMemoryCache(path, key))
        return hit;
    CString file;
    const bool haveFile = BuildThumbnailPath(path, key, &file);
    std::unique_ptr<QImage> picture = haveFile ? LoadThumbnailFile(file) : nullptr;
    if (!picture) {
        picture = GrabVideoFrame(path, key);
        if (!picture)
            return nullptr;
        if (save && haveFile && FindJpegEncoder())
            picture->save(file.qt(), "JPEG"); // a failed save leaves the frame in memory only
    }
    AddToMemoryCache(std::make_unique<QImage>(picture->copy()), path, key);
    return picture;
}
