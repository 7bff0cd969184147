/*
 * Stores graph templates as binary registry values, one key per user template, and reads default
 * ones from .tpl files; both use the same bytes, a schema number followed by the serialized graph.
 * CReportTemplateList keeps them in one vector, defaults first, and a command id is
 * ID_TEMPLATE_FIRST plus the position there. LoadDefaultTemplates sets the leading part, and
 * FillTemplateList then replaces the user part and builds the rows. Ids hold only until the next
 * load or fill.
 */
#include <reporter/ReportTemplates.h>

#include <resources/manager/reporter_ids.h>

#include <platform/win/AppFolders.h>
#include <platform/win/File.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Written in front of each saved template and handed to Serialize. Reading uses the number found
// in the data, not this one.
constexpr DWORD kTemplateSchema = 0x20000;

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

void Tell(UINT id, const CString& name)
{
    CString message;
    message.Format(Text(id), name.GetString());
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CString UserTemplatesKey()
{
    return CString(u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Reporter\\UserReportTemplates");
}

bool GetDefaultTemplateFolder(CString& folder)
{
    const QString path = QDir(tavex::ProgramFolder()).filePath(QStringLiteral("DefRptTemplates"));
    // A path of 259 characters is the longest accepted; on refusal folder is left as it was.
    if (path.size() >= 260)
        return false;
    folder = CString(path);
    return true;
}

bool ListTemplateFiles(const CString& folder, CStringArray& files, bool fullPaths)
{
    files.RemoveAll();
    if (folder.IsEmpty())
        return false;
    const QDir dir(folder.qt());
    // The entries come unsorted, so the order of the default templates, and with it their command
    // ids, follows the file system. A folder that does not exist gives an empty list and still
    // true.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries)
        if (entry.suffix().compare(QLatin1String("tpl"), Qt::CaseInsensitive) == 0)
            files.Add(CString(fullPaths ? entry.absoluteFilePath() : entry.completeBaseName()));
    return true;
}

bool GetUserTemplateNames(CStringArray& names)
{
    names.RemoveAll();
    HKEY key = nullptr;
    // The key is missing until a first template is saved, so failing to open it means an empty
    // list, not an error.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, UserTemplatesKey().GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return true;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256] = {};
        // Set anew in each round, because RegEnumKeyEx overwrites it with the length of the name
        // it found.
        DWORD length = 256;
        if (RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.Add(CString(name));
    }
    RegCloseKey(key);
    return true;
}

std::unique_ptr<CReportClip> ReadTemplate(const BYTE* bytes, UINT size)
{
    if (!bytes || size < sizeof(DWORD))
        return nullptr;
    // CMemFile takes a writable buffer, hence the copy. It must outlive the file, and the file the
    // archive, which the order of declaration ensures.
    std::vector<BYTE> copy(bytes, bytes + size);
    CMemFile file(copy.data(), size);
    auto graph = std::make_unique<CReportClip>();
    try {
        CArchive ar(&file, CArchive::load);
        DWORD schema = 0;
        ar >> schema;
        if (!graph->Serialize(ar, schema))
            return nullptr;
    } catch (CException* e) {
        // Truncated data makes the archive throw; the exception belongs to the catcher and is
        // released here, and the caller just gets null.
        e->Delete();
        return nullptr;
    }
    return graph;
}

std::vector<BYTE> WriteTemplate(CReportClip& graph)
{
    // The inner block ends the archive's life, which flushes its buffer into the file; without it
    // GetLength could miss the last bytes. The result begins with the schema, 0x20000, as the
    // bytes 00 00 02 00.
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        ar << kTemplateSchema;
        graph.Serialize(ar, kTemplateSchema);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

bool IsValidTemplateName(const CString& name)
{
    // The name becomes a registry key. A backslash would split it into levels: "A\B" would make B
    // below A, and the listing would show only A. The limit of 255 characters fits the buffer in
    // GetUserTemplateNames.
    return !name.IsEmpty() && name.GetLength() < 256 && name.Find(u'\\') < 0;
}

bool SaveUserTemplate(const CString& name, CReportClip& graph)
{
    if (!IsValidTemplateName(name)) {
        Tell(IDS_TEMPLATE_NAME_REFUSED, name);
        return false;
    }
    const std::vector<BYTE> bytes = WriteTemplate(graph);
    HKEY key = nullptr;
    const CString path = UserTemplatesKey() + u"\\" + name;
    // Opens the key if it is already there, so saving under an existing name replaces that
    // template without asking.
    bool written = RegCreateKeyEx(HKEY_CURRENT_USER, path.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr) == ERROR_SUCCESS;
    if (written) {
        written = RegSetValueEx(key, u"Value", 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())) ==
                  ERROR_SUCCESS;
        // The flush stands first so that it runs even after a failed write, while that failure is
        // still kept in written.
        written = RegFlushKey(key) == ERROR_SUCCESS && written;
        RegCloseKey(key);
    }
    if (!written)
        Tell(IDS_TEMPLATE_SAVE_FAILED, name);
    return written;
}

bool DeleteUserTemplate(const CString& name)
{
    HKEY key = nullptr;
    bool deleted = false;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, UserTemplatesKey().GetString(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        deleted = RegDeleteTree(key, name.GetString()) == ERROR_SUCCESS && RegFlushKey(key) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    if (!deleted)
        Tell(IDS_TEMPLATE_DELETE_FAILED, name);
    return deleted;
}

// ---- the list ----

void CReportTemplateList::LoadDefaultTemplates(const CString& folder)
{
    // Drops the user templates as well. From here m_defaultCount must equal the number of leading
    // defaults, so it grows only together with the vector; unreadable files are skipped and not
    // counted.
    m_templates.clear();
    m_defaultCount = 0;
    CStringArray files;
    if (!ListTemplateFiles(folder, files, true))
        return;
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        QFile file(files[i].qt());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (auto graph =
                ReadTemplate(reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<UINT>(bytes.size()))) {
            m_templates.push_back(std::move(graph));
            ++m_defaultCount;
        }
    }
}

bool CReportTemplateList::FillTemplateList()
{
    // Cuts the vector back to the defaults, so that a repeated fill does not add the user
    // templates twice.
    m_templates.resize(static_cast<size_t>(m_defaultCount));
    CStringArray names;
    if (!GetUserTemplateNames(names))
        return false;
    std::vector<size_t> userIndexes;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        HKEY key = nullptr;
        const CString path = UserTemplatesKey() + u"\\" + names[i];
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        DWORD type = 0, size = 0;
        // The first query gets the type and size, the second the bytes. Keys without a binary
        // value, or whose bytes do not read as a template, get no row.
        if (RegQueryValueEx(key, u"Value", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
            std::vector<BYTE> bytes(size);
            if (RegQueryValueEx(key, u"Value", nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS &&
                type == REG_BINARY)
                if (auto graph = ReadTemplate(bytes.data(), size))
                    m_templates.push_back(std::move(graph));
        }
        RegCloseKey(key);
    }
    m_items.clear();
    m_items.push_back({Header, Text(IDS_TEMPLATES_USER), 0});
    // User templates are shown first though they are stored last. With 3 defaults and 2 user
    // templates, the user rows get ID_TEMPLATE_FIRST + 3 and + 4, the defaults below them + 0 to +
    // 2.
    for (size_t i = static_cast<size_t>(m_defaultCount); i < m_templates.size(); ++i) {
        CString name = m_templates[i]->GetReportName();
        // A single ampersand in a name is doubled, so "R&D" goes into the row as "R&&D".
        name.Replace(u"&", u"&&");
        m_items.push_back({Link, u"#h" + name + u"#h", static_cast<UINT>(ID_TEMPLATE_FIRST + i)});
    }
    if (m_defaultCount > 0) {
        m_items.push_back({Spacer, CString(), 0});
        m_items.push_back({Header, Text(IDS_TEMPLATES_DEFAULT), 0});
        for (int i = 0; i < m_defaultCount; ++i)
            m_items.push_back({Link, u"#h" + m_templates[static_cast<size_t>(i)]->GetReportName() + u"#h",
                               static_cast<UINT>(ID_TEMPLATE_FIRST + i)});
    }
    return true;
}

const CReportClip* CReportTemplateList::FindByCommand(UINT command) const
{
    // The range is tested before the subtraction, which is unsigned and would wrap for a smaller
    // command.
    if (command < ID_TEMPLATE_FIRST || command > ID_TEMPLATE_LAST)
        return nullptr;
    const size_t index = command - ID_TEMPLATE_FIRST;
    return index < m_templates.size() ? m_templates[index].get() : nullptr;
}

bool CReportTemplateList::IsUserTemplateCommand(UINT command) const
{
    if (command < ID_TEMPLATE_FIRST || command > ID_TEMPLATE_LAST)
        return false;
    const size_t index = command - ID_TEMPLATE_FIRST;
    // With 3 defaults among 5 templates, positions 3 and 4 are the user's; position 5 has no
    // template and is refused.
    return index >= static_cast<size_t>(m_defaultCount) && index < m_templates.size();
}
