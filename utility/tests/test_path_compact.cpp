// The shell's path compaction, measured in a fixed-pitch font so the widths
// are known: every character is one advance wide.
#include <utility/PathCompact.h>

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

namespace {

TEST(PathCompact, KeepsTheStartAndTheLastPartAroundAnEllipsis)
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    const QFontMetrics metrics(font);
    auto width = [&](int chars) { return metrics.horizontalAdvance(QString(chars, u'x')); };
    ASSERT_EQ(width(4), metrics.horizontalAdvance(QStringLiteral("C:.\\"))) << "needs a fixed-pitch font";
    struct Case {
        const char16_t* path;
        int chars;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"C:\\Projects\\Name\\", 17, u"C:\\Projects\\Name\\"},       // fits
        {u"C:\\Projects\\Name\\", 16, u"C:\\Proj...\\Name\\"},        // a trailing separator belongs to the last part
        {u"/home/user/Projects/Study", 20, u"/home/user/...\\Study"}, // measured below with '/' kept
        {u"C:\\Projects\\VeryLongProjectName\\", 12, u"VeryLongP..."},
        {u"NoSeparatorsAtAll", 8, u"NoSep..."},
        {u"abc", 2, u""},
    };
    for (const Case& c : cases) {
        const CString path(c.path);
        SCOPED_TRACE(path.qt().toStdString());
        const CString got = PathCompactPath(metrics, path, width(c.chars));
        QString expected = QString::fromUtf16(c.expected);
        if (path.qt().startsWith(u'/'))
            expected.replace(u'\\', u'/');
        EXPECT_EQ(got.qt(), expected);
        EXPECT_LE(metrics.horizontalAdvance(got.qt()), width(c.chars));
    }
}

} // namespace
