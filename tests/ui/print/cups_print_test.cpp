// Printing through a real CUPS scheduler: one of the test's own, with its own configuration
// folder and a socket in it, never the machine's. Skipped where cupsd cannot run.
#include <QFont>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cups/cups.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/temp_dir.h"
#include "ui/print/print_job_check.h"
#include "ui/print/protocol_printer.h"

namespace {

// The queue's name, which the scheduler quotes in its refusal; the test finds its reason by
// looking for this name in double quotes.
constexpr char kQueue[] = "refuse";
// One limit serves three waits: the whole startup poll, each run of a command-line tool, and the
// graceful stop of cupsd before it is killed.
constexpr int kStartWaitMs = 20000;
constexpr int kPollMs = 100;
constexpr int kQueueAttempts = 5;
constexpr int kQueueRetryMs = 500;

// A cupsd of our own, stopped when the object goes. Why it is not running is in Problem().
class PrivateCups {
  public:
    // Checks run cheapest first: the client tools, then cupsd, then folders, configuration and the
    // process itself. Each failure sets problem_ and returns at once, so later steps never run
    // against a half-built scheduler.
    PrivateCups() {
        for (const char* tool : {"lpadmin", "cupsreject", "cupsaccept", "lpstat"}) {
            if (Find(tool).isEmpty()) {
                problem_ = std::string(tool) + " not found (Debian package cups-client)";
                return;
            }
        }
        const QString cupsd = Find("cupsd");
        if (cupsd.isEmpty()) {
            problem_ = "cupsd not found (Debian package cups)";
            return;
        }
        // Each folder the configuration names is created before cupsd starts, "spool" ahead of
        // "spool/tmp".
        for (const char* sub : {"state", "cache", "spool", "spool/tmp", "log", "ssl"}) {
            dir_.MakeFolder(sub);
        }
        // The scheduler listens only on this socket inside the temporary folder, so the test never
        // reaches the machine's own CUPS.
        socket_ = dir_ / "cups.sock";
        WriteConfiguration();
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        // "-f" keeps cupsd in the foreground as this QProcess's child, so terminate() reaches it;
        // "-c" and "-s" give it the two files WriteConfiguration wrote.
        cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), Q(dir_ / "cupsd.conf"),
                             QStringLiteral("-s"), Q(dir_ / "cups-files.conf")});
        if (!cupsd_.waitForStarted()) {
            problem_ = "cupsd does not start: " + cupsd_.errorString().toStdString();
            return;
        }
        // Polls in 100 ms steps, at most 200 rounds for a 20000 ms window; each lpstat run may add
        // its own wait. "lpstat -r" succeeds once the scheduler answers.
        for (int waited = 0; waited < kStartWaitMs; waited += kPollMs) {
            if (Run("lpstat", {QStringLiteral("-r")})) {
                // Set only after the scheduler answers, so Qt's printing and JobTitles reach this
                // socket.
                cupsSetServer(socket_.c_str()); // this process's libcups, Qt's included
                return;
            }
            // Finishing here means cupsd exited, so polling stops; otherwise this call is the
            // pause between rounds.
            if (cupsd_.waitForFinished(kPollMs)) {
                break;
            }
        }
        // Reached when cupsd exited or the window ran out; its merged output and the end of its
        // error log explain why.
        problem_ = "cupsd did not come up: " + cupsd_.readAll().toStdString() + ErrorLogTail();
    }

    ~PrivateCups() {
        // Reset before cupsd stops, so later libcups calls in this process go back to the default
        // server.
        cupsSetServer(nullptr);
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            // A scheduler that ignores terminate for the whole wait is killed and then reaped.
            if (!cupsd_.waitForFinished(kStartWaitMs)) {
                cupsd_.kill();
                cupsd_.waitForFinished();
            }
        }
    }

    // Empty exactly when the scheduler is running and this process's libcups points at it.
    const std::string& Problem() const { return problem_; }

    // Runs a CUPS command-line tool against this scheduler; true when it succeeds.
    bool Run(const char* tool, QStringList arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The two prepends go in reverse, so the arguments start with "-h <socket>" and the tool
        // talks to this scheduler.
        arguments.prepend(Q(socket_));
        arguments.prepend(QStringLiteral("-h"));
        process.start(Find(tool), arguments);
        // A timeout, a crash or a nonzero exit code all count as failure.
        const bool ok = process.waitForFinished(kStartWaitMs) &&
                        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        // Kept even on failure, so an ASSERT can print the tool's complaint.
        output_ = process.readAll().toStdString();
        return ok;
    }
    const std::string& Output() const { return output_; }

    // The titles of the jobs the queue took.
    std::vector<std::string> JobTitles(const char* queue) {
        cups_job_t* jobs = nullptr;
        // CUPS_HTTP_DEFAULT uses the server set by cupsSetServer. CUPS_WHICHJOBS_ALL counts
        // completed jobs too, so a job already written to /dev/null still shows. A failed call
        // gives no titles.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
        std::vector<std::string> titles;
        for (int i = 0; i < count; ++i) {
            // A job without a title is recorded as an empty string, not skipped.
            titles.emplace_back(jobs[i].title != nullptr ? jobs[i].title : "");
        }
        cupsFreeJobs(count, jobs);
        return titles;
    }

  private:
    static QString Q(const std::string& text) { return QString::fromStdString(text); }

    // A tool's full path; the administration tools often live outside a user's PATH.
    static QString Find(const char* tool) {
        const QString name = QString::fromUtf8(tool);
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QStandardPaths::findExecutable(
                                     name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                               : found;
    }

    // Every path the scheduler writes to lies inside the temporary folder. Data, documents and
    // filters come from the system install. "FileDevice Yes" allows the file: device the test
    // queue prints to.
    void WriteConfiguration() {
        const std::string d = dir_.Path();
        std::ofstream files(dir_ / "cups-files.conf");
        files << "ServerRoot " << d << "\nStateDir " << d << "/state\nCacheDir " << d
              << "/cache\nRequestRoot " << d << "/spool\nTempDir " << d
              << "/spool/tmp\nServerKeychain " << d << "/ssl\nAccessLog " << d
              << "/log/access_log\nErrorLog " << d << "/log/error_log\nPageLog " << d
              << "/log/page_log\nPrintcap " << d << "/printcap\n"
              << "DataDir /usr/share/cups\nDocumentRoot /usr/share/cups/doc-root\n"
              << "ServerBin /usr/lib/cups\nFileDevice Yes\n";
        // Running as root keeps the scheduler's defaults; otherwise User, Group and SystemGroup
        // become the current user and group. If either lookup fails, these lines are left out.
        if (::getuid() != 0) { // a scheduler that is not root runs everything as its user
            const passwd* user = ::getpwuid(::getuid());
            const group* grp = ::getgrgid(::getgid());
            if (user != nullptr && grp != nullptr) {
                files << "User " << user->pw_name << "\nGroup " << grp->gr_name << "\nSystemGroup "
                      << grp->gr_name << "\n";
            }
        }
        std::ofstream conf(dir_ / "cupsd.conf");
        // Location allows every client, and the default policy's "Limit All" has no Deny line, so
        // every operation on the socket is permitted.
        conf << "Listen " << socket_ << "\nBrowsing Off\nWebInterface No\nLogLevel info\n"
             << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
             << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    }

    // Takes only the last 2000 characters: a 5000-byte log gives bytes 3000 to 4999. A missing log
    // gives an empty string.
    std::string ErrorLogTail() {
        std::ifstream log(dir_ / "log/error_log");
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        constexpr std::size_t kTail = 2000;
        return text.size() > kTail ? text.substr(text.size() - kTail) : text;
    }

    // Declared first, so the folder is destroyed last, after the QProcess that ran cupsd from it.
    TempDir dir_;
    std::string socket_;
    QProcess cupsd_;
    std::string problem_;
    std::string output_;
};

