/*
 * Finds the message that the upgrade manifest holds for one application, language and installed
 * version. CheckForUpgrade drives the work: LoadManifest downloads the XML if needed and parses it
 * into a tree, the matching Application element fills m_data, and ReadUpgradeInfo picks the text
 * and puts the links in. SetInfo must come first, as the name and language it stores select the
 * entry. Failures along the way are not told apart; they end in an empty string.
 */
#include <shell/web/Updater.h>

#include <shell/web/WebLinks.h>

#include <utility/PathUtils.h>

#include <platform/web/HtmlText.h>
#include <platform/web/UrlDownload.h>
#include <platform/win/ShellFolders.h>

#include <QFile>
#include <QXmlStreamReader>

namespace QVXNet {

CString ManifestElement::Attribute(LPCWSTR attributeName) const
{
    for (const auto& [key, value] : attributes)
        if (key.CompareNoCase(attributeName) == 0)
            return value;
    return CString();
}

std::unique_ptr<ManifestElement> ReadManifestFile(const CString& path)
{
    QFile file(path.qt());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QXmlStreamReader reader(&file);
    std::unique_ptr<ManifestElement> root;
    // The path from the root to the current element. The pointers are bare because the tree owns
    // the elements, and they stay valid when a children vector grows, since each element has its
    // own heap block.
    std::vector<ManifestElement*> open;
    bool textOpen = false; // the last node of the open element is text
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
        // Built-in entities such as &amp; arrive as ordinary characters, so only references the
        // reader could not resolve get here.
        case QXmlStreamReader::EntityReference:
            // Nothing the manifest needs comes from a DTD; declared entities stay out.
            return nullptr;
        case QXmlStreamReader::StartElement: {
            auto element = std::make_unique<ManifestElement>();
            // name() is the part after a namespace prefix, so x:Application is stored as
            // Application.
            element->name = CString(reader.name().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                element->attributes.emplace_back(CString(a.name().toString()), CString(a.value().toString()));
            ManifestElement* raw = element.get();
            if (open.empty()) {
                if (root)
                    return nullptr;
                root = std::move(element);
            } else {
                open.back()->children.push_back(std::move(element));
            }
            open.push_back(raw);
            textOpen = false;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            textOpen = false;
            break;
        case QXmlStreamReader::Characters: {
            if (open.empty())
                break;
            const QString text = reader.text().toString();
            auto& texts = open.back()->texts;
            // Joins pieces the reader delivers separately: "a" followed by a CDATA "b" gives one
            // text "ab". A child element ends the run, so x<b/>y gives two texts, "x" and "y".
            if (textOpen && !texts.empty()) {
                texts.back() += CString(text);
            } else if (reader.isCDATA() || !reader.isWhitespace()) {
                texts.push_back(CString(text));
                textOpen = true;
            }
            break;
        }
        default:
            break;
        }
    }
    // The loop also ends at a parse error, with part of the tree already built; that part must not
    // be used.
    if (reader.hasError())
        return nullptr;
    return root;
}

bool CUpdater::SetInfo(const CString& applicationName, const QVXUtl::QVXLanguage& language,
                       const CVersionNumber& installed)
{
    if (applicationName.IsEmpty())
        return false;
    m_applicationName = applicationName;
    m_language = language;
    m_installed = installed;
    return true;
}

CString CUpdater::ManifestUrl()
{
    // "Remote Viewer" becomes "remoteviewer" for the redirect service.
    CString parameter = m_applicationName;
    parameter.Remove(u' ');
    parameter.MakeLower();
    return BuildRedirectUrl2(CString(u"updatemanifest"), parameter, nullptr);
}

CString CUpdater::LocalFolder()
{
    CString folder = GetShellFolderPath(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE);
    if (folder.IsEmpty())
        return folder;
    AppendPath(folder, u"Plindorex");
    AppendPath(folder, m_applicationName);
    EnsureFolderExists(folder, nullptr, TRUE);
    return folder;
}

CString CUpdater::DownloadManifest()
{
    const CString url = ManifestUrl();
    const CString path = LocalFolder() + ManifestFileName();
    if (url.IsEmpty() || FAILED(URLDownloadToFileW(nullptr, url, path, 0, nullptr)))
        return CString();
    return path;
}

const ManifestElement* CUpdater::LoadManifest(const CString& applicationName, const CString& languageCode)
{
    // The path is kept only after a successful download, so a failed one is tried again at the
    // next call, while a good one is parsed again from disk.
    if (m_manifestPath.IsEmpty())
        m_manifestPath = DownloadManifest();
    if (m_manifestPath.IsEmpty())
        return nullptr;
    // Replaces the previous tree, so a pointer returned by an earlier call is no longer valid.
    m_document = ReadManifestFile(m_manifestPath);
    if (!m_document)
        return nullptr;
    for (const auto& child : m_document->children)
        if (child->Is(u"Application") && child->Attribute(u"Name").CompareNoCase(applicationName) == 0 &&
            child->Attribute(u"Language").CompareNoCase(languageCode) == 0)
            return child.get();
    return nullptr;
}

namespace {

bool ReadBool(const CString& value, bool fallback)
{
    if (value.IsEmpty())
        return fallback;
    // Any text other than "true" is false, "1" included; the fallback is for an empty or missing
    // value only.
    return value.CompareNoCase(u"true") == 0;
}

} // namespace

void CUpdater::ReadUpgradeInfo(const ManifestElement& info)
{
    for (const auto& child : info.children) {
        if (child->Is(u"URLList")) {
            for (const auto& target : child->children)
                if (target->Is(u"URLTarget"))
                    m_data.targets.emplace_back(target->Attribute(u"Target"), target->Attribute(u"TargetParam"),
                                                target->Attribute(u"Name"));
        } else if (child->Is(u"DisplayText")) {
            // With 9.2 installed and 9.3 the latest, isLatest is false and the text marked
            // LatestVersion="false" is taken. A text without the attribute counts as the one for
            // the latest version.
            if (ReadBool(child->Attribute(u"LatestVersion"), true) == m_data.isLatest) {
                m_data.displayText = child->texts.empty() ? CString() : child->texts.back();
                // Ends the walk over the children, so a URLList counts only when it stands before
                // the chosen text.
                break;
            }
        }
    }
    if (m_data.displayText.IsEmpty())
        return;
    QVXUrlInfo2Record record{m_data.applicationName, m_data.language, m_data.installedVersion, CString()};
    const QVXUrlInfo2 linkInfo(record);
    for (const CUrlTarget& target : m_data.targets) {
        if (target.GetName().IsEmpty())
            continue;
        // The name is the mark to look for in the text. Targets are applied in manifest order, so
        // a name that begins another must come later: "URL" applied first would turn "URL2" into a
        // link followed by "2".
        m_data.displayText.Replace(target.GetName(),
                                   BuildRedirectUrl2(target.GetTarget(), target.GetTargetParam(), &linkInfo));
    }
}

CString CUpdater::CheckForUpgrade()
{
    const ManifestElement* application = LoadManifest(m_applicationName, m_language.GetCode());
    if (!application)
        return CString();
    m_data.applicationName = application->Attribute(u"Name");
    m_data.language.SetLanguageFromCode(application->Attribute(u"Language"));
    m_data.latestVersion.Parse(application->Attribute(u"Version"));
    m_data.installedVersion = m_installed;
    // Must be set before ReadUpgradeInfo, which chooses the text by it and builds the links from
    // the fields above. An equal version counts as the latest.
    m_data.isLatest = m_installed.IsSameOrNewer(m_data.latestVersion);
    for (const auto& child : application->children)
        if (child->Is(u"UpgradeInfo"))
            ReadUpgradeInfo(*child);
    // Cleaning comes last so that it covers the inserted links as well as the manifest's own text.
    return m_data.displayText.IsEmpty() ? CString() : SanitizeHtmlFragment(m_data.displayText);
}

} // namespace QVXNet
