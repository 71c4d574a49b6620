// The test server: one request per connection, answered from memory.
#include "support/update/http_test_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {
// The blank line that ends a request's headers; bytes after it are dropped with the buffer.
const QByteArray kHeaderEnd = "\r\n\r\n";
// The endless sender tops the socket up while less than this waits to be sent.
constexpr qint64 kEndlessBacklog = 1024 * 1024;

QByteArray Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}
} // namespace

HttpTestServer::HttpTestServer() {
    connect(&server_, &QTcpServer::newConnection, this, &HttpTestServer::Accept);
    // Port 0 lets the system pick a free port; a server that cannot listen stops the whole test
    // program.
    if (!server_.listen(QHostAddress::LocalHost, 0)) {
        qFatal("test server cannot listen on the loopback address");
    }
}

HttpTestServer::~HttpTestServer() = default;

void HttpTestServer::Serve(const QByteArray& path, const QByteArray& body) {
    Answer answer;
    answer.body = body;
    Set(path, answer);
}

void HttpTestServer::Set(const QByteArray& path, const Answer& answer) {
    answers_[path] = answer;
}

void HttpTestServer::Remove(const QByteArray& path) {
    answers_.remove(path);
}

QString HttpTestServer::BaseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/update/").arg(Port());
}

void HttpTestServer::Accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Parenting each socket to the server frees any still open when the server goes.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpTestServer::Read(QTcpSocket* socket) {
    // Bytes are collected per socket until the header end arrives, since a request may come in
    // several reads.
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf(kHeaderEnd);
    if (end < 0) {
        return;
    }
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    pending_.remove(socket);
    Request request;
    // A request line "GET /update/x HTTP/1.1" gives method "GET" and path "/update/x"; missing
    // parts become empty.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            // Header names are lower-cased and values trimmed; a repeated header keeps its last
            // value.
            request.headers[lines[i].left(colon).trimmed().toLower()] =
                lines[i].mid(colon + 1).trimmed();
        }
    }
    requests.push_back(request);
    Respond(socket, request);
}

void HttpTestServer::Respond(QTcpSocket* socket, const Request& request) {
    // Paths are matched exactly, query string included; an unknown path gets 404.
    const auto found = answers_.constFind(request.path);
    Answer answer;
    if (found == answers_.constEnd()) {
        answer.status = 404;
        answer.body = "not found";
    } else {
        answer = *found;
    }
    if (answer.mode == Mode::Stall) {
        // A stalled answer sends nothing and leaves the connection open.
        return;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + Reason(answer.status) + "\r\n";
    if (answer.mode != Mode::Endless) {
        // A non-negative announcedLength replaces the real size, as 100 announced for a 10-byte
        // body.
        const qint64 length =
            answer.announcedLength >= 0 ? answer.announcedLength : qint64{answer.body.size()};
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    if (!answer.location.isEmpty()) {
        head += "Location: " + answer.location + "\r\n";
    }
    if (!answer.setCookie.isEmpty()) {
        head += "Set-Cookie: " + answer.setCookie + "\r\n";
    }
    head += "\r\n";
    socket->write(head);
    if (answer.mode == Mode::Endless) {
        const QByteArray piece = answer.body.isEmpty() ? QByteArray(64 * 1024, 'e') : answer.body;
        // Endless answers carry no Content-Length; each bytesWritten signal refills the socket
        // with the piece, 64 KiB of 'e' by default, until 1 MiB waits to be sent, so the body
        // never ends.
        const auto feed = [socket, piece] {
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < kEndlessBacklog) {
                socket->write(piece);
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        feed();
        return;
    }
    if (answer.mode == Mode::Trickle) {
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        // Each tick sends one more byte, and the tick after the last closes the connection: a
        // 5-byte body at 100 ms ends after about 600 ms.
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = answer.body] {
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(answer.trickleMs);
        return;
    }
    if (answer.mode == Mode::CutShort) {
        // Half the body, rounded down, is sent and the connection is then reset: a 10-byte body
        // announced as 10 stops after 5.
        socket->write(answer.body.left(answer.body.size() / 2));
        socket->flush();
        socket->abort();
        return;
    }
    socket->write(answer.body);
    socket->disconnectFromHost();
}
