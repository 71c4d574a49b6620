// Plain GET requests for the update, one session per update check: the session keeps the
// cookies the server sets for its later requests and waits for each transfer in a local
// event loop, so the windows repaint and stay usable meanwhile.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;
class QEventLoop;

struct FetchResult {
    enum class Outcome {
        Ok,
        Failed,  // no connection, a time-out, a status other than 2xx (redirects too)
        Aborted, // stopped from outside, e.g. because the program is ending
    };
    Outcome outcome = Outcome::Failed;
    QString detail;        // why it failed, for the log
    bool tooLarge = false; // failed because the answer is, or announces to be, too long

    bool Ok() const { return outcome == Outcome::Ok; }
};

// How long transfers may take.
struct TransferLimits {
    // A transfer fails when no data has come for this long,
    int noDataMs = 5000;
    // and when it has not finished within this time, however steadily data comes.
    int totalMs = 10 * 60 * 1000;
    // All transfers of one session together (one update check) get no longer than this: a
    // transfer fails when it would run past it, and any later one fails at once.
    int sessionMs = 10 * 60 * 1000;
};

class HttpSession {
  public:
    static constexpr TransferLimits kDefaultLimits{};
    static constexpr const char* kAccept = "text/html, */*";
    static constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

    explicit HttpSession(TransferLimits limits = kDefaultLimits);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Receives the body piece by piece; returns false when it cannot take it (the transfer
    // then fails).
    using Sink = std::function<bool(const char* data, qint64 size)>;

    // GETs the address and hands the body to the sink. A body longer than maxBytes fails,
    // and an answer that announces a longer one fails before any of it reaches the sink.
    FetchResult Get(const QUrl& url, const Sink& sink, qint64 maxBytes = -1);
    // GETs the address into memory.
    FetchResult GetBytes(const QUrl& url, QByteArray& body, qint64 maxBytes);

    // Stops the transfer that runs now, if any; it and every later Get answer Aborted.
    void Abort();
    bool Aborted() const { return aborted_; }

  private:
    TransferLimits limits_;
    qint64 spentMs_ = 0; // in the transfers of this session so far
    QNetworkAccessManager manager_;
    QNetworkReply* running_ = nullptr;
    QEventLoop* loop_ = nullptr;
    bool aborted_ = false;
};
