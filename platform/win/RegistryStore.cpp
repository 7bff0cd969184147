/*
 * Keeps a tree of named keys in step with one file on disk. load() compares the file's stat
 * signature with the one last seen and parses it only when they differ; adopt() then merges the
 * result into the live nodes, so handles already given out stay usable. write() takes the lock,
 * loads, runs the change and saves, while inside a batch the save waits for the outermost
 * endBatch(). m_roots, m_signature and m_fd describe the same file and are updated together. A
 * file that can be neither read nor set aside sets m_blocked, which refuses writes until a later
 * load clears it.
 */
#include <platform/win/RegistryStore.h>

#include <platform/win/Registry.h>
#include <platform/win/RegistryFormat.h>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRegistry, "tavex.platform.registry")

namespace tavex::registry {
namespace {

std::function<bool()>& SaveFault()
{
    static std::function<bool()> hook;
    return hook;
}

// The seconds are widened to 64 bits before the multiplication: 5 s and 7 ns give 5000000007.
FileSignature FromStat(const struct stat& st)
{
    FileSignature s;
    s.exists = true;
    s.device = static_cast<qint64>(st.st_dev);
    s.inode = static_cast<qint64>(st.st_ino);
    s.size = static_cast<qint64>(st.st_size);
    s.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// A path that stat() cannot reach gives the default signature. Two of these compare equal, so
// load() has nothing to do while the file stays absent.
FileSignature StatPath(const QString& path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return FromStat(st);
}

// Handles may keep these nodes alive after their parent is gone. The raw parent pointer is
// therefore cleared, and the subtree is walked before the child list is dropped.
void MarkDeleted(Node& node)
{
    node.deleted = true;
    node.parent = nullptr;
    for (auto& c : node.children)
        MarkDeleted(*c);
    node.children.clear();
    node.values.clear();
}

// Gives the first child whose name is not less than the one asked for: the match if there is one,
// else the place to insert. It relies on the list being sorted by the same CompareNames.
auto ChildPosition(const std::vector<std::shared_ptr<Node>>& children, QStringView name)
{
    return std::lower_bound(children.begin(), children.end(), name,
                            [](const std::shared_ptr<Node>& c, QStringView n) { return CompareNames(c->name, n) < 0; });
}

// Takes the fresh tree's content into the live node, keeping the identity of
// every live key that still exists so open handles go on working.
void Sync(Node& live, Node& fresh)
{
    // Names match regardless of case, so the file's spelling may differ from the live one and
    // replaces it. With live children A and B and fresh children B and C, B keeps its node, C is
    // taken over and A is marked deleted.
    live.name = fresh.name;
    live.values = std::move(fresh.values);
    std::vector<std::shared_ptr<Node>> merged;
    merged.reserve(fresh.children.size());
    std::unordered_set<const Node*> kept;
    for (auto& fc : fresh.children) {
        if (auto lc = live.child(fc->name)) {
            Sync(*lc, *fc);
            // Must come before the move on the next line, which leaves lc null.
            kept.insert(lc.get());
            merged.push_back(std::move(lc));
        } else {
            // Only the top of a taken-over subtree needs a new parent; the nodes below it still
            // point at nodes that came along.
            fc->parent = &live;
            merged.push_back(fc);
        }
    }
    // Runs while live.children is still the old list, since the assignment below drops the last
    // link to the keys that vanished.
    for (auto& lc : live.children)
        if (!kept.count(lc.get()))
            MarkDeleted(*lc);
    live.children = std::move(merged);
}

// Climbs to the nearest folder that exists, because write() creates the missing ones. For
// /a/b/store with only /a present, /a is tested. The climb ends at the root, whose parent is
// itself.
bool CanWriteFolderOf(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            return false;
        folder = up;
    }
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

} // namespace

// Holds the store's lock file for one change, unless this process holds it
// already. flock() rather than a lock file with a process id in it: the
// kernel lets go of a killed process's lock, so none is ever left stale.
class LockScope
{
public:
    // The flag is shared by all scopes of one store. A nested scope finds it set and succeeds
    // without opening anything, and its destructor leaves the lock alone. Opening the file a
    // second time would not do: flock() belongs to the open file description, so the process would
    // wait for itself.
    LockScope(const QString& path, bool& locked) : m_locked(locked)
    {
        if (m_locked) {
            m_ok = true;
            return;
        }
        const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
        // O_CLOEXEC keeps programs started from here from inheriting the descriptor, which would
        // hold the lock after this scope has closed its own copy.
        m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            m_error = errno == EACCES || errno == EROFS || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
            return;
        }
        QElapsedTimer waited;
        waited.start();
        // Tries about every millisecond for some ten seconds, then reports a sharing violation. An
        // error other than a busy lock or an interrupted call ends the wait at once.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() > 10000) {
                m_error = ERROR_SHARING_VIOLATION;
                return;
            }
            ::usleep(1000);
        }
        m_ok = m_locked = m_owner = true;
    }
    ~LockScope()
    {
        if (m_owner)
            m_locked = false;
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
    bool ok() const { return m_ok; }
    LONG error() const { return m_error; }

private:
    bool& m_locked;
    int m_fd = -1;
    bool m_ok = false;
    bool m_owner = false;
    LONG m_error = ERROR_SUCCESS;
};

