// The upgrade checker: it downloads the manifest through the redirect
// service once, finds the entry of its application and language, picks the
// message for the installed version and puts the download links into it.
// The manifest is read strictly: a document that does not parse, or that
// has a DTD, gives no entry; the chosen message is cleaned of everything
// but plain formatting and web links. Tests: tests/test_updater.cpp.
#pragma once

#include <shell/web/IEDisplayDlg.h>

#include <utility/FileVersionInfo.h>
#include <utility/Language.h>

#include <platform/win/CString.h>

#include <memory>
#include <vector>

namespace QVXNet {

class CUrlTarget
{
public:
    CUrlTarget() = default;
    CUrlTarget(const CString& target, const CString& parameter, const CString& name)
        : m_target(target), m_parameter(parameter), m_name(name)
    {
    }
    bool IsValid() const { return !m_name.IsEmpty() && !m_target.IsEmpty(); }
    const CString& GetTarget() const { return m_target; }
    const CString& GetTargetParam() const { return m_parameter; }
    const CString& GetName() const { return m_name; }

private:
    CString m_target, m_parameter, m_name;
};

struct UpgradeManifestData {
    QVXUtl::QVXLanguage language;
    CString applicationName;
    CVersionNumber latestVersion;
    bool isLatest = false;
    CVersionNumber installedVersion;
    std::vector<CUrlTarget> targets;
    CString displayText;
};

// One element of a read manifest; names as written.
struct ManifestElement {
    CString name;
    std::vector<std::pair<CString, CString>> attributes;
    std::vector<std::unique_ptr<ManifestElement>> children;
    // Text nodes in order (adjacent text and CDATA joined, blank ones left out).
    std::vector<CString> texts;
    // The attribute by a name compared without case; empty when missing.
    CString Attribute(LPCWSTR attributeName) const;
    bool Is(LPCWSTR tag) const { return name.CompareNoCase(tag) == 0; }
};
// The root of the document at the path; null when it cannot be read, does
// not parse, or declares a DTD.
std::unique_ptr<ManifestElement> ReadManifestFile(const CString& path);

class CUpdater : public IHtmlContentProvider
{
public:
    CUpdater() = default;
    CString GetContent() override { return CheckForUpgrade(); }
    void OnContentWritten() override {}

    virtual CString ManifestUrl();
    virtual CString LocalFolder();
    virtual CString ManifestFileName() { return CString(u"manifest.xml"); }

    bool SetInfo(const CString& applicationName, const QVXUtl::QVXLanguage& language, const CVersionNumber& installed);
    CString DownloadManifest();
    // The matching Application element of the manifest (kept by the updater).
    const ManifestElement* LoadManifest(const CString& applicationName, const CString& languageCode);
    CString CheckForUpgrade();
    const UpgradeManifestData& GetManifestData() const { return m_data; }
    const CString& GetManifestPath() const { return m_manifestPath; }

private:
    void ReadUpgradeInfo(const ManifestElement& info);

    UpgradeManifestData m_data;
    CString m_manifestPath;
    CString m_applicationName;
    QVXUtl::QVXLanguage m_language;
    CVersionNumber m_installed;
    std::unique_ptr<ManifestElement> m_document;
};

} // namespace QVXNet
