// A small HTTP server for tests on a loopback port, serving files from memory. It can also
// answer with another status, a redirect, stall, cut a body short, send without end or
// byte by byte, announce a length of its choosing, and set a cookie; it records every
// request so that tests can look at the headers that came.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <vector>

class QTcpSocket;

class HttpTestServer : public QObject {
    Q_OBJECT
  public:
    enum class Mode {
        Normal,
        Stall,    // reads the request and never answers
        CutShort, // announces the whole body, sends half of it and hangs up
        Endless,  // announces no length and sends the body again and again
        Trickle,  // sends the body one byte every trickleMs
    };
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location;  // sent as Location (for redirects)
        QByteArray setCookie; // sent as Set-Cookie
        Mode mode = Mode::Normal;
        qint64 announcedLength = -1; // sent as Content-Length; -1: the body's size
        int trickleMs = 100;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    HttpTestServer();
    ~HttpTestServer() override;

    // Answers GET `path` (as "/update/name") with the body, status 200.
    void Serve(const QByteArray& path, const QByteArray& body);
    void Set(const QByteArray& path, const Answer& answer);
    void Remove(const QByteArray& path);

    quint16 Port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>/update/"
    QString BaseUrl() const;

    std::vector<Request> requests;

  private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Respond(QTcpSocket* socket, const Request& request);

    QTcpServer server_;
    QMap<QByteArray, Answer> answers_;
    QMap<QTcpSocket*, QByteArray> pending_;
};
