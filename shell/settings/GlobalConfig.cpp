/*
 * Keeps the Manager's settings in memory and carries them to and from the registry, with a default
 * for a value that is missing. The inherited Load and Save open the key and call LoadFromKey and
 * SaveToKey, which are matched by value name. Plain fields pass through small typed helpers, while
 * the recent-file lists read and write registry sections of their own. Those lists are created by
 * loading or copying, so saving tests them for null. A new setting has to be added to loading,
 * saving and the assignment operator alike.
 */
#include <shell/settings/GlobalConfig.h>

#include <resources/manager/shell_ids.h>
#include <utility/PathUtils.h>

#include <platform/win/MessageBox.h>

// Shared by all instances: loading any CGlobalConfig overwrites these entries, and saving any
// stores them as CustomColor-0 to CustomColor-15. Copying a config does not touch them. A missing
// value loads as 0, which is black.
COLORREF g_CustomColors[16] = {};
DWORD g_WindowsVersion = 0;

// These sections go to CRecentFileList by name; its ReadList and WriteList do not use the key that
// LoadFromKey and SaveToKey receive.
const WCHAR kRecentProjectsSection[] = u"1.0\\Tavex Manager\\Recent Files";
const WCHAR kRecentConfigsSection[] = u"1.0\\Common\\Recent Config Files";
const WCHAR kRecorderRecentConfigsSection[] = u"1.0\\Tavex Recorder\\Recent Config Files";

namespace {

constexpr int kRecentSize = 4;
// Copies use this constant too, whereas their number of slots comes from the source list.
constexpr int kRecentDisplayLength = 30;

std::unique_ptr<CRecentFileList> NewRecentList(LPCWSTR section)
{
    // The format yields one value name per slot, so changing it would leave entries already stored
    // unread.
    return std::make_unique<CRecentFileList>(0, section, u"File%d", kRecentSize, kRecentDisplayLength);
}

// A list's copy as assignment makes it: each entry added from the first to
// the last, so the copy comes out reversed.
std::unique_ptr<CRecentFileList> CopyRecentList(const CRecentFileList* source)
{
    if (!source)
        return nullptr;
    auto copy = std::make_unique<CRecentFileList>(source->m_nStart, source->m_strSectionName, source->m_strEntryFormat,
                                                  source->m_nSize, kRecentDisplayLength);
    // Add puts the newest entry in front, so A, B, C grows as A, then B A, then C B A. Copying
    // that copy gives A, B, C again.
    for (int i = 0; i < source->GetSize(); ++i) {
        const CString& entry = (*source)[i];
        // Blank slots are skipped, and so are paths of MAX_PATH (260) characters or more; 259 is
        // the longest that is copied.
        if (!entry.IsEmpty() && entry.GetLength() < MAX_PATH)
            copy->Add(entry);
    }
    return copy;
}

void CopyHistory(CMruList& target, const CMruList& source)
{
    target.RemoveAll();
    target.CopyFrom(source);
}

void ReadHistory(HKEY key, LPCWSTR name, CMruList& list)
{
    // A missing value still reaches FromString, as empty text.
    list.FromString(ReadRegistryString(key, name, u""));
}

void WriteHistory(HKEY key, LPCWSTR name, const CMruList& list)
{
    CString text;
    list.ToString(text);
    WriteRegistryString(key, name, text);
}

int ReadInt(HKEY key, LPCWSTR name, int defaultValue)
{
    // Negative numbers survive the DWORD: -1 is stored as 0xFFFFFFFF and the cast back gives -1,
    // which is also how a default of -1 passes through.
    return static_cast<int>(ReadRegistryDword(key, name, static_cast<DWORD>(defaultValue)));
}

BOOL ReadFlag(HKEY key, LPCWSTR name, BOOL defaultValue)
{
    // Any non-zero number counts as TRUE, so a stored 2 loads as TRUE and is written back as 1.
    return ReadRegistryDword(key, name, defaultValue ? 1 : 0) != 0;
}

void WriteInt(HKEY key, LPCWSTR name, int value)
{
    WriteRegistryDword(key, name, static_cast<DWORD>(value));
}

void WriteFlag(HKEY key, LPCWSTR name, BOOL value)
{
    WriteRegistryDword(key, name, value ? 1 : 0);
}

} // namespace

// Members are initialised in the order of their declaration, so m_BaseProjectPath must stay
// declared before m_PreferencesSavedPath, which copies it.
CGlobalConfig::CGlobalConfig() : m_BaseProjectPath(GetDefaultProjectFolder()), m_PreferencesSavedPath(m_BaseProjectPath)
{
}

