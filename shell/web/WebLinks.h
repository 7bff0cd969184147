// Web links through the maker's redirect service: the link information of
// the asking product, the two link builders and the launch in the default
// browser. The service's address is a machine-store value ("RedirectService"
// beside the program's other machine values), empty unless installed; with
// none, no link is built and opening one says the browser could not be
// started (code 2). Query values are percent-encoded, so a value (a
// manifest's target parameter) is always one value.
// Tests: tests/test_web_links.cpp.
#pragma once

#include <utility/FileVersionInfo.h>
#include <utility/Language.h>

#include <platform/win/CString.h>

class QVXUrlInfo
{
public:
    QVXUrlInfo(const CString& product, const CString& languageCode, const CString& version, const CString& build,
               const CString& code);
    virtual ~QVXUrlInfo() = default;
    virtual CString GetProduct() const { return m_product; }
    virtual CString GetLanguageCode() const { return m_language.GetCode(); }
    virtual CString GetVersionText() const;
    virtual CString GetBuild() const { return m_build; }
    virtual CString GetCode() const { return m_code; }
    virtual void SetBuild(const CString& build) { m_build = build; }
    virtual void SetProduct(const CString& product) { m_product = product; }

protected:
    void SetCode(const CString& code) { m_code = code; }
    CString m_product;
    QVXUtl::QVXLanguage m_language;
    CVersionNumber m_version;
    CString m_build;
    CString m_code;
};

struct QVXUrlInfo2Record {
    CString product;
    QVXUtl::QVXLanguage language;
    CVersionNumber version;
    CString code;
};

class QVXUrlInfo2 : public QVXUrlInfo
{
public:
    explicit QVXUrlInfo2(const QVXUrlInfo2Record& record);
    virtual CVersionNumber GetVersion() const { return m_version; }
};

// The service's address from the machine store; empty when none is set.
CString GetRedirectServiceAddress();
// The keys of the maker's own pages.
extern const WCHAR kMakerHomeKey[];
extern const WCHAR kMakerProductsKey[];

CString BuildRedirectUrl(const CString& key, const QVXUrlInfo* info);
CString BuildRedirectUrl2(const CString& key, const CString& targetParameter, const QVXUrlInfo2* info);
// Message 10434 with the shell's code when it refuses (code 2 for no link).
bool LaunchUrl(const CString& link, bool show);
bool OpenWebLink(const CString& key, const QVXUrlInfo* info);
