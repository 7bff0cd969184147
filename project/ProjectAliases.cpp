// The alias file "TavexAlias.xml": window classes that count as dialogs and
// as menus, and friendly names of programs, for the recordings.
#include <project/ManagerProject.h>

#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <utility/PathUtils.h>
#include <utility/QVXXmlString.h>
#include <utility/XmlDocumentFile.h>

#include <algorithm>

namespace {

// Builds four string lists from an XML file that lies beside the program, and answers name lookups
// from two of them. LoadAliasFile works out the path and hands over to LoadAliasFileFrom, which
// reads the whole document before filling the lists, so a failed read leaves them empty.
// m_appNames and m_appAliases are parallel: entry i of one belongs to entry i of the other, and
// Translate relies on that to look up in either direction.
constexpr const WCHAR* kAliasFileName = u"TavexAlias.xml";

// The texts of the list's Item elements, in order.
void ReadItems(QVXXmlString& document, LPCWSTR listName, CStringArray& items)
{
    // A missing list adds nothing, and found texts are appended, so the caller empties items
    // between lists.
    QVXXmlString list;
    int cursor = 0;
    if (!document.FindElement(listName, list, cursor))
        return;
    CString item;
    int itemCursor = 0;
    while (list.FindElement(u"Item", item, itemCursor))
        items.Add(item);
}

bool Contains(const CStringArray& names, const CString& name, bool caseSensitive)
{
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        if (caseSensitive ? names[i] == name : names[i].CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

// The partner of name in to, found by its position in from.
BOOL Translate(const CStringArray& from, const CStringArray& to, bool caseSensitive, CString& name)
{
    if (name.IsEmpty())
        return FALSE;
    for (INT_PTR i = 0; i < from.GetSize() && i < to.GetSize(); ++i) {
        const CString& candidate = from[i];
        // Only names of equal length are compared, and name is overwritten only on a match; after
        // FALSE the caller still has its own text.
        if (candidate.GetLength() != name.GetLength())
            continue;
        if (caseSensitive ? candidate == name : candidate.CompareNoCase(name) == 0) {
            name = to[i];
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace

BOOL CManagerProject::LoadAliasFile()
{
    m_dialogClasses.RemoveAll();
    m_menuClasses.RemoveAll();
    m_appNames.RemoveAll();
    m_appAliases.RemoveAll();

    WCHAR program[MAX_PATH] = {};
    if (!GetModuleFilePath(nullptr, program))
        return FALSE;
    const CString programPath(program);
    const int separator = std::max(programPath.ReverseFind(u'/'), programPath.ReverseFind(u'\\'));
    // "C:\app.exe" has its separator at 2, so a program directly under a drive root, like a path
    // with no separator (-1), loads no aliases and still counts as success.
    if (separator <= 2)
        return TRUE;
    return LoadAliasFileFrom(programPath.Left(separator + 1) + kAliasFileName);
}

BOOL CManagerProject::LoadAliasFileFrom(LPCWSTR path)
{
    m_dialogClasses.RemoveAll();
    m_menuClasses.RemoveAll();
    m_appNames.RemoveAll();
    m_appAliases.RemoveAll();

    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    if (file.GetLength() == 0)
        return TRUE;

    QVXXmlString document;
    try {
        CArchive archive(&file, CArchive::load);
        archive >> document;
    } catch (CMemoryException* e) {
        e->Delete();
        return FALSE;
    } catch (CException* e) {
        // A file that cannot be read gives no aliases.
        e->Delete();
        return FALSE;
    }

    CStringArray items;
    ReadItems(document, u"Dialogs", items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (!items[i].IsEmpty())
            m_dialogClasses.Add(items[i]);
    }
    items.RemoveAll();
    ReadItems(document, u"Menus", items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (!items[i].IsEmpty())
            m_menuClasses.Add(items[i]);
    }
    items.RemoveAll();
    ReadItems(document, u"AppAlias", items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CString& item = items[i];
        // "program\friendly": the first backslash after the first character
        // and before the last two.
        const int separator = item.Find(u'\\');
        // For "calc.exe\Calculator" the separator is 8 and the length 19, so 8 < 17 passes and
        // gives "calc.exe" and "Calculator". "a\b" has 1 >= 1 and is skipped: the friendly name
        // needs two characters or more.
        if (separator <= 0 || separator >= item.GetLength() - 2)
            continue;
        const CString program = item.Left(separator);
        const CString friendly = item.Mid(separator + 1);
        // An entry is dropped when either side is already known, so the first one wins and a
        // lookup has one answer in both directions.
        if (program.IsEmpty() || friendly.IsEmpty() || Contains(m_appNames, program, m_aliasCaseSensitive) ||
            Contains(m_appAliases, friendly, m_aliasCaseSensitive))
            continue;
        m_appNames.Add(program);
        m_appAliases.Add(friendly);
    }
    return TRUE;
}

BOOL CManagerProject::AppNameToAlias(CString& name) const
{
    return Translate(m_appNames, m_appAliases, m_aliasCaseSensitive, name);
}

BOOL CManagerProject::AliasToAppName(CString& name) const
{
    return Translate(m_appAliases, m_appNames, m_aliasCaseSensitive, name);
}
