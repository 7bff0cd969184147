/*
 * Loads and saves a study configuration as one XML document and works out the folder and name for
 * Save As. Loading reads the three sections in turn, then repairs the study's marker map, and the
 * result tells the caller whether the configuration now differs from the file. Saving builds all
 * the bytes in memory before touching the disk, then replaces the file in one step. The one piece
 * of shared state is the write limit the tests set.
 */
#include <configeditor/ConfigFile.h>

#include <utility/PathUtils.h>
#include <utility/XmlDocumentFile.h>

#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <platform/win/MessageBox.h>
#include <platform/win/RecentFileList.h>
#include <platform/win/Registry.h>
#include <platform/win/ShellPaths.h>
#include <resources/manager/configeditor_ids.h>
#include <configeditor/PageControls_p.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

using tavex::configeditor::Text;

namespace {

// Number of bytes after which a write is made to fail; negative means no limit. It applies to the
// whole process until it is set back.
qint64 g_failAfter = -1;

bool IsFree(const CMarkerMap& markers, DWORD type)
{
    _MARKER unused;
    return !markers.Lookup(type, unused);
}

// The first free letter, skipping one type (0 skips none).
LONG FirstFreeLetter(const CMarkerMap& markers, LONG skip)
{
    // Types 1 to 26 stand for the letters; -1 means that none is free.
    for (DWORD type = 1; type <= 26; ++type)
        if (static_cast<LONG>(type) != skip && IsFree(markers, type))
            return static_cast<LONG>(type);
    return -1;
}

// Changes the text alone, so the marker keeps its colour and its place in the list and no other
// row has to move.
void Relabel(CMarkerMap& markers, LONG type, LPCWSTR definition)
{
    markers[static_cast<DWORD>(type)].Definition = definition;
}

struct Placed {
    LONG type;
    LONG rememberedPosition; // 27 for a new marker: every other one moves down
};

} // namespace

// Each missing marker is found by a chain of fallbacks: relabel a match, add it under its own
// letter, and at worst take over that letter from another marker. Markers added or taken over go
// to the top of the list, and the rest are then shifted to make room.
bool RepairTaskMarkers(CMarkerMap& markers)
{
    const CString startText = Text(IDS_MARKER_START_TASK_TEXT);
    const CString endText = Text(IDS_MARKER_END_TASK_TEXT);
    LONG start = markers.FindStartTaskMarker(false, true);
    LONG end = markers.FindEndTaskMarker(false, true);
    if (start >= 0 && end >= 0)
        return false;

    std::vector<Placed> placed;
    auto addNew = [&](LONG type, LONG position, COLORREF color, LPCWSTR definition) {
        markers.SetAt(static_cast<DWORD>(type), _MARKER{position, definition, color});
        placed.push_back({type, 27});
    };
    auto takeOver = [&](LONG type, LONG position, LPCWSTR definition) {
        _MARKER& marker = markers[static_cast<DWORD>(type)];
        // The old position is saved before it is overwritten; the shift below needs it to know
        // which rows lie above the gap.
        placed.push_back({type, marker.ListCtrlPosition});
        marker.ListCtrlPosition = position;
        marker.Definition = definition;
    };

    if (start < 0) {
        // Keeps the start marker off the letter the end marker will want: with 19 taken and 5
        // free, the start passes over 5 so that the end can still have it.
        const LONG endType = end >= 0 ? end : 5;
        if (LONG found = markers.FindStartTaskMarker(true, true); found >= 0) {
            Relabel(markers, found, startText);
        } else if (IsFree(markers, 19)) {
            addNew(19, 0, 0x00FF00, startText);
        } else if (LONG letter = FirstFreeLetter(markers, endType); letter >= 0) {
            addNew(letter, 0, 0x00FF00, startText);
        } else if (LONG similar = markers.FindStartTaskMarker(true, false); similar >= 0) {
            Relabel(markers, similar, startText);
        } else {
            takeOver(19, 0, startText);
        }
    }
    const bool startPlaced = !placed.empty();
    if (end < 0) {
        // The end goes to row 1 if the start was just placed in row 0, else to row 0 itself.
        const LONG position = startPlaced ? 1 : 0;
        if (LONG found = markers.FindEndTaskMarker(true, true); found >= 0) {
            Relabel(markers, found, endText);
        } else if (IsFree(markers, 5)) {
            addNew(5, position, 0x0000FF, endText);
        } else if (LONG similar = markers.FindEndTaskMarker(true, false);
                   similar >= 0 && similar != markers.FindStartTaskMarker(false, true)) {
            Relabel(markers, similar, endText);
        } else if (LONG letter = FirstFreeLetter(markers, 0); letter >= 0) {
            addNew(letter, position, 0x0000FF, endText);
        } else {
            takeOver(5, position, endText);
        }
    }

    // A row moves down once for each placed marker that came from below it. If 19 was taken over
    // from row 18 and 5 from row 4, row 2 moves to 4, row 10 to 11, and row 20 stays. A new marker
    // counts as coming from 27, below all 26 rows, so it moves every other one.
    if (!placed.empty()) {
        std::vector<std::pair<DWORD, LONG>> moves;
        CMarkerMap::POSITION at = markers.GetStartPosition();
        while (at) {
            DWORD type = 0;
            _MARKER marker;
            markers.GetNextAssoc(at, type, marker);
            bool isPlaced = false;
            LONG grow = 0;
            for (const Placed& p : placed) {
                isPlaced = isPlaced || p.type == static_cast<LONG>(type);
                if (p.rememberedPosition > marker.ListCtrlPosition)
                    ++grow;
            }
            if (!isPlaced && grow)
                moves.emplace_back(type, marker.ListCtrlPosition + grow);
        }
        // Applied after the walk, so the map is not written while it is being iterated.
        for (const auto& [type, position] : moves)
            markers[type].ListCtrlPosition = position;
    }
    return true;
}

