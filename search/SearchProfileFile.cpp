// The profile export file (".mgrsrch"): "GRP" records with a group name,
// "SRH" records with a profile's archive form, and the "EOF" record. Exports
// go to a temporary file that replaces the target only when it is whole.
#include <search/SearchListManager.h>

#include <search/params/StoredValues.h>

#include <platform/win/File.h>

#include <QFile>
#include <QSaveFile>

using namespace tavex::search;

namespace {

// CString::Compare is case-sensitive and covers the whole string, so neither grp nor GRPX passes
// for GRP.
bool ExactTag(const CString& tag, LPCWSTR expected)
{
    return tag.Compare(expected) == 0;
}

} // namespace

// The whole archive is built in memory before the target path is touched, so a profile that cannot
// be saved leaves an existing file as it was. The template is defined in this source file, so the
// lambdas that instantiate it have to be here as well.
template <class Write> bool CSearchListManager::ExportToFile(const CString& path, Write write) const
{
    QByteArray bytes;
    try {
        CMemFile memory(4096);
        bool ok = false;
        {
            CArchive ar(&memory, CArchive::store, 4096);
            ok = write(ar);
            // Close flushes what is still in the archive's 4096-byte buffer into the memory file.
            // Without it the length taken below could miss the last bytes.
            ar.Close();
        }
        if (!ok)
            return false;
        const ULONGLONG length = memory.GetLength();
        bytes.resize(static_cast<qsizetype>(length));
        memory.SeekToBegin();
        memory.Read(bytes.data(), static_cast<UINT>(length));
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    QSaveFile file(NativePath(path));
    // A short write counts as a failure too, since write() returns the number of bytes it took, or
    // -1.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CSearchListManager::WriteQueryToArchive(CArchive& ar, const CString& id) const
{
    const CQueryArray* query = FindQueryByID(id);
    return query && query->SaveToArchive(ar);
}

bool CSearchListManager::WriteGroupToArchive(CArchive& ar, const CString& key) const
{
    const CGroupInfo* group = FindGroup(key);
    if (!group)
        return false;
    // Only the name identifies the group in the file; the key stays behind, and an import looks
    // the group up by name. A group without profiles still gets its GRP record.
    ar << CString(u"GRP") << group->m_name;
    for (const auto& query : group->m_queries)
        if (query && !query->SaveToArchive(ar))
            return false;
    return true;
}

bool CSearchListManager::ExportQueryToFile(const CString& path, const CString& id)
{
    return ExportToFile(path, [&](CArchive& ar) {
        if (!WriteQueryToArchive(ar, id))
            return false;
        ar << CString(u"EOF");
        return true;
    });
}

bool CSearchListManager::ExportGroupToFile(const CString& path, const CString& key)
{
    return ExportToFile(path, [&](CArchive& ar) {
        if (!WriteGroupToArchive(ar, key))
            return false;
        ar << CString(u"EOF");
        return true;
    });
}

// Null slots in m_groups are skipped. A store without groups gives a file with just the EOF
// record, which ImportFile accepts.
bool CSearchListManager::ExportAllToFile(const CString& path)
{
    return ExportToFile(path, [&](CArchive& ar) {
        for (const auto& group : m_groups)
            if (group && !WriteGroupToArchive(ar, group->m_key))
                return false;
        ar << CString(u"EOF");
        return true;
    });
}

// Only the first tag is looked at, so true tells how the file begins, not that the rest of it can
// be read.
bool CSearchListManager::IsSingleSearchFile(const CString& path) const
{
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
            return false;
        CArchive ar(&file, CArchive::load, 4096);
        CString tag;
        return ReadArchiveText(ar, &tag) && ExactTag(tag, u"SRH");
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

bool CSearchListManager::ReadGroupFromArchive(CArchive& ar, CGroupInfo** group)
{
    CString name;
    if (!ReadArchiveText(ar, &name))
        return false;
    // A group of the same name takes the imported profiles, so an import merges into it rather
    // than adding a second group of that name.
    if (CGroupInfo* existing = FindGroupByName(name)) {
        *group = existing;
        return true;
    }
    auto created = std::make_unique<CGroupInfo>();
    created->m_key = MakeGuidString();
    created->m_name = name;
    *group = created.get();
    // The raw pointer was handed out before this move, which empties created. It stays valid as
    // the vector grows, because the group itself lives on the heap.
    m_groups.push_back(std::move(created));
    return true;
}

bool CSearchListManager::ReadQueryFromArchive(CArchive& ar, std::unique_ptr<CQueryArray>* query)
{
    auto read = std::make_unique<CQueryArray>();
    read->SetIdentity(MakeGuidString());
    if (!read->LoadFromArchive(ar))
        return false;
    *query = std::move(read);
    return true;
}

bool CSearchListManager::ImportFile(const CString& path, const CString& targetKey)
{
    // Cleared for the length of the import and set again on every path out, the caught exception
    // included; listeners get one kListLoaded, after a complete import.
    m_notify = 0;
    bool ok = false;
    try {
        CFile file;
        if (file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
            CArchive ar(&file, CArchive::load, 4096);
            // Once a GRP record is read, current stays set until the next one. With SRH, GRP, SRH
            // the first profile goes to targetKey and the second to the named group.
            CGroupInfo* current = nullptr;
            for (;;) {
                CString tag;
                if (!ReadArchiveText(ar, &tag))
                    break;
                if (ExactTag(tag, u"GRP")) {
                    if (!ReadGroupFromArchive(ar, &current))
                        break;
                } else if (ExactTag(tag, u"SRH")) {
                    std::unique_ptr<CQueryArray> query;
                    if (!ReadQueryFromArchive(ar, &query))
                        break;
                    // A single search goes to the target group, which it needs.
                    const CString key = current ? current->m_key : targetKey;
                    if (key.IsEmpty() || !AddQueryToGroup(query.get(), key))
                        break;
                    // The store has taken the profile, so the unique_ptr must let go. When the add
                    // fails, it still deletes the profile.
                    query.release();
                } else {
                    // EOF is the one way to success: a file that stops earlier or holds an unknown
                    // tag leaves ok false. Bytes after EOF are not read.
                    ok = ExactTag(tag, u"EOF");
                    break;
                }
            }
        }
    } catch (CException* e) {
        e->Delete();
        ok = false;
    }
    m_notify = 1;
    if (ok)
        NotifyListeners(kListLoaded);
    return ok;
}
