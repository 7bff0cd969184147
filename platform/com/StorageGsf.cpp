// Compound files read and written through libgsf: the element tree of
// Storage_p.h from a file, and back to one.
#include <platform/com/Storage_p.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>

namespace tavex::com::storage {

namespace {

// Copies go through a buffer of this many bytes, so memory use does not grow with the stream:
// 150000 bytes pass as 65536, 65536 and 18928.
constexpr qint64 kCopyChunk = 64 * 1024;

// Both entry points, ReadCompoundFile and WriteCompoundFile, call this before touching libgsf;
// call_once makes concurrent first calls wait until gsf_init has finished.
void InitGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Frees the GError on every return path. The pointer starts as null because GLib expects an empty
// error slot.
struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
};

void SortChildren(Node& node)
{
    std::stable_sort(
        node.children.begin(), node.children.end(),
        [](const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) { return ElementOrder(a->name, b->name); });
}

// Builds the tree depth first. Only names, class ids and sizes are read here; stream bytes stay in
// the file until ReadStreamBytes asks for them.
void ReadChildren(GsfInfile* dir, Node& node)
{
    const int count = gsf_infile_num_children(dir);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(dir, i);
        GsfInput* child = gsf_infile_child_by_index(dir, i);
        // An entry without a name or without an openable child is skipped, and the rest of the
        // storage is still read.
        if (!name || !child) {
            if (child)
                g_object_unref(child);
            continue;
        }
        auto element = std::make_shared<Node>();
        element->name = QString::fromUtf8(name);
        // libgsf presents streams of a compound file as infiles too, so the type test alone does
        // not tell them apart; a stream reports -1 children, an empty storage 0.
        if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
            element->isStorage = true;
            if (GSF_IS_INFILE_MSOLE(child)) {
                guint8 id[16];
                if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child), id))
                    std::memcpy(&element->clsid, id, sizeof id);
            }
            ReadChildren(GSF_INFILE(child), *element);
            g_object_unref(child);
        } else {
            // The reference from gsf_infile_child_by_index passes to the node, which drops it in
            // its destructor or in MakeStreamWritable. Storages keep no libgsf object.
            element->source = child;
            element->size = static_cast<ULONGLONG>(std::max<gsf_off_t>(0, gsf_input_size(child)));
        }
        node.children.push_back(std::move(element));
    }
    SortChildren(node);
}

// Copies exactly node.size bytes, whether they come from the temporary file or from the compound
// file.
bool WriteStreamContent(Node& node, GsfOutput* out)
{
    std::vector<guint8> buffer(kCopyChunk);
    ULONGLONG done = 0;
    while (done < node.size) {
        const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(buffer.size(), node.size - done));
        ULONG got = 0;
        // A short read must end the loop: a node with neither data nor source gives S_OK and 0
        // bytes, and done would never advance.
        if (FAILED(ReadStreamBytes(node, done, buffer.data(), want, &got)) || got != want)
            return false;
        if (!gsf_output_write(out, got, buffer.data()))
            return false;
        done += got;
    }
    return true;
}

bool WriteChildren(Node& node, GsfOutfile* dir)
{
    for (const auto& child : node.children) {
        const QByteArray name = child->name.toUtf8();
        GsfOutput* out = gsf_outfile_new_child(dir, name.constData(), child->isStorage);
        if (!out)
            return false;
        bool ok = true;
        if (child->isStorage) {
            if (child->clsid != GUID_NULL && GSF_IS_OUTFILE_MSOLE(out))
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out), reinterpret_cast<const guint8*>(&child->clsid));
            ok = WriteChildren(*child, GSF_OUTFILE(out));
        } else {
            ok = WriteStreamContent(*child, out);
        }
        // The close comes first in the expression so that the child is closed even when its
        // content failed; the parent is closed later by the caller.
        ok = gsf_output_close(out) && ok;
        g_object_unref(out);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

Node::~Node()
{
    if (source)
        g_object_unref(source);
}

// Unit by unit, so that the length never changes.
static int CompareUpper(const QString& a, const QString& b)
{
    // Length decides before any character is compared: "b" sorts before "AA", while "abc" and
    // "ABC" are the same name.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].toUpper().unicode();
        const char16_t y = b[i].toUpper().unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool ElementOrder(const QString& a, const QString& b)
{
    return CompareUpper(a, b) < 0;
}

bool SameElementName(const QString& a, const QString& b)
{
    return CompareUpper(a, b) == 0;
}

// Sets flags only; children and content stay in place for whoever still holds a shared pointer to
// a node.
void MarkGone(Node& node)
{
    node.gone = true;
    for (const auto& child : node.children)
        MarkGone(*child);
}

HRESULT ReadCompoundFile(const QString& path, Node& root)
{
    InitGsf();
    GErrorHolder err;
    const QByteArray encoded = QFile::encodeName(path);
    GsfInput* input = gsf_input_stdio_new(encoded.constData(), &err.error);
    if (!input)
        return STG_E_READFAULT;
    GErrorHolder oleErr;
    GsfInfile* ole = gsf_infile_msole_new(input, &oleErr.error);
    // The compound file object keeps its own hold on the input, so the local reference can go
    // whether or not opening succeeded.
    g_object_unref(input);
    if (!ole)
        return STG_E_FILEALREADYEXISTS;
    guint8 id[16];
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole), id))
        std::memcpy(&root.clsid, id, sizeof id);
    root.isStorage = true;
    ReadChildren(ole, root);
    // Stream nodes hold their own references to their libgsf inputs, so they stay readable after
    // the root object is released.
    g_object_unref(ole);
    return S_OK;
}

