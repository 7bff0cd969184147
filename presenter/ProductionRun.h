// The production run: the clips measured, the production wizard, each chosen
// storyboard's timeline rendered by the production writer under its progress
// dialog and named in the destination, and the results shown; Produce
// Clip(s) through temporary storyboards of one clip each. The Present
// player's storyboard timeline stands behind a small interface, with a maker
// of our own on a camera engine. Tests: tests/production/test_production_run.cpp.
#pragma once

#include <presenter/ProductionResultsDlg.h>

#include <platform/win/CString.h>

#include <functional>
#include <memory>
#include <vector>

class CClipBase;
class CDShowControl;
class CPresenterPlayerView;
class CWnd;
class CFileWritingProgressDlg;
class CManagerProject;
class CManagerSettings;
class IProjectClip;
class QVXDSTimeline;
class QWidget;

// The largest source picture of the video clips (800, 600, 5.0 and 16 where
// none is known). S_OK.
HRESULT GetClipsSourceVideoMaxima(const std::vector<std::shared_ptr<CClipBase>>& clips, int* width, int* height,
                                  double* frameRate, int* bitDepth);

// What a production asks of the Present player.
class IStoryboardTimelineSource
{
public:
    virtual ~IStoryboardTimelineSource() = default;
    // The storyboard's timeline (owned by the source); null when it cannot
    // be built.
    virtual QVXDSTimeline* GetStoryboardTimeline(int storyboard) = 0;
};

// A storyboard's timeline as the Present player previews it (its fades and
// transitions blended, transitions left out when the production setting
// says so): the given player's, or a hidden one of the maker's own.
class CStoryboardTimelineMaker : public IStoryboardTimelineSource
{
public:
    CStoryboardTimelineMaker(CManagerProject& project, CManagerSettings& settings,
                             CPresenterPlayerView* player = nullptr);
    ~CStoryboardTimelineMaker() override;
    // The storyboard must be the project's current one (the run makes it so).
    QVXDSTimeline* GetStoryboardTimeline(int storyboard) override;

private:
    CPresenterPlayerView& Player();
    CManagerProject& m_project;
    CManagerSettings& m_settings;
    CPresenterPlayerView* m_player;
    std::unique_ptr<QWidget> m_hiddenParent;
    std::unique_ptr<CWnd> m_hiddenParentWnd;
    std::unique_ptr<CPresenterPlayerView> m_ownPlayer;
};

// How the wizard ended: Finish, with the chosen storyboards when it chose them.
using ProductionWizardRunner = std::function<bool(CManagerSettings& settings, bool chooseStoryboards,
                                                  int sourceBitDepth, std::vector<int>& chosen)>;

class CProductionRun
{
public:
    CProductionRun(CManagerProject& project, CManagerSettings& settings, IStoryboardTimelineSource& source,
                   QWidget* parent = nullptr);

    // All storyboards' clips when clips is empty; storyboards from the
    // wizard when empty. TRUE unless a storyboard's timeline could not be
    // built or the clips could not be measured.
    BOOL ProduceStoryboards(std::vector<int> storyboards, std::vector<std::shared_ptr<CClipBase>> clips);
    // Each clip a file of its own through a storyboard of its own; the
    // project keeps its storyboards and its modified state.
    BOOL ProduceClips(const std::vector<std::shared_ptr<IProjectClip>>& selected);

    // Seams: the wizard, the results display, and each progress dialog
    // before it runs.
    ProductionWizardRunner m_runWizard;
    std::function<void(const CProductionResults&)> m_showResults;
    std::function<void(CFileWritingProgressDlg&)> m_prepareDialog;

private:
    CManagerProject& m_project;
    CManagerSettings& m_settings;
    IStoryboardTimelineSource& m_source;
    QWidget* m_parent;
};