CGlobalConfig::~CGlobalConfig()
{
    m_recentProjects.reset();
    m_recentConfigs.reset();
}

// The members are first built with their defaults and then overwritten by the assignment, so the
// list of fields to copy exists just once, in operator=.
CGlobalConfig::CGlobalConfig(const CGlobalConfig& other) : CConfigBase(other)
{
    *this = other;
}

CGlobalConfig& CGlobalConfig::operator=(const CGlobalConfig& other)
{
    // Needed for more than speed: on self-assignment CopyHistory would empty its own source before
    // copying from it.
    if (this == &other)
        return *this;
    CConfigBase::operator=(other);
    m_DisableDisplayAcceleration = other.m_DisableDisplayAcceleration;
    m_TempDir = other.m_TempDir;
    m_StretchToFitEditor = other.m_StretchToFitEditor;
    m_ShowProductionResults = other.m_ShowProductionResults;
    m_UseClipTitlesOrStoryboardNames = other.m_UseClipTitlesOrStoryboardNames;
    m_ProductionName = other.m_ProductionName;
    m_ShowWelcomeDlg = other.m_ShowWelcomeDlg;
    m_EnabledTips = other.m_EnabledTips;
    CopyHistory(m_FileSaveAsMru, other.m_FileSaveAsMru);
    CopyHistory(m_ProductionFolderMru, other.m_ProductionFolderMru);
    CopyHistory(m_VoruZidIzidVideoMru, other.m_VoruZidIzidVideoMru);
    CopyHistory(m_NewProjectWizardFolderMru, other.m_NewProjectWizardFolderMru);
    m_MRUOpenProjectFolder = other.m_MRUOpenProjectFolder;
    m_MRUImportFolder = other.m_MRUImportFolder;
    m_MRUBatchAddFilesProjectsFolder = other.m_MRUBatchAddFilesProjectsFolder;
    m_BaseProjectPath = other.m_BaseProjectPath;
    m_PreferencesSavedPath = other.m_PreferencesSavedPath;
    m_ShowStatusBar = other.m_ShowStatusBar;
    m_ShowToolBar = other.m_ShowToolBar;
    // The target's former list objects are replaced, not refilled, so pointers to them must not be
    // kept across an assignment. A null source list leaves the target's null as well.
    m_recentProjects = CopyRecentList(other.m_recentProjects.get());
    m_recentConfigs = CopyRecentList(other.m_recentConfigs.get());
    m_ProdWinLeft = other.m_ProdWinLeft;
    m_ProdWinTop = other.m_ProdWinTop;
    m_ProdWinRight = other.m_ProdWinRight;
    m_ProdWinBottom = other.m_ProdWinBottom;
    m_ProdWinShowCmd = other.m_ProdWinShowCmd;
    m_ProjHeight = other.m_ProjHeight;
    m_PlayLeft = other.m_PlayLeft;
    m_PlayTop = other.m_PlayTop;
    m_PlayRight = other.m_PlayRight;
    m_PlayBottom = other.m_PlayBottom;
    m_PlayDocked = other.m_PlayDocked;
    m_PlayWidth = other.m_PlayWidth;
    m_TaskShowing = other.m_TaskShowing;
    m_DefaultImageDuration = other.m_DefaultImageDuration;
    m_ShowZoomRects = other.m_ShowZoomRects;
    m_UserOverlayDirectory = other.m_UserOverlayDirectory;
    m_AutoDisableShrinkToFit = other.m_AutoDisableShrinkToFit;
    m_TransSpeed = other.m_TransSpeed;
    m_DefaultCalloutDuration = other.m_DefaultCalloutDuration;
    return *this;
}

