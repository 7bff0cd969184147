// The SWF Writer's companion files: the controller template resized to the
// movie, the preload movie, their names, and the controller skins.
#include <filters/SWFWriter.h>
#include <filters/SwfResizer.h>


#include <platform/swf/SwfBitmaps.h>
#include <platform/swf/SwfDisplay.h>
#include <platform/swf/SwfShapes.h>
#include <platform/win/MessageBox.h>
#include <platform/win/PrintfFormat.h>
#include <platform/win/StringTable.h>
#include <platform/win/ui/GuiThread.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace tavex::filters {

namespace {

// Builds the files that accompany the written movie. WriteControllerMovie picks a template, works
// out the size and calls CSwfResizer::Resize, which reads the file, has ResizeBytes rebuild it in
// memory and saves the result. WritePreloadMovie copies a ready SWF or wraps a picture in a
// one-frame movie. Both take file names from OutputFolder and MovieName and record the results in
// m_strOutputName, and both need m_pSettings to be set first. Sizes are pixels outside the SWF
// data and twips, 20 to a pixel, inside it.
struct Skin {
    const char16_t* display;
    const char16_t* key;
    int a, b, c;
};
// Settings are matched against key, not display, so Matte is found under "goog".
// ControllerHeightOfSkin adds a and b: 18 + 37 = 55 for the first two rows, 1 + 17 = 18 for
// Classic.
const Skin kSkins[] = {
    {u"Glass", u"glass", 18, 37, 28}, {u"Matte", u"goog", 18, 37, 28}, {u"Classic", u"classic", 1, 17, 12}};

// A text of the host's table, or its English form when the table is not
// reachable from here.
CString HostString(UINT id, const char16_t* fallback)
{
    LPCWSTR text = FindStringResource(id);
    return CString(text ? text : fallback);
}

// The lambda holds both strings by reference, which works because the call does not return before
// the box is closed.
void ShowBox(const CString& text, const CString& caption)
{
    // The start of the movie runs on the file writer's worker, before the
    // graph runs: the box is shown on the GUI thread and waited for.
    tavex::win::RunOnGuiThread([&] { MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONERROR); });
}

// A text in the host's table must keep the placeholders of its English form, in the same order.
// The default case differs from the others: it takes a number before the file name.
void ShowResizeError(CSwfResizer::Failure failure, const CString& file)
{
    CString text;
    switch (failure) {
    case CSwfResizer::Failure::NotFound:
        text.Format(HostString(10949, u"The file %s was not found."), LPCWSTR(file));
        break;
    case CSwfResizer::Failure::ReadDenied:
        text.Format(HostString(10950, u"Error reading from file\n%s"), LPCWSTR(file));
        break;
    case CSwfResizer::Failure::WriteDenied:
        text.Format(HostString(10951, u"Error writing to file\n%s"), LPCWSTR(file));
        break;
    default:
        text.Format(HostString(10948, u"Error %d occurred with file\n%s"), 0, LPCWSTR(file));
        break;
    }
    ShowBox(text, HostString(10947, u"Error"));
}

// Qt splits folders and names at forward slashes, so paths with backslashes pass through here
// before QFile or QFileInfo sees them.
QString Native(const CString& path)
{
    QString p = path.qt();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// Reads bit fields from a byte buffer, highest bit of each byte first, as SWF packs them. ok turns
// false at the first read past the end and stays false, so a caller can read a whole RECT and test
// once afterwards.
struct Reader {
    const std::vector<uint8_t>& data;
    size_t pos = 0;
    bool ok = true;
    // Advances the caller's bitPos, so successive calls continue where the last one stopped.
    uint32_t Bits(size_t& bitPos, int count)
    {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i, ++bitPos) {
            if (bitPos / 8 >= data.size()) {
                ok = false;
                return 0;
            }
            v = (v << 1) | ((data[bitPos / 8] >> (7 - bitPos % 8)) & 1u);
        }
        return v;
    }
    // A RECT at pos: its size in bytes and values (in twips).
    size_t Rect(size_t at, CSwfResizer::CSwfRect& r)
    {
        size_t bit = at * 8;
        // The first five bits give the width of the four values that follow, so it is at most 31
        // and the shifts below stay within 32 bits.
        r.bits = int(Bits(bit, 5));
        int32_t values[4];
        for (int32_t& v : values) {
            uint32_t raw = Bits(bit, r.bits);
            // Values are signed: when the top bit read is set, the bits above it are filled with
            // ones. With 3 bits, 110 becomes -2.
            if (r.bits && (raw >> (r.bits - 1)) & 1)
                raw |= ~uint32_t(0) << r.bits;
            v = int32_t(raw);
        }
        r.xmin = values[0];
        r.xmax = values[1];
        r.ymin = values[2];
        r.ymax = values[3];
        // Rounds up to whole bytes, since the data after a RECT starts on a byte boundary: 15 bits
        // per value gives 65 bits, hence 9 bytes.
        return size_t((r.bits * 4 + 5 + 7) >> 3);
    }
};

