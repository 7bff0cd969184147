// Shared helpers of the overlay tests: frames, headers and PNG output.
#pragma once

#include <platform/testing/TestEnvironment.h>
#include <platform/win/BitmapInfo.h>

#include <QDir>
#include <QImage>
#include <QString>

namespace overlaytest {

// The braces zero the fields not set here, so biCompression reads as BI_RGB, and the positive
// height means bottom-up rows by the Windows convention.
inline BITMAPINFOHEADER Header(int width, int height)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    return h;
}

inline QString OutputDir(const char* topic)
{
    const QString dir = tavex::testing::BuildDir() + "/test-output/overlays/" + topic;
    // Creates missing parent folders too and succeeds when the folder exists, so each SavePng can
    // call it again.
    QDir().mkpath(dir);
    return dir;
}

inline void SavePng(const QImage& image, const char* topic, const QString& name)
{
    image.save(OutputDir(topic) + "/" + name + ".png");
}

} // namespace overlaytest
