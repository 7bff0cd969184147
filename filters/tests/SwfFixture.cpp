/*
 * Draws test pictures, feeds them to the SWF writer and reads the finished movie back for
 * checking. A SwfRun goes through Start, Frame for each picture and Close, and Close hands the
 * file to a Python reader whose JSON output the tag helpers search. Failures of the child
 * processes and of opening the output are reported as test failures.
 */
#include <filters/tests/SwfFixture.h>

#include <filters/FilterFactories.h>

#include <platform/testing/TestEnvironment.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace tavex::filters::testing {

// The zeros also cover any padding at the row ends, which Fill does not write.
DibFrame::DibFrame(int w, int h, int bitsPerPixel, uint32_t rgb) : width(w), height(h), bits(bitsPerPixel)
{
    pixels.assign(size_t(Stride()) * size_t(h), 0);
    Fill(0, 0, w, h, rgb);
}

// Coordinates count from the top left, with right and bottom exclusive, but rows are stored bottom
// up: at height 240, y 0 is stored row 239. Nothing is clipped, so the rectangle must lie inside
// the picture.
void DibFrame::Fill(int left, int top, int right, int bottom, uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    for (int y = top; y < bottom; ++y) {
        BYTE* row = pixels.data() + size_t(height - 1 - y) * size_t(Stride());
        for (int x = left; x < right; ++x) {
            if (bits == 32) {
                row[4 * x] = BYTE(b);
                row[4 * x + 1] = BYTE(g);
                row[4 * x + 2] = BYTE(r);
                row[4 * x + 3] = 0;
            } else {
                // Each channel keeps its upper five bits: 0xFF8000 gives 31, 16 and 0, which makes
                // 0x7E00, stored low byte first.
                const uint16_t v = uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                row[2 * x] = BYTE(v & 0xFF);
                row[2 * x + 1] = BYTE(v >> 8);
            }
        }
    }
}

// The positive height declares the bottom-up rows that Fill writes, and the image size includes
// row padding.
BITMAPINFOHEADER DibFrame::Header() const
{
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    h.biSizeImage = DWORD(pixels.size());
    return h;
}

// Hashes the pixels from the top row down as red, green, blue, without padding or the fourth byte
// of 32-bit pixels. The 16-bit values go in as 0 to 31, unscaled, so digests compare only between
// pictures of the same depth.
QString DibFrame::Digest() const
{
    QByteArray flat;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = pixels.data() + size_t(height - 1 - y) * size_t(Stride());
        for (int x = 0; x < width; ++x) {
            if (bits == 32) {
                flat.append(char(row[4 * x + 2]));
                flat.append(char(row[4 * x + 1]));
                flat.append(char(row[4 * x]));
            } else {
                const int v = row[2 * x] | (row[2 * x + 1] << 8);
                flat.append(char((v >> 10) & 31));
                flat.append(char((v >> 5) & 31));
                flat.append(char(v & 31));
            }
        }
    }
    return QString::fromLatin1(QCryptographicHash::hash(flat, QCryptographicHash::Md5).toHex());
}

SwfRun::SwfRun()
{
    HRESULT hr = S_OK;
    object = CreateSWFWriter(nullptr, &hr);
    // The writer is created with a count of 0; this one reference owns it, and the destructor's
    // release destroys it.
    object->NonDelegatingAddRef();
    writer = static_cast<CSWFWriter*>(object);
    const QString home = tavex::testing::Home();
    path = home + QStringLiteral("/out.swf");
    namingPath = home + QStringLiteral("/Highlights.swf");
    templateFolder = home + QStringLiteral("/templates");
}

SwfRun::~SwfRun()
{
    object->NonDelegatingRelease();
}