bool CGlobalConfig::LoadFromKey(HKEY& key)
{
    // 1. The temporary folder, replaced by the user's when unusable.
    m_TempDir = ReadRegistryString(key, u"TempDir", u"");
    // An empty path goes straight to the replacement, without the first write test.
    if (m_TempDir.IsEmpty() || !CanWriteToFolder(m_TempDir, FALSE)) {
        CanWriteToFolder(m_TempDir, TRUE);
        if (!m_TempDir.IsEmpty() && !IsDirectory(m_TempDir))
            EnsureFolderExists(m_TempDir, nullptr, TRUE);
        // The final test decides on the message alone; loading continues with whatever path
        // m_TempDir now holds and still returns true.
        if (!CanWriteToFolder(m_TempDir, FALSE))
            AfxMessageBox(IDS_TEMP_FOLDER_INVALID, MB_OK | MB_ICONERROR);
    }
    // 2.
    m_StretchToFitEditor = ReadFlag(key, u"StretchToFitEditor", TRUE);
    m_ShowProductionResults = ReadFlag(key, u"ShowProductionResults", TRUE);
    m_UseClipTitlesOrStoryboardNames = ReadFlag(key, u"UseClipTitlesOrStoryboardNames", TRUE);
    CString untitled;
    untitled.LoadString(IDS_UNTITLED);
    // The resource text is just the fallback. Once a save has stored a name, later loads use that
    // one.
    m_ProductionName = ReadRegistryString(key, u"ProductionName", untitled);
    m_ShowWelcomeDlg = ReadFlag(key, u"ShowWelcomeDlg", TRUE);
    m_DisableDisplayAcceleration = ReadFlag(key, u"DisableDisplayAcceleration", FALSE);
    m_EnabledTips = ReadInt(key, u"EnabledTips", -1);
    // 3.
    ReadHistory(key, u"FileSaveAsMru", m_FileSaveAsMru);
    ReadHistory(key, u"ProductionFolderMru", m_ProductionFolderMru);
    ReadHistory(key, u"VoruZidIzidVideoMru", m_VoruZidIzidVideoMru);
    ReadHistory(key, u"NewProjectWizardFolderMru", m_NewProjectWizardFolderMru);
    // 4.
    const CString projects = GetDefaultProjectFolder();
    // The default folder applies when a value cannot be read. A value stored as empty text is read
    // successfully and stays empty.
    m_MRUOpenProjectFolder = ReadRegistryString(key, u"MRUOpenProjectFolder", projects);
    m_MRUImportFolder = ReadRegistryString(key, u"MRUImportFolder", projects);
    m_MRUBatchAddFilesProjectsFolder = ReadRegistryString(key, u"MRUBatchAddFilesProjectsFolder", projects);
    // 5.
    m_ProdWinLeft = ReadInt(key, u"ProdWinLeft", 0);
    // The four edges are separate values with separate defaults: if only ProdWinRight is stored,
    // as 1024, the result is 0, 0, 1024, 580.
    m_ProdWinTop = ReadInt(key, u"ProdWinTop", 0);
    m_ProdWinRight = ReadInt(key, u"ProdWinRight", 800);
    m_ProdWinBottom = ReadInt(key, u"ProdWinBottom", 580);
    m_ProdWinShowCmd = ReadInt(key, u"ProdWinShowCmd", 3);
    m_ProjHeight = ReadInt(key, u"ProjHeight", -1);
    m_PlayLeft = ReadInt(key, u"PlayLeft", -1);
    m_PlayTop = ReadInt(key, u"PlayTop", -1);
    m_PlayRight = ReadInt(key, u"PlayRight", -1);
    m_PlayBottom = ReadInt(key, u"PlayBottom", -1);
    m_PlayDocked = ReadFlag(key, u"PlayDocked", TRUE);
    m_PlayWidth = ReadInt(key, u"PlayWidth", -1);
    m_TaskShowing = ReadFlag(key, u"TaskShowing", TRUE);
    m_DefaultImageDuration = ReadInt(key, u"DefaultImageDuration", 5000);
    m_DefaultCalloutDuration = ReadInt(key, u"DefaultCalloutDuration", 5000);
    m_ShowZoomRects = ReadFlag(key, u"ShowZoomRects", FALSE);
    m_UserOverlayDirectory = ReadRegistryString(key, u"UserOverlayDirectory", u"");
    m_AutoDisableShrinkToFit = ReadFlag(key, u"AutoDisableShrinkToFit", TRUE);
    m_TransSpeed = ReadInt(key, u"TransSpeed", 3);
    // 6.
    m_BaseProjectPath = ReadRegistryString(key, u"BaseProjectPath", projects);
    m_PreferencesSavedPath = ReadRegistryString(key, u"PreferencesSavedPath", projects);
    // 7.
    m_ShowStatusBar = ReadFlag(key, u"ShowStatusBar", TRUE);
    m_ShowToolBar = ReadFlag(key, u"ShowToolBar", TRUE);
    // 8.
    for (int i = 0; i < 16; ++i)
        g_CustomColors[i] = ReadRegistryDword(key, TFormat(u"CustomColor-%d", i), 0);
    // 9.
    m_recentProjects = NewRecentList(kRecentProjectsSection);
    // Each load builds a new list object, so a pointer to the earlier one must not be used after
    // loading.
    m_recentProjects->ReadList();
    // 10. An empty common list shows the recorder's; the next save writes
    // those entries into the common section.
    m_recentConfigs = NewRecentList(kRecentConfigsSection);
    m_recentConfigs->ReadList();
    // Only the first slot is tested, so a list counts as empty when that one is blank.
    if ((*m_recentConfigs)[0].IsEmpty()) {
        m_recentConfigs->m_strSectionName = kRecorderRecentConfigsSection;
        m_recentConfigs->ReadList();
        // Restored because WriteList goes by the current section name; otherwise a save would
        // write into the recorder's section.
        m_recentConfigs->m_strSectionName = kRecentConfigsSection;
    }
    return true;
}

