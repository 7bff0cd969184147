// Storage, stream and enumerator objects over the element tree of
// Storage_p.h, and the two entry points that open and create compound files.
#include <platform/com/Storage.h>
#include <platform/com/Storage_p.h>

#include <QDebug>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace tavex::com::storage {

namespace {

// Serves compound files through COM interfaces by working on an in-memory tree of nodes rather
// than on the file itself. StgOpenStorage reads the tree from disk and StgCreateDocfile writes a
// new empty one; both hand back a root storage object, and further objects opened from it share
// its Document and nodes. Changes act on the shared nodes at once and set the Document's dirty
// flag. The file is written by Document::Save, reached from a storage's Commit or, in direct mode,
// from the Document's destructor. A node taken out of the tree is marked gone, and calls that need
// it then answer STG_E_REVERTED.
constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;
constexpr DWORD kKnownModes = kAccessMask | kShareMask | STGM_CREATE | STGM_CONVERT | STGM_TRANSACTED | STGM_PRIORITY |
                              STGM_NOSCRATCH | STGM_NOSNAPSHOT | STGM_SIMPLE | STGM_DIRECT_SWMR | STGM_DELETEONRELEASE;

// STGM_READ is 0, so it cannot be tested as a bit. The access field is compared as a number
// instead: 0 reads only, 1 writes only, and 2 (STGM_READWRITE) passes both CanRead and CanWrite.
bool CanRead(DWORD mode)
{
    return (mode & kAccessMask) != STGM_WRITE;
}
bool CanWrite(DWORD mode)
{
    return (mode & kAccessMask) != STGM_READ;
}

// Modes we cannot honour are refused rather than silently ignored.
HRESULT CheckMode(DWORD mode)
{
    // Access value 3 names no mode, and sharing is a number in bits 4 to 6 rather than a set of
    // flags: STGM_SHARE_DENY_NONE, 0x40, is the highest one defined, so 0x50 to 0x70 are refused.
    if ((mode & ~kKnownModes) != 0 || (mode & kAccessMask) == kAccessMask || (mode & kShareMask) > STGM_SHARE_DENY_NONE)
        return STG_E_INVALIDFLAG;
    if (mode & (STGM_CONVERT | STGM_PRIORITY | STGM_DELETEONRELEASE))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

// The name must end in a null character, since fromUtf16 is given no length. The limit counts
// UTF-16 units, so a character stored as a surrogate pair uses up two. On failure *out is left as
// it was.
HRESULT CheckName(const OLECHAR* name, QString* out)
{
    if (!name)
        return STG_E_INVALIDPOINTER;
    const QString text = QString::fromUtf16(name);
    if (text.isEmpty() || text.size() > STG_MAX_NAME_LENGTH)
        return STG_E_INVALIDNAME;
    for (QChar c : text) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!')
            return STG_E_INVALIDNAME;
    }
    *out = text;
    return S_OK;
}

// The caller owns the copy and frees it with CoTaskMemFree; null means the allocation failed. For
// "abc", 8 bytes are allocated, 6 are copied and copy[3] becomes the terminator.
LPOLESTR CopyName(const QString& name)
{
    const auto bytes = static_cast<SIZE_T>(name.size() + 1) * sizeof(OLECHAR);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (copy) {
        std::memcpy(copy, name.utf16(), bytes - sizeof(OLECHAR));
        copy[name.size()] = 0;
    }
    return copy;
}

} // namespace

// One open compound file: its tree, shared by every object opened on it.
struct Document {
    QString path;
    DWORD mode = 0;
    std::shared_ptr<Node> root;
    // Set by each change to the tree and cleared only by a successful Save or by the root's
    // Revert. A failed Save leaves it set, so a later Commit tries again.
    bool dirty = false;
    std::recursive_mutex lock;

    bool Writable() const { return CanWrite(mode); }
    bool Transacted() const { return (mode & STGM_TRANSACTED) != 0; }

    // Callers that share the Document hold the lock here, so that the tree cannot change while it
    // is written. It does not look at the mode: StgCreateDocfile relies on that to write a
    // transacted file before any Commit.
    HRESULT Save()
    {
        if (!dirty)
            return S_OK;
        const HRESULT hr = WriteCompoundFile(path, *root);
        if (SUCCEEDED(hr))
            dirty = false;
        return hr;
    }

