// Drag and drop between this program's own windows over QDrag and QMimeData.
// Payloads that name objects carry 32-bit handles into this process's
// payload table instead of addresses; a handle lives only while its scope
// (the drag) does, and data from another process is not offered at all.
// Tests: tests/test_drag_drop.cpp, tests/test_popup_menu.cpp (the drop target).
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QByteArray>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

class CWnd;
class QMimeData;
class QObject;
class QPixmap;
class QWidget;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;

// The table of objects that drags of this process name. Handles count up from
// 1 and are never reused, so a handle of an ended drag stays unknown.
class CDragPayloadTable
{
public:
    static CDragPayloadTable& Instance();

    template <class T> DWORD Add(T* object) { return AddEntry(object, typeid(T)); }
    // The object of that handle and type; null for 0, unknown, ended or
    // mistyped handles.
    template <class T> T* Find(DWORD handle) const { return static_cast<T*>(FindEntry(handle, typeid(T))); }
    void Remove(DWORD handle);
    size_t GetCount() const { return m_entries.size(); }

private:
    DWORD AddEntry(void* object, std::type_index type);
    void* FindEntry(DWORD handle, std::type_index type) const;

    struct Entry {
        void* object;
        std::type_index type;
    };
    std::map<DWORD, Entry> m_entries;
    DWORD m_next = 1;
};

// Handles of one drag: removed from the table when the scope ends.
class CDragPayloadScope
{
public:
    CDragPayloadScope() = default;
    ~CDragPayloadScope();
    CDragPayloadScope(const CDragPayloadScope&) = delete;
    CDragPayloadScope& operator=(const CDragPayloadScope&) = delete;

    template <class T> DWORD Add(T* object)
    {
        const DWORD handle = CDragPayloadTable::Instance().Add(object);
        m_handles.push_back(handle);
        return handle;
    }

private:
    std::vector<DWORD> m_handles;
};

// The block of a global memory allocation as the writers make it: the
// archive's bytes followed by four zero bytes.
QByteArray MakeDragBlock(const QByteArray& archiveBytes);

// What a reader is handed: the formats of one drag, offered only when the
// drag comes from this process.
class COleDataObject
{
public:
    explicit COleDataObject(const QMimeData* data) : m_data(data) {}
    BOOL IsDataAvailable(const CString& format) const;
    // The block under the format (empty when not offered).
    QByteArray GetGlobalData(const CString& format) const;
    const QMimeData* GetMimeData() const { return m_data; }

private:
    const QMimeData* m_data;
};

// The writer's side: blocks cached by format name, then one modal drag.
class COleDataSource
{
public:
    COleDataSource();
    ~COleDataSource();
    void CacheGlobalData(const CString& format, const QByteArray& block);
    // Runs the drag from source; answers the effect of the drop.
    DROPEFFECT DoDragDrop(DROPEFFECT allowed, QWidget* source, const QPixmap* image = nullptr, QPoint hotSpot = {});

private:
    std::unique_ptr<QMimeData> m_data;
};

// The mime type a format travels under.
QString DragFormatMimeType(const CString& format);
// Marks data as coming from this process (COleDataSource does it).
void MarkDragFromThisProcess(QMimeData& data);

// The reader's side: registered on a window, it hands the window's drag
// and drop events to its handlers with the data as a COleDataObject (which
// offers nothing from another process). Points are client coordinates;
// keyState holds MK_LBUTTON, MK_RBUTTON, MK_SHIFT and MK_CONTROL bits.
class COleDropTarget
{
public:
    COleDropTarget();
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Accepts drops on the window until Revoke or the target's end.
    BOOL Register(CWnd* wnd);
    void Revoke();
    CWnd* GetWindow() const { return m_wnd; }

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, QPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, QPoint point);
    virtual void OnDragLeave(CWnd* wnd);
    // TRUE when the drop was taken.
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, QPoint point);

private:
    class Filter;
    friend class Filter;
    CWnd* m_wnd = nullptr;
    QPointer<QObject> m_filter;
};

// Tests: sends a drag's enter, move and drop events with the data to the
// widget at that point, as Qt would; answers the drop's effect (none when
// the enter or the move was refused).
DROPEFFECT SendDropEvents(QWidget* widget, const QMimeData& data, QPoint point, DROPEFFECT allowed = DROPEFFECT_COPY);

// Tests replace the modal drag loop: the handler is the drop the loop would
// end in, called with the data while the writer's handles are alive.
using DragDropHandler = std::function<DROPEFFECT(const QMimeData& data, DROPEFFECT allowed)>;
DragDropHandler SetDragDropHandler(DragDropHandler handler);