// Appends a RECT from 0,0 to the given corner, in twips, with all four values sharing one width.
void PutRect(std::vector<uint8_t>& out, int32_t xmax, int32_t ymax)
{
    // The stage's own rule: the highest set bit of the largest value + 2.
    const int32_t largest = std::max(xmax, ymax);
    int bits = 2;
    for (int b = 31; b >= 0; --b)
        if (largest & (1 << b)) {
            // b counts from zero, so one is added for the count and one for the sign bit. 6400
            // twips (320 pixels) has its highest bit at 12 and gets 14 bits, which reach 8191. A
            // largest value of 0 keeps the initial 2.
            bits = b + 2;
            break;
        }
    FSWFStream s;
    s.WriteBits(uint32_t(bits), 5);
    for (int32_t v : {0, xmax, 0, ymax})
        s.WriteBits(uint32_t(v), bits);
    // Pads the last byte, so that the next field starts on a byte boundary.
    s.FlushBits();
    const auto bytes = s.Bytes();
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

// Copies the movie with a new stage RECT, an optional new frame rate, and the same RECT as the
// bounds of its largest shape. A RECT's byte size depends on its values, so every length that
// covers one is corrected too. Returns false for input it cannot walk to the End tag; out may then
// hold a partial result and must not be used.
bool CSwfResizer::ResizeBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, int width, int height, int fps)
{
    out.clear();
    // The eight bytes are signature, version and file length. A leading C marks a compressed body,
    // whose tags cannot be walked here.
    if (in.size() < 8 || in[0] == 'C' || in[1] != 'W' || in[2] != 'S')
        return false;
    out.insert(out.end(), in.begin(), in.begin() + 8);
    Reader reader{in};
    CSwfRect stage;
    const size_t c = reader.Rect(8, stage);
    if (!reader.ok || 8 + c + 4 > in.size())
        return false;
    std::vector<uint8_t> rect;
    PutRect(rect, width * 20, height * 20);
    const size_t d = rect.size();
    out.insert(out.end(), rect.begin(), rect.end());
    std::vector<uint8_t> rateAndCount(in.begin() + long(8 + c), in.begin() + long(8 + c + 4));
    // The rate is a little-endian 8.8 number, so its second byte holds the whole frames per
    // second. The fraction byte stays as the template had it, and fps 0 keeps the template's rate
    // altogether.
    if (fps)
        rateAndCount[1] = uint8_t(fps);
    out.insert(out.end(), rateAndCount.begin(), rateAndCount.end());

    // The largest shape, by the area of its bounds.
    const size_t first = 8 + c + 4;
    // largest doubles as the "no shape" mark: 0 can't be a real tag position, because tags begin
    // after the header.
    size_t pos = first, largest = 0;
    long long largestArea = -1;
    bool ended = false;
    while (pos + 2 <= in.size()) {
        // A tag word holds the code in its upper ten bits and the length in the lower six. 0x00BF
        // is code 2 with length 63, and 63 means that the real length follows in four bytes.
        const uint16_t word = uint16_t(in[pos] | (in[pos + 1] << 8));
        const uint16_t code = word >> 6;
        size_t length = word & 0x3F, header = 2;
        if (length == 0x3F) {
            if (pos + 6 > in.size())
                return false;
            length =
                size_t(in[pos + 2]) | size_t(in[pos + 3]) << 8 | size_t(in[pos + 4]) << 16 | size_t(in[pos + 5]) << 24;
            header = 6;
        }
        // Written as a subtraction so that a huge length cannot wrap the sum. The checks above
        // ensure that pos + header is within the buffer.
        if (length > in.size() - pos - header)
            return false; // a record past the end
        if (code == 0) {
            ended = true;
            break;
        }
        // These are the codes of DefineShape, DefineShape2 and DefineShape3. Their bounds follow a
        // two-byte shape id, hence the + 2 below.
        if (code == 2 || code == 22 || code == 32) {
            CSwfRect bounds;
            const size_t size = reader.Rect(pos + header + 2, bounds);
            if (!reader.ok || size + 2 > length)
                return false;
            const long long area =
                (long long)(bounds.xmax / 20 - bounds.xmin / 20) * (long long)(bounds.ymax / 20 - bounds.ymin / 20);
            // The strict comparison keeps the first of several equally large shapes. Starting from
            // -1 lets a shape of zero area count as well.
            if (area > largestArea) {
                largestArea = area;
                largest = pos;
            }
        }
        pos += header + length;
    }
    // Running out of bytes without meeting the End tag means the template is cut short.
    if (!ended)
        return false;
    const long long length0 = (long long)(in[4] | in[5] << 8 | in[6] << 16) | (long long)(in[7]) << 24;
    long long grow = (long long)d - (long long)c;
    if (!largest) {
        // No shape: the rest is copied whole and the length follows the RECT.
        out.insert(out.end(), in.begin() + long(first), in.end());
    } else {
        out.insert(out.end(), in.begin() + long(first), in.begin() + long(largest));
        const uint16_t word = uint16_t(in[largest] | (in[largest + 1] << 8));
        const bool longForm = (word & 0x3F) == 0x3F;
        const size_t header = longForm ? 6 : 2;
        size_t length = longForm ? size_t(in[largest + 2]) | size_t(in[largest + 3]) << 8 |
                                       size_t(in[largest + 4]) << 16 | size_t(in[largest + 5]) << 24
                                 : size_t(word & 0x3F);
        CSwfRect bounds;
        const size_t m = reader.Rect(largest + header + 2, bounds);
        // The record changes by the difference between new and old bounds. A body of 62 bytes
        // whose RECT goes from 8 to 9 bytes becomes 63, which no longer fits a short header
        // because 63 is the long-form mark.
        const size_t newLength = length + d - m;
        FSWFStream h;
        // A short header that can no longer hold the length becomes long.
        const bool becomesLong = longForm || newLength > 62;
        FDT::WriteTagHeader(&h, word >> 6, uint32_t(newLength), becomesLong);
        const auto hb = h.Bytes();
        out.insert(out.end(), hb.begin(), hb.end());
        // The shape id is carried over unchanged, so tags that place this shape still find it.
        out.push_back(in[largest + header]);
        out.push_back(in[largest + header + 1]);
        out.insert(out.end(), rect.begin(), rect.end());
        const size_t rest = largest + header + 2 + m;
        out.insert(out.end(), in.begin() + long(rest), in.end());
        // Stage RECT, shape RECT and any longer header each add to the file length. If both RECTs
        // go from 8 to 9 bytes and the header turns long, the file grows by 1 + 1 + 4 = 6.
        grow += (long long)d - (long long)m + (becomesLong && !longForm ? 4 : 0);
    }
    const long long length1 = length0 + grow;
    if (length1 != length0)
        for (int i = 0; i < 4; ++i)
            out[size_t(4 + i)] = uint8_t(uint64_t(length1) >> (8 * i));
    return true;
}

