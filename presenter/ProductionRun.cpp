/*
 * Produces a list of storyboards one after the other and gathers the files for the results dialog.
 * ProduceStoryboards runs the wizard first and reads the folder and names afterwards, so that the
 * user's choices count. For each storyboard it makes that one current, asks the timeline source
 * for its timeline and gives it to a new writer. ProduceClips turns selected clips into temporary
 * storyboards and sends them down the same path. CStoryboardTimelineMaker serves the current
 * storyboard only, so the order of those steps matters.
 */
#include <presenter/ProductionRun.h>

#include <player/PresenterPlayerView.h>

#include <presenter/FileWriter.h>
#include <presenter/FileWritingProgressDlg.h>
#include <presenter/ProduceStoryboard.h>
#include <presenter/ProductionWizard.h>

#include <presenter/ClipDragFormats.h>
#include <presenter/clips/ClipBase.h>
#include <presenter/clips/ClipTimeline.h>
#include <presenter/clips/MovieClip.h>

#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <media/CDShowControl.h>

#include <timeline/QVXDSTimeline.h>

#include <resources/manager/production_ids.h>

#include <platform/win/Sync.h>

#include <QGuiApplication>

#include <algorithm>

namespace {

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Items that are not CClipBase are left out, so positions in the result need not match positions
// in the storyboard.
std::vector<std::shared_ptr<CClipBase>> ClipsOf(CManagerProject& project, int storyboard)
{
    std::vector<std::shared_ptr<IProjectClip>> items;
    project.GetStoryboardClips(items, storyboard);
    std::vector<std::shared_ptr<CClipBase>> clips;
    for (const auto& item : items)
        if (auto clip = std::dynamic_pointer_cast<CClipBase>(item))
            clips.push_back(clip);
    return clips;
}

// A clip name as a storyboard name: line breaks as blanks, trimmed.
CString StoryboardNameOf(const CString& clipName)
{
    QString name = clipName.qt();
    // Each character is replaced on its own, so a carriage return with a line feed becomes two
    // blanks.
    name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return CString(name.trimmed());
}

} // namespace

// Takes each maximum separately, so clips of 1024x300 and 640x768 give 1024x768, a size no clip
// has. Clips that are not movies, have no screen file or cannot be read are skipped. A value
// nobody supplied falls back to 800x600, 5 frames per second or 16 bits. Outputs passed as null
// are not written.
HRESULT GetClipsSourceVideoMaxima(const std::vector<std::shared_ptr<CClipBase>>& clips, int* width, int* height,
                                  double* frameRate, int* bitDepth)
{
    int w = 0, h = 0, bits = 0;
    double fps = 0;
    for (const auto& clip : clips) {
        const auto movie = std::dynamic_pointer_cast<CMovieClip>(clip);
        CString path;
        if (!movie || !movie->GetScreenFilePath(0, path))
            continue;
        int cw = 0, ch = 0, cbits = 0;
        double cfps = 0;
        if (FAILED(QVXDShow::GetVideoDimensions(path, &cw, &ch, &cfps, &cbits)))
            continue;
        w = std::max(w, cw);
        h = std::max(h, ch);
        fps = std::max(fps, cfps);
        bits = std::max(bits, cbits);
    }
    if (width)
        *width = w ? w : 800;
    if (height)
        *height = h ? h : 600;
    if (frameRate)
        *frameRate = fps > 0 ? fps : 5.0;
    if (bitDepth)
        *bitDepth = bits ? bits : 16;
    return S_OK;
}

// ---- the storyboard's timeline ----

CStoryboardTimelineMaker::CStoryboardTimelineMaker(CManagerProject& project, CManagerSettings& settings,
                                                   CPresenterPlayerView* player)
    : m_project(project), m_settings(settings), m_player(player)
{
}

// Only a player made here is torn down; one passed in is left alone. The player goes before its
// parent, and Detach then separates the CWnd from the widget, which m_hiddenParent owns.
CStoryboardTimelineMaker::~CStoryboardTimelineMaker()
{
    if (m_ownPlayer) {
        m_ownPlayer->DestroyWindow();
        m_ownPlayer.reset();
        m_hiddenParentWnd->Detach();
    }
}