int LoadConfigFile(LPCWSTR path, QVXSorvaSessConfig& session, QVXSorvaSessMetaConfig& fields,
                   QVXSorvaStudyConfig& study)
{
    QVXXmlString document;
    {
        // The inner block closes the file before the sections are read. The archive is declared
        // inside the try, so it is gone before the file it reads from.
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
            return 0;
        try {
            CArchive archive(&file, CArchive::load, 4096);
            archive >> document;
        } catch (CException* e) {
            e->Delete();
            return 0;
        }
    }
    session.ReadSection(document, TRUE);
    fields.ReadSection(document, TRUE);
    const UINT found = study.ReadSection(document, TRUE);
    // With the markers intact, a study section that was found without its GUID still counts as
    // changed; one that is absent altogether does not.
    if (!RepairTaskMarkers(study.m_markers))
        return (found == 0 || (found & StudyPartGuid)) ? 1 : 2;
    AfxMessageBox(Text(IDS_CONFIG_TASK_MARKERS_ADDED), MB_OK);
    return 2;
}

bool WriteConfigFile(LPCWSTR path, QVXSorvaSessConfig& session, QVXSorvaSessMetaConfig& fields,
                     QVXSorvaStudyConfig& study, CString* error)
{
    QVXXmlString document;
    session.WriteSection(document);
    fields.WriteSection(document);
    study.WriteSection(document, TRUE, 0x20000);

    CMemFile memory;
    try {
        CArchive archive(&memory, CArchive::store, 4096);
        archive << document;
        // Flushes the archive's buffer into the memory file; without it the length taken next
        // could fall short.
        archive.Close();
    } catch (CException* e) {
        e->Delete();
        if (error)
            *error = u"Out of memory";
        return false;
    }
    const ULONGLONG length = memory.GetLength();
    // Detach hands the buffer over to this function. QByteArray makes its own copy, so the buffer
    // can be freed straight away, with free because CMemFile allocates with malloc.
    BYTE* bytes = memory.Detach();
    const QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    free(bytes);

    QString native = QString::fromUtf16(path ? path : u"");
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QSaveFile file(native);
    // A folder or link in the file's place is not replaced.
    const QFileInfo info(native);
    // QSaveFile writes to a temporary file, and the old one is replaced only at commit. A short
    // write skips the commit.
    bool ok = !info.isDir() && file.open(QIODevice::WriteOnly);
    if (ok) {
        // With a limit of 10 and 100 bytes to write, 10 are written and dropped again; a limit of
        // 100 or more lets the write through.
        if (g_failAfter >= 0 && g_failAfter < data.size()) {
            file.write(data.left(g_failAfter));
            file.cancelWriting();
            ok = false;
        } else {
            ok = file.write(data) == data.size() && file.commit();
        }
    }
    if (!ok && error) {
        if (info.isDir())
            *error = CString(u"Is a directory");
        else if (g_failAfter >= 0)
            *error = CString(u"Input/output error");
        else
            *error = CString(file.errorString());
    }
    if (!ok && file.isOpen())
        file.cancelWriting();
    return ok;
}

