#include <platform/win/ui/DragDrop.h>

#include <platform/win/ui/Wnd.h>

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QRandomGenerator>
#include <QWidget>

namespace {

const QString kProcessMime = QStringLiteral("application/x-tavex-drag-process");

// Differs between runs even when a process id comes back.
const QByteArray& ProcessToken()
{
    static const QByteArray token = QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                                    QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    return token;
}

DragDropHandler& Handler()
{
    static DragDropHandler handler;
    return handler;
}

Qt::DropActions ToActions(DROPEFFECT effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    return actions;
}

} // namespace

CDragPayloadTable& CDragPayloadTable::Instance()
{
    static CDragPayloadTable table;
    return table;
}

DWORD CDragPayloadTable::AddEntry(void* object, std::type_index type)
{
    if (!object)
        return 0;
    if (m_next == 0)
        m_next = 1;
    const DWORD handle = m_next++;
    m_entries.emplace(handle, Entry{object, type});
    return handle;
}

void* CDragPayloadTable::FindEntry(DWORD handle, std::type_index type) const
{
    const auto it = m_entries.find(handle);
    if (it == m_entries.end() || it->second.type != type)
        return nullptr;
    return it->second.object;
}

void CDragPayloadTable::Remove(DWORD handle)
{
    m_entries.erase(handle);
}

CDragPayloadScope::~CDragPayloadScope()
{
    for (DWORD handle : m_handles)
        CDragPayloadTable::Instance().Remove(handle);
}

QByteArray MakeDragBlock(const QByteArray& archiveBytes)
{
    QByteArray block = archiveBytes;
    block.append(4, '\0');
    return block;
}

QString DragFormatMimeType(const CString& format)
{
    return QStringLiteral("application/x-tavex-drag;value=\"%1\"").arg(format.qt());
}

void MarkDragFromThisProcess(QMimeData& data)
{
    data.setData(kProcessMime, ProcessToken());
}

BOOL COleDataObject::IsDataAvailable(const CString& format) const
{
    if (!m_data || m_data->data(kProcessMime) != ProcessToken())
        return FALSE;
    return m_data->hasFormat(DragFormatMimeType(format));
}

QByteArray COleDataObject::GetGlobalData(const CString& format) const
{
    if (!IsDataAvailable(format))
        return {};
    return m_data->data(DragFormatMimeType(format));
}

COleDataSource::COleDataSource() : m_data(std::make_unique<QMimeData>())
{
    MarkDragFromThisProcess(*m_data);
}

COleDataSource::~COleDataSource() = default;

void COleDataSource::CacheGlobalData(const CString& format, const QByteArray& block)
{
    m_data->setData(DragFormatMimeType(format), block);
}

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed, QWidget* source, const QPixmap* image, QPoint hotSpot)
{
    if (Handler())
        return Handler()(*m_data, allowed);
    if (!source)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(source);
    drag->setMimeData(m_data.release());
    m_data = std::make_unique<QMimeData>();
    if (image && !image->isNull()) {
        drag->setPixmap(*image);
        drag->setHotSpot(hotSpot);
    }
    const Qt::DropAction action = drag->exec(ToActions(allowed), Qt::CopyAction);
    if (action == Qt::CopyAction)
        return DROPEFFECT_COPY;
    if (action == Qt::MoveAction)
        return DROPEFFECT_MOVE;
    return DROPEFFECT_NONE;
}

DragDropHandler SetDragDropHandler(DragDropHandler handler)
{
    DragDropHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

// ---- the drop target ----

namespace {

constexpr DWORD kMkLButton = 0x0001, kMkRButton = 0x0002, kMkShift = 0x0004, kMkControl = 0x0008;

DWORD KeyStateOf(const QDropEvent* event)
{
    DWORD state = 0;
    if (event->buttons() & Qt::LeftButton)
        state |= kMkLButton;
    if (event->buttons() & Qt::RightButton)
        state |= kMkRButton;
    if (event->modifiers() & Qt::ShiftModifier)
        state |= kMkShift;
    if (event->modifiers() & Qt::ControlModifier)
        state |= kMkControl;
    return state;
}

Qt::DropAction ToAction(DROPEFFECT effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

DROPEFFECT ToEffect(Qt::DropAction action)
{
    if (action == Qt::CopyAction)
        return DROPEFFECT_COPY;
    if (action == Qt::MoveAction)
        return DROPEFFECT_MOVE;
    return DROPEFFECT_NONE;
}

} // namespace

class COleDropTarget::Filter : public QObject
{
public:
    Filter(COleDropTarget* target, QObject* parent) : QObject(parent), m_target(target) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        (void)watched;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            COleDataObject data(drag->mimeData());
            const QPoint point = drag->position().toPoint();
            const DROPEFFECT effect = event->type() == QEvent::DragEnter
                                          ? m_target->OnDragEnter(m_target->m_wnd, &data, KeyStateOf(drag), point)
                                          : m_target->OnDragOver(m_target->m_wnd, &data, KeyStateOf(drag), point);
            m_lastEffect = effect;
            if (effect != DROPEFFECT_NONE) {
                drag->setDropAction(ToAction(effect));
                drag->accept();
            } else if (event->type() == QEvent::DragEnter) {
                // The class library asks again on every move: keep the drag.
                drag->setDropAction(Qt::IgnoreAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::DragLeave:
            m_target->OnDragLeave(m_target->m_wnd);
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            COleDataObject data(drop->mimeData());
            const DROPEFFECT effect = m_lastEffect;
            if (effect != DROPEFFECT_NONE &&
                m_target->OnDrop(m_target->m_wnd, &data, effect, drop->position().toPoint())) {
                drop->setDropAction(ToAction(effect));
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    COleDropTarget* m_target;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* wnd)
{
    Revoke();
    QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
    if (!widget)
        return FALSE;
    m_wnd = wnd;
    widget->setAcceptDrops(true);
    m_filter = new Filter(this, widget);
    widget->installEventFilter(m_filter);
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_filter) {
        if (QWidget* widget = m_wnd ? m_wnd->GetWidget() : nullptr) {
            widget->removeEventFilter(m_filter);
            widget->setAcceptDrops(false);
        }
        delete m_filter;
    }
    m_filter = nullptr;
    m_wnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, QPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, QPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, QPoint)
{
    return FALSE;
}

DROPEFFECT SendDropEvents(QWidget* widget, const QMimeData& data, QPoint point, DROPEFFECT allowed)
{
    if (!widget)
        return DROPEFFECT_NONE;
    const Qt::DropActions actions = ToActions(allowed);
    const QPointF at(point);
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return DROPEFFECT_NONE;
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    if (!move.isAccepted() || move.dropAction() == Qt::IgnoreAction)
        return DROPEFFECT_NONE;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(move.dropAction());
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted() ? ToEffect(drop.dropAction()) : DROPEFFECT_NONE;
}
