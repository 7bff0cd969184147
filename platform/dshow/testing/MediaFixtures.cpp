/*
 * Runs ffmpeg and ffprobe as child processes to make small clips and to measure files. Run starts
 * a program, collects its standard output and reports success apart from the text. The probing
 * functions parse that text as JSON or CSV, while the MediaFiles methods hand an argument list to
 * Make, which keeps the result under a fixed name in the object's temporary folder. Failures come
 * back as false, empty or partial values, so callers have to check what they got.
 */
#include <platform/dshow/testing/MediaFixtures.h>

#include <limits>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace tavex::dshow::testing {

namespace {

// A plain fork and exec: QProcess starts its child in a way that the thread
// sanitizer cannot follow, and it then loses track of every lock.
QByteArray Run(const QString& program, const QStringList& arguments, bool* ok)
{
    *ok = false;
    // The argument texts and the pointers into them are built before the fork, so that the code in
    // the child allocates nothing: another thread may hold the heap's lock at that moment. texts
    // must outlive argv, which only borrows its bytes.
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        texts.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return {};
    const pid_t child = fork();
    // In the child, the pipe takes the place of standard output. Standard error stays as it was,
    // so ffmpeg's messages still show in the test run.
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // ffmpeg reads key commands from standard input; an empty one keeps it from taking the
        // test run's own input.
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            dup2(nothing, STDIN_FILENO);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the nonzero code tells the parent of the failure.
        _exit(127);
    }
    // Must come before the reading: read reports the end only once no write end is open, the
    // parent's own included.
    close(out[1]);
    QByteArray output;
    if (child > 0) {
        char buffer[65536];
        ssize_t n = 0;
        // Reads to the end before waitpid, since a child with more output than the pipe holds
        // blocks until it is read. A read broken off by a signal is tried again.
        while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                output.append(buffer, n);
    }
    close(out[0]);
    int status = 0;
    // True only for a normal exit with code 0; a failed fork or exec, or a death by signal, leaves
    // ok false.
    if (child > 0 && waitpid(child, &status, 0) == child)
        *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return output;
}

// Turns ffprobe's fraction into a number: 30000/1001 gives about 29.97, while 0/0, or text that is
// not two parts, gives 0.0, which Probe takes as unknown.
double Rate(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2 || parts[1].toDouble() == 0.0)
        return 0.0;
    return parts[0].toDouble() / parts[1].toDouble();
}

} // namespace

bool HaveFFmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

bool HaveEncoder(const QString& name)
{
    bool ok = false;
    const QByteArray out =
        Run(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")}, &ok);
    // The spaces make the name match as a whole word: mp3 is not found inside libmp3lame.
    return ok && QString::fromUtf8(out).contains(QLatin1Char(' ') + name + QLatin1Char(' '));
}

bool RunFFmpeg(const QStringList& arguments)
{
    bool ok = false;
    // -y overwrites an existing output without asking, and the caller's arguments come last so
    // that they can end with the output path.
    Run(QStringLiteral("ffmpeg"),
        QStringList{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")} + arguments, &ok);
    return ok;
}

ProbedFile Probe(const QString& path)
{
    bool ok = false;
    const QByteArray out = Run(QStringLiteral("ffprobe"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path},
                               &ok);
    // Output that is not JSON gives an empty root, so a failed probe shows as a file without
    // streams and 0 seconds long.
    ProbedFile file;
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    // ffprobe writes durations and sample rates as JSON strings but sizes and channels as numbers.
    // QJsonValue does not convert between them, hence toString before the number.
    file.seconds =
        root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    file.tags = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
    for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = value.toObject();
        ProbedStream stream;
        stream.type = s.value(QStringLiteral("codec_type")).toString();
        stream.codec = s.value(QStringLiteral("codec_name")).toString();
        stream.width = s.value(QStringLiteral("width")).toInt();
        stream.height = s.value(QStringLiteral("height")).toInt();
        stream.frameRate = Rate(s.value(QStringLiteral("avg_frame_rate")).toString());
        // An average rate of 0/0 comes out as 0.0, and r_frame_rate is tried instead; sound
        // streams normally have neither and stay at 0.0.
        if (stream.frameRate == 0.0)
            stream.frameRate = Rate(s.value(QStringLiteral("r_frame_rate")).toString());
        const QString duration = s.value(QStringLiteral("duration")).toString();
        stream.seconds = duration.isEmpty() ? file.seconds : duration.toDouble();
        stream.sampleRate = s.value(QStringLiteral("sample_rate")).toString().toInt();
        stream.channels = s.value(QStringLiteral("channels")).toInt();
        file.streams.push_back(stream);
    }
    return file;
}

std::vector<double> ProbeFrameTimes(const QString& path)
{
    bool ok = false;
    const QByteArray out =
        Run(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
             QStringLiteral("-show_entries"), QStringLiteral("frame=best_effort_timestamp_time"), QStringLiteral("-of"),
             QStringLiteral("csv=p=0"), path},
            &ok);
    std::vector<double> times;
    // The output ends in a newline, so the split leaves an empty last piece, which would otherwise
    // count as a frame at 0.0.
    for (const QByteArray& line : out.split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.isEmpty())
            times.push_back(t.toDouble());
    }
    return times;
}