    // Direct mode: what was written reaches the file when the last object of
    // the file goes away.
    ~Document()
    {
        // Transacted changes that were never committed are dropped here. In direct mode a failure
        // can only be logged, as a destructor has no result to return; a caller who needs the
        // HRESULT must call Commit on a storage before the last Release.
        if (dirty && !Transacted()) {
            const HRESULT hr = Save();
            if (FAILED(hr))
                qWarning("compound file %s not written: 0x%08X", qPrintable(path), static_cast<unsigned>(hr));
        }
    }
};

namespace {

// Reference counting shared by the three object classes. The count starts at 1, and that reference
// belongs to whoever asked for the object, so the creating code stores the new pointer without
// calling AddRef.
template <class Interface> class CRefCounted : public Interface
{
public:
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is kept in a local because m_refs no longer exists once the object has deleted
        // itself.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~CRefCounted() = default;
    std::atomic<ULONG> m_refs{1};
};

std::shared_ptr<Node> FindChild(Node& storage, const QString& name)
{
    for (const auto& child : storage.children) {
        if (SameElementName(child->name, name))
            return child;
    }
    return nullptr;
}

// Marking the node gone is what tells objects still open on it; they keep the node itself alive
// through their own shared_ptr. Pass a separate shared_ptr as child, not a reference into
// storage.children, because std::remove shifts the elements while still comparing against it.
void RemoveChild(Node& storage, const std::shared_ptr<Node>& child)
{
    MarkGone(*child);
    storage.children.erase(std::remove(storage.children.begin(), storage.children.end(), child),
                           storage.children.end());
}

// Relies on the children already being sorted by ElementOrder and keeps them so; appending
// directly to the vector would break the binary search. It does not look for duplicates, so
// callers settle name clashes first.
void InsertChild(Node& storage, std::shared_ptr<Node> child)
{
    auto at = std::upper_bound(
        storage.children.begin(), storage.children.end(), child,
        [](const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) { return ElementOrder(a->name, b->name); });
    storage.children.insert(at, std::move(child));
}

// The name is passed apart from the node because the root reports its file path instead. With
// withName set, a null pwcsName afterwards means out of memory, which callers must check. Fields
// not filled here, such as the times, stay zero.
void FillStat(STATSTG* stat, const Node& node, const QString& name, DWORD mode, bool withName)
{
    std::memset(stat, 0, sizeof *stat);
    stat->pwcsName = withName ? CopyName(name) : nullptr;
    stat->type = node.isStorage ? STGTY_STORAGE : STGTY_STREAM;
    stat->cbSize.QuadPart = node.isStorage ? 0 : node.size;
    stat->grfMode = mode;
    stat->clsid = node.clsid;
}

// Walks a list of children copied when the enumerator was made, so creating or destroying elements
// meanwhile neither disturbs the position nor changes which nodes are listed. The nodes are
// shared, though, so a rename shows up in later results. A live enumerator also keeps the Document
// alive, which puts off the write in direct mode.
class CElementEnum final : public CRefCounted<IEnumSTATSTG>
{
public:
    CElementEnum(std::shared_ptr<Document> doc, std::vector<std::shared_ptr<Node>> elements)
        : m_doc(std::move(doc)), m_elements(std::move(elements))
    {
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_OF(IEnumSTATSTG)) {
            *ppv = static_cast<IEnumSTATSTG*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

    STDMETHODIMP Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override
    {
        // Without pceltFetched the caller could not tell how many entries are valid, so it may be
        // null only when at most one is asked for.
        if (!rgelt || (celt > 1 && !pceltFetched))
            return STG_E_INVALIDPOINTER;
        std::lock_guard guard(m_doc->lock);
        ULONG fetched = 0;
        while (fetched < celt && m_next < m_elements.size()) {
            const Node& node = *m_elements[m_next++];
            FillStat(&rgelt[fetched], node, node.name, 0, true);
            if (!rgelt[fetched].pwcsName) {
                // The caller gets a failure and will not look into rgelt, so the names already
                // allocated for earlier entries are freed here.
                for (ULONG i = 0; i < fetched; ++i)
                    CoTaskMemFree(rgelt[i].pwcsName);
                return STG_E_INSUFFICIENTMEMORY;
            }
            ++fetched;
        }
        if (pceltFetched)
            *pceltFetched = fetched;
        // With three elements, Next(2) fetches 2 and gives S_OK, a second Next(2) fetches 1 and
        // gives S_FALSE, and a third fetches 0 and gives S_FALSE.
        return fetched == celt ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG celt) override
    {
        const std::size_t left = m_elements.size() - m_next;
        // Clamped so that m_next never passes the end, which keeps the subtraction above from
        // wrapping. With 5 elements and m_next at 3, Skip(4) finds 2 left, moves to 5 and gives
        // S_FALSE.
        m_next += std::min<std::size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override
    {
        m_next = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumSTATSTG** ppenum) override
    {
        if (!ppenum)
            return STG_E_INVALIDPOINTER;
        auto* copy = new CElementEnum(m_doc, m_elements);
        copy->m_next = m_next;
        *ppenum = copy;
        return S_OK;
    }

private:
    std::shared_ptr<Document> m_doc;
    std::vector<std::shared_ptr<Node>> m_elements;
    std::size_t m_next = 0;
};

// A cursor over a stream node. The position and access mode belong to this object, while the bytes
// and size belong to the node, so two objects open on one stream see each other's writes but move
// separately.
class CStreamObject final : public CRefCounted<IStream>
{
public:
    CStreamObject(std::shared_ptr<Document> doc, std::shared_ptr<Node> node, DWORD mode)
        : m_doc(std::move(doc)), m_node(std::move(node)), m_mode(mode)
    {
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_OF(ISequentialStream) || riid == IID_OF(IStream)) {
            *ppv = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead)
            *pcbRead = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        if (!CanRead(m_mode))
            return STG_E_ACCESSDENIED;
        ULONG got = 0;
        const HRESULT hr = ReadStreamBytes(*m_node, m_position, pv, cb, &got);
        if (FAILED(hr))
            return hr;
        m_position += got;
        if (pcbRead)
            *pcbRead = got;
        // A short read is a success with S_FALSE, not an error. If 2 bytes remain and 4 are asked
        // for, got is 2, the position moves by 2 and the caller learns of the end from the result
        // or from pcbRead.
        return got == cb ? S_OK : S_FALSE;
    }

    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (pcbWritten)
            *pcbWritten = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        if (!CanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        // Leaves before anything is touched, so an empty write beyond the end neither grows the
        // stream nor marks the file dirty.
        if (cb == 0)
            return S_OK;
        // Written as a subtraction so that the test itself cannot overflow. It keeps position plus
        // cb within qint64, which the file calls below and the signed casts in Seek depend on.
        if (m_position > static_cast<ULONGLONG>(std::numeric_limits<qint64>::max()) - cb)
            return STG_E_MEDIUMFULL;
        // Must succeed before m_node->data is used, because the pointer is dereferenced right
        // after.
        HRESULT hr = MakeStreamWritable(*m_node);
        if (FAILED(hr))
            return hr;
        QTemporaryFile& data = *m_node->data;
        // A write past the end fills the gap with zeros.
        if (m_position > m_node->size && !data.resize(static_cast<qint64>(m_position)))
            return STG_E_MEDIUMFULL;
        if (!data.seek(static_cast<qint64>(m_position)))
            return STG_E_SEEKERROR;
        if (data.write(static_cast<const char*>(pv), cb) != static_cast<qint64>(cb))
            return STG_E_MEDIUMFULL;
        m_position += cb;
        // Overwriting inside the stream keeps its size: at position 10 of 100 bytes, writing 5
        // leaves 100. Past the end it grows: with size 10 and position 20, the data is first
        // extended to 20, and writing 5 makes the size 25.
        m_node->size = std::max(m_node->size, m_position);
        m_doc->dirty = true;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }

    STDMETHODIMP Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        LONGLONG base = 0;
        switch (dwOrigin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<LONGLONG>(m_position);
            break;
        case STREAM_SEEK_END:
            base = static_cast<LONGLONG>(m_node->size);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        const LONGLONG move = dlibMove.QuadPart;
        // The base is never negative, so adding a negative move cannot overflow and only the sign
        // of the sum needs testing; a positive move is checked by subtraction. From the end of a
        // 10-byte stream, -4 gives 6, while -11 gives -1 and is refused with the position
        // unchanged. Positions beyond the end are accepted, and only a later Write extends the
        // stream.
        if ((move < 0 && base + move < 0) || (move > 0 && base > std::numeric_limits<qint64>::max() - move))
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(base + move);
        if (plibNewPosition)
            plibNewPosition->QuadPart = m_position;
        return S_OK;
    }

    STDMETHODIMP SetSize(ULARGE_INTEGER libNewSize) override
    {
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        if (!CanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        // An unchanged size returns early, so the node is not made writable and the file is not
        // marked dirty for nothing.
        if (libNewSize.QuadPart == m_node->size)
            return S_OK;
        if (libNewSize.QuadPart > static_cast<ULONGLONG>(std::numeric_limits<qint64>::max()))
            return STG_E_MEDIUMFULL;
        HRESULT hr = MakeStreamWritable(*m_node);
        if (FAILED(hr))
            return hr;
        if (!m_node->data->resize(static_cast<qint64>(libNewSize.QuadPart)))
            return STG_E_MEDIUMFULL;
        // The position is left alone, even when it now lies past the end. After shrinking to 10
        // bytes with the position at 50, the next Write fills bytes 10 to 49 with zeros and
        // carries on at 50.
        m_node->size = libNewSize.QuadPart;
        m_doc->dirty = true;
        return S_OK;
    }

    // Copies from the current position by way of Read and Write, so this stream's position moves
    // along. The document lock is taken inside each Read and is not held while pstm is called, so
    // a destination in another file is never entered with this file locked.
    STDMETHODIMP CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override
    {
        if (!pstm)
            return STG_E_INVALIDPOINTER;
        ULONGLONG read = 0;
        ULONGLONG written = 0;
        HRESULT hr = S_OK;
        std::vector<char> buffer(64 * 1024);
        while (read < cb.QuadPart) {
            // Limits each round to the 64 KiB buffer: for cb of 100000 the rounds ask for 65536
            // and then 34464 bytes. A cb far larger than the stream is fine, since a short or
            // empty read ends the loop.
            const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(buffer.size(), cb.QuadPart - read));
            ULONG got = 0;
            hr = Read(buffer.data(), want, &got);
            if (FAILED(hr) || got == 0)
                break;
            read += got;
            ULONG put = 0;
            hr = pstm->Write(buffer.data(), got, &put);
            written += put;
            if (FAILED(hr))
                break;
            if (got < want)
                break;
        }
        // The counts are reported on failure too. They can differ, because bytes already read
        // count as read even when the destination did not take them.
        if (pcbRead)
            pcbRead->QuadPart = read;
        if (pcbWritten)
            pcbWritten->QuadPart = written;
        return FAILED(hr) ? hr : S_OK;
    }

    // Writes nothing to disk. The data is already in the shared node and reaches the file through
    // a storage's Commit or the Document's destructor.
    STDMETHODIMP Commit(DWORD) override
    {
        std::lock_guard guard(m_doc->lock);
        return m_node->gone ? STG_E_REVERTED : S_OK;
    }
    // Writes go straight into the shared node, so a stream holds no changes of its own to discard;
    // only Revert on the root of a transacted file undoes them.
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    STDMETHODIMP Stat(STATSTG* pstatstg, DWORD grfStatFlag) override
    {
        if (!pstatstg)
            return STG_E_INVALIDPOINTER;
        if (grfStatFlag > STATFLAG_NONAME)
            return STG_E_INVALIDFLAG;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        const bool withName = grfStatFlag == STATFLAG_DEFAULT;
        FillStat(pstatstg, *m_node, m_node->name, m_mode, withName);
        return withName && !pstatstg->pwcsName ? STG_E_INSUFFICIENTMEMORY : S_OK;
    }

    STDMETHODIMP Clone(IStream** ppstm) override
    {
        if (!ppstm)
            return STG_E_INVALIDPOINTER;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        // The copy shares the node and mode and starts at the same position, then moves on its
        // own.
        auto* copy = new CStreamObject(m_doc, m_node, m_mode);
        copy->m_position = m_position;
        *ppstm = copy;
        return S_OK;
    }

private:
    std::shared_ptr<Document> m_doc;
    std::shared_ptr<Node> m_node;
    DWORD m_mode;
    ULONGLONG m_position = 0;
};

// A view of one storage node with its own access mode. Several objects may be open on the same
// node and see the same children; the mode limits what this object may change and what access it
// can pass on to the objects it opens.
class CStorageObject final : public CRefCounted<IStorage>
{
public:
    CStorageObject(std::shared_ptr<Document> doc, std::shared_ptr<Node> node, DWORD mode)
        : m_doc(std::move(doc)), m_node(std::move(node)), m_mode(mode)
    {
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_OF(IStorage)) {
            *ppv = static_cast<IStorage*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

    STDMETHODIMP CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD, DWORD, IStream** ppstm) override
    {
        return CreateElement(pwcsName, grfMode, false, reinterpret_cast<void**>(ppstm));
    }

