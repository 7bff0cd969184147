// A QVXC recording past 1.1 GiB as FFmpeg writes it: a short file of noise
// frames (noise barely compresses, so a few frames weigh a lot) looped by
// stream copy, which makes FFmpeg write the OpenDML form. Shared by the
// reader's test and the program's run in a real window.
#pragma once

#include "PlayerFixtures.h"

#include <tools/avigen/AviGen.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace playertest {

struct LargeAvi {
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    static constexpr int kFrames = 10; // of the short file, a key frame every 5
    static constexpr int kLoops = 17;  // copies in the large one: 170 frames, 11.3 s at 15 fps
    std::vector<tavex::avigen::Bytes> images;
    QString path;
    QString error;

    ~LargeAvi()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }

    bool Make(const QString& name)
    {
        QRandomGenerator random(20261227);
        for (int f = 0; f < kFrames; ++f) {
            tavex::avigen::Bytes image(std::size_t(kWidth) * kHeight * 4);
            for (std::size_t i = 0; i < image.size(); i += 4) {
                const quint32 v = random.generate();
                image[i] = BYTE(v);
                image[i + 1] = BYTE(v >> 8);
                image[i + 2] = BYTE(v >> 16);
                image[i + 3] = 0;
            }
            images.push_back(std::move(image));
        }
        const QString small = PathIn(name + QStringLiteral(".short.avi"));
        if (!tavex::avigen::WriteAvi(small, {tavex::avigen::QvxcVideo(kWidth, kHeight, 32, images, 5)})) {
            error = QStringLiteral("the short file could not be written");
            return false;
        }
        path = PathIn(name);
        QByteArray output;
        const bool made = Ffmpeg({"-stream_loop", QString::number(kLoops - 1), "-i", small, "-map", "0:v", "-c",
                                  "copy", path});
        QFile::remove(small);
        return made;
    }

    // ffmpeg's standard output; false (with its errors) when it failed.
    bool Ffmpeg(const QStringList& arguments, QByteArray* out = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
        if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            error = QString::fromUtf8(p.readAllStandardError());
            return false;
        }
        if (out)
            *out = p.readAllStandardOutput();
        return true;
    }
};

} // namespace playertest