// Each failure shows its own message box before false is returned, so callers need not report it
// again.
bool CSwfResizer::Resize(const CString& templatePath, const CString& outputPath, int width, int height, int fps)
{
    QFile in(Native(templatePath));
    if (!in.exists()) {
        ShowResizeError(Failure::NotFound, templatePath);
        return false;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        ShowResizeError(Failure::ReadDenied, templatePath);
        return false;
    }
    const QByteArray bytes = in.readAll();
    std::vector<uint8_t> data(bytes.begin(), bytes.end()), out;
    if (!ResizeBytes(data, out, width, height, fps)) {
        // A compressed or damaged template: the write error with no name.
        ShowResizeError(Failure::Other, data.size() >= 3 && data[0] == 'C' ? CString() : templatePath);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier controller movie intact.
    QSaveFile file(Native(outputPath));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(out.data()), qint64(out.size())) != qint64(out.size()) ||
        !file.commit()) {
        ShowResizeError(Failure::WriteDenied, outputPath);
        return false;
    }
    return true;
}

// Ignores case in the skin's key. A name that is not in the table gives 0.
int CSWFWriter::ControllerHeightOfSkin(const CSWFSettings& settings)
{
    for (const Skin& skin : kSkins)
        if (settings.SkinName.CompareNoCase(CString(skin.key)) == 0)
            return skin.a + skin.b;
    return 0;
}