// A name that is the beginning of another sorts first: "run" against "RunOnce" gives -1, and "abc"
// against "ABC" gives 0. The child lists are sorted and searched by this order, so changing it
// affects both.
int CompareNames(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t x = QChar::toUpper(static_cast<char32_t>(a[i].unicode()));
        const char32_t y = QChar::toUpper(static_cast<char32_t>(b[i].unicode()));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::shared_ptr<Node> Node::child(QStringView name) const
{
    auto it = ChildPosition(children, name);
    // The position may be that of the next larger name, so equality is tested separately.
    return it != children.end() && SameName((*it)->name, name) ? *it : nullptr;
}

std::shared_ptr<Node> Node::addChild(const QString& name)
{
    auto node = std::make_shared<Node>();
    node->name = name;
    node->parent = this;
    children.insert(ChildPosition(children, name), node);
    return node;
}

void Node::removeChild(QStringView name)
{
    auto it = ChildPosition(children, name);
    if (it == children.end() || !SameName((*it)->name, name))
        return;
    // This copy keeps the node alive after erase(), so that it can still be marked.
    auto node = *it;
    children.erase(it);
    MarkDeleted(*node);
}

void Node::clear()
{
    for (auto& c : children)
        MarkDeleted(*c);
    children.clear();
    values.clear();
}

// Values are not sorted, hence the linear search. The pointer leads into the vector and is valid
// only until values are added or removed.
Value* Node::value(QStringView name)
{
    auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return SameName(v.name, name); });
    return it == values.end() ? nullptr : &*it;
}

const Value* Node::value(QStringView name) const
{
    return const_cast<Node*>(this)->value(name);
}

Store::Store(QString path) : m_path(std::move(path)) {}