// Names and helper kinds must match LoadFromKey: a value saved under a different name is not found
// on the next load, which then silently takes the default. The order of the writes is free, since
// no value depends on another.
bool CGlobalConfig::SaveToKey(HKEY& key)
{
    WriteRegistryString(key, u"TempDir", m_TempDir);
    WriteFlag(key, u"StretchToFitEditor", m_StretchToFitEditor);
    WriteFlag(key, u"ShowProductionResults", m_ShowProductionResults);
    WriteFlag(key, u"UseClipTitlesOrStoryboardNames", m_UseClipTitlesOrStoryboardNames);
    WriteRegistryString(key, u"ProductionName", m_ProductionName);
    WriteFlag(key, u"ShowWelcomeDlg", m_ShowWelcomeDlg);
    WriteFlag(key, u"DisableDisplayAcceleration", m_DisableDisplayAcceleration);
    WriteInt(key, u"EnabledTips", m_EnabledTips);
    WriteInt(key, u"ProdWinLeft", m_ProdWinLeft);
    WriteInt(key, u"ProdWinTop", m_ProdWinTop);
    WriteInt(key, u"ProdWinRight", m_ProdWinRight);
    WriteInt(key, u"ProdWinBottom", m_ProdWinBottom);
    WriteInt(key, u"ProdWinShowCmd", m_ProdWinShowCmd);
    WriteInt(key, u"ProjHeight", m_ProjHeight);
    WriteInt(key, u"PlayLeft", m_PlayLeft);
    WriteInt(key, u"PlayTop", m_PlayTop);
    WriteInt(key, u"PlayRight", m_PlayRight);
    WriteInt(key, u"PlayBottom", m_PlayBottom);
    WriteFlag(key, u"PlayDocked", m_PlayDocked);
    WriteInt(key, u"PlayWidth", m_PlayWidth);
    WriteFlag(key, u"TaskShowing", m_TaskShowing);
    WriteInt(key, u"DefaultImageDuration", m_DefaultImageDuration);
    WriteInt(key, u"DefaultCalloutDuration", m_DefaultCalloutDuration);
    WriteFlag(key, u"ShowZoomRects", m_ShowZoomRects);
    WriteRegistryString(key, u"UserOverlayDirectory", m_UserOverlayDirectory);
    WriteFlag(key, u"AutoDisableShrinkToFit", m_AutoDisableShrinkToFit);
    WriteInt(key, u"TransSpeed", m_TransSpeed);
    WriteHistory(key, u"FileSaveAsMru", m_FileSaveAsMru);
    WriteHistory(key, u"ProductionFolderMru", m_ProductionFolderMru);
    WriteHistory(key, u"VoruZidIzidVideoMru", m_VoruZidIzidVideoMru);
    WriteHistory(key, u"NewProjectWizardFolderMru", m_NewProjectWizardFolderMru);
    WriteRegistryString(key, u"MRUOpenProjectFolder", m_MRUOpenProjectFolder);
    WriteRegistryString(key, u"MRUImportFolder", m_MRUImportFolder);
    WriteRegistryString(key, u"MRUBatchAddFilesProjectsFolder", m_MRUBatchAddFilesProjectsFolder);
    WriteRegistryString(key, u"BaseProjectPath", m_BaseProjectPath);
    WriteRegistryString(key, u"PreferencesSavedPath", m_PreferencesSavedPath);
    WriteFlag(key, u"ShowStatusBar", m_ShowStatusBar);
    WriteFlag(key, u"ShowToolBar", m_ShowToolBar);
    // The colours come from the global array, so what is stored is its state at the time of
    // saving, not what this instance loaded.
    for (int i = 0; i < 16; ++i)
        WriteRegistryDword(key, TFormat(u"CustomColor-%d", i), g_CustomColors[i]);
    // With no list the stored entries are left as they are instead of being cleared.
    if (m_recentProjects)
        m_recentProjects->WriteList();
    if (m_recentConfigs)
        m_recentConfigs->WriteList();
    return true;
}

bool CGlobalConfig::IsDisplayAccelerationDisabled() const
{
    // The preference is ignored when g_WindowsVersion is 0x3000. With any other number, including
    // the initial 0, the flag alone decides, so callers should ask here rather than read the flag.
    return m_DisableDisplayAcceleration && g_WindowsVersion != 0x3000;
}
