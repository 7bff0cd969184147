// One running TavexManager per user: the names that identify it, the record
// a second start hands over (identifier, byte count, UTF-16 path), and the
// channel that stands for the system's window message between the two
// processes: a local server named by the instance key, which the second
// start asks to come to the front and then, when it may, to open the file.
// The sender waits until the running instance has handled the record.
// Tests: tests/test_hand_over.cpp, tests/test_second_start.cpp.
#pragma once

#include <platform/win/CString.h>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

extern const WCHAR kManagerMutexName[];   // "_TAVEX_MANAGER_..._MUTEX_"
extern const WCHAR kManagerWindowClass[]; // "_TAVEX_MANAGER_..._CLASS_"

// The mutex and server name of this user's instance: the mutex name with a
// digest of the per-user state folder, so users and test homes stay apart.
CString ManagerInstanceKey();

// The record's identifier and dwData are the main frame's (kHandOverGuid,
// kHandOverData), which receives it.

// The sender's record for a file: false when the path has no canonical form
// or its canonical form is MAX_PATH code units or longer (only activation
// then). n = 2 x characters + 2.
bool BuildHandOverRecord(const CString& path, QByteArray& record);
// The running instance's end of the channel.
class CInstanceServer : public QObject
{
public:
    struct Handlers {
        // Brings the main window (and any modal window over it) to the
        // front; true when no modal window is open.
        std::function<bool()> activate;
        // The window message's data, answered as the window procedure would.
        std::function<LRESULT(ULONG_PTR dwData, const QByteArray& data)> copyData;
    };
    CInstanceServer(const CString& key, Handlers handlers, QObject* parent = nullptr);
    ~CInstanceServer() override;
    // Only the holder of the instance mutex listens, so a name left by a
    // crashed instance is taken over.
    bool Listen();

private:
    void Serve(QLocalSocket* socket);

    CString m_key;
    Handlers m_handlers;
    QLocalServer* m_server = nullptr;
};

// The second start's side. NoWindow: nobody answers (the first instance is
// starting or ending). Activated: brought to the front, nothing sent.
// HandedOver: the record was sent and handled.
enum class HandOverResult { NoWindow, Activated, HandedOver };
HandOverResult HandOverToRunningInstance(const CString& key, const CString& file);
// Sends one window message's data and waits for the answer; false when
// nobody answers.
bool SendCopyDataToRunningInstance(const CString& key, ULONG_PTR dwData, const QByteArray& data, LRESULT* result);