    STDMETHODIMP OpenStream(const OLECHAR* pwcsName, void*, DWORD grfMode, DWORD, IStream** ppstm) override
    {
        return OpenElement(pwcsName, grfMode, false, reinterpret_cast<void**>(ppstm));
    }

    STDMETHODIMP CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD, DWORD, IStorage** ppstg) override
    {
        return CreateElement(pwcsName, grfMode, true, reinterpret_cast<void**>(ppstg));
    }

    STDMETHODIMP OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD,
                             IStorage** ppstg) override
    {
        // Neither a priority storage nor an exclusion list is supported. The output is cleared
        // here because this path returns before OpenElement would do it.
        if (pstgPriority || snbExclude) {
            if (ppstg)
                *ppstg = nullptr;
            return STG_E_INVALIDFUNCTION;
        }
        return OpenElement(pwcsName, grfMode, true, reinterpret_cast<void**>(ppstg));
    }

    STDMETHODIMP CopyTo(DWORD, const IID*, SNB, IStorage*) override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    STDMETHODIMP MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override
    {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }

    STDMETHODIMP Commit(DWORD) override
    {
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        if (!CanWrite(m_mode))
            return S_OK;
        // A transacted file reaches the disk at the root's commit only.
        if (m_doc->Transacted() && m_node != m_doc->root)
            return S_OK;
        // In direct mode a Commit on any writable storage, not just the root, writes the whole
        // tree. Save returns at once when nothing has changed.
        return m_doc->Save();
    }

