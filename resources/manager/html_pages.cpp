// The upgrade check's pages, registered as the module's HTML resources in
// their stored form: UTF-16 little-endian after a byte-order mark. Buttons
// are anchors to "#" and their id; the check box is an anchor whose first
// character shows its state. No script: the display runs none.
#include <platform/win/ModuleResources.h>

#include <resources/manager/web_ids.h>

#include <QString>

namespace {

// The background's header band ends at 62 pixels and its button band starts
// at 270; the text block sits between them, the buttons below.
const char16_t kHead[] =
    u"<html><head><title>Check for Upgrade</title><style>"
    u".bodytext { font-family: Arial; font-size: 11px; line-height: 13px; color: #000000; margin-top: 11px; }"
    u".bodytitle { font-family: Arial; font-size: 15px; font-weight: bold; color: #BB4700; }"
    u"a { color: #BB4700; text-decoration: underline; }"
    u".heading { font-family: Arial; font-size: 22px; font-weight: bold; color: #FFFFFF; }"
    u".box { font-family: 'DejaVu Sans', Arial; font-size: 11px; color: #000000; text-decoration: none; }"
    u"</style></head><body style=\"margin: 0px\" background=\"%IMAGEPATH%/tavex_bckgnd.gif\">"
    u"<p class=\"heading\" style=\"margin-top: 14px; margin-left: 14px\">Software Upgrade</p>"
    u"<table width=\"420\" height=\"192\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-left: 14px; "
    u"margin-top: 30px\"><tr><td width=\"420\" height=\"192\" valign=\"top\">";

const char16_t kAskBody[] = u"<p class=\"bodytext\">%UPDATERCONTENT%</p></td></tr></table>"
                            u"<table width=\"440\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-left: 4px; "
                            u"margin-top: 6px\"><tr>"
                            u"<td width=\"205\" valign=\"middle\"><a id=\"UpdatePrompt\" href=\"#UpdatePrompt\" "
                            u"role=\"checkbox\" class=\"box\">\u2611 Prompt before upgrade check</a></td>"
                            u"<td width=\"54\"><a id=\"UpdateYes\" href=\"#UpdateYes\">"
                            u"<img src=\"%IMAGEPATH%/tavex_yes.gif\" width=\"38\" height=\"32\" alt=\"Yes\"></a></td>"
                            u"<td width=\"46\"><a id=\"UpdateNo\" href=\"#UpdateNo\">"
                            u"<img src=\"%IMAGEPATH%/tavex_no.gif\" width=\"31\" height=\"32\" alt=\"No\"></a></td>"
                            u"<td><a id=\"UpdateClose\" href=\"#UpdateClose\">"
                            u"<img src=\"%IMAGEPATH%/tavex_close.gif\" width=\"106\" height=\"32\" "
                            u"alt=\"Close Window\"></a></td>"
                            u"</tr></table></body></html>";

const char16_t kResultBody[] = u"<div class=\"bodytext\">%UPDATERCONTENT%</div></td></tr></table>"
                               u"<table width=\"440\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-top: 6px\">"
                               u"<tr><td align=\"right\"><a id=\"UpdateClose\" href=\"#UpdateClose\">"
                               u"<img src=\"%IMAGEPATH%/tavex_close.gif\" width=\"106\" height=\"32\" "
                               u"alt=\"Close Window\"></a></td></tr></table></body></html>";

QByteArray Stored(const QString& page)
{
    const QString text = QChar(0xFEFF) + page;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

const bool kRegistered = [] {
    tavex::win::RegisterModuleResource(CString(u"23"), IDR_HTML_UPGRADE_ASK,
                                       Stored(QString::fromUtf16(kHead) + QString::fromUtf16(kAskBody)));
    tavex::win::RegisterModuleResource(CString(u"23"), IDR_HTML_UPGRADE_RESULT,
                                       Stored(QString::fromUtf16(kHead) + QString::fromUtf16(kResultBody)));
    return true;
}();

} // namespace