HRESULT WriteCompoundFile(const QString& path, Node& root)
{
    InitGsf();
    GErrorHolder err;
    const QByteArray encoded = QFile::encodeName(path);
    // The stdio output writes beside the target and renames over it when
    // closed, so the previous file stays whole until then.
    GsfOutput* sink = gsf_output_stdio_new(encoded.constData(), &err.error);
    // No sink means nothing was written; the folder's permission decides whether this is reported
    // as denied access or as a write fault.
    if (!sink)
        return QFileInfo(QFileInfo(path).absolutePath()).isWritable() ? STG_E_WRITEFAULT : STG_E_ACCESSDENIED;
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    bool ok = ole != nullptr;
    if (ok) {
        if (root.clsid != GUID_NULL)
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole), reinterpret_cast<const guint8*>(&root.clsid));
        ok = WriteChildren(root, ole);
        // A sink in error drops its temporary file when it is closed, which
        // closing the compound file does.
        if (!ok)
            gsf_output_set_error(sink, 0, "compound file not written");
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    // Reached with the sink open when the compound file object could not be made or its close left
    // the sink open. The error is set before closing so that the target is not replaced.
    if (!gsf_output_is_closed(sink)) {
        if (!ok)
            gsf_output_set_error(sink, 0, "compound file not written");
        ok = gsf_output_close(sink) && ok;
    }
    g_object_unref(sink);
    return ok ? S_OK : STG_E_WRITEFAULT;
}

// Written content (data) takes precedence over the file (source). At or past the end the result is
// S_OK with 0 bytes read.
HRESULT ReadStreamBytes(Node& node, ULONGLONG offset, void* buffer, ULONG count, ULONG* read)
{
    *read = 0;
    if (offset >= node.size || count == 0)
        return S_OK;
    // The test above guarantees offset < size, so the subtraction cannot wrap. With size 100,
    // offset 90 and count 20, 10 bytes are wanted.
    const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(count, node.size - offset));
    if (node.data) {
        if (!node.data->seek(static_cast<qint64>(offset)))
            return STG_E_SEEKERROR;
        const qint64 got = node.data->read(static_cast<char*>(buffer), want);
        if (got < 0)
            return STG_E_READFAULT;
        *read = static_cast<ULONG>(got);
        return S_OK;
    }
    if (!node.source)
        return S_OK;
    // gsf_input_seek answers TRUE on failure.
    if (gsf_input_seek(node.source, static_cast<gsf_off_t>(offset), G_SEEK_SET))
        return STG_E_SEEKERROR;
    // With a caller's buffer gsf_input_read delivers all the bytes asked for or returns null, so a
    // success counts as want.
    if (!gsf_input_read(node.source, want, static_cast<guint8*>(buffer)))
        return STG_E_READFAULT;
    *read = want;
    return S_OK;
}

// Repeated calls are harmless: once data exists there is nothing to copy. The node changes only
// after the whole copy has succeeded.
HRESULT MakeStreamWritable(Node& node)
{
    if (node.data)
        return S_OK;
    // Until the move below, the file belongs to this local pointer, so each failing return deletes
    // it and leaves the stream reading from its source.
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tavex-stream-XXXXXX"));
    if (!file->open())
        return STG_E_INSUFFICIENTMEMORY;
    std::vector<char> buffer(kCopyChunk);
    ULONGLONG done = 0;
    while (done < node.size) {
        ULONG got = 0;
        const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(buffer.size(), node.size - done));
        const HRESULT hr = ReadStreamBytes(node, done, buffer.data(), want, &got);
        if (FAILED(hr))
            return hr;
        if (got != want)
            return STG_E_READFAULT;
        if (file->write(buffer.data(), got) != static_cast<qint64>(got))
            return STG_E_MEDIUMFULL;
        done += got;
    }
    // This must follow the copy loop, because ReadStreamBytes reads from data as soon as it is set
    // and would find the unfinished copy.
    node.data = std::move(file);
    if (node.source) {
        g_object_unref(node.source);
        node.source = nullptr;
    }
    return S_OK;
}

} // namespace tavex::com::storage
