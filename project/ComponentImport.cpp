// Importing project components: the archive's summary (asking for its
// password), the choice of components, each chosen recording's folder
// extracted into the project folder, opened and placed into a study by the
// definition that travelled with it, and the title clips. Only entries under
// a recording's GUID and a separator reach its folder; the summary and the
// pictures go to a fresh folder of our own under the temporary folder.
#include <project/ManagerProject.h>

#include <project/ChooseSessionDlg.h>
#include <project/ComponentArchive_p.h>
#include <utility/FileItems.h>
#include <project/PasswordPromptDlg.h>
#include <project/QVXSorvaSession.h>
#include <annotations/SessionAnnotation.h>
#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>
#include <project/Zipper.h>

#include <controls/ProgressScope.h>

#include <platform/win/AppFolders.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/archive_ids.h>
#include <resources/manager/project_ids.h>
#include <utility/PathUtils.h>
#include <utility/XmlDocumentFile.h>

#include <QDir>
#include <QFile>

#include <algorithm>

using tavex::project::JoinPath;

namespace tavex::project {

// Creates the folder at once. If that fails, m_path stays empty, IsValid answers false and the
// destructor deletes nothing.
CScratchFolder::CScratchFolder()
{
    CString temp(tavex::TempFolder());
    CString made;
    if (CreateUniqueName(temp, u"tpca", u"", made, TRUE))
        m_path = made;
}

CScratchFolder::~CScratchFolder()
{
    if (!m_path.IsEmpty())
        CManagerProject::DeleteFolderTree(m_path);
}

} // namespace tavex::project

