/*
 * Reorders bitmap pixels in place, refreshes a file's modification time and lays out captions.
 * Line height and fitted font size are both measured through CaptionFont and Metrics, so they
 * agree on font and device. WrapCaptionText works in characters alone; FitCaptionFontSize is what
 * relates a line's character count to a width in pixels.
 */
#include <filters/LibraryHelpers.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <utility>

void ConvertSwfPixelOrder(SWFBITMAPRECORD& record)
{
    if (!record.pPixels || record.nHeight <= 0 || record.nWidth <= 0)
        return;
    const int bytes = record.nBitsPerPixel / 8;
    // Three 16-bit pixels take 6 bytes and need 2 of padding; a row that is already a multiple of
    // 4 yields 4, which becomes 0.
    int fill = 4 - (record.nWidth * bytes) % 4;
    if (fill == 4)
        fill = 0;
    BYTE* p = record.pPixels;
    for (int y = 0; y < record.nHeight; ++y) {
        for (int x = 0; x < record.nWidth; ++x, p += bytes) {
            if (bytes == 4) {
                // The colours are read first because the writes overlap them. The old fourth byte
                // is dropped for 255.
                const BYTE b = p[0], g = p[1], r = p[2];
                p[0] = 255;
                p[1] = r;
                p[2] = g;
                p[3] = b;
            } else if (bytes >= 2) {
                std::swap(p[0], p[1]);
            }
        }
        p += fill;
    }
}

BOOL TouchFile(CString path)
{
    QFileInfo info(path.qt());
    if (!info.exists() || info.isDir())
        return FALSE;
    // QFile sets times only on an open file, and read-only access leaves the contents alone.
    QFile file(path.qt());
    if (!file.open(QIODevice::ReadOnly))
        return FALSE;
    return file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime) ? TRUE : FALSE;
}

namespace {

// Counts each "\r\n" as one character: "ab\r\n" gives 3, or 2 when trimmed.
int FlatLength(const CString& text, bool trim)
{
    CString flat = text;
    flat.Replace(u'\r', u' ');
    flat.Remove(u'\n');
    if (trim)
        flat.Trim();
    return flat.GetLength();
}

} // namespace

QFont CaptionFont(int pixels, const QString& family)
{
    QFont font(QFontDatabase::families().contains(family, Qt::CaseInsensitive) ? family : QStringLiteral("sans-serif"));
    font.setPixelSize(std::max(1, pixels));
    font.setStyle(QFont::StyleNormal);
    font.setWeight(QFont::Normal);
    return font;
}

namespace {

QFontMetricsF Metrics(const QFont& font, QPainter* painter)
{
    if (painter && painter->device())
        return QFontMetricsF(font, painter->device());
    return QFontMetricsF(font);
}

} // namespace

// With maxLength 5, "ab cdef" is cut at the space in "ab cd" and becomes the lines "ab" and
// "cdef". For lineNumber 2 the result is 7, the trimmed length of "ab cdef" plus the paragraph's
// index, 0. Empty text stays empty and gives 0.
int WrapCaptionText(CString& text, int maxLength, int lineNumber)
{
    // Paragraphs begin at their carriage return.
    QStringList paragraphs;
    const QString& all = text.qt();
    qsizetype from = 0;
    for (qsizetype i = 1; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == QLatin1Char('\r')) {
            paragraphs.append(all.mid(from, i - from));
            from = i;
        }
    }
    CString out;
    int lines = 0;
    int result = 0;
    const int limit = std::max(1, maxLength);
    for (int i = 0; i < paragraphs.size(); ++i) {
        CString para(paragraphs[i]);
        para.Remove(u'\r');
        para.Remove(u'\n');
        const int n = para.GetLength();
        if (n <= limit) {
            out += para;
            out += u"\r\n";
            if (++lines == lineNumber)
                result = FlatLength(out, false) + i;
            continue;
        }
        int s = 0;
        while (s < n) {
            CString piece = para.Mid(s, limit);
            piece.Trim();
            const int space = piece.ReverseFind(u' ');
            // Only a piece with more text after it is cut at its last space; the final piece stays
            // whole. A word longer than the limit is split at the limit.
            if (space > 0 && limit < n - s) {
                out += piece.Left(space);
                s += space + 1;
            } else {
                out += piece;
                s += limit;
            }
            out += u"\r\n";
            if (++lines == lineNumber)
                result = FlatLength(out, true) + i;
        }
    }
    text = out;
    return result;
}

int GetCaptionLineHeight(int fontSize, QPainter* painter, const QString& family)
{
    const QFontMetricsF metrics = Metrics(CaptionFont(fontSize, family), painter);
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("a"));
    return static_cast<int>(box.height() + 1.0);
}

int FitCaptionFontSize(int availableWidth, QPainter* painter, const QString& family, int lineLength)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    int fitted = 8;
    for (int size = 8; size <= 23; ++size) {
        const double m = Metrics(CaptionFont(size, family), painter).horizontalAdvance(alphabet);
        // The alphabet's width over 26 is the average letter, and one such letter is kept spare:
        // at 260 pixels and 30 characters a line, 310 pixels are needed. Size 8 is returned even
        // when it does not fit.
        const bool fits = availableWidth - static_cast<int>(m / 26.0) >= static_cast<int>(m * lineLength / 26.0);
        if (!fits)
            break;
        fitted = size;
    }
    return fitted;
}
