#include <presenter/PresenterPanes.h>

#include <presenter/clips/ClipBase.h>

#include <workspace/SuperTree.h>

#include <controls/AppNotices.h>

#include <resources/manager/production_ids.h>

namespace {

PresenterPlayerMaker& PlayerMaker()
{
    static PresenterPlayerMaker maker;
    return maker;
}

} // namespace

CPresenterDetailsPane::CPresenterDetailsPane(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("PresentDetails"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setMargin(6);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setTextFormat(Qt::PlainText);
}

void CPresenterDetailsPane::ShowClip(const std::shared_ptr<IProjectClip>& clip)
{
    if (!clip)
        return;
    QStringList lines;
    lines << clip->GetName().qt();
    if (auto* base = dynamic_cast<CClipBase*>(clip.get())) {
        if (!base->GetClipTypeText().IsEmpty())
            lines << base->GetClipTypeText().qt();
        CString length;
        FormatReferenceTime(base->GetDuration(), length);
        lines << length.qt();
        if (!base->GetTextNote().IsEmpty())
            lines << base->GetTextNote().qt();
    }
    setText(lines.join(QLatin1Char('\n')));
}

void CPresenterDetailsPane::ShowNode(CSuperTreeNode* node)
{
    if (!node) {
        ShowNothing();
        return;
    }
    setText(node->GetLabel().qt());
}

void CPresenterDetailsPane::ShowNothing()
{
    clear();
}

CPresenterPlayerStandIn::CPresenterPlayerStandIn(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("PresentPlayer"));
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::gray);
    setPalette(palette);
    setMinimumSize(160, 120);
}

void CPresenterPlayerStandIn::ShowClips(const std::vector<std::shared_ptr<IProjectClip>>& clips, bool)
{
    m_whole = false;
    m_clip = -1;
    if (clips.empty() || !clips.front()) {
        ClearPlayer();
        return;
    }
    const IProjectClip::Kind kind = clips.front()->GetClipKind();
    m_mode = kind == IProjectClip::VideoClip   ? VideoClipShown
             : kind == IProjectClip::GraphClip ? GraphShown
                                               : TitleClipShown;
    setText(clips.front()->GetName().qt());
}

void CPresenterPlayerStandIn::PreviewStoryboard(int clip, bool rangeOnly)
{
    m_mode = StoryboardShown;
    m_clip = clip;
    m_whole = !rangeOnly;
    clear();
}

void CPresenterPlayerStandIn::PlayStoryboard()
{
    PreviewStoryboard(0, false);
}

void CPresenterPlayerStandIn::ClearPlayer()
{
    m_mode = NothingShown;
    m_clip = -1;
    m_whole = false;
    clear();
}

PresenterPlayerMaker SetPresenterPlayerMaker(PresenterPlayerMaker maker)
{
    std::swap(PlayerMaker(), maker);
    return maker;
}

IPresenterPlayer* MakePresenterPlayer(QWidget* parent)
{
    if (PlayerMaker())
        if (IPresenterPlayer* player = PlayerMaker()(parent))
            return player;
    return new CPresenterPlayerStandIn(parent);
}
