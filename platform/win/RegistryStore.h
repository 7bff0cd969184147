// The file behind the registry API: a tree of keys with typed raw values,
// kept in memory and saved whole, atomically, on every change, or once at
// the end of a batch of changes. Used only by
// Registry.cpp; the global registry mutex guards every Store.
// Tests: tests/test_registry.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tavex::registry {

// Names compare as the registry does: code unit by code unit, upper-cased.
int CompareNames(QStringView a, QStringView b);
inline bool SameName(QStringView a, QStringView b)
{
    return CompareNames(a, b) == 0;
}

struct Value {
    QString name; // empty: the key's default value
    DWORD type = 0;
    QByteArray data; // raw bytes; strings are UTF-16LE as stored by the caller
};

struct Node {
    QString name;
    Node* parent = nullptr;                      // null for roots and deleted keys
    std::vector<std::shared_ptr<Node>> children; // sorted by CompareNames
    std::vector<Value> values;                   // in creation order
    bool deleted = false;                        // open handles see this

    std::shared_ptr<Node> child(QStringView name) const;
    // Adds a sub-key in sorted position; the name must not exist yet.
    std::shared_ptr<Node> addChild(const QString& name);
    // Unlinks a sub-key and marks it and everything below it deleted.
    void removeChild(QStringView name);
    // Drops all values and sub-keys (the key itself stays).
    void clear();
    Value* value(QStringView name);
    const Value* value(QStringView name) const;
};

// Identity of the file last read or written, to notice another process's save.
struct FileSignature {
    bool exists = false;
    qint64 device = 0, inode = 0, size = 0, mtimeNs = 0;
    bool operator==(const FileSignature&) const = default;
};

class LockScope;

using Roots = std::map<QString, std::shared_ptr<Node>>; // by upper-cased root name

class Store
{
public:
    explicit Store(QString path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const QString& path() const { return m_path; }
    // A root key ("HKEY_CURRENT_USER"); created in memory when missing.
    std::shared_ptr<Node> root(const QString& name);

    // Brings the tree up to date when the file changed on disk. Open keys
    // keep their identity; keys gone from the file are marked deleted.
    void refresh();
    // Runs one change under the cross-process lock: reload, change, save.
    // The change returns an error code and sets `changed` when it touched the
    // tree; a failed save reverts the tree to the file and fails the call.
    LONG write(const std::function<LONG(bool& changed)>& change);
    // Whether a write could succeed (for opening keys with write access).
    bool writable() const;
    // Between these, writes change the tree under the lock, which the store
    // keeps, and the outermost end saves them once. A failed end save
    // reverts the tree to the file and returns the error.
    void beginBatch();
    LONG endBatch();
    // Detaches the store from its file: every key reads as deleted.
    void retire();

    // Test hook: runs after the new content is in the temporary file and
    // before it replaces the store; returning false abandons the save.
    static void SetSaveFaultForTesting(std::function<bool()> hook);

private:
    void load(bool force);
    void keepDamaged(const FileSignature& damaged, const QString& reason);
    void adopt(Roots&& fresh);
    void holdFile(int fd);
    LONG save();

    QString m_path;
    Roots m_roots;
    FileSignature m_signature;
    int m_fd = -1; // the file the tree came from, held open
    bool m_loaded = false;
    bool m_locked = false;  // this process holds the lock file
    bool m_blocked = false; // the file could not be read or kept: never overwrite it
    bool m_retired = false;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
    bool m_batchFresh = false;              // the batch holds the lock and the tree is the file's
    std::unique_ptr<LockScope> m_batchLock; // held through a batch
};

} // namespace tavex::registry
