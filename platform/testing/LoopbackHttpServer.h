// A small HTTP/1.0 server on 127.0.0.1 for tests that download: fixed
// answers by path (status, headers, body), counted requests, and the
// request lines it saw. It is served by the event loop of the thread that
// made it, so the code under test must run one while it waits.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace tavex::testing {

class LoopbackHttpServer : public QObject
{
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders; // "Name: value\r\n" lines
    };

    LoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                Serve(socket);
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }
    // The answer for a path (the query is not part of the path).
    void Set(const QString& path, const Answer& answer) { m_answers[path] = answer; }
    // Requests seen, as their target ("/path?query").
    const QStringList& Requests() const { return m_requests; }

private:
    void Serve(QTcpSocket* socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString target = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
            m_requests << target;
            const QString path = target.section(QLatin1Char('?'), 0, 0);
            Answer answer{404, "not here", {}};
            if (m_answers.contains(path))
                answer = m_answers[path];
            QByteArray reply = "HTTP/1.0 " + QByteArray::number(answer.status) +
                               " X\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n" +
                               answer.extraHeaders + "Connection: close\r\n\r\n" + answer.body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    QStringList m_requests;
};

} // namespace tavex::testing