// Prints two lines on the queue as the protocol page does and asks what became of the job.
QString PrintOn(const char* queue, const QString& jobName) {
    // NativeFormat means the job goes to the queue through CUPS rather than to a file; a
    // printerName that differs from the queue shows Qt did not find it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromUtf8(queue));
    EXPECT_EQ(printer.printerName(), QString::fromUtf8(queue)) << "Qt does not see the queue";
    EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    printer.setDocName(jobName);
    PrintProtocolLines(printer, {"eins", "zwei"}, QFont(QStringLiteral("DejaVu Sans")));
    // The test expects an empty string for a job the queue took and the scheduler's reason for a
    // refused one.
    return CupsJobRefusal(printer);
}

TEST(CupsPrintTest, ARefusedJobGivesTheSchedulersReasonAndATakenJobCarriesItsName) {
    PrivateCups cups;
    if (!cups.Problem().empty()) {
        // Without a running scheduler the test is skipped, not failed, and the reason is reported.
        GTEST_SKIP() << cups.Problem();
    }
    // A scheduler that has only just answered may still refuse a new queue for a moment.
    bool added = false;
    // Up to 5 tries, each failure followed by a 500 ms pause. "-E" enables the new queue and makes
    // it accept jobs.
    for (int attempt = 0; attempt < kQueueAttempts && !added; ++attempt) {
        added = cups.Run("lpadmin",
                         {QStringLiteral("-p"), QString::fromUtf8(kQueue), QStringLiteral("-v"),
                          QStringLiteral("file:///dev/null"), QStringLiteral("-E")});
        if (!added) {
            QThread::msleep(kQueueRetryMs);
        }
    }
    ASSERT_TRUE(added) << cups.Output();
    // The queue stays defined but refuses new jobs, which is what the first print must meet.
    ASSERT_TRUE(cups.Run("cupsreject", {QString::fromUtf8(kQueue)})) << cups.Output();
    // Non-ASCII letters, spaces and slashes show whether the name reaches CUPS unchanged as the
    // job title.
    const QString jobName = QString::fromUtf8("Morvelan.KQ - /home/jürgen/Fotos");

    const QString refusal = PrintOn(kQueue, jobName);

    EXPECT_NE(refusal.indexOf(QStringLiteral("\"refuse\"")), -1) << refusal.toStdString();
    // A refused job leaves no job behind, so the later check can expect exactly one.
    EXPECT_TRUE(cups.JobTitles(kQueue).empty());

    ASSERT_TRUE(cups.Run("cupsaccept", {QString::fromUtf8(kQueue)})) << cups.Output();

    // Once the queue accepts again, the same print succeeds and its job carries the name.
    EXPECT_EQ(PrintOn(kQueue, jobName), QString());
    EXPECT_EQ(cups.JobTitles(kQueue), std::vector<std::string>{jobName.toStdString()});
}

} // namespace