std::vector<ProbedAudioFrame> ProbeAudioFrames(const QString& path)
{
    bool ok = false;
    const QByteArray out =
        Run(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
             QStringLiteral("-show_entries"), QStringLiteral("frame=best_effort_timestamp_time,nb_samples"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), path},
            &ok);
    std::vector<ProbedAudioFrame> frames;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 2)
            continue;
        bool timed = false;
        const double seconds = fields[0].toDouble(&timed);
        frames.push_back({timed ? seconds : std::numeric_limits<double>::quiet_NaN(), fields[1].toInt()});
    }
    return frames;
}

// -ss stands before -i, so ffmpeg seeks in the input instead of decoding from the start. vflip
// puts the bottom row first. Raw bgr24 has no padding between rows: 160 x 120 gives 480 x 120 =
// 57,600 bytes.
QByteArray DecodeFrameBgr(const QString& path, double t, int width, int height)
{
    bool ok = false;
    const QByteArray out =
        Run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-ss"), QString::number(t, 'f', 3),
             QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
             QStringLiteral("scale=%1:%2,vflip").arg(width).arg(height), QStringLiteral("-f"),
             QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("bgr24"), QStringLiteral("-")},
            &ok);
    return ok ? out : QByteArray();
}

// The name is the key: if the file is there, the arguments are ignored, so different clips need
// different names. Its extension also picks the container. The result is empty when ffmpeg fails,
// and the files go with the MediaFiles object that owns the folder.
QString MediaFiles::Make(const QString& name, const QStringList& arguments)
{
    const QString path = m_dir.filePath(name);
    if (QFile::exists(path))
        return path;
    return RunFFmpeg(arguments + QStringList{path}) ? path : QString();
}

// 2 s at 25 frames/s make 50 frames. The sine source is mono, so -ac 2 is what makes the sound
// stereo.
QString MediaFiles::Mpeg4Avi()
{
    return Make(QStringLiteral("clip.avi"),
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=size=160x120:rate=25:duration=2"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=440:sample_rate=22050:duration=2"), QStringLiteral("-ac"),
                 QStringLiteral("2"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"),
                 QStringLiteral("3"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
}

QString MediaFiles::WindowsMedia()
{
    return Make(QStringLiteral("clip.wmv"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("testsrc=size=176x144:rate=15:duration=2"),
                                             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("sine=frequency=300:sample_rate=44100:duration=2"),
                                             QStringLiteral("-c:v"), QStringLiteral("wmv2"), QStringLiteral("-c:a"),
                                             QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("64k")});
}

QString MediaFiles::LongMpeg4Avi()
{
    return Make(QStringLiteral("long.avi"),
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=size=160x120:rate=25:duration=20"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=440:sample_rate=22050:duration=20"), QStringLiteral("-ac"),
                 QStringLiteral("2"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"),
                 QStringLiteral("5"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
}

QString MediaFiles::LongWindowsMedia()
{
    return Make(QStringLiteral("long.wmv"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("testsrc=size=176x144:rate=15:duration=20"),
                                             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("sine=frequency=300:sample_rate=44100:duration=20"),
                                             QStringLiteral("-c:v"), QStringLiteral("wmv2"), QStringLiteral("-c:a"),
                                             QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("64k")});
}

QString MediaFiles::Wav()
{
    return Make(QStringLiteral("tone.wav"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("sine=frequency=500:sample_rate=11025:duration=1.5"),
                                             QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
}

QString MediaFiles::Mp3()
{
    // Asked before Make, so a build without the encoder starts no encoding. This runs ffmpeg on
    // each call, even when the file exists.
    if (!HaveEncoder(QStringLiteral("libmp3lame")))
        return QString();
    return Make(QStringLiteral("tone.mp3"),
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=500:sample_rate=44100:duration=1.5"), QStringLiteral("-c:a"),
                 QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("96k")});
}

} // namespace tavex::dshow::testing