// Prefers the player passed in. Otherwise it builds one on first use, inside a parent widget that
// is not shown, and keeps it for later calls.
CPresenterPlayerView& CStoryboardTimelineMaker::Player()
{
    if (m_player)
        return *m_player;
    if (!m_ownPlayer) {
        m_hiddenParent = std::make_unique<QWidget>();
        m_hiddenParent->resize(640, 480);
        m_hiddenParentWnd = std::make_unique<CWnd>();
        m_hiddenParentWnd->Attach(m_hiddenParent.get());
        m_ownPlayer = std::make_unique<CPresenterPlayerView>();
        m_ownPlayer->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), m_hiddenParentWnd.get(),
                            AFX_IDW_PANE_FIRST);
        // Called by hand, as no frame window is set up here to do it.
        m_ownPlayer->OnInitialUpdate();
    }
    return *m_ownPlayer;
}

// The player is asked for its timeline without an index, so a storyboard that is not current is
// refused with null. So are an index out of range and a storyboard without usable clips.
QVXDSTimeline* CStoryboardTimelineMaker::GetStoryboardTimeline(int storyboard)
{
    if (storyboard < 0 || storyboard >= m_project.GetStoryboardCount() ||
        storyboard != m_project.GetCurrentStoryboardIndex() || ClipsOf(m_project, storyboard).empty())
        return nullptr;
    CPresenterPlayerView& player = Player();
    CManagerSettings* settings = &m_settings;
    // The flag is read each time the player asks, so a change in the settings takes effect later
    // too. The callback holds a pointer to the settings, which therefore have to live as long as
    // the player may call it.
    player.SetTransitionsDisabled([settings] { return settings->m_MovieConfig.m_bDisableTransitions != 0; });
    if (!player.GetEngine())
        player.InitPlayer();
    CDShowControl* engine = player.GetStoryboardTimeline();
    return engine ? engine->GetTimeline() : nullptr;
}

// ---- the run ----

CProductionRun::CProductionRun(CManagerProject& project, CManagerSettings& settings, IStoryboardTimelineSource& source,
                               QWidget* parent)
    : m_project(project), m_settings(settings), m_source(source), m_parent(parent)
{
    // The wizard and the results dialog are reached through callables that capture the parent
    // rather than this object.
    m_runWizard = [parent](CManagerSettings& s, bool choose, int bits, std::vector<int>& chosen) {
        return RunProductionWizard(parent, s, choose, bits, chosen);
    };
    m_showResults = [parent](const CProductionResults& results) {
        CProductionResultsDlg dialog(&results);
        if (parent)
            dialog.SetParentWindow(reinterpret_cast<HWND>(parent));
        dialog.DoModal();
    };
}