// Each later source is tried only while the folder is still empty, so a recent entry without a
// folder part falls through as well. A registry value that is missing or too long for the buffer
// is passed over without an error.
CString GetSaveAsInitialFolder(const CRecentFileList* recent, LPCWSTR applicationName)
{
    CString folder;
    if (recent && recent->GetSize() > 0 && !(*recent)[0].IsEmpty())
        folder = GetFolderOfPath((*recent)[0]);
    if (folder.IsEmpty()) {
        CString key(u"Software\\Plindorex\\Tavex\\1.0");
        if (applicationName && *applicationName)
            key += CString(u"\\") + applicationName;
        CRegKey reg;
        if (reg.Open(HKEY_CURRENT_USER, key, KEY_READ) == ERROR_SUCCESS) {
            WCHAR buffer[MAX_PATH] = {};
            ULONG chars = MAX_PATH;
            if (reg.QueryStringValue(u"RecentFolder", buffer, &chars) == ERROR_SUCCESS)
                folder = buffer;
        }
    }
    if (folder.IsEmpty())
        folder = GetDefaultProjectFolder();
    if (!folder.IsEmpty() && folder.Right(1) != u"\\" && folder.Right(1) != u"/")
        folder += u"\\";
    return folder;
}

CString ProposeSaveAsName(const CString& currentPath, const CString& sessionName, const CString& folder)
{
    if (!currentPath.IsEmpty()) {
        CString name = currentPath;
        const int dot = name.ReverseFind(u'.');
        const int separator = std::max(name.ReverseFind(u'\\'), name.ReverseFind(u'/'));
        // A dot counts as an extension only after the last separator: C:\v1.2\study has its dot at
        // 5 and separator at 7 and stays whole, while C:\v1.2\study.trcfg loses its ending. With
        // neither present both are -1 and the name is kept.
        if (dot > separator)
            name = name.Left(dot);
        return name;
    }
    CString name = sessionName;
    ReplaceInvalidFileNameChars(name, FALSE, 0);
    if (!name.IsEmpty())
        return name;
    const CString defaultName = Text(IDS_CONFIG_DEFAULT_FILE_NAME);
    CString candidate = folder;
    AppendPath(candidate, defaultName);
    if (!FileExists(candidate))
        return defaultName;
    // Reached when the default name is taken in the folder. If no unique name can be made, the
    // default is proposed after all.
    WCHAR unique[MAX_PATH] = {};
    if (!PathYetAnotherMakeUniqueName(unique, folder, defaultName, defaultName))
        return defaultName;
    CString title;
    CString uniquePath(unique);
    SplitFileTitleAndExtension(GetFileNameOfPath(uniquePath), &title, nullptr);
    return title.IsEmpty() ? defaultName : title;
}

namespace tavex::configeditor {
void SetWriteFailureAfterForTests(qint64 bytes)
{
    g_failAfter = bytes;
}
} // namespace tavex::configeditor
