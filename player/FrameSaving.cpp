// Saving the shown screen, camera or video frame as a BMP or JPEG file: the
// save dialog with a proposed unique name, then the grab that arrives as a
// message and is written with the encoder of the chosen type.
#include <player/PlayerViewBase.h>

#include <controls/QVXGDI.h>
#include <media/CDShowControl.h>
#include <project/ManagerProject.h>

#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>

#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/GdiObjects.h>

#include <resources/manager/player_ids.h>

#include <QFileInfo>
#include <QImage>

namespace {

// Lets the user pick a file for a frame, then requests that frame from the engine and writes it
// once it arrives. The two Save methods note the playback position, run SaveFrameAs for the path
// and image type, and call RequestFrameGrab. The picture comes back later in OnFrameGrabbed, so
// m_frameFile, m_frameImageType and m_lastFrameWasScreen carry the user's choices between the two
// halves and must be set before the request. A failed write leads back to the same Save method,
// which opens the dialog again.
constexpr const WCHAR* kScreenshots = u"1.0\\Tavex Manager\\Settings\\Screenshots";

struct FrameNames {
    UINT longName;
    const char16_t* shortName; // proposed only when the long name is empty
};

FrameNames NamesOf(int kind)
{
    switch (kind) {
    case 0:
        return {IDS_FRAME_SCREEN, u"Screen"};
    case 1:
        return {IDS_FRAME_CAMERA, u"Camera"};
    default:
        return {IDS_FRAME_VIDEO, u"Video"};
    }
}

// The fallback also serves when the application has no profile object, so callers get a usable
// value either way.
CString ProfileString(LPCWSTR entry, const CString& fallback)
{
    CWinAppProfile* profile = AfxGetAppProfile();
    return profile ? profile->GetProfileString(kScreenshots, entry, fallback) : fallback;
}

void WriteProfile(LPCWSTR entry, const CString& value)
{
    if (CWinAppProfile* profile = AfxGetAppProfile())
        profile->WriteProfileString(kScreenshots, entry, value);
}

} // namespace

HRESULT CPlayerViewBase::RequestFrameGrab(bool screen, LONGLONG t)
{
    // Without an engine nothing is requested, and OnFrameGrabbed is not reached through this call.
    if (!m_engine)
        return E_FAIL;
    return screen ? m_engine->PostFrameGrab(t, this, 1, 0, 0) : m_engine->GrabCameraFrame(t, this);
}

void CPlayerViewBase::SaveScreenFrame()
{
    if (!CanPlay() || !m_currentPreview || !HasEngine())
        return;
    // The position is read before the modal dialog opens, so the saved frame is the one current
    // when the command was given, however long the dialog stays up.
    const LONGLONG t = m_currentPreview->GetPosition(true);
    if (!SaveFrameAs(GetPlayerContext()))
        return;
    // OnFrameGrabbed reads this to choose which Save method to repeat. It changes only after the
    // dialog is accepted, so a cancelled dialog leaves the earlier value.
    m_lastFrameWasScreen = 1;
    RequestFrameGrab(true, t);
}

void CPlayerViewBase::SaveCameraFrame()
{
    // Unlike SaveScreenFrame, this does not depend on CanPlay.
    if (!m_currentPreview || !HasEngine())
        return;
    const LONGLONG t = m_currentPreview->GetPosition(true);
    if (!SaveFrameAs(1))
        return;
    m_lastFrameWasScreen = 0;
    RequestFrameGrab(false, t);
}

