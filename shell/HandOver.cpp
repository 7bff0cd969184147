/*
 * Lets a second start of the program pass its request to the instance already running, over a
 * local socket named by the instance key. The starting side connects and sends an activate ask; if
 * the one-byte answer allows it and a plain file was named, it sends a copy-data message on the
 * same connection and waits for an eight-byte result. The running side is CInstanceServer, whose
 * Serve parses these asks from each socket and passes them to the two handlers. Both ends rely on
 * the same byte layout, so a change to one needs the same change to the other.
 */
#include <shell/HandOver.h>

#include <shell/frame/CMainFrame.h>

#include <platform/win/AppFolders.h>
#include <platform/win/FileSystem.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <cstring>

const WCHAR kManagerMutexName[] = u"_TAVEX_MANAGER_C07C3EC1_68A2_4710_846F_5762E94C20B7_MUTEX_";
const WCHAR kManagerWindowClass[] = u"_TAVEX_MANAGER_C07C3EC1_68A2_4710_846F_5762E94C20B7_CLASS_";

namespace {

// Sixteen bytes of identifier and a four-byte count come before the path.
constexpr DWORD kRecordHeader = 20;
constexpr char kAskActivate = 'A';
constexpr char kAskCopyData = 'C';
constexpr int kConnectTimeoutMs = 2000;

// Reads exactly n bytes, waiting as long as the other side takes.
bool ReadExactly(QLocalSocket& socket, char* out, qint64 n, int timeoutMs)
{
    // The timeout applies to each wait, not to the whole read, and -1 waits without limit. A false
    // return can leave out partly filled.
    qint64 got = 0;
    while (got < n) {
        // Bytes already buffered are taken first, because waitForReadyRead waits for new data and
        // could time out with the answer already here.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
            return false;
        const qint64 r = socket.read(out + got, n - got);
        if (r < 0)
            return false;
        got += r;
    }
    return true;
}

} // namespace

CString ManagerInstanceKey()
{
    const QString folder = QFileInfo(tavex::UserRegistryPath()).absolutePath();
    // Sixteen hex digits keep the key short and free of path separators, whatever the folder is
    // called.
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return CString(QString::fromUtf16(kManagerMutexName) + QString::fromLatin1(digest));
}

bool BuildHandOverRecord(const CString& path, QByteArray& record)
{
    record.clear();
    // The receiver may have another working directory, so a relative path is resolved here. A file
    // that does not exist gives an empty string.
    const QString canonical = QFileInfo(path.toQString()).canonicalFilePath();
    if (canonical.isEmpty() || canonical.size() >= MAX_PATH)
        return false;
    // The count is in bytes and includes the two-byte terminator: a path of 6 code units gives n =
    // 14 and a record of 34 bytes.
    const DWORD n = static_cast<DWORD>(2 * canonical.size() + 2);
    record.resize(static_cast<qsizetype>(kRecordHeader + n));
    char* p = record.data();
    std::memcpy(p, &kHandOverGuid, 16);
    std::memcpy(p + 16, &n, 4);
    std::memcpy(p + kRecordHeader, canonical.utf16(), n - 2);
    p[kRecordHeader + n - 2] = 0;
    p[kRecordHeader + n - 1] = 0;
    return true;
}

CInstanceServer::CInstanceServer(const CString& key, Handlers handlers, QObject* parent)
    : QObject(parent), m_key(key), m_handlers(std::move(handlers)), m_server(new QLocalServer(this))
{
    // Only this user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
            // Data that came before readyRead was connected raises no new signal, so it is served
            // at once.
            if (socket->bytesAvailable())
                Serve(socket);
        }
    });
}

CInstanceServer::~CInstanceServer() = default;

bool CInstanceServer::Listen()
{
    // A socket file left behind by a crash would make listen fail, so the name is cleared first.
    QLocalServer::removeServer(m_key.toQString());
    return m_server->listen(m_key.toQString());
}