    STDMETHODIMP Revert() override
    {
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        // Only the root of a transacted file with unsaved changes has anything to undo; every
        // other case is a success without effect.
        if (!m_doc->Transacted() || m_node != m_doc->root || !m_doc->dirty)
            return S_OK;
        auto fresh = std::make_shared<Node>();
        fresh->name = m_node->name;
        // The saved tree is read into a separate node first, so a failed read leaves the current
        // tree and its open objects untouched. If the file no longer exists, the result is an
        // empty root.
        HRESULT hr = QFileInfo::exists(m_doc->path) ? ReadCompoundFile(m_doc->path, *fresh) : S_OK;
        if (FAILED(hr))
            return hr;
        fresh->isStorage = true;
        // Objects opened below the root refer to the discarded tree.
        for (const auto& child : m_node->children)
            MarkGone(*child);
        // Only the contents of the root node are replaced, not the node itself. Open root objects
        // therefore stay valid, and the comparisons with m_doc->root keep working.
        m_node->children = std::move(fresh->children);
        m_node->clsid = fresh->clsid;
        m_doc->dirty = false;
        return S_OK;
    }

    STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** ppenum) override
    {
        if (!ppenum)
            return STG_E_INVALIDPOINTER;
        *ppenum = nullptr;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        *ppenum = new CElementEnum(m_doc, m_node->children);
        return S_OK;
    }

    // Takes a stream or a storage alike. The name is checked before the lock is taken, as that
    // needs nothing from the tree.
    STDMETHODIMP DestroyElement(const OLECHAR* pwcsName) override
    {
        QString name;
        HRESULT hr = CheckName(pwcsName, &name);
        if (FAILED(hr))
            return hr;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        if (!CanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        auto child = FindChild(*m_node, name);
        if (!child)
            return STG_E_FILENOTFOUND;
        RemoveChild(*m_node, child);
        m_doc->dirty = true;
        return S_OK;
    }

    STDMETHODIMP RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) override
    {
        QString oldName;
        QString newName;
        HRESULT hr = CheckName(pwcsOldName, &oldName);
        if (SUCCEEDED(hr))
            hr = CheckName(pwcsNewName, &newName);
        if (FAILED(hr))
            return hr;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        if (!CanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        auto child = FindChild(*m_node, oldName);
        if (!child)
            return STG_E_FILENOTFOUND;
        auto existing = FindChild(*m_node, newName);
        // Finding the element itself under the new name is no clash, so a new spelling that
        // SameElementName treats as equal to the old one is allowed.
        if (existing && existing != child)
            return STG_E_FILEALREADYEXISTS;
        // The node is taken out and put back because the children are sorted by name, and changing
        // the name in place could break that order. RemoveChild would not do here: it marks the
        // node gone and would cut off objects open on it, which stay usable across a rename.
        m_node->children.erase(std::remove(m_node->children.begin(), m_node->children.end(), child),
                               m_node->children.end());
        child->name = newName;
        InsertChild(*m_node, child);
        m_doc->dirty = true;
        return S_OK;
    }

    STDMETHODIMP SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override
    {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }

    STDMETHODIMP SetClass(REFCLSID clsid) override
    {
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        if (!CanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        // Setting the same class again does not mark the file dirty, which avoids a needless
        // write.
        if (m_node->clsid != clsid) {
            m_node->clsid = clsid;
            m_doc->dirty = true;
        }
        return S_OK;
    }

    STDMETHODIMP SetStateBits(DWORD, DWORD) override { return STG_E_UNIMPLEMENTEDFUNCTION; }

    STDMETHODIMP Stat(STATSTG* pstatstg, DWORD grfStatFlag) override
    {
        if (!pstatstg)
            return STG_E_INVALIDPOINTER;
        if (grfStatFlag > STATFLAG_NONAME)
            return STG_E_INVALIDFLAG;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        const bool withName = grfStatFlag == STATFLAG_DEFAULT;
        // The root's name is the file's path, as on the original platform.
        const QString& name = m_node == m_doc->root ? m_doc->path : m_node->name;
        FillStat(pstatstg, *m_node, name, m_mode, withName);
        return withName && !pstatstg->pwcsName ? STG_E_INSUFFICIENTMEMORY : S_OK;
    }

private:
    // Children never get more access than their storage.
    HRESULT CheckChildMode(DWORD grfMode) const
    {
        HRESULT hr = CheckMode(grfMode);
        if (FAILED(hr))
            return hr;
        // Reading and writing are compared separately, so a write-only storage cannot open a child
        // for reading, and a read-only one cannot open a child with STGM_READWRITE.
        if (CanWrite(grfMode) && !CanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        if (CanRead(grfMode) && !CanRead(m_mode))
            return STG_E_ACCESSDENIED;
        return S_OK;
    }

    void* MakeObject(const std::shared_ptr<Node>& node, DWORD grfMode, bool storage)
    {
        // The cast to the exact interface has to come before the conversion to void*, because
        // callers receive the pointer through an IStorage** or IStream** that was reinterpreted as
        // void**. The returned object already carries the caller's reference.
        if (storage)
            return static_cast<IStorage*>(new CStorageObject(m_doc, node, grfMode));
        return static_cast<IStream*>(new CStreamObject(m_doc, node, grfMode));
    }

    HRESULT OpenElement(const OLECHAR* pwcsName, DWORD grfMode, bool storage, void** out)
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        QString name;
        HRESULT hr = CheckName(pwcsName, &name);
        if (FAILED(hr))
            return hr;
        if (grfMode & STGM_CREATE)
            return STG_E_INVALIDFLAG;
        hr = CheckChildMode(grfMode);
        if (FAILED(hr))
            return hr;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        auto child = FindChild(*m_node, name);
        // An element of the other kind counts as missing: opening a storage by a stream's name
        // gives STG_E_FILENOTFOUND.
        if (!child || child->isStorage != storage)
            return STG_E_FILENOTFOUND;
        *out = MakeObject(child, grfMode, storage);
        return S_OK;
    }

    HRESULT CreateElement(const OLECHAR* pwcsName, DWORD grfMode, bool storage, void** out)
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        QString name;
        HRESULT hr = CheckName(pwcsName, &name);
        if (FAILED(hr))
            return hr;
        hr = CheckChildMode(grfMode);
        if (FAILED(hr))
            return hr;
        // Creating needs write access in the requested mode itself. STGM_CREATE alone has access
        // value 0, which is read-only, and is denied.
        if (!CanWrite(grfMode) || !CanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        std::lock_guard guard(m_doc->lock);
        if (m_node->gone)
            return STG_E_REVERTED;
        if (auto existing = FindChild(*m_node, name)) {
            if (!(grfMode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            // With STGM_CREATE the old element is replaced whatever its kind, so a new stream can
            // take the place of a whole storage. Objects open on the old one are cut off rather
            // than moved to the new one.
            RemoveChild(*m_node, existing);
        }
        auto child = std::make_shared<Node>();
        child->name = name;
        child->isStorage = storage;
        if (!storage) {
            hr = MakeStreamWritable(*child);
            if (FAILED(hr))
                return hr;
        }
        InsertChild(*m_node, child);
        m_doc->dirty = true;
        *out = MakeObject(child, grfMode, storage);
        return S_OK;
    }

    std::shared_ptr<Document> m_doc;
    std::shared_ptr<Node> m_node;
    DWORD m_mode;
};

// Sorts out path problems before any tree is built. StgOpenStorage passes mustExist as true;
// StgCreateDocfile passes false, and then a missing file is fine as long as its folder exists.
HRESULT CheckFileAccess(const QString& path, DWORD mode, bool mustExist)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!QFileInfo(info.absolutePath()).isDir())
            return STG_E_PATHNOTFOUND;
        return mustExist ? STG_E_FILENOTFOUND : S_OK;
    }
    if (info.isDir())
        return STG_E_ACCESSDENIED;
    // Opening needs a readable file even in write-only mode, because the existing tree is read in
    // full first. Creating does not read the old content, so it skips this test.
    if (mustExist && !info.isReadable())
        return STG_E_ACCESSDENIED;
    if (CanWrite(mode) && !info.isWritable())
        return STG_E_ACCESSDENIED;
    return S_OK;
}

} // namespace

} // namespace tavex::com::storage