// Without the title option, only the last extension is dropped: "a.b.swf" gives "a.b".
CString CSWFWriter::MovieName() const
{
    if (m_pSettings && m_pSettings->NameByTitle)
        return m_strTitle;
    return CString(QFileInfo(Native(m_strNamingPath)).completeBaseName());
}

// The result ends in a slash, so callers append the file name directly. A naming path without a
// folder gives "./".
CString CSWFWriter::OutputFolder() const
{
    QString folder = QFileInfo(Native(m_strNamingPath)).path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return CString(folder);
}

// Nothing in the members changes until the resized file is on disk. The _config.xml name is merely
// recorded here; this method does not write that file.
bool CSWFWriter::WriteControllerMovie()
{
    const CString folder = OutputFolder(), name = MovieName();
    const bool fp8 = (m_nLayoutFlag && m_nExtraWidth > 0) || m_pSettings->FlashVersion == 8;
    QString templateFolder = Native(m_strTemplateFolder);
    if (!templateFolder.isEmpty() && !templateFolder.endsWith(QLatin1Char('/')))
        templateFolder += QLatin1Char('/');
    const CString templatePath(templateFolder + (fp8 ? QStringLiteral("fp8") : QStringLiteral("fp7")) +
                               QStringLiteral("_controller.swf"));
    const CString controllerPath = folder + name + CString(u"_controller.swf");
    int width = m_nWidth, height = m_nHeight + m_nControllerHeight;
    // Both extra sizes must be something other than -1 and 0 to count as a side panel, which is at
    // least 160 wide and sits beside the movie. A 640x400 movie with a 55 high controller and a
    // 120x480 panel gives 800 wide and max(455, 480) = 480 high.
    if (m_nExtraWidth != -1 && m_nExtraWidth != 0 && m_nExtraHeight != -1 && m_nExtraHeight != 0) {
        width += std::max(m_nExtraWidth, 160);
        height = std::max(height, m_nExtraHeight);
    } else if (m_pSettings->AddExtraWidth) {
        width += m_nExtraWidth;
    }
    width = std::max(width, 320);
    if (!CSwfResizer::Resize(templatePath, controllerPath, width, height, m_nFps))
        return false;
    m_nWriterWidth = width;
    m_nWriterHeight = height;
    m_strOutputName[1] = controllerPath;
    m_strOutputName[2] = folder + name + CString(u"_config.xml");
    return true;
}

