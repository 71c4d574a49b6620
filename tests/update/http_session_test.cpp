// GET requests against the loopback test server: the headers sent, cookies kept for the
// session, and every kind of failed transfer.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include "support/update/http_test_server.h"
#include "update/http_session.h"

namespace {
QUrl At(const HttpTestServer& server, const QString& name) {
    return QUrl(server.BaseUrl() + name);
}
} // namespace

TEST(HttpSession, SendsAPlainGetWithOurHeadersAndKeepsCookies) {
    HttpTestServer server;
    HttpTestServer::Answer first;
    first.body = "2.2.1.2";
    first.setCookie = "session=abc123; Path=/";
    server.Set("/update/KQSelvokariversion", first);
    server.Serve("/update/Selvokari.exe", "program");

    HttpSession session;
    QByteArray body;
    ASSERT_TRUE(session.GetBytes(At(server, "KQSelvokariversion"), body, 100).Ok());
    EXPECT_EQ(body, "2.2.1.2");
    ASSERT_TRUE(session.GetBytes(At(server, "Selvokari.exe"), body, 100).Ok());
    EXPECT_EQ(body, "program");

    ASSERT_EQ(server.requests.size(), 2u);
    for (const auto& request : server.requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.headers.value("accept"), "text/html, */*");
        EXPECT_EQ(request.headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
        EXPECT_EQ(request.headers.value("host"), "127.0.0.1:" + QByteArray::number(server.Port()));
    }
    EXPECT_FALSE(server.requests[0].headers.contains("cookie"));
    EXPECT_EQ(server.requests[1].headers.value("cookie"), "session=abc123");

    // A new session starts without cookies.
    HttpSession later;
    ASSERT_TRUE(later.GetBytes(At(server, "Selvokari.exe"), body, 100).Ok());
    EXPECT_FALSE(server.requests.back().headers.contains("cookie"));
}

TEST(HttpSession, FailedTransfers) {
    HttpTestServer server;
    HttpTestServer::Answer redirect;
    redirect.status = 302;
    redirect.location = server.BaseUrl().toUtf8() + "elsewhere";
    server.Set("/update/moved", redirect);
    server.Serve("/update/elsewhere", "followed");
    HttpTestServer::Answer cut;
    cut.body = QByteArray(100000, 'x');
    cut.mode = HttpTestServer::Mode::CutShort;
    server.Set("/update/cut", cut);
    HttpTestServer::Answer error;
    error.status = 500;
    error.body = "server error page";
    server.Set("/update/error", error);
    server.Serve("/update/big", QByteArray(2000, 'b'));
    HttpTestServer::Answer announcedBig;
    announcedBig.body = "small";
    announcedBig.announcedLength = qint64{1} << 40;
    server.Set("/update/announced-big", announcedBig);
    HttpTestServer::Answer endless;
    endless.mode = HttpTestServer::Mode::Endless;
    server.Set("/update/endless", endless);
    HttpTestServer::Answer trickle;
    trickle.body = QByteArray(1000, 't');
    trickle.mode = HttpTestServer::Mode::Trickle;
    trickle.trickleMs = 20;
    server.Set("/update/trickle", trickle);
    const TransferLimits shortDeadline{HttpSession::kDefaultLimits.noDataMs, 1000};

    // A port nobody listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/update/x").arg(closed.serverPort());
    closed.close();

    struct Case {
        const char* name;
        QUrl url;
        qint64 maxBytes;
        bool bodyMayArrive;    // a cut body arrives in part
        bool tooLarge = false; // refused for its length, so the caller drops what came
        TransferLimits limits = HttpSession::kDefaultLimits;
    };
    const std::vector<Case> cases = {
        {"404", At(server, "missing"), -1, false},
        {"redirect", At(server, "moved"), -1, false},
        {"500", At(server, "error"), -1, false},
        {"body cut short", At(server, "cut"), -1, true},
        {"longer than allowed", At(server, "big"), 1000, true, true},
        {"announced longer than allowed", At(server, "announced-big"), 1000, false, true},
        {"endless body", At(server, "endless"), 100000, true, true},
        {"not finished in time", At(server, "trickle"), -1, true, false, shortDeadline},
        {"connection refused", QUrl(refused), -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpSession session(c.limits);
        QByteArray body;
        const FetchResult result = session.GetBytes(c.url, body, c.maxBytes);
        EXPECT_EQ(result.outcome, FetchResult::Outcome::Failed) << result.detail.toStdString();
        EXPECT_EQ(result.tooLarge, c.tooLarge);
        if (!c.bodyMayArrive) {
            EXPECT_TRUE(body.isEmpty()) << "nothing of a refused answer reaches the file";
        }
        if (c.maxBytes >= 0) {
            EXPECT_LE(body.size(), c.maxBytes);
        }
    }
    // The redirect was not followed.
    for (const auto& request : server.requests) {
        EXPECT_NE(request.path, "/update/elsewhere");
    }
}

TEST(HttpSession, AbortStopsTheTransferAndEveryLaterOne) {
    HttpTestServer server;
    HttpTestServer::Answer stall;
    stall.mode = HttpTestServer::Mode::Stall;
    server.Set("/update/stall", stall);
    server.Serve("/update/file", "data");

    HttpSession session;
    QTimer::singleShot(50, [&session] { session.Abort(); });
    QByteArray body;
    EXPECT_EQ(session.GetBytes(At(server, "stall"), body, 100).outcome,
              FetchResult::Outcome::Aborted);
    EXPECT_EQ(session.GetBytes(At(server, "file"), body, 100).outcome,
              FetchResult::Outcome::Aborted);
}

// The transfers of one session share one time limit: each of these would finish well within
// its own, but together they run out of the session's time. The transfer that runs past it
// fails when the session's time is up, not at its own limit, and a later one fails at once
// without asking the server.
TEST(HttpSession, TransfersOfASessionShareOneTimeLimit) {
    HttpTestServer server;
    HttpTestServer::Answer slow;
    slow.body = QByteArray(20, 's');
    slow.mode = HttpTestServer::Mode::Trickle;
    slow.trickleMs = 30; // about 600 ms for the whole body
    server.Set("/update/slow", slow);
    server.Serve("/update/quick", "q");
    constexpr int kOwnLimitMs = 20000;
    constexpr int kSessionMs = 1500;
    constexpr int kSlackMs = 1000; // for a busy machine; far below the transfers' own limits
    constexpr int kMostTries = 6;  // would take about 3600 ms without the session's limit

    HttpSession session(TransferLimits{kOwnLimitMs, kOwnLimitMs, kSessionMs});
    QByteArray body;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(session.GetBytes(At(server, "slow"), body, -1).Ok());
    EXPECT_EQ(body, slow.body);
    FetchResult last;
    int tries = 1;
    do {
        last = session.GetBytes(At(server, "slow"), body, -1);
    } while (last.Ok() && ++tries < kMostTries);
    EXPECT_EQ(last.outcome, FetchResult::Outcome::Failed) << "the session's time never ran out";
    EXPECT_FALSE(last.tooLarge);
    EXPECT_LT(clock.elapsed(), kSessionMs + kSlackMs);

    const std::size_t asked = server.requests.size();
    EXPECT_EQ(session.GetBytes(At(server, "quick"), body, -1).outcome,
              FetchResult::Outcome::Failed);
    EXPECT_EQ(server.requests.size(), asked) << "asked the server after the session's time";

    // The next session has its own time.
    HttpSession next(TransferLimits{kOwnLimitMs, kOwnLimitMs, kSessionMs});
    EXPECT_TRUE(next.GetBytes(At(server, "quick"), body, -1).Ok());
}