// An empty storyboard list lets the user choose in the wizard, and an empty clip list means the
// project's clips are measured instead. TRUE does not mean that files were made: it is also
// returned when the wizard is declined or a production is cancelled.
BOOL CProductionRun::ProduceStoryboards(std::vector<int> storyboards, std::vector<std::shared_ptr<CClipBase>> clips)
{
    if (clips.empty())
        for (int i = 0; i < m_project.GetStoryboardCount(); ++i)
            for (const auto& clip : ClipsOf(m_project, i))
                clips.push_back(clip);
    int sourceBits = 16;
    if (FAILED(GetClipsSourceVideoMaxima(clips, nullptr, nullptr, nullptr, &sourceBits)))
        return FALSE;
    const bool choose = storyboards.empty();
    std::vector<int> chosen;
    if (!m_runWizard || !m_runWizard(m_settings, choose, sourceBits, chosen))
        return TRUE;
    if (choose)
        storyboards = chosen;

    // An automatic colour depth is the sources' for the run only.
    CMovieConfig& movie = m_settings.m_MovieConfig;
    const DWORD bitsBefore = movie.m_nBitsPixel;
    if (bitsBefore == 0)
        movie.m_nBitsPixel = static_cast<DWORD>(sourceBits);
    // The destructor puts the depth back on every way out from here, including the early return
    // without a timeline. With a setting of 0 and 24-bit sources, the run sees 24 and the setting
    // is 0 again afterwards.
    struct RestoreBits {
        CMovieConfig& movie;
        DWORD bits;
        ~RestoreBits() { movie.m_nBitsPixel = bits; }
    } restoreBits{movie, bitsBefore};

    CString folder;
    m_settings.m_GlobalConfig.m_ProductionFolderMru.GetFirst(folder);
    const DWORD start = GetTickCount();
    const int current = m_project.GetCurrentStoryboardIndex();
    CProductionResults results;
    const int count = static_cast<int>(storyboards.size());
    for (int k = 0; k < count; ++k) {
        const int storyboard = storyboards[size_t(k)];
        // Has to come before the timeline is requested, since CStoryboardTimelineMaker returns
        // null for a storyboard that is not current.
        m_project.SetCurrentStoryboard(storyboard);
        // Each storyboard gets its own writer and progress dialog. The dialog is declared second,
        // so it is destroyed before the writer it points to.
        CFileWriter writer;
        writer.SetTempFolder(m_project.GetProjectFolder());
        CFileWritingProgressDlg dialog(&writer);
        if (m_parent)
            dialog.SetParentWindow(reinterpret_cast<HWND>(m_parent));
        writer.AttachProgressDialog(&dialog);
        dialog.SetVideoNumber(k + 1, count);
        QVXDSTimeline* timeline = m_source.GetStoryboardTimeline(storyboard);
        // The storyboard being produced stays current.
        if (!timeline)
            return FALSE;
        writer.SetSource(timeline);
        if (IRenderEngine* engine = timeline->GetRenderEngine())
            engine->ScrapIt();
        if (m_prepareDialog)
            m_prepareDialog(dialog);
        // Goes in as a base name and comes back as the full path, which is what the results list
        // stores.
        CString name = m_settings.m_GlobalConfig.m_UseClipTitlesOrStoryboardNames
                           ? m_project.GetStoryboardName(storyboard)
                           : m_settings.m_GlobalConfig.m_ProductionName;
        CString report;
        if (ProduceStoryboardFile(name, &m_settings, folder, &writer, report))
            results.files.emplace_back(name, report);
        // Tested after the result is recorded, so a file produced despite the cancel is still
        // listed. The break ends the whole batch, but files made so far still reach the results
        // dialog.
        if (writer.IsCancelled())
            break;
    }
    if (m_settings.m_GlobalConfig.m_ShowProductionResults && !results.files.empty() && m_showResults) {
        // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to
        // 0x10 is 32 ms. The clock started after the wizard closed, so time spent there is not
        // counted.
        results.message.Format(Text(IDS_RESULTS_SUMMARY), static_cast<int>(results.files.size()),
                               FormatTimeInterval(GetTickCount() - start, 6).Left(260).GetString());
        results.outputFolder = folder;
        results.ownPlayer = movie.m_nMovieConfigType == 1;
        m_showResults(results);
    }
    m_project.SetCurrentStoryboard(current);
    return TRUE;
}

// Puts a copy of each selected clip into a storyboard of its own at the end of the project,
// produces those and removes them again. A clip that cannot be copied is skipped.
BOOL CProductionRun::ProduceClips(const std::vector<std::shared_ptr<IProjectClip>>& selected)
{
    m_project.BeginUpdate();
    const bool wasModified = m_project.IsModified();
    const int before = m_project.GetStoryboardCount();
    std::vector<int> storyboards;
    std::vector<std::shared_ptr<CClipBase>> clips;
    for (const auto& clip : selected) {
        std::shared_ptr<IProjectClip> copy = CopyClip(clip);
        if (!copy)
            continue;
        // The count before the addition is the new storyboard's index, which relies on
        // AddStoryboard appending at the end.
        const int index = m_project.GetStoryboardCount();
        m_project.AddStoryboard(FALSE);
        m_project.InsertStoryboardClip(copy, 0, index);
        m_project.SetStoryboardName(StoryboardNameOf(clip->GetName()), index);
        storyboards.push_back(index);
        // The original clips, not the copies, are passed on for measuring the source colour depth.
        if (auto base = std::dynamic_pointer_cast<CClipBase>(clip))
            clips.push_back(base);
    }
    BOOL result = TRUE;
    // An empty list must not be passed on, because ProduceStoryboards would take it as a request
    // to let the user choose.
    if (!storyboards.empty())
        result = ProduceStoryboards(storyboards, clips);
    // Deleting at the same index works because the next storyboard moves into the gap: with 3
    // before and 2 added, index 3 is deleted twice. A refused deletion ends the loop instead of
    // repeating it forever.
    while (m_project.GetStoryboardCount() > before && m_project.DeleteStoryboard(before)) {
    }
    // Comes after the deletions, which change the project too. A project that already had unsaved
    // changes keeps its mark.
    if (!wasModified)
        m_project.SetModified(false);
    m_project.EndUpdate();
    return result;
}
