#include <platform/win/ui/DragDrop.h>

#include <QCoreApplication>
#include <QDrag>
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
