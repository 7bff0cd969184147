// Graph templates: saved graphs read from the "*.tpl" files of the program's
// "DefRptTemplates" folder and from the user's "UserReportTemplates" key,
// each stored as the schema 0x20000 and a saved graph; and the template
// list the template pane shows (headers, links "#h<name>#h", command ids).
// Tests: tests/test_report_templates.cpp.
#pragma once

#include <reporter/ReportClip.h>

#include <platform/win/Collections.h>

#include <memory>
#include <vector>

constexpr UINT ID_TEMPLATE_FIRST = 4096;
constexpr UINT ID_TEMPLATE_LAST = 4596;
constexpr UINT IDS_TEMPLATES_USER = 994;
// 1041 in the tables, which the clip bin's caption takes in this module.
constexpr UINT IDS_TEMPLATES_DEFAULT = 40107;

CString UserTemplatesKey();
// The program folder's "DefRptTemplates"; false when the path gets too long.
bool GetDefaultTemplateFolder(CString& folder);
bool ListTemplateFiles(const CString& folder, CStringArray& files, bool fullPaths);
// In registry order; an empty list without the key.
bool GetUserTemplateNames(CStringArray& names);

// The storage form: schema 0x20000, then the saved graph. Null for another
// schema or a damaged image.
std::unique_ptr<CReportClip> ReadTemplate(const BYTE* bytes, UINT size);
std::vector<BYTE> WriteTemplate(CReportClip& graph);

// A user template's name: refused when empty, holding a backslash (it names
// a registry key) or 256 characters or longer.
bool IsValidTemplateName(const CString& name);
// Writes the template under its name; false (with a message naming it) when
// the name is refused or the key or value cannot be written.
bool SaveUserTemplate(const CString& name, CReportClip& graph);
// False (with a message) when the key stays.
bool DeleteUserTemplate(const CString& name);

class CReportTemplateList
{
public:
    enum ItemKind { Header, Spacer, Link };
    struct Item {
        ItemKind kind;
        CString text;
        UINT command = 0; // links: ID_TEMPLATE_FIRST + the template's index
    };

    // Empties the list and reads the folder's templates (the default ones).
    void LoadDefaultTemplates(const CString& folder);
    // The user templates read again behind the defaults, then the items.
    bool FillTemplateList();

    const std::vector<std::unique_ptr<CReportClip>>& GetTemplates() const { return m_templates; }
    int GetDefaultCount() const { return m_defaultCount; }
    const std::vector<Item>& GetItems() const { return m_items; }
    // The template of a link's command; null for another command.
    const CReportClip* FindByCommand(UINT command) const;
    // Only user templates are deleted.
    bool IsUserTemplateCommand(UINT command) const;

private:
    std::vector<std::unique_ptr<CReportClip>> m_templates;
    int m_defaultCount = 0;
    std::vector<Item> m_items;
};
