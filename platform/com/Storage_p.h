// The in-memory tree behind the storage objects of Storage.cpp, and the
// libgsf side that reads it from a compound file and writes it back.
#pragma once

#include <platform/com/Storage.h>

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class QTemporaryFile;
typedef struct _GsfInput GsfInput;

namespace tavex::com::storage {

struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    QString name;
    bool isStorage = false;
    CLSID clsid = GUID_NULL;
    // Set when the element was destroyed or its changes reverted: objects
    // still open on it answer STG_E_REVERTED.
    bool gone = false;

    // A stream's content: unchanged bytes come from the file (source), written
    // ones from a temporary file of their own (data).
    GsfInput* source = nullptr;
    std::unique_ptr<QTemporaryFile> data;
    ULONGLONG size = 0;

    // A storage's elements, in directory order (see ElementOrder).
    std::vector<std::shared_ptr<Node>> children;
};

// Compound files order a storage's elements by name length, then by the
// upper-case form of the names.
bool ElementOrder(const QString& a, const QString& b);
bool SameElementName(const QString& a, const QString& b);
// Marks a node and everything below it as gone.
void MarkGone(Node& node);

// Reads the element tree of a compound file. Not a compound file:
// STG_E_FILEALREADYEXISTS.
HRESULT ReadCompoundFile(const QString& path, Node& root);
// Writes the tree as a compound file, replacing path only once it is whole.
HRESULT WriteCompoundFile(const QString& path, Node& root);

// Reads up to count bytes of a stream at offset; the number read.
HRESULT ReadStreamBytes(Node& node, ULONGLONG offset, void* buffer, ULONG count, ULONG* read);
// Gives the stream its own temporary copy before the first change.
HRESULT MakeStreamWritable(Node& node);

} // namespace tavex::com::storage