// Changes of a batch that has not ended are not saved here.
Store::~Store()
{
    m_batchLock.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

// The upper-cased key makes spellings that differ in case share one node. After retire() a new
// root starts out deleted, like the ones that were there before.
std::shared_ptr<Node> Store::root(const QString& name)
{
    auto& slot = m_roots[name.toUpper()];
    if (!slot) {
        slot = std::make_shared<Node>();
        slot->name = name;
        slot->deleted = m_retired;
    }
    return slot;
}

void Store::refresh()
{
    if (!m_retired)
        load(false);
}

// The roots stay in the map, flagged, so root() goes on returning the same nodes. Unsaved batch
// changes are dropped, as endBatch() does not save a retired store; a batch's lock is still held
// until then.
void Store::retire()
{
    m_retired = true;
    m_batchFresh = false;
    for (auto& [name, node] : m_roots)
        MarkDeleted(*node);
}

void Store::SetSaveFaultForTesting(std::function<bool()> hook)
{
    SaveFault() = std::move(hook);
}

// Takes ownership of fd; -1 only lets go of the previous file.
void Store::holdFile(int fd)
{
    // Keeping the file open pins its inode, so a later file can never reuse
    // it and pass for the one this tree came from.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

void Store::load(bool force)
{
    // Through a batch this process holds the lock and has read the file
    // since it took it: nobody else can have changed it.
    if (m_batchFresh && m_loaded && !force)
        return;
    // Cleared before anything is read; write() sets it again once the load has succeeded under the
    // batch's lock.
    m_batchFresh = false;
    const FileSignature onDisk = StatPath(m_path);
    if (m_loaded && !force && onDisk == m_signature)
        return;
    // Set before the outcome is known, so a file that fails to read is not tried again until its
    // signature changes or a load is forced.
    m_loaded = true;
    m_blocked = false;
    if (!onDisk.exists) {
        adopt({});
        holdFile(-1);
        m_signature = onDisk;
        return;
    }
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        qCWarning(lcRegistry) << "registry store" << m_path << "cannot be read; it is left untouched and not written";
        adopt({});
        holdFile(-1);
        m_signature = onDisk;
        m_blocked = true;
        return;
    }
    holdFile(fd);
    // Taken from the open descriptor rather than from the earlier stat, because the path may have
    // been given another file in between. The signature thus belongs to the bytes read below.
    m_signature = FromStat(st);
    QFile file;
    QByteArray bytes;
    // m_fd owns the descriptor, so QFile must not close it when it goes out of scope.
    bool readOk = file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
    if (readOk) {
        bytes = file.readAll();
        readOk = file.error() == QFileDevice::NoError;
    }
    Roots fresh;
    QString reason;
    if (!readOk) {
        qCWarning(lcRegistry) << "registry store" << m_path << "cannot be read; it is left untouched and not written";
        adopt({});
        m_blocked = true;
    } else if (!ParseStore(bytes, fresh, reason)) {
        keepDamaged(m_signature, reason);
    } else {
        adopt(std::move(fresh));
    }
}

// May run with the lock already held, through write(), or without it, through refresh(); LockScope
// copes with both.
void Store::keepDamaged(const FileSignature& damaged, const QString& reason)
{
    adopt({});
    LockScope lock(m_path, m_locked);
    // The file was read before the lock was certain, so its signature is compared again. Without
    // this, a good file just saved by another process could be moved aside.
    if (!lock.ok() || StatPath(m_path) != damaged) {
        if (lock.ok()) {
            // Another process dealt with it meanwhile: read again next time.
            m_loaded = false;
            return;
        }
        qCWarning(lcRegistry) << "registry store" << m_path << "is damaged (" << reason
                              << ") and cannot be moved aside; it is left as it is and not written";
        m_blocked = true;
        return;
    }
    QString kept = m_path + QStringLiteral(".damaged");
    // Earlier damaged copies are kept: the names tried are ".damaged", ".damaged.1", ".damaged.2"
    // and so on.
    for (int n = 1; QFileInfo::exists(kept); ++n)
        kept = m_path + QStringLiteral(".damaged.%1").arg(n);
    if (!QFile::rename(m_path, kept)) {
        qCWarning(lcRegistry) << "registry store" << m_path << "is damaged (" << reason
                              << ") and cannot be moved aside; it is left as it is and not written";
        m_blocked = true;
        return;
    }
    qCWarning(lcRegistry) << "registry store" << m_path << "is damaged (" << reason << "); kept as" << kept
                          << "and starting empty";
    holdFile(-1);
    m_signature = StatPath(m_path);
}

// A root missing from the fresh set is emptied but not marked deleted, so handles to it stay
// valid. Passing an empty set therefore clears the whole tree.
void Store::adopt(Roots&& fresh)
{
    for (auto& [key, node] : fresh) {
        auto& live = m_roots[key];
        if (live)
            Sync(*live, *node);
        else
            live = node;
    }
    for (auto& [key, node] : m_roots)
        if (!fresh.count(key))
            node->clear();
}

// Only a forecast: it takes no lock, and write() can still fail. The folder matters as well as the
// file, since the lock file and the replacement made by QSaveFile are created there.
bool Store::writable() const
{
    if (m_retired || m_blocked)
        return false;
    if (m_batchFresh)
        return true; // this batch has the lock and its folder already
    const QByteArray file = QFile::encodeName(m_path);
    if (QFileInfo::exists(m_path) && ::access(file.constData(), W_OK) != 0)
        return false;
    return CanWriteFolderOf(m_path);
}

LONG Store::write(const std::function<LONG(bool& changed)>& change)
{
    if (m_retired)
        return ERROR_KEY_DELETED;
    // The folder must exist before the lock is taken, as the lock file lies in it.
    if (!m_batchFresh && !QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return ERROR_ACCESS_DENIED;
    if (m_batchDepth > 0 && !m_batchLock) {
        // Kept to the end of the batch: no other process may save over the
        // changes not yet written.
        auto batchLock = std::make_unique<LockScope>(m_path, m_locked);
        if (!batchLock->ok())
            return batchLock->error();
        m_batchLock = std::move(batchLock);
    }
    LockScope lock(m_path, m_locked);
    if (!lock.ok())
        return lock.error();
    // Under the lock, this picks up what other processes saved, so the change is applied to the
    // current content and the save does not undo theirs.
    load(false);
    if (m_blocked)
        return ERROR_ACCESS_DENIED;
    if (m_batchLock)
        m_batchFresh = true;
    bool changed = false;
    LONG rc = change(changed);
    if (changed && m_batchDepth > 0) {
        m_batchDirty = true; // reverting here would drop the batch's earlier changes
        return rc;
    }
    if (changed) {
        if (rc == ERROR_SUCCESS)
            rc = save();
        // Forced, because the file itself has not changed: its signature still matches and a plain
        // load would keep the altered tree. This also undoes a change that failed halfway.
        if (rc != ERROR_SUCCESS)
            load(true); // what the file holds is what stands
    }
    return rc;
}

void Store::beginBatch()
{
    ++m_batchDepth;
}

LONG Store::endBatch()
{
    // Calls nest: from depth 2 the first call only counts down to 1 and the second one saves. A
    // call without a batch does nothing.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return ERROR_SUCCESS;
    LONG rc = ERROR_SUCCESS;
    if (m_batchDirty && !m_retired) {
        rc = save();
        if (rc != ERROR_SUCCESS)
            load(true);
    }
    m_batchDirty = false;
    m_batchFresh = false;
    // Released last, so that the save, and the reload after a failed one, happen before another
    // process can write.
    m_batchLock.reset();
    return rc;
}

// The caller must hold the lock. QSaveFile writes to a temporary file and replaces the store only
// in commit(), so an earlier failure leaves the old content in place.
LONG Store::save()
{
    const QByteArray bytes = SerializeStore(m_roots);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return file.error() == QFileDevice::PermissionsError ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
    // flush() brings out write errors held back by buffering while a full disk can still be told
    // from other failures.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const bool full = file.error() == QFileDevice::ResourceError;
        file.cancelWriting();
        return full ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    }
    if (SaveFault() && !SaveFault()()) {
        file.cancelWriting();
        return ERROR_WRITE_FAULT;
    }
    if (!file.commit())
        return ERROR_WRITE_FAULT;
    // The lock is still held, so the file at the path is the one just written.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {
    };
    // The commit put a new file at the path, so the old descriptor and signature no longer apply.
    // Recording the new ones keeps the next load from parsing this process's own save.
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
        holdFile(fd);
        m_signature = FromStat(st);
    } else {
        if (fd >= 0)
            ::close(fd);
        // The save stands; only its signature is unknown, so the next load reads the file again.
        m_loaded = false;
    }
    return ERROR_SUCCESS;
}

} // namespace tavex::registry
