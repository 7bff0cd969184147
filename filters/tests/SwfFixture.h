// A SWF Writer driven frame by frame without a graph, its movie read back by
// the tag reader of this folder (swf_reader.py), and frames to feed it.
#pragma once

#include <filters/SWFWriter.h>

#include <media/facts/QVXDSMovieConfig.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace tavex::filters::testing {

// A bottom-up DIB frame of 16 (RGB555) or 32 bits.
struct DibFrame {
    int width = 0, height = 0, bits = 32;
    std::vector<BYTE> pixels;
    DibFrame(int w, int h, int bitsPerPixel, uint32_t rgb = 0);
    int Stride() const { return (width * bits / 8 + 3) / 4 * 4; }
    // Fills (left, top, right, bottom) in top-down pixel rows.
    void Fill(int left, int top, int right, int bottom, uint32_t rgb);
    BITMAPINFOHEADER Header() const;
    // The MD5 of the picture as the reader composes it: rows top-down,
    // each pixel (r, g, b) of 8 bits (32-bit frames) or 5 bits (16-bit).
    QString Digest() const;
};

struct SwfRun {
    CSWFSettings settings;
    QVXDSMovieConfig config;
    CArray<COverlay*> overlays;
    CArray<IIndexMarker*> markers;
    CUnknown* object = nullptr;
    CSWFWriter* writer = nullptr;
    QString path, namingPath, templateFolder;
    CString title = CString(u"Movie");

    SwfRun();
    ~SwfRun();
    SwfRun(const SwfRun&) = delete;
    SwfRun& operator=(const SwfRun&) = delete;
    // Init, render range, video format, file claimed. duration in 100 ns.
    void Start(int width, int height, int fps, int bits, long long duration, REFERENCE_TIME rangeStart = 0,
               REFERENCE_TIME rangeStop = 0);
    // One frame with its sound (sound empty: none).
    void Frame(const DibFrame& frame, const std::vector<uint8_t>& sound = {}, bool audioConnected = false);
    // Writes the movie and reads it back (compose: frame digests too).
    QJsonObject Close(bool compose = false);
    int width = 0, height = 0;
};

// The reader's answer for a file; an empty object when it failed.
QJsonObject ReadSwf(const QString& path, int composeWidth = 0, int composeHeight = 0);
// The tags of one code, in order.
std::vector<QJsonObject> TagsOf(const QJsonObject& movie, int code);
// The tags of one frame (those before its ShowFrame).
std::vector<QJsonObject> TagsOfFrame(const QJsonObject& movie, int frame);
QByteArray Hex(const QJsonObject& tag, const char* field = "body");
// python3 with yaswfp, the reader's interpreter.
QString Python();
// Writes the templates of tools/swftemplates into folder.
void MakeTemplates(const QString& folder, const QString& variant = QString());

} // namespace tavex::filters::testing
