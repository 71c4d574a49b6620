// GET requests through Qt Network, without proxy and without following redirects.
#include "update/http_session.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;

// A connection closed before the announced length has come can look like a complete answer.
// The announced length counts the bytes as sent, so it is compared only where they were not
// compressed on the way.
bool CutShort(const QNetworkReply& reply, qint64 received) {
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    return announced.isValid() && reply.rawHeader("Content-Encoding").isEmpty() &&
           announced.toLongLong() != received;
}

// The detail of a fetch that was aborted.
QString AbortedDetail() {
    return QStringLiteral("aborted");
}
} // namespace

HttpSession::HttpSession(TransferLimits limits) : limits_(limits) {
    manager_.setProxy(QNetworkProxy::NoProxy);
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpSession::~HttpSession() {
    Abort();
}

void HttpSession::Abort() {
    aborted_ = true;
    if (running_ != nullptr) {
        running_->abort();
    }
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

FetchResult HttpSession::Get(const QUrl& url, const Sink& sink, qint64 maxBytes) {
    if (aborted_) {
        return FetchResult{FetchResult::Outcome::Aborted, AbortedDetail()};
    }
    // What is left of the session's time bounds this transfer where it is less than a
    // transfer's own limit.
    const qint64 sessionLeft = limits_.sessionMs - spentMs_;
    if (sessionLeft <= 0) {
        return FetchResult{FetchResult::Outcome::Failed,
                           QStringLiteral("the session's transfers took %1 ms of %2 already")
                               .arg(spentMs_)
                               .arg(limits_.sessionMs)};
    }
    const bool sessionBounds = sessionLeft < limits_.totalMs;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", kAccept);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);

    QNetworkReply* reply = manager_.get(request);
    QEventLoop loop;
    QTimer noData;
    noData.setSingleShot(true);
    noData.setInterval(limits_.noDataMs);
    QTimer whole;
    whole.setSingleShot(true);
    whole.setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    bool sessionRanOut = false;
    whole.setInterval(static_cast<int>(std::min<qint64>(limits_.totalMs, sessionLeft)));

    FetchResult result;
    QString timedOut; // why the transfer took too long
    bool statusChecked = false;
    bool refused = false; // status or size not acceptable, or the sink failed
    qint64 received = 0;

    const auto refuse = [&](const QString& why, bool tooLarge) {
        refused = true;
        result.detail = why;
        result.tooLarge = tooLarge;
        reply->abort();
    };
    // Once the head has come: true when the status says the body is the file and the
    // announced length is within the limit. Checked before any of the body goes on.
    const auto headAccepted = [&] {
        if (refused) {
            return false;
        }
        if (statusChecked) {
            return true;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            return false;
        }
        statusChecked = true;
        const int code = status.toInt();
        if (code < kFirstSuccessStatus || code > kLastSuccessStatus) {
            refuse(QStringLiteral("HTTP status %1").arg(code), false);
            return false;
        }
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (maxBytes >= 0 && announced.isValid() && announced.toLongLong() > maxBytes) {
            refuse(QStringLiteral("announced %1 bytes, more than %2")
                       .arg(announced.toLongLong())
                       .arg(maxBytes),
                   true);
            return false;
        }
        return true;
    };

    // Hands what has arrived to the sink, once the head is accepted.
    const auto drain = [&] {
        if (!headAccepted()) {
            return;
        }
        while (reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(64 * 1024);
            received += piece.size();
            if (maxBytes >= 0 && received > maxBytes) {
                refuse(QStringLiteral("answer longer than %1 bytes").arg(maxBytes), true);
                return;
            }
            if (!sink(piece.constData(), piece.size())) {
                refuse(QStringLiteral("the received data could not be written"), false);
                return;
            }
        }
    };

    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] { noData.start(); });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        noData.start();
        drain();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&noData, &QTimer::timeout, &loop, [&] {
        timedOut = QStringLiteral("no data for %1 ms").arg(limits_.noDataMs);
        reply->abort();
    });
    QObject::connect(&whole, &QTimer::timeout, &loop, [&] {
        sessionRanOut = sessionBounds;
        timedOut = sessionBounds ? QStringLiteral("the session's transfers not finished within "
                                                  "%1 ms together")
                                       .arg(limits_.sessionMs)
                                 : QStringLiteral("not finished within %1 ms").arg(limits_.totalMs);
        reply->abort();
    });

    running_ = reply;
    loop_ = &loop;
    clock.start();
    noData.start();
    whole.start();
    if (!reply->isFinished() && !aborted_) {
        loop.exec();
    }
    spentMs_ += clock.elapsed();
    if (sessionRanOut) {
        // A timer may fire a little early: the session's time is up all the same.
        spentMs_ = std::max<qint64>(spentMs_, limits_.sessionMs);
    }
    running_ = nullptr;
    loop_ = nullptr;
    noData.stop();
    whole.stop();

    if (!reply->isFinished()) {
        // The loop ended from outside (the program is closing): stop the transfer.
        aborted_ = true;
        reply->abort();
    }
    if (!aborted_ && timedOut.isEmpty() && reply->error() == QNetworkReply::NoError) {
        drain();
    }

    if (aborted_) {
        result.outcome = FetchResult::Outcome::Aborted;
        result.detail = AbortedDetail();
    } else if (!timedOut.isEmpty()) {
        result.detail = timedOut;
    } else if (refused) {
        // detail set where it was refused
    } else if (reply->error() != QNetworkReply::NoError) {
        result.detail = reply->errorString();
    } else if (!statusChecked) {
        result.detail = QStringLiteral("no HTTP status");
    } else if (CutShort(*reply, received)) {
        result.detail = QStringLiteral("connection closed after %1 bytes").arg(received);
    } else {
        result.outcome = FetchResult::Outcome::Ok;
    }
    reply->deleteLater();
    return result;
}

FetchResult HttpSession::GetBytes(const QUrl& url, QByteArray& body, qint64 maxBytes) {
    body.clear();
    return Get(
        url,
        [&body](const char* data, qint64 size) {
            body.append(data, size);
            return true;
        },
        maxBytes);
}