using namespace tavex::com::storage;

// Opens an existing file only, so STGM_CREATE is refused. The file is read here once, and later
// calls work on the tree in memory. If reading fails, the Document goes away with dirty still
// false and the file is not written.
STDAPI StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD,
                      IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!pwcsName)
        return STG_E_INVALIDNAME;
    if (pstgPriority || snbExclude)
        return STG_E_INVALIDFUNCTION;
    HRESULT hr = CheckMode(grfMode);
    if (FAILED(hr))
        return hr;
    if (grfMode & STGM_CREATE)
        return STG_E_INVALIDFLAG;
    const QString path = QString::fromUtf16(pwcsName);
    if (path.isEmpty())
        return STG_E_INVALIDNAME;
    hr = CheckFileAccess(path, grfMode, true);
    if (FAILED(hr))
        return hr;
    // Changes are written by replacing the file, which needs its folder.
    if (CanWrite(grfMode) && !QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        return STG_E_ACCESSDENIED;
    auto doc = std::make_shared<Document>();
    doc->path = path;
    doc->mode = grfMode;
    doc->root = std::make_shared<Node>();
    hr = ReadCompoundFile(path, *doc->root);
    if (FAILED(hr))
        return hr;
    // The root is copied out before doc is moved. Using doc->root inside the constructor call
    // could read from an emptied pointer, since the order in which arguments are evaluated is not
    // fixed.
    auto root = doc->root;
    *ppstgOpen = new CStorageObject(std::move(doc), std::move(root), grfMode);
    return S_OK;
}

