#include <platform/web/HtmlText.h>

#include <platform/win/ModuleResources.h>
#include <platform/win/Registry.h>

#include <QRegularExpression>
#include <QUrl>

namespace QVXNet {

CString LoadHtmlResource(UINT id)
{
    QByteArray bytes;
    if (!LoadModuleResource(tavex::web::kHtmlResourceType, id, bytes) || bytes.size() <= 1)
        return CString();
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(
            static_cast<char16_t>(static_cast<uchar>(bytes[2 * i]) | (static_cast<uchar>(bytes[2 * i + 1]) << 8)));
    return CString(text);
}

void MakeFileUrl(CString& path)
{
    QString local = path.qt();
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = CString(QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded));
}

CString BuildHtmlButton(LPCWSTR caption, LPCWSTR id, LPCWSTR accessKey, int width, int height)
{
    CString text;
    if (width && height)
        text.Format(u"<button id=\"%s\" ACCESSKEY=\"%s\" style=\"width:%d;height:%d\">%s</button>", id, accessKey,
                    width, height, caption);
    else
        text.Format(u"<button id=\"%s\" ACCESSKEY=\"%s\">%s</button>", id, accessKey, caption);
    return text;
}

CString BuildHtmlCheckbox(LPCWSTR caption, LPCWSTR name, bool checked)
{
    CString text;
    text.Format(u"<input type=\"checkbox\" name=\"%s\" %s>%s</input>", name, checked ? u"checked" : u"", caption);
    return text;
}

bool IsInternetExplorerVersionAtLeast(int major, int minor)
{
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Internet Explorer", KEY_READ) != ERROR_SUCCESS)
        return false;
    WCHAR buffer[64] = {};
    ULONG chars = 64;
    if (key.QueryStringValue(u"Version", buffer, &chars) != ERROR_SUCCESS)
        return false;
    const QStringList parts = QString::fromUtf16(buffer).split(QLatin1Char('.'));
    const int installedMajor = parts.value(0).toInt();
    const int installedMinor = parts.value(1).toInt();
    return (installedMajor == major && installedMinor >= minor) || installedMajor >= major + 1;
}

namespace {

QString Escape(const QString& text)
{
    return text.toHtmlEscaped();
}

QString DecodeAttribute(QString value)
{
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    value.replace(QLatin1String("&#39;"), QLatin1String("'"));
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

struct Tag {
    QString name;
    bool closing = false;
    QString cls, href;
};

// The tag between '<' and '>' (exclusive); false when it is not one.
bool ParseTag(const QString& inner, Tag& tag)
{
    static const QRegularExpression head(QStringLiteral(R"re(^\s*(/?)\s*([A-Za-z][A-Za-z0-9]*)(.*?)/?\s*$)re"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = head.match(inner);
    if (!m.hasMatch())
        return false;
    tag.closing = !m.captured(1).isEmpty();
    tag.name = m.captured(2).toLower();
    static const QRegularExpression attr(
        QStringLiteral(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*(?:=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?)re"));
    auto it = attr.globalMatch(m.captured(3));
    while (it.hasNext()) {
        const QRegularExpressionMatch a = it.next();
        const QString name = a.captured(1).toLower();
        QString value = a.captured(2);
        if (value.isEmpty())
            value = a.captured(3);
        if (value.isEmpty())
            value = a.captured(4);
        value = DecodeAttribute(value);
        if (name == QLatin1String("class"))
            tag.cls = value;
        else if (name == QLatin1String("href"))
            tag.href = value.trimmed();
    }
    return true;
}

bool IsWebLink(const QString& href)
{
    const QUrl url(href, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

CString SanitizeHtmlFragment(const CString& html)
{
    const QString in = html.qt();
    QString out;
    QString skipUntil; // the closing tag of a script or style element
    static const QRegularExpression entity(
        QStringLiteral(R"re(^&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{0,31});)re"));
    qsizetype i = 0;
    while (i < in.size()) {
        const QChar c = in[i];
        if (c == QLatin1Char('<')) {
            const qsizetype end = in.indexOf(QLatin1Char('>'), i + 1);
            Tag tag;
            if (end < 0 || !ParseTag(in.mid(i + 1, end - i - 1), tag)) {
                if (skipUntil.isEmpty())
                    out += QLatin1String("&lt;");
                ++i;
                continue;
            }
            i = end + 1;
            if (!skipUntil.isEmpty()) {
                if (tag.closing && tag.name == skipUntil)
                    skipUntil.clear();
                continue;
            }
            if (!tag.closing && (tag.name == QLatin1String("script") || tag.name == QLatin1String("style"))) {
                skipUntil = tag.name;
                continue;
            }
            const bool simple = tag.name == QLatin1String("p") || tag.name == QLatin1String("b") ||
                                tag.name == QLatin1String("i") || tag.name == QLatin1String("br");
            const bool link = tag.name == QLatin1String("a") && (tag.closing || IsWebLink(tag.href));
            if (!simple && !link)
                continue;
            if (tag.closing) {
                if (tag.name != QLatin1String("br"))
                    out += QStringLiteral("</%1>").arg(tag.name);
                continue;
            }
            out += QLatin1Char('<') + tag.name;
            if (link)
                out += QStringLiteral(" href=\"%1\"").arg(Escape(tag.href));
            if (!tag.cls.isEmpty())
                out += QStringLiteral(" class=\"%1\"").arg(Escape(tag.cls));
            out += QLatin1Char('>');
            continue;
        }
        if (!skipUntil.isEmpty()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('&')) {
            const QRegularExpressionMatch m = entity.match(QStringView(in).mid(i));
            if (m.hasMatch()) {
                out += m.captured(0);
                i += m.capturedLength(0);
                continue;
            }
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else {
            out += c;
        }
        ++i;
    }
    return CString(out);
}

} // namespace QVXNet