// Returns true with an empty output name when the source is a web address, as there is then no
// local file to make. A picture that cannot be read returns false without a message box.
bool CSWFWriter::WritePreloadMovie()
{
    CString source = m_pSettings->PreloadSource;
    const QString lower = source.qt().toLower();
    if (lower.contains(QStringLiteral("http://")) || lower.contains(QStringLiteral("https://"))) {
        m_strOutputName[3].Empty();
        return true;
    }
    const CString folder = OutputFolder(), name = MovieName();
    // The built-in choice arrives as its display text in English, Korean or Japanese, and is
    // replaced by the template folder's _preload.swf.
    if (source.CompareNoCase(CString(u"Default Movie")) == 0 || source == CString(u"기본 무비") ||
        source == CString(u"デフォルト ムービー")) {
        QString templateFolder = Native(m_strTemplateFolder);
        if (!templateFolder.isEmpty() && !templateFolder.endsWith(QLatin1Char('/')))
            templateFolder += QLatin1Char('/');
        source = CString(templateFolder + QStringLiteral("_preload.swf"));
    }
    const CString preloadPath = folder + name + CString(u"_preload.swf");
    const QString extension = QFileInfo(Native(source)).suffix().toLower();
    if (extension == QStringLiteral("swf")) {
        // QFile::copy refuses to overwrite, so an earlier preload movie has to go first.
        QFile::remove(Native(preloadPath));
        if (!QFile::copy(Native(source), Native(preloadPath))) {
            CString text;
            if (!QFileInfo::exists(Native(source)))
                text.Format(u"The file %s was not found.", LPCWSTR(source));
            else
                text = CString(u"Access denied to file.");
            ShowBox(text, CString(u"Error"));
            return false;
        }
        // The copy takes over the source's permissions; a read-only template would otherwise leave
        // a file that its owner cannot write.
        QFile::setPermissions(Native(preloadPath),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        TouchFile(preloadPath);
        m_strOutputName[3] = preloadPath;
        return true;
    }
    FSWFMovie preload;
    const COLORREF bg = m_pMovieConfig ? m_pMovieConfig->SwfBackgroundColor() : 0;
    // A COLORREF keeps red in its lowest byte, then green, then blue.
    preload.AddFObj(new FDTSetBackgroundColor(
        FRGB{uint8_t(bg & 0xFF), uint8_t((bg >> 8) & 0xFF), uint8_t((bg >> 16) & 0xFF), 255}));
    int w = 0, h = 0;
    uint16_t bitmap = 0;
    const bool jpeg = extension == QStringLiteral("jpg") || extension == QStringLiteral("jpeg");
    if (jpeg) {
        // An unreadable JPEG gives no preload movie: the start fails.
        QFile file(Native(source));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        QImage image;
        if (bytes.isEmpty() || !image.loadFromData(bytes, "JPEG"))
            return false;
        w = image.width();
        h = image.height();
        // The JPEG's bytes go into the tag as they are, without being encoded again. The decoded
        // image serves to reject damaged data and to give the size.
        auto* tag = new FDTDefineBitsJPEG2(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        bitmap = tag->ID();
        preload.AddFObj(tag);
    } else {
        const QImage image(Native(source));
        if (image.isNull())
            return false;
        RECT rect{};
        bitmap = AddBitmapTag(&preload, m_nBitsPerPixel == 32 ? 32 : 16, &rect, image, nullptr);
        w = rect.right;
        h = rect.bottom;
    }
    auto* shape = new FDTDefineShape(FRect{0, w * 20, 0, h * 20}, !jpeg && m_nBitsPerPixel != 16);
    FFillStyle fill;
    fill.type = 0x41;
    fill.bitmapId = bitmap;
    fill.matrix = FMatrix::ScaleMove(20, 0, 0);
    shape->AddFillStyle(fill);
    // Fill 1 is the one style added above. The four edges must sum to zero to close the outline:
    // 100x50 pixels runs 2000 right, 1000 down, 2000 left and 1000 up.
    shape->StyleChange(true, 0, 0, -1, 1, -1);
    shape->StraightEdge(w * 20, 0);
    shape->StraightEdge(0, h * 20);
    shape->StraightEdge(-w * 20, 0);
    shape->StraightEdge(0, -h * 20);
    // The id is read before the shape is handed to the movie; the placement below refers to the
    // shape by this id.
    const uint16_t shapeId = shape->ID();
    preload.AddFObj(shape);
    preload.AddFObj(new FDTPlaceObject2(1, shapeId, false));
    preload.AddFObj(new FDTShowFrame);
    if (!preload.WriteMovie(Native(preloadPath), 6, FRect{0, w * 20, 0, h * 20}, 1))
        return false;
    m_strOutputName[3] = preloadPath;
    return true;
}

} // namespace tavex::filters
