// Still pictures of recordings: the frame of a media file's video at a time
// in milliseconds, served from a process-wide memory cache of the last 100
// frames, else from a JPEG file cached in the TMP_DATA folder beside the
// media's folder, else decoded with the media detector (and, on request,
// saved as that JPEG file). Pictures are handed out as copies the caller
// owns. Tests: tests/test_image_loader.cpp.
#pragma once

#include <platform/win/CString.h>

#include <QImage>

#include <memory>

class CImageLoader
{
public:
    struct tagIMAGEDATA {
        CString path;
        std::unique_ptr<QImage> bitmap;
        UINT key = 0; // milliseconds from the start of the media file
    };

    static constexpr int kMemoryCacheLimit = 100;

    // True once a JPEG writer was found (looked up once).
    static bool FindJpegEncoder();
    // The frame at key milliseconds, or null. With save a decoded frame is
    // also written to its cache file (when its folder exists).
    static std::unique_ptr<QImage> GetThumbnail(LPCWSTR path, UINT key, bool save);
    // Drops every cached frame whose media path contains the text
    // (case-sensitive); nothing for an empty text.
    static void ForgetThumbnails(LPCWSTR text);
    static void FreeImageCache();

    // The cache file of a frame: "<parent of the media folder>/TMP_DATA/
    // <media file name><key>.jpg"; false (and empty) when the path has no
    // folder with a parent.
    static bool BuildThumbnailPath(LPCWSTR path, UINT key, CString* out);
    static std::unique_ptr<QImage> FindInMemoryCache(LPCWSTR path, UINT key);
    // Takes the bitmap; false for none. The oldest entry goes beyond 100.
    static bool AddToMemoryCache(std::unique_ptr<QImage> bitmap, LPCWSTR path, UINT key);
    static std::unique_ptr<QImage> LoadThumbnailFile(LPCWSTR path);
    static std::unique_ptr<QImage> GrabVideoFrame(LPCWSTR path, UINT key);
    // A detached copy made by writing the picture as JPEG (quality 50) into
    // memory and reading it back; failures show a message and give null.
    static std::unique_ptr<QImage> CopyThroughJpegStream(const QImage& bitmap);

    static constexpr char16_t kCacheFolder[] = u"TMP_DATA";
};
