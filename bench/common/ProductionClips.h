// The production benches' media: three 1280x720 MPEG-4 clips at 30 fps
// (testsrc, testsrc2, smptebars) and a stereo 44100 Hz tone, made by ffmpeg
// in the folder; empty when ffmpeg is missing or fails.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace tavex::bench {

inline bool RunFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")} + arguments);
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

// The clips' paths, then the tone's.
inline std::vector<QString> MakeProductionClips(const QTemporaryDir& folder, int width, int height, int clipSeconds,
                                                int toneSeconds)
{
    std::vector<QString> out;
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return out;
    const char* sources[] = {"testsrc", "testsrc2", "smptebars"};
    for (int i = 0; i < 3; ++i) {
        const QString file = folder.filePath(QStringLiteral("clip%1.avi").arg(i));
        if (!RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("%1=size=%2x%3:rate=30:duration=%4")
                            .arg(QLatin1String(sources[i]))
                            .arg(width)
                            .arg(height)
                            .arg(clipSeconds),
                        QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("4"),
                        file}))
            return {};
        out.push_back(file);
    }
    const QString tone = folder.filePath(QStringLiteral("tone.wav"));
    if (!RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(toneSeconds),
                    QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"),
                    tone}))
        return {};
    out.push_back(tone);
    return out;
}

} // namespace tavex::bench