namespace {

using tavex::project::CScratchFolder;
using tavex::project::kArchiveSummaryName;
using tavex::project::kArchiveSummaryRoot;

// The title clip file's schemas: the current one, and that of archives
// before the file had a version.
constexpr DWORD kTitleClipSchema = 0x10300;
constexpr DWORD kOldTitleClipSchema = 0x10100;

// A new extraction from the archive into the folder; path option 1 keeps the
// entries' folders below it.
void BeginExtraction(CProgressZipper& zipper, const CString& archive, const CString& folder, int pathOption,
                     const CString& password)
{
    // Begin comes before the settings, which belong to the new extraction. The caller then adds
    // the files and calls Unzip.
    zipper.Begin();
    // An export before may have left warnings on: the import reports its own failures.
    zipper.m_showWarnings = false;
    zipper.SetZipFileName(archive);
    zipper.SetUnzipFolder(folder);
    zipper.m_pathOption = pathOption;
    // With option 0 the callers look for each file directly in folder, whatever path its entry
    // had.
    if (pathOption)
        zipper.SetBasePath(folder);
    if (!password.IsEmpty())
        zipper.SetPassword(password);
}

// Filled by ReadSummary. entries holds the archive's names as the zipper lists them, so callers
// can select files without listing again.
struct ArchiveSummary {
    QVXXmlString document; // the root's content
    DWORD version = 0;
    std::vector<CString> entries;
};

// 0 read, 1 not a valid archive, 2 unsupported version (version set), 3
// cancelled. With prompt, a wrong password is asked for again.
int ReadSummary(const CString& archive, CString& password, bool prompt, ArchiveSummary& out)
{
    // Lists the archive, extracts only the summary into a scratch folder and keeps the content of
    // its root element. The zipper is shared and stays set up for the summary afterwards, so a
    // caller that extracts more must go through BeginExtraction first.
    CProgressZipper& zipper = CProgressZipper::Instance();
    const CProgressZipperRun run(zipper);
    // Reading the summary shows no progress; the extractions after it do.
    struct DelayRestore {
        CProgressZipper& zipper;
        UINT delay;
        ~DelayRestore() { zipper.SetProgressDelay(delay); }
    } restore{zipper, zipper.GetProgressDelay()};
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.m_showWarnings = false;
    zipper.SetZipFileName(archive);
    CScratchFolder scratch;
    if (!scratch.IsValid())
        return 1;
    if (zipper.ListContents(out.entries) <= 0)
        return 1;
    // The whole entry name is compared, ignoring case, so a summary lying in a subfolder of the
    // archive is not found.
    const auto found = std::find_if(out.entries.begin(), out.entries.end(),
                                    [](const CString& name) { return name.CompareNoCase(kArchiveSummaryName) == 0; });
    if (found == out.entries.end())
        return 1;
    const CString entry = *found;
    zipper.m_pathOption = 0;
    zipper.SetUnzipFolder(scratch.Path());
    zipper.AddFileToExtract(entry);
    if (!password.IsEmpty())
        zipper.SetPassword(password);
    // Round 0 tries the password passed in, and its failure prompts without a message. If the
    // typed password fails too, round 1 shows the wrong-password message and prompts again. Any
    // other failure, or prompt being false, ends with 1.
    for (int round = 0; !zipper.Unzip(); ++round) {
        if (!prompt || zipper.GetEventResult() != ZIPPER_RESULT_WRONG_PASSWORD)
            return 1;
        if (round > 0) {
            zipper.PauseTiming();
            AfxMessageBox(IDS_WRONG_COMPONENT_PASSWORD, MB_OK | MB_TOPMOST);
            zipper.ResumeTiming();
        }
        CPasswordPromptDlg dialog(nullptr);
        dialog.m_prompt.LoadString(IDS_COMPONENT_PASSWORD_PROMPT);
        zipper.PauseTiming();
        const INT_PTR answer = dialog.DoModal();
        zipper.ResumeTiming();
        if (answer != IDOK)
            return 3;
        // Goes back to the caller through the reference, so the later extractions, which never
        // prompt, can be given the same password.
        password = dialog.m_password;
        BeginExtraction(zipper, archive, scratch.Path(), 0, password);
        zipper.AddFileToExtract(entry);
    }
    QVXXmlString text;
    // The file lives inside the try block, so it is closed before scratch deletes its folder on
    // return.
    try {
        CFile file;
        if (!file.Open(JoinPath(scratch.Path(), GetFileNameOfPath(entry)), CFile::modeRead))
            return 1;
        CArchive ar(&file, CArchive::load);
        ar >> text;
    } catch (CException* e) {
        e->Delete();
        return 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    int cursor = 0;
    if (!text.FindElement(kArchiveSummaryRoot, out.document, cursor))
        return 1;
    cursor = 0;
    std::uint32_t version = 0;
    if (!out.document.ReadValue(u"Version", version, cursor, 5))
        return 1;
    // Set before the range check because ReadArchiveSummary reports it for result 2. Both limits
    // are accepted: 0x20000 passes, 0x20001 does not.
    out.version = version;
    if (version < tavex::project::kArchiveSummaryOldest || version > tavex::project::kArchiveSummaryVersion)
        return 2;
    return 0;
}

// For folder "A", the entries "A\x" and "A/x" match, while "A" alone is too short and "A2\x" has
// no separator after the name. The length test also guarantees that the character read next
// exists.
bool StartsWithFolder(const CString& entry, const CString& folder)
{
    if (entry.GetLength() <= folder.GetLength() || entry.Left(folder.GetLength()) != folder)
        return false;
    const WCHAR separator = entry[folder.GetLength()];
    return separator == u'\\' || separator == u'/';
}

} // namespace

// Copies the picture into the images folder, under its own file name if that is free, and records
// it as in use. The answer is the new path, or empty when any step fails.
CString CManagerProject::KeepImportedPicture(const CString& source)
{
    const CString images = GetImagesFolder();
    if (images.IsEmpty())
        return {};
    CString target = JoinPath(images, GetFileNameOfPath(source));
    if (FileExists(target)) {
        CString title, extension;
        // "logo.png" splits into "logo" and "png", so the name asked for starts with "logo " and
        // ends with ".png".
        SplitFileTitleAndExtension(GetFileNameOfPath(source), &title, &extension);
        CString unique;
        if (!CreateUniqueName(images, title + u" ", u"." + extension, unique, FALSE))
            return {};
        // QFile::copy does not overwrite, so a file standing at the unique name has to go first.
        QFile::remove(NativePath(unique));
        target = unique;
    }
    if (!QFile::copy(NativePath(source), NativePath(target)))
        return {};
    AddTitleImageInUse(target);
    return target;
}

// Prepares what the import can offer. The recordings made here carry only a GUID and a name and
// are not yet added to the project.
int CManagerProject::ReadArchiveSummary(LPCWSTR archivePath, CString& password,
                                        std::vector<std::shared_ptr<QVXSorvaSession>>& recordings, bool& hasTitleClips)
{
    recordings.clear();
    hasTitleClips = false;
    ArchiveSummary summary;
    const int result = ReadSummary(CString(archivePath), password, true, summary);
    // For an unsupported version, password carries the version text instead: 0x30001 becomes
    // "3.1", its high and low 16 bits in decimal.
    if (result == 2)
        password.Format(u"%d.%d", static_cast<int>(summary.version >> 16), static_cast<int>(summary.version & 0xFFFF));
    if (result != 0)
        return result;
    int cursor = 0;
    std::int32_t count = 0;
    // The count only decides whether sessions are looked for at all; the loop takes as many
    // Session elements as it finds.
    if (summary.document.ReadValue(u"NumberOfSessions", count, cursor, 2) && count > 0) {
        int sessionCursor = 0;
        QVXXmlString element;
        while (summary.document.FindElement(u"Session", element, sessionCursor)) {
            int inner = 0;
            CString name, guid;
            element.FindElement(u"Name", name, inner);
            element.FindElement(u"GUID", guid, inner);
            if (guid.IsEmpty())
                continue;
            auto recording = std::make_shared<QVXSorvaSession>(this);
            if (!recording->SetGUIDFromString(guid.qt().toLatin1().constData()))
                continue;
            QVXXmlString::UnescapeHtml(name);
            recording->SetName(name);
            recordings.push_back(recording);
        }
    }
    cursor = 0;
    CString titleFile;
    if (summary.document.FindElement(u"TitleClipFile", titleFile, cursor) && !titleFile.IsEmpty())
        hasTitleClips = true;
    return 0;
}

// Extracts one recording's folder into the project folder. False unless the summary lists its
// GUID, at least one entry lies under it and unzipping succeeds.
bool CManagerProject::ExtractArchivedSession(LPCWSTR archivePath, const CString& password,
                                             const std::shared_ptr<QVXSorvaSession>& recording)
{
    if (!recording || m_projectFolder.IsEmpty())
        return false;
    const CString archive(archivePath);
    CProgressZipper& zipper = CProgressZipper::Instance();
    const CProgressZipperRun run(zipper);
    CString title, status;
    title.LoadString(IDS_IMPORTING_COMPONENTS);
    status.Format(IDS_IMPORTING_COMPONENT, recording->GetName().GetString());
    zipper.SetTitle(title);
    zipper.SetStatus(status);
    CString given = password;
    ArchiveSummary summary;
    if (ReadSummary(archive, given, false, summary) != 0)
        return false;
    const CString guidText = GuidToFolderName(recording->GetGUID());
    bool listed = false;
    int cursor = 0;
    QVXXmlString element;
    while (!listed && summary.document.FindElement(u"Session", element, cursor)) {
        int inner = 0;
        CString guid;
        element.FindElement(u"GUID", guid, inner);
        listed = !guid.IsEmpty() && guid == guidText;
    }
    if (!listed)
        return false;
    // Has to follow ReadSummary, which left the zipper pointing at a scratch folder that is
    // deleted by now. Option 1 keeps the GUID folder, so "A\x" lands in the project's folder A.
    BeginExtraction(zipper, archive, m_projectFolder, 1, password);
    int added = 0;
    for (const CString& entry : summary.entries) {
        // "GUIDx\y" belongs to another folder; unsafe names are the zipper's to skip.
        if (StartsWithFolder(entry, guidText)) {
            zipper.AddFileToExtract(entry);
            ++added;
        }
    }
    return added > 0 && zipper.Unzip();
}

// Reads all clips into a local list before adding any, so each return of false leaves m_titleClips
// as it was. Pictures are optional: a clip whose picture cannot be found or kept is imported
// without it.
bool CManagerProject::ImportArchivedTitleClips(LPCWSTR archivePath, const CString& password)
{
    const CString archive(archivePath);
    CProgressScope progress;
    CString title, second;
    title.LoadString(IDS_IMPORTING_COMPONENTS);
    second.LoadString(IDS_EXTRACTING_TITLE_CLIPS);
    progress.SetTitle(title + u"\r\n" + second);
    CProgressZipper& zipper = CProgressZipper::Instance();
    const CProgressZipperRun run(zipper);
    zipper.SetTitle(title);
    zipper.SetStatus(second);
    CString given = password;
    ArchiveSummary summary;
    if (ReadSummary(archive, given, false, summary) != 0)
        return false;
    int cursor = 0;
    CString titleFile;
    if (!summary.document.FindElement(u"TitleClipFile", titleFile, cursor) || titleFile.IsEmpty())
        return false;
    // The summary only proposes the name; it must stand in the archive's own list, letter for
    // letter, to be extracted.
    const auto listed = std::find(summary.entries.begin(), summary.entries.end(), titleFile);
    if (listed == summary.entries.end())
        return false;
    CScratchFolder scratch;
    if (!scratch.IsValid())
        return false;
    BeginExtraction(zipper, archive, scratch.Path(), 0, password);
    zipper.AddFileToExtract(titleFile);
    if (!zipper.Unzip())
        return false;
    const CString localFile = JoinPath(scratch.Path(), GetFileNameOfPath(titleFile));

    std::vector<std::shared_ptr<IProjectClip>> clips;
    bool olderForm = false;
    bool read = false;
    try {
        CFile file;
        if (!file.Open(localFile, CFile::modeRead))
            return false;
        BYTE head[4] = {0, 0, 0, 0};
        // Bytes 2 and 3 tell the two forms apart. A schema such as 0x10300 is stored as 00 03 01
        // 00 and gives 0x0001 here; FF FE in these places marks the older form, which has no
        // schema and starts with the count. A file under four bytes is taken as the newer form.
        if (file.Read(head, 4) == 4)
            olderForm = (static_cast<DWORD>(head[2]) | (static_cast<DWORD>(head[3]) << 8)) == 0xFEFF;
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        DWORD schema = kOldTitleClipSchema;
        if (!olderForm) {
            ar >> schema;
            if (schema > kTitleClipSchema)
                return false;
        }
        // The count serves only as the loop's limit and reserves no memory, so an absurd number
        // costs nothing up front.
        const DWORD_PTR count = ar.ReadCount();
        for (DWORD_PTR i = 0; i < count; ++i) {
            std::shared_ptr<IProjectClip> clip = MakeProjectClip(IProjectClip::TitleClip);
            if (!clip || !clip->Serialize(ar, schema))
                return false;
            clips.push_back(clip);
        }
        read = true;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    // A damaged file imports none of its clips: the user is told it failed.
    if (!read || clips.empty())
        return false;
    if (!olderForm) {
        cursor = 0;
        std::uint32_t pictures = 0;
        if (summary.document.ReadValue(u"TitleClipImageCount", pictures, cursor, 4) && pictures > 0) {
            BeginExtraction(zipper, archive, scratch.Path(), 0, password);
            const CString imagesFolder = summary.version == tavex::project::kArchiveImagesVersion
                                             ? CString(u"Images")
                                             : CString(u"MOD_Project_Data\\Images");
            // The count comes from the archive: it never asks for more than it holds.
            const std::uint32_t limit =
                std::min<std::uint32_t>(pictures, static_cast<std::uint32_t>(summary.entries.size()));
            int wanted = 0;
            // Counts from 1, as the export does. If 12 entries come with a claim of 4000 pictures,
            // only 12 names are tried.
            for (std::uint32_t n = 1; n <= limit; ++n) {
                CString name;
                name.Format(u"TitleClipImage%u", n);
                int pictureCursor = 0;
                CString picture;
                if (!summary.document.FindElement(name, picture, pictureCursor) || picture.IsEmpty())
                    continue;
                // Only the file name: a picture never names a folder of its own.
                const CString fileName = GetFileNameOfPath(picture);
                if (fileName.IsEmpty() || fileName == u"." || fileName == u"..")
                    continue;
                zipper.AddFileToExtract(imagesFolder + u"\\" + fileName);
                ++wanted;
            }
            // One run extracts all pictures; if it fails, the clips are still added below.
            if (wanted > 0 && zipper.Unzip()) {
                for (const auto& clip : clips) {
                    // Clips and pictures meet by file name alone. When two clips name the same
                    // picture, each gets its own copy, the second under a unique name from
                    // KeepImportedPicture.
                    const CString pictureName = GetFileNameOfPath(clip->GetImageFileName());
                    if (pictureName.IsEmpty())
                        continue;
                    const CString local = JoinPath(scratch.Path(), pictureName);
                    if (!FileExists(local) || IsDirectory(local))
                        continue;
                    // The scratch folder goes: the picture moves into the project's images.
                    const CString kept = KeepImportedPicture(local);
                    if (!kept.IsEmpty())
                        clip->SetPictureFromFile(kept);
                }
            }
        }
    }
    // Only now do the clips enter the project, since no refusal follows.
    for (const auto& clip : clips) {
        clip->SetAudioNoteBaseFolder(m_projectFolder.IsEmpty() ? nullptr : m_projectFolder.GetString());
        m_titleClips.push_back(clip);
        AddTitleClipFolder(clip->GetFolder(), kTreeFolderTitleClipsProject);
    }
    m_modified = true;
    return true;
}