bool CPlayerViewBase::SaveFrameAs(int kind)
{
    CString projectFolder;
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        projectFolder = project->GetProjectFolder();
    // The project folder is just the starting value; once a DefaultDir has been stored, that
    // folder wins.
    CString folder = ProfileString(u"DefaultDir", projectFolder);
    AddTrailingBackslash(folder);
    CString defaultExt;
    defaultExt.LoadString(IDS_FRAME_DEFAULT_EXT);
    const CString extension = ProfileString(u"DefaultExt", defaultExt);
    const FrameNames names = NamesOf(kind);
    CString longName;
    longName.LoadString(names.longName);
    CString proposed;
    // Only the base name is kept, because the extension is handed to the dialog separately.
    if (MakeUniqueFileName(folder, CString(names.shortName) + extension, longName + extension, proposed))
        proposed = CString(QFileInfo(proposed.qt()).completeBaseName());
    else
        proposed = longName;
    CString filter;
    filter.LoadString(IDS_FRAME_FILTER);
    // The filter entry whose pattern the extension first appears in.
    DWORD index = 1;
    // Labels and patterns alternate between the bars, so a match inside the second label has three
    // pieces before it and gives 3 / 2 + 1 = 2. Without a match the first entry stays selected.
    const int at = filter.qt().indexOf(extension.qt(), 0, Qt::CaseInsensitive);
    if (at > 0) {
        const QStringList parts = filter.qt().left(at).split(u'|');
        index = static_cast<DWORD>(parts.size() / 2) + 1;
    }
    for (;;) {
        CFileDialog dialog(FALSE, extension.qt().mid(1).toStdU16String().c_str(), proposed,
                           OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter, GetWidget());
        dialog.m_ofn.lpstrInitialDir = folder.GetString();
        dialog.m_ofn.nFilterIndex = index;
        if (dialog.DoModal() != IDOK)
            return false;
        CString path = dialog.GetPathName();
        const QFileInfo chosen(path.qt());
        QString suffix = QLatin1Char('.') + chosen.suffix();
        if (suffix.compare(QLatin1String(".bmp"), Qt::CaseInsensitive) == 0) {
            m_frameImageType = u"image/bmp";
        } else if (suffix.compare(QLatin1String(".jpg"), Qt::CaseInsensitive) == 0) {
            m_frameImageType = u"image/jpeg";
        } else {
            // Another extension becomes ".bmp"; the dialog asked about the name
            // the user typed, so a ".bmp" file already there is asked about here.
            const QString base =
                chosen.suffix().isEmpty() ? chosen.filePath() : chosen.filePath().chopped(chosen.suffix().size() + 1);
            // For example, "shot.png" and "shot.jpeg" both end up as "shot.bmp"; ".jpg" is the one
            // suffix that selects JPEG.
            path = CString(base + QStringLiteral(".bmp"));
            suffix = QStringLiteral(".bmp");
            m_frameImageType = u"image/bmp";
            if (QFileInfo::exists(path.qt())) {
                CString question;
                question.Format(u"%s already exists.\nDo you want to replace it?",
                                CString(QFileInfo(path.qt()).fileName()).GetString());
                if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
                    // After a No the dialog opens again with the same name minus its extension,
                    // and nothing has been stored yet.
                    proposed = CString(QFileInfo(base).fileName());
                    continue;
                }
            }
        }
        m_frameFile = path;
        WriteProfile(u"DefaultExt", CString(suffix));
        CString chosenFolder(QFileInfo(path.qt()).absolutePath());
        AddTrailingBackslash(chosenFolder);
        // The comparison ignores case, so choosing the same folder in other letter case does not
        // rewrite the entry.
        if (chosenFolder.CompareNoCase(folder) != 0)
            WriteProfile(u"DefaultDir", chosenFolder);
        return true;
    }
}

LRESULT CPlayerViewBase::OnFrameGrabbed(QImage* image)
{
    // The handler owns the image from here on, and it is freed on every path, including a failed
    // save.
    std::unique_ptr<QImage> frame(image);
    CLSID encoder{};
    QVXCtrl::QVXGDIPlus::GetEncoderClsid(m_frameImageType, &encoder);
    const bool saved = frame && !frame->isNull() && SaveImageWithEncoder(*frame, m_frameFile.qt(), encoder);
    if (!saved) {
        CString text;
        text.Format(IDS_FRAME_SAVE_FAILED, m_frameFile.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        if (m_lastFrameWasScreen)
            SaveScreenFrame();
        else
            SaveCameraFrame();
    }
    return 0;
}