STDAPI StgCreateDocfile(const WCHAR* pwcsName, DWORD grfMode, DWORD, IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!pwcsName)
        return STG_E_INVALIDNAME;
    HRESULT hr = CheckMode(grfMode);
    if (FAILED(hr))
        return hr;
    // A read-only mode makes no sense for a file about to be written, so STGM_CREATE without an
    // access flag is refused here.
    if (!CanWrite(grfMode))
        return STG_E_INVALIDFLAG;
    const QString path = QString::fromUtf16(pwcsName);
    if (path.isEmpty())
        return STG_E_INVALIDNAME;
    // An existing file is replaced only when STGM_CREATE is given; its old content is then lost at
    // the Save below, in transacted mode too.
    if (QFileInfo::exists(path) && !(grfMode & STGM_CREATE))
        return STG_E_FILEALREADYEXISTS;
    hr = CheckFileAccess(path, grfMode, false);
    if (FAILED(hr))
        return hr;
    auto doc = std::make_shared<Document>();
    doc->path = path;
    doc->mode = grfMode;
    doc->root = std::make_shared<Node>();
    doc->root->isStorage = true;
    // The new file exists from here on, empty, as the original platform does.
    doc->dirty = true;
    hr = doc->Save();
    if (FAILED(hr)) {
        // Clearing the flag keeps the Document's destructor from trying the same failed write
        // again in direct mode. The caller already gets the error from here.
        doc->dirty = false;
        return hr;
    }
    auto root = doc->root;
    *ppstgOpen = new CStorageObject(std::move(doc), std::move(root), grfMode);
    return S_OK;
}