void CInstanceServer::Serve(QLocalSocket* socket)
{
    // A handler may run a nested event loop (a save question); the socket's
    // further data waits until it returns.
    if (socket->property("busy").toBool())
        return;
    socket->setProperty("busy", true);
    // The peer can disconnect while a handler runs, and the socket then deletes itself. The guard
    // turns null in that case and is tested after each handler call.
    QPointer<QLocalSocket> guard(socket);
    while (guard && socket->bytesAvailable() > 0) {
        char ask = 0;
        // Peeking leaves an incomplete message in the buffer, so the next readyRead can parse it
        // again from its first byte.
        socket->peek(&ask, 1);
        if (ask == kAskActivate) {
            socket->read(&ask, 1);
            const char answer = m_handlers.activate && m_handlers.activate() ? 1 : 0;
            if (!guard)
                return;
            socket->write(&answer, 1);
            socket->flush();
        } else if (ask == kAskCopyData) {
            // The ask is at offset 0, dwData at 1 and the byte count at 9, 13 bytes in all.
            constexpr qint64 head = 1 + 8 + 4;
            if (socket->bytesAvailable() < head)
                break;
            char header[head];
            socket->peek(header, head);
            DWORD cb = 0;
            std::memcpy(&cb, header + 9, 4);
            // Checked before waiting for the payload, so a huge count cannot keep the socket
            // buffering.
            if (cb > 64 * 1024) { // far beyond any record: not a peer of ours
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < head + cb)
                break;
            socket->read(header, head);
            const QByteArray payload = socket->read(cb);
            quint64 dwData = 0;
            std::memcpy(&dwData, header + 1, 8);
            const qint64 result =
                m_handlers.copyData ? m_handlers.copyData(static_cast<ULONG_PTR>(dwData), payload) : 0;
            if (!guard)
                return;
            socket->write(reinterpret_cast<const char*>(&result), 8);
            socket->flush();
        } else {
            socket->abort();
            return;
        }
    }
    // Reached when the buffer is empty or a message is still incomplete; clearing the flag lets
    // the next readyRead continue.
    if (guard)
        socket->setProperty("busy", false);
}

namespace {

bool SendCopyData(QLocalSocket& socket, ULONG_PTR dwData, const QByteArray& data, LRESULT* result)
{
    QByteArray message(1, kAskCopyData);
    const quint64 id = dwData;
    const DWORD cb = static_cast<DWORD>(data.size());
    message.append(reinterpret_cast<const char*>(&id), 8);
    message.append(reinterpret_cast<const char*>(&cb), 4);
    message.append(data);
    socket.write(message);
    socket.flush();
    // As SendMessage: wait until the running instance has handled it.
    qint64 answer = 0;
    // There is no time limit, since the handler may be waiting for the user's answer. A connection
    // closed before all eight bytes arrive gives false.
    if (!ReadExactly(socket, reinterpret_cast<char*>(&answer), 8, -1))
        return false;
    if (result)
        *result = static_cast<LRESULT>(answer);
    return true;
}

} // namespace

bool SendCopyDataToRunningInstance(const CString& key, ULONG_PTR dwData, const QByteArray& data, LRESULT* result)
{
    QLocalSocket socket;
    socket.connectToServer(key.toQString());
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    return SendCopyData(socket, dwData, data, result);
}

HandOverResult HandOverToRunningInstance(const CString& key, const CString& file)
{
    QLocalSocket socket;
    socket.connectToServer(key.toQString());
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return HandOverResult::NoWindow;
    socket.write(&kAskActivate, 1);
    socket.flush();
    char popupIsMain = 0;
    // Without an answer within ten seconds the file is not sent, though the result is still
    // Activated.
    if (!ReadExactly(socket, &popupIsMain, 1, kConnectTimeoutMs * 5))
        return HandOverResult::Activated;
    // A zero answer means a modal window is open over there, so opening a file is not attempted.
    if (file.IsEmpty() || !popupIsMain)
        return HandOverResult::Activated;
    // Neither a folder nor a device: a plain file.
    if (!QFileInfo(file.toQString()).isFile())
        return HandOverResult::Activated;
    QByteArray record;
    if (!BuildHandOverRecord(file, record))
        return HandOverResult::Activated;
    return SendCopyData(socket, kHandOverData, record, nullptr) ? HandOverResult::HandedOver
                                                                : HandOverResult::Activated;
}