// Must come before Frame and Close, which use the writer and the size set here. A failed assertion
// leaves only this function, so the calling test goes on unless it checks for that.
void SwfRun::Start(int width, int height, int fps, int bits, long long duration, REFERENCE_TIME rangeStart,
                   REFERENCE_TIME rangeStop)
{
    this->width = width;
    this->height = height;
    writer->Init(&settings, &config, CString(templateFolder), CString(namingPath), CString(path), &markers, &overlays,
                 title);
    // 64-bit times are passed as low and high halves: 6,000,000,000 becomes 1,705,032,704 and 1.
    writer->SetRenderRange(DWORD(rangeStart), DWORD(uint64_t(rangeStart) >> 32), DWORD(rangeStop),
                           DWORD(uint64_t(rangeStop) >> 32));
    writer->SetJpegEnabled(settings.JpegEnabled);
    writer->SetVideoFormat(width, height, fps, bits, DWORD(duration), DWORD(uint64_t(duration) >> 32), -1, -1, 0, 0);
    ASSERT_EQ(writer->SetFileName(CString(path), nullptr), S_OK);
    ASSERT_EQ(writer->CreateOutputFile(), S_OK);
}

void SwfRun::Frame(const DibFrame& frame, const std::vector<uint8_t>& sound, bool audioConnected)
{
    const BITMAPINFOHEADER header = frame.Header();
    // The sound is handed over before the picture it belongs to. Any sound counts as a connected
    // audio input, even if the caller said otherwise.
    writer->TakeFrameSound(sound, audioConnected || !sound.empty());
    writer->ProcessFrame(&header, const_cast<BYTE*>(frame.pixels.data()));
}

// Gives an empty object if the writer could not close the movie. Composing uses the size given to
// Start.
QJsonObject SwfRun::Close(bool compose)
{
    if (!writer->CloseMovie())
        return {};
    return compose ? ReadSwf(path, width, height) : ReadSwf(path);
}

// Prefers the system's interpreter; otherwise the bare name leaves the search to PATH.
QString Python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// A width of 0 leaves composing out.
QJsonObject ReadSwf(const QString& path, int composeWidth, int composeHeight)
{
    QProcess reader;
    QStringList args{tavex::testing::SourceDir() + QStringLiteral("/filters/tests/swf_reader.py"), path};
    if (composeWidth)
        args << QStringLiteral("--compose") << QString::number(composeWidth) << QString::number(composeHeight);
    reader.start(Python(), args);
    // The wait also fails if the reader could not be started, so that case is reported here too.
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "the reader failed on " << path.toStdString() << ": "
                      << reader.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// Keeps the movie's order. A tag whose code is absent or not a number counts as 0.
std::vector<QJsonObject> TagsOf(const QJsonObject& movie, int code)
{
    std::vector<QJsonObject> out;
    for (const QJsonValue& v : movie.value(QStringLiteral("tags")).toArray())
        if (v.toObject().value(QStringLiteral("code")).toInt() == code)
            out.push_back(v.toObject());
    return out;
}

// Leaves out code 1, the SWF ShowFrame tag that closes a frame, so a frame without content gives
// an empty list.
std::vector<QJsonObject> TagsOfFrame(const QJsonObject& movie, int frame)
{
    std::vector<QJsonObject> out;
    for (const QJsonValue& v : movie.value(QStringLiteral("tags")).toArray()) {
        const QJsonObject tag = v.toObject();
        if (tag.value(QStringLiteral("frame")).toInt() == frame && tag.value(QStringLiteral("code")).toInt() != 1)
            out.push_back(tag);
    }
    return out;
}

// A missing field gives an empty array, not an error.
QByteArray Hex(const QJsonObject& tag, const char* field)
{
    return tag.value(QString::fromLatin1(field)).toString().toLatin1();
}

// An empty variant leaves the choice to the script's default. The assertions end only this
// function, and the script's error output goes into the failure message.
void MakeTemplates(const QString& folder, const QString& variant)
{
    QStringList args{tavex::testing::SourceDir() + QStringLiteral("/tools/swftemplates/make_swf_templates.py"), folder};
    if (!variant.isEmpty())
        args << QStringLiteral("--variant") << variant;
    QProcess maker;
    maker.start(Python(), args);
    ASSERT_TRUE(maker.waitForFinished(60000));
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
}

} // namespace tavex::filters::testing
