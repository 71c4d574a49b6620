// The update check from the first question to the last message: every message with its
// box, the update flag and the files left behind, against our own server on a loopback
// port.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "build_config.h"
#include "support/unprivileged_files.h"
#include "support/update/recording_updater.h"
#include "update_check_fixture.h"

namespace {
// The tests compare these texts whole, so every doubled space and every "\r\n" is part of what the
// check must show. The numbers give the order in which the messages are referred to below.
const QString M1 =
    QString::fromUtf8("Möchten Sie überprüfen,  ob es eine neue  Programmversion verfügbar ist.");
const QString M2 = QString::fromUtf8("Keine Verbindung möglich");
const QString M3 =
    QString::fromUtf8("Sie haben die neuste Version.\r\n\r\n Besuchen Sie doch mal Farnwicks");
const QString M5 = QString::fromUtf8("Datenträger  schreibgeschützt oder voll ?");
const QString M6 =
    QString::fromUtf8("Server\r\n\r\nes ist ein Fehler aufgetreten\r\n\r\nUPDATE ABGEBROCHEN");
const QString M7 =
    QString::fromUtf8("Eine neue Version wurde installiert\r\n\r\nStarten Sie das Programm neu ");
const QString M8 = QString::fromUtf8(" Updater fehler ");
const QString M9 = QString::fromUtf8("-- Update übertragen  --  \r\n\r\nZur Instalation muss "
                                     "\r\ndas Programm beendet  werden.\r\n\r\n");
const QString M10 =
    QString::fromUtf8("Fehler beim Datentransver \r\n\r\n\r\n Bitte wiederholen Sie das Update");

// The offer shows the running version and then the version file's whole text as served, notes and
// line ends included.
QString M4(const QString& running, const QString& versionFile) {
    return QString::fromUtf8("Aktuelle = ") + running +
           QString::fromUtf8("\r\nEine andere Version ist verfügbar\r\n") + versionFile +
           QString::fromUtf8("\r\nMöchten Sie die Neue installieren?");
}

// Refuses to give the running program a second name or to rename it, as a platform does
// that will not move a running program's file.
class ProgramStaysFiles : public UpdateFiles {
  public:
    // Only calls whose source is the running program fail, with EPERM for a link and EBUSY for a
    // rename. Every other file goes to the real operations, so the download and the updater are
    // still written.
    explicit ProgramStaysFiles(std::string program) : program_(std::move(program)) {}
    int HardLink(const std::string& from, const std::string& to) override {
        return from == program_ ? EPERM : UpdateFiles::HardLink(from, to);
    }
    int RenameNoReplace(const std::string& from, const std::string& to) override {
        return from == program_ ? EBUSY : UpdateFiles::RenameNoReplace(from, to);
    }

  private:
    std::string program_;
};

// The new program cannot take the program's name once the old one is moved aside.
class NameStaysTakenFiles : public UpdateFiles {
  public:
    explicit NameStaysTakenFiles(bool linksRefused) : linksRefused_(linksRefused) {}
    int HardLink(const std::string& from, const std::string& to) override {
        return linksRefused_ ? EPERM : UpdateFiles::HardLink(from, to);
    }
    // Replacing a name by rename always fails with EIO.
    int RenameOver(const std::string&, const std::string&) override { return EIO; }
    int RenameNoReplace(const std::string& from, const std::string& to) override {
        // A no-replace rename fails only for the fetched file, whose name ends in "upd". The old
        // program can still be renamed aside and back.
        return from.ends_with("upd") ? EIO : UpdateFiles::RenameNoReplace(from, to);
    }

  private:
    bool linksRefused_;
};

// Hard links refused (FAT and some network file systems): the old file is renamed aside.
class NoLinkFiles : public UpdateFiles {
  public:
    // Every hard link is refused with EPERM, so the check has to fall back to renaming.
    int HardLink(const std::string&, const std::string&) override { return EPERM; }
};

// Logs the calls that put the fetched program in place, with bare names, as they come;
// hard links may be refused, and the file sync may fail.
class RecordingFiles : public UpdateFiles {
  public:
    RecordingFiles(bool linksRefused, int syncAnswer)
        : linksRefused_(linksRefused), syncAnswer_(syncAnswer) {}
    // A syncAnswer of 0 syncs for real; any other value is returned without syncing, which is how
    // the sync failure is staged.
    int SyncFile(const std::string& path) override {
        steps.push_back("sync " + Bare(path));
        return syncAnswer_ != 0 ? syncAnswer_ : UpdateFiles::SyncFile(path);
    }
    int HardLink(const std::string& from, const std::string& to) override {
        steps.push_back("link " + Bare(from) + " " + Bare(to));
        return linksRefused_ ? EPERM : UpdateFiles::HardLink(from, to);
    }
    int RenameOver(const std::string& from, const std::string& to) override {
        steps.push_back("rename over " + Bare(from) + " " + Bare(to));
        return UpdateFiles::RenameOver(from, to);
    }
    int RenameNoReplace(const std::string& from, const std::string& to) override {
        steps.push_back("rename " + Bare(from) + " " + Bare(to));
        return UpdateFiles::RenameNoReplace(from, to);
    }
    int SyncFolder(const std::string& folder) override {
        steps.emplace_back("sync folder");
        return UpdateFiles::SyncFolder(folder);
    }

    std::vector<std::string> steps;

  private:
    // Everything up to the last '/' is cut: "/tmp/x/Morvelanupd" gives "Morvelanupd". A name
    // without '/' is kept whole, because npos + 1 wraps to 0.
    static std::string Bare(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    bool linksRefused_;
    int syncAnswer_;
};
} // namespace

using UpdateCheck = UpdateCheckFixture;

// Only a version that counts as newer, number by number, is offered: an older signed release
// that someone on the way to the server hands out instead, an equal one, or anything that is
// no version, is "no update". The questions are the same in every case.
TEST_F(UpdateCheck, AnOlderSignedReleaseIsNeverOffered) {
    struct Case {
        const char* name;
        const char* versionFile;
        const char* running;
        bool sameVersion; // told it is up to date, nothing offered
    };
    const std::vector<Case> cases = {
        {"same version with notes", "2.2.1.1\r\nBehoben: alles\r\n", "2.2.1.1", true},
        {"exactly the same", "2.2.1.1", "2.2.1.1", true},
        {"older release", "2.2.1.0", "2.2.1.1", true},
        {"older release with fewer numbers", "2.2.1", "2.2.1.1", true},
        {"an older release's number below zero", "-1.0.0.0", "2.2.1.1", true},
        {"five numbers", "9.9.9.9.9", "2.2.1.1", true},
        {"empty version file", "", "2.2.1.1", true},
        {"the same with more than seven characters", "2.2.1.10", "2.2.1.10", true},
        {"a letter", "2.2.1.A", "2.2.1.a", true},
        {"newer version with notes", "2.2.1.2\r\nNeu: \xc3\xa4rger weg\r\n", "2.2.1.1", false},
        {"newer by number, not by text", "2.2.1.11", "2.2.1.10", false},
        {"newer with fewer numbers", "3", "2.2.1.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.boxes.clear();
        server.requests.clear();
        // Each round publishes the version file with a signature naming the version its own first
        // line announces, so only the version comparison can tell the cases apart.
        Publish("KQSelvokariversion", c.versionFile);
        target.runningVersion = QString::fromUtf8(c.running);
        // The flag is set before the check so that each round shows whether the check clears it:
        // "up to date" sets it to 0, while No at M4 leaves it.
        form->UpdateFlag = kStartUpdaterAtClose;
        // The user answers Yes to M1 and No to the offer where one comes, so no program is fetched
        // in any round.
        dialogs.answers = {Answer::Yes, Answer::No};

        RunCheck();

        ASSERT_GE(dialogs.boxes.size(), 2u);
        const auto& ask = dialogs.boxes[0];
        EXPECT_EQ(ask.text, M1);
        EXPECT_EQ(ask.kind, BoxKind::Plain);
        EXPECT_EQ(ask.caption, QStringLiteral("Selvokari"));
        EXPECT_EQ(ask.buttons, BoxButtons::YesNo);
        // The version file and its signature, nothing more.
        ASSERT_EQ(server.requests.size(), 2u);
        EXPECT_EQ(server.requests[0].path, "/update/KQSelvokariversion");
        EXPECT_EQ(server.requests[1].path, "/update/KQSelvokariversion.minisig");
        const auto& answer = dialogs.boxes[1];
        if (c.sameVersion) {
            EXPECT_EQ(answer.text, M3);
            EXPECT_EQ(answer.kind, BoxKind::Confirmation);
            EXPECT_EQ(answer.buttons, BoxButtons::Ok);
            EXPECT_EQ(form->UpdateFlag, 0);
        } else {
            EXPECT_EQ(answer.text,
                      M4(QString::fromUtf8(c.running), QString::fromUtf8(c.versionFile)));
            EXPECT_EQ(answer.kind, BoxKind::Information);
            EXPECT_EQ(answer.buttons, BoxButtons::YesNo);
            EXPECT_EQ(form->UpdateFlag, kStartUpdaterAtClose) << "unchanged after No at M4";
        }
        EXPECT_EQ(dialogs.boxes.size(), 2u);
        // No download or backup file is left in the program's folder in either outcome.
        EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
    }
}

TEST_F(UpdateCheck, NoAtTheFirstQuestionAsksNothingOfTheServer) {
    PublishRelease();
    dialogs.answers = {Answer::No};
    RunCheck();
    EXPECT_EQ(dialogs.Texts(), std::vector<QString>{M1});
    // With No at the first question, not even the version file is requested.
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(UpdateCheck, NoAtTheSecondQuestionLeavesNoFetchedFile) {
    PublishRelease();
    // A leftover download from an earlier run is deleted even when the user turns the offer down.
    dir.Touch(Fetched(), "partial file of an earlier run");
    dialogs.answers = {Answer::Yes, Answer::No};
    RunCheck();
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
    // Only the version file and its signature were requested; the program was not.
    EXPECT_EQ(server.requests.size(), 2u);
}

TEST_F(UpdateCheck, VersionRequestFailuresGiveNoConnection) {
    PublishRelease();
    HttpTestServer::Answer redirect;
    // A 301 answer, even one pointing at a file on the same server, ends in M2 like a missing
    // file.
    redirect.status = 301;
    redirect.location = server.BaseUrl().toUtf8() + "Selvokari.exe";
    QTcpServer closed;
    // Listening on port 0 takes a free port; closing it straight away leaves an address where
    // nobody listens, so the connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString nobodyListens =
        QStringLiteral("http://127.0.0.1:%1/update/").arg(closed.serverPort());
    closed.close();

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The rounds do not reset the server. Each change applies on top of the one before, and each
    // one alone makes the version request fail.
    const std::vector<Case> cases = {
        {"404", [&] { server.Remove(ServerPath("KQSelvokariversion")); }},
        {"redirect", [&] { server.Set(ServerPath("KQSelvokariversion"), redirect); }},
        {"no server", [&] { target.baseUrl = nobodyListens; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.boxes.clear();
        // After M2, the flag and the folder are unchanged.
        form->UpdateFlag = kStartUpdaterAtClose;
        c.arrange();
        RunCheck();
        ASSERT_EQ(dialogs.Texts(), (std::vector<QString>{M1, M2}));
        EXPECT_EQ(dialogs.boxes[1].kind, BoxKind::Error);
        EXPECT_EQ(dialogs.boxes[1].buttons, BoxButtons::Ok);
        EXPECT_EQ(form->UpdateFlag, kStartUpdaterAtClose);
        EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
    }
}

// A server that takes the request and never answers: the transfer gives up after five
// seconds without data.
TEST_F(UpdateCheck, ServerThatStallsGivesNoConnection) {
    HttpTestServer::Answer stall;
    stall.mode = HttpTestServer::Mode::Stall;
    // Nothing else is published, because the check never gets past the version request.
    server.Set(ServerPath("KQSelvokariversion"), stall);
    RunCheck();
    EXPECT_EQ(dialogs.Texts(), (std::vector<QString>{M1, M2}));
}

TEST_F(UpdateCheck, ReadOnlyProgramFolderGivesWriteProtected) {
    PublishRelease();
    // With mode 0555 nobody may create files in the program's folder, but only once the process
    // loses the privilege that lets root ignore file permissions.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    {
        UnprivilegedFiles guard;
        if (!guard.Active()) {
            GTEST_SKIP() << "cannot drop the file-system privileges";
        }
        RunCheck();
    }
    ::chmod(dir.Path().c_str(), 0755);
    ASSERT_EQ(dialogs.Texts().size(), 3u);
    // The third message reports the write-protected disk, and the program file is untouched.
    EXPECT_EQ(dialogs.boxes[2].text, M5);
    EXPECT_EQ(dialogs.boxes[2].kind, BoxKind::Error);
    EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
    EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
}

TEST_F(UpdateCheck, BodyCutShortKeepsThePartialFile) {
    PublishRelease();
    HttpTestServer::Answer cut;
    // CutShort announces all 200000 bytes and sends 100000 of them. The download must keep exactly
    // those 100000 'n' bytes, and the flag must stay as it was.
    cut.body = QByteArray(200000, 'n');
    cut.mode = HttpTestServer::Mode::CutShort;
    server.Set(ServerPath("Selvokari.exe"), cut);
    form->UpdateFlag = kStartUpdaterAtClose;
    RunCheck();
    ASSERT_EQ(dialogs.Texts().size(), 3u);
    EXPECT_EQ(dialogs.boxes[2].text, M6);
    EXPECT_EQ(dialogs.boxes[2].kind, BoxKind::Error);
    EXPECT_EQ(form->UpdateFlag, kStartUpdaterAtClose);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{kProgramName, Fetched()}));
    EXPECT_EQ(dir.Read(Fetched()), std::string(100000, 'n'));
    EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
}

TEST_F(UpdateCheck, ProgramThatIsNotAuthenticIsNotInstalled) {
    const TestSigningKey stranger;
    std::string tampered = kNewProgram;
    // Bytes 0–9 are "#!/bin/sh\n", so index 12 is the 'h' of "echo". XOR with 0x20 makes it 'H',
    // keeping the length, so only the signature can tell.
    tampered[12] ^= 0x20;
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"one byte changed",
         [&] { server.Serve(ServerPath("Selvokari.exe"), QByteArray::fromStdString(tampered)); }},
        {"no signature", [&] { server.Remove(ServerPath("Selvokari.exe.minisig")); }},
        {"signed by another key",
         [&] {
             server.Serve(ServerPath("Selvokari.exe.minisig"),
                          QByteArray::fromStdString(stranger.Sign(kNewProgram)));
         }},
        {"malformed signature",
         [&] { server.Serve(ServerPath("Selvokari.exe.minisig"), "untrusted comment: x\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Publishing again each round undoes the previous round's change before the next one is
        // applied.
        PublishRelease();
        target.publicKey = key.PublicKeyLine();
        dialogs.boxes.clear();
        form->UpdateFlag = kStartUpdaterAtClose;
        c.arrange();
        RunCheck();
        ASSERT_EQ(dialogs.Texts().size(), 3u);
        EXPECT_EQ(dialogs.boxes[2].text, M10);
        EXPECT_EQ(dialogs.boxes[2].kind, BoxKind::Error);
        // A program that fails its signature clears the flag, and the download is deleted, leaving
        // only the old program.
        EXPECT_EQ(form->UpdateFlag, 0);
        EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
        EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
    }
}

TEST_F(UpdateCheck, GoodUpdateReplacesTheProgram) {
    for (const bool linksRefused : {false, true}) {
        SCOPED_TRACE(linksRefused ? "hard links refused" : "hard link");
        NoLinkFiles noLinks;
        // Both rounds must reach the same end state, with a hard link and with links refused.
        files = linksRefused ? static_cast<UpdateFiles*>(&noLinks) : &realFiles;
        PublishRelease();
        dialogs.boxes.clear();
        // A backup file left by an update before must be gone afterwards as well.
        dir.Touch(Previous(), "program of an update before");
        form->UpdateFlag = kStartUpdaterAtClose;

        RunCheck();

        ASSERT_EQ(dialogs.Texts().size(), 3u);
        EXPECT_EQ(dialogs.boxes[2].text, M7);
        EXPECT_EQ(dialogs.boxes[2].kind, BoxKind::Information);
        EXPECT_EQ(dialogs.boxes[2].buttons, BoxButtons::Ok);
        EXPECT_EQ(form->UpdateFlag, 0);
        EXPECT_EQ(dir.Read(kProgramName), kNewProgram);
        // The new program keeps the old program's permission bits, 0750.
        EXPECT_EQ(ModeOf(kProgramName), kProgramMode);
        // The old program's file is deleted once the new one has its name.
        EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
        // Over the check, the pacer records one pause of 1000 ms in total.
        EXPECT_EQ(pacer.pausedMs, 1000);
        // Put back the old program for the next round.
        dir.Touch(kProgramName, kOldProgram);
        // The pause count is reset so that the next round measures from zero.
        pacer.pausedMs = 0;
    }
}

// The fetched program is on the disk before it takes the running program's name, and that
// name is made durable after; when the sync fails, the old program stays.
TEST_F(UpdateCheck, TheNewProgramIsSyncedBeforeItTakesTheProgramsName) {
    const std::string fetched = Fetched();
    const std::string previous = Previous();
    const std::string name = kProgramName;
    struct Case {
        const char* label;
        bool linksRefused;
        int syncAnswer;
        std::vector<std::string> steps;
    };
    // With a link: sync the download, link the program to the backup name, rename the download
    // over the program, then sync the folder. With links refused, the failed link is followed by a
    // rename aside and a no-replace rename. When the sync fails, nothing else happens and M10 is
    // shown.
    const Case cases[] = {
        {"second name",
         false,
         0,
         {"sync " + fetched, "link " + name + " " + previous, "rename over " + fetched + " " + name,
          "sync folder"}},
        {"renamed aside",
         true,
         0,
         {"sync " + fetched, "link " + name + " " + previous, "rename " + name + " " + previous,
          "rename " + fetched + " " + name, "sync folder"}},
        {"sync fails", false, EIO, {"sync " + fetched}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingFiles recording(c.linksRefused, c.syncAnswer);
        files = &recording;
        PublishRelease();
        dialogs.boxes.clear();

        RunCheck();

        EXPECT_EQ(recording.steps, c.steps);
        ASSERT_EQ(dialogs.Texts().size(), 3u);
        EXPECT_EQ(dialogs.boxes[2].text, c.syncAnswer == 0 ? M7 : M10);
        EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
        EXPECT_EQ(dir.Read(kProgramName), c.syncAnswer == 0 ? kNewProgram : kOldProgram);
        // The mode check holds in the sync-failure round too, where the old program is still in
        // place.
        EXPECT_EQ(ModeOf(kProgramName), kProgramMode);
        // Put back the old program for the next round.
        dir.Touch(kProgramName, kOldProgram);
        ::chmod(program.c_str(), kProgramMode);
    }
}

// In both rounds the backup and the download are cleaned away, the old program is back under its
// name, and the flag is cleared.
TEST_F(UpdateCheck, OldProgramGoesBackWhenTheNewOneCannotTakeItsName) {
    for (const bool linksRefused : {false, true}) {
        SCOPED_TRACE(linksRefused ? "renamed aside" : "second name");
        NameStaysTakenFiles failing(linksRefused);
        files = &failing;
        PublishRelease();
        dialogs.boxes.clear();
        form->UpdateFlag = kStartUpdaterAtClose;

        RunCheck();

        ASSERT_EQ(dialogs.Texts().size(), 3u);
        EXPECT_EQ(dialogs.boxes[2].text, M10);
        EXPECT_EQ(form->UpdateFlag, 0);
        EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
        EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
    }
}

// A program that cannot be moved is handed to the updater instead: the updater and its signature
// are fetched beside it, the download is kept for the updater, and the flag is left set so the
// updater starts at the close.
TEST_F(UpdateCheck, ProgramThatCannotBeMovedAsideFetchesTheUpdater) {
    ProgramStaysFiles staying(program);
    files = &staying;
    PublishRelease();
    RunCheck();

    ASSERT_EQ(dialogs.Texts().size(), 3u);
    EXPECT_EQ(dialogs.boxes[2].text, M9);
    EXPECT_EQ(dialogs.boxes[2].kind, BoxKind::Information);
    EXPECT_EQ(form->UpdateFlag, kStartUpdaterAtClose);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{kProgramName, Fetched(), "Updater.exe",
                                                  "Updater.exe.minisig"}));
    EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
    EXPECT_EQ(dir.Read(Fetched()), kNewProgram);
    EXPECT_EQ(dir.Read("Updater.exe"), kUpdater);
    EXPECT_EQ(dir.Read("Updater.exe.minisig"),
              key.Sign(kUpdater, true, ReleaseComment("Updater.exe", kNewVersion)));
}

TEST_F(UpdateCheck, UpdaterFailures) {
    std::string tampered = kUpdater;
    // The updater's last character, a newline, becomes a space: the length stays and only the
    // signature shows the change.
    tampered.back() = ' ';
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
        int flagAfter;
        std::set<std::string> filesAfter;
    };
    // Signature faults end in M10 with the flag cleared and no updater left. A missing,
    // uncreatable or overlong updater ends in M8 as information, with the flag kept.
    const std::vector<Case> cases = {
        {"tampered updater",
         [&] { server.Serve(ServerPath("Updater.exe"), QByteArray::fromStdString(tampered)); },
         M10,
         0,
         {kProgramName, Fetched()}},
        {"program served as the updater",
         [&] {
             server.Serve(ServerPath("Updater.exe"), kNewProgram);
             server.Serve(ServerPath("Updater.exe.minisig"),
                          QByteArray::fromStdString(key.Sign(
                              kNewProgram, true, ReleaseComment("Selvokari.exe", kNewVersion))));
         },
         M10,
         0,
         {kProgramName, Fetched()}},
        {"updater without signature",
         [&] { server.Remove(ServerPath("Updater.exe.minisig")); },
         M10,
         0,
         {kProgramName, Fetched()}},
        {"no updater on the server",
         [&] { server.Remove(ServerPath("Updater.exe")); },
         M8,
         kStartUpdaterAtClose,
         {kProgramName, Fetched(), "Updater.exe"}},
        {"updater cannot be created",
         [&] { dir.MakeFolder("Updater.exe"); },
         M8,
         kStartUpdaterAtClose,
         {kProgramName, Fetched(), "Updater.exe"}},
        {"updater longer than allowed: nothing of it stays",
         [&] {
             HttpTestServer::Answer endless;
             endless.body = QByteArray(100, 'u');
             endless.mode = HttpTestServer::Mode::Endless;
             server.Set(ServerPath("Updater.exe"), endless);
             // The cap of 1000 bytes is passed once more than ten copies of the 100-byte body have
             // come, and the partial updater is removed.
             target.maxProgramBytes = 1000;
         },
         M8,
         kStartUpdaterAtClose,
         {kProgramName, Fetched()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramStaysFiles staying(program);
        files = &staying;
        PublishRelease();
        dialogs.boxes.clear();
        form->UpdateFlag = kStartUpdaterAtClose;
        // The cap is reset each round, because the last case lowers it.
        target.maxProgramBytes = kMaxProgramBytes;
        c.arrange();

        RunCheck();

        ASSERT_EQ(dialogs.Texts().size(), 3u);
        EXPECT_EQ(dialogs.boxes[2].text, c.message);
        EXPECT_EQ(dialogs.boxes[2].kind, c.message == M10 ? BoxKind::Error : BoxKind::Information);
        EXPECT_EQ(form->UpdateFlag, c.flagAfter);
        EXPECT_EQ(dir.Names(), c.filesAfter);
        EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
        // remove_all clears Updater.exe whether it is a file or the folder the "cannot be created"
        // case made.
        std::filesystem::remove_all(dir / "Updater.exe");
    }
}

TEST_F(UpdateCheck, SecondCheckWhileOneRunsIsIgnored) {
    PublishRelease();
    bool secondReturned = false;
    // When the offer appears, a second click is queued. It runs in the event loop of the program
    // transfer, which follows the user's Yes.
    dialogs.onBox = [&](const FakeDialogs::Box& box) {
        if (box.text.startsWith(QStringLiteral("Aktuelle"))) {
            // Runs inside the program transfer's event loop, as a click would.
            QTimer::singleShot(0, [&] {
                RunCheck();
                secondReturned = true;
            });
        }
    };
    RunCheck();
    EXPECT_TRUE(secondReturned);
    // The second check adds no message, and the first one finishes with M7 as usual.
    EXPECT_EQ(dialogs.Texts().size(), 3u);
    EXPECT_EQ(dialogs.boxes[2].text, M7);
    // No check is marked as running once the first has returned.
    EXPECT_FALSE(UpdateCheckRunning());
}

// The main window is closed while the program is being fetched: the check ends without
// a further message, what was written stays, and the close goes ahead.
TEST_F(UpdateCheck, AbortDuringTheTransferEndsSilently) {
    PublishRelease();
    HttpTestServer::Answer stall;
    stall.mode = HttpTestServer::Mode::Stall;
    // The program request is never answered, so the transfer is still waiting when the window
    // closes.
    server.Set(ServerPath("Selvokari.exe"), stall);
    dir.Touch(Previous(), "earlier program");
    form->UpdateFlag = kStartUpdaterAtClose;
    dialogs.onBox = [&](const FakeDialogs::Box& box) {
        if (box.text.startsWith(QStringLiteral("Aktuelle"))) {
            // The window closes 20 ms after the offer, while the program transfer is waiting. Only
            // M1 and M4 have been shown by then.
            QTimer::singleShot(20, [&] { form->close(); });
        }
    };
    RunCheck();
    EXPECT_EQ(dialogs.Texts().size(), 2u);
    EXPECT_EQ(form->UpdateFlag, kStartUpdaterAtClose);
    // The partial download and the earlier backup both stay, and the program is untouched.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{kProgramName, Fetched(), Previous()}));
    EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
}

// The folder the publishing script makes, served as it is, installs; the script refuses a
// version that is not the one built into the program.
TEST_F(UpdateCheck, FolderMadeByThePublishingScriptInstalls) {
    // std::system returns non-zero when minisign cannot be run, and the test is skipped.
    if (std::system("minisign -v >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "minisign is not installed";
    }
    TempDir build;
    std::filesystem::copy_file(VERSION_RECORD_CARRIER, build / "morvelan");
    build.Touch("notes", "Neu: schneller\n");
    const std::string version = build_config::kFileVersion;
    const std::string script = std::string(MORVELAN_SOURCE_DIR) + "/scripts/make-update-folder.sh";
    // The script runs in the build folder with the generated keys, the program file, the notes and
    // the given version, and writes to the folder named by out. Its exit status is returned and
    // its output discarded.
    const auto publish = [&](const std::string& asVersion, const std::string& out) {
        const std::string run = "cd '" + build.Path() + "' && '" + script +
                                "' -s key.sec -p key.pub -m morvelan -v " + asVersion +
                                " -n notes -o " + out + " >/dev/null 2>&1";
        return std::system(run.c_str());
    };
    // minisign -G makes a key pair and -W leaves the secret key without a password, so the script
    // can sign without a prompt.
    const std::string keys = "cd '" + build.Path() + "' && minisign -G -W -p key.pub -s key.sec";
    ASSERT_EQ(std::system((keys + " >/dev/null").c_str()), 0);
    // A version that is not the one built into the program is refused, and no output folder is
    // made.
    EXPECT_NE(publish("9.9.9.9", "wrong"), 0);
    EXPECT_FALSE(build.Has("wrong"));
    ASSERT_EQ(publish(version, "update"), 0);
    EXPECT_NE(build.Read("update/Selvokari.exe.minisig")
                  .find("\tfile:Selvokari.exe\tversion:" + version + "\n"),
              std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(build / "update")) {
        const std::string name = entry.path().filename().string();
        server.Serve(ServerPath(name), QByteArray::fromStdString(build.Read("update/" + name)));
    }
    const std::string publicKeyFile = build.Read("key.pub");
    // The public key is the key file's second line, after its comment line.
    target.publicKey = publicKeyFile.substr(publicKeyFile.find('\n') + 1);
    target.runningVersion = QStringLiteral("2.0.0.0");

    RunCheck();

    ASSERT_EQ(dialogs.Texts().size(), 3u);
    // The script's version file has "\n" line ends, and the offer shows it as served.
    EXPECT_EQ(dialogs.boxes[1].text,
              M4(target.runningVersion, QString::fromStdString(version + "\nNeu: schneller\n")));
    EXPECT_EQ(dialogs.boxes[2].text, M7);
    EXPECT_EQ(dir.Read(kProgramName), build.Read("morvelan"));
}

// Closing the main window hands over to the fetched updater only with the flag 1010 and
// only while the updater matches its kept signature.
TEST_F(UpdateCheck, CloseStartsTheVerifiedUpdaterWithTheProgramPath) {
    struct Case {
        const char* name;
        int flag;
        bool tampered;
        bool started;
    };
    const std::vector<Case> cases = {
        {"flag 1010", kStartUpdaterAtClose, false, true},
        {"flag 1010, updater changed", kStartUpdaterAtClose, true, false},
        {"flag 0", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        // Each round uses its own folder, so a "started" file from one round cannot pass for the
        // next.
        target.programPath = folder.Touch("Morvelan", kOldProgram);
        aboutBox->ProgramPath = target.programPath;
        // The appended "#" would still run as a shell comment, so only the kept signature can stop
        // the changed updater.
        folder.Touch("Updater.exe", c.tampered ? kRecordingUpdater + "#" : kRecordingUpdater);
        folder.Touch("Updater.exe.minisig",
                     key.Sign(kRecordingUpdater, true, ReleaseComment("Updater.exe", kNewVersion)));
        form->UpdateFlag = c.flag;

        EXPECT_TRUE(form->close());

        // The updater becomes executable only when it is started; when it is not, it keeps the
        // plain mode Touch gave it.
        EXPECT_EQ(Executable(folder / "Updater.exe"), c.started);
        if (c.started) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return folder.Has("started"); }, 10000));
            // The recording updater writes its arguments one per line, so the program path was its
            // only argument.
            EXPECT_EQ(folder.Read("started"), target.programPath + "\n");
        } else {
            EXPECT_FALSE(folder.Has("started"));
        }
        EXPECT_TRUE(dialogs.boxes.empty());
    }
}

// The whole way to the updater: fetched and checked, then started at the close.
TEST_F(UpdateCheck, FetchedUpdaterIsStartedAtTheClose) {
    ProgramStaysFiles staying(program);
    files = &staying;
    PublishRelease();
    // The recording script replaces the updater published by PublishRelease, signed for the
    // updater's name and the new version.
    Publish("Updater.exe", kRecordingUpdater);
    RunCheck();
    ASSERT_EQ(form->UpdateFlag, kStartUpdaterAtClose);

    form->close();

    ASSERT_TRUE(QTest::qWaitFor([&] { return dir.Has("started"); }, 10000));
    EXPECT_EQ(dir.Read("started"), program + "\n");
    EXPECT_EQ(dir.Read(Fetched()), kNewProgram);
}

// A good signature counts only for the file and the version it names: replayed, swapped or
// unnamed files are refused, and so is a version text without its own signature.
TEST_F(UpdateCheck, SignatureForAnotherFileOrVersionIsRefused) {
    const TestSigningKey stranger;
    const std::string versionFile = "2.2.1.2\r\nNeu: schneller\r\n";
    const auto signedAs = [&](const std::string& content, const std::string& comment) {
        return QByteArray::fromStdString(key.Sign(content, true, comment));
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool versionRefused; // refused before M4
    };
    // The first four cases get past the version check, and the program or its signature is refused
    // after the offer. The others are refused before M4, so the program is never requested.
    const std::vector<Case> cases = {
        {"older signed program replayed", [&] { Publish("Selvokari.exe", kOldProgram, "2.2.1.0"); },
         false},
        {"signed updater served as the program",
         [&] {
             server.Serve(ServerPath("Selvokari.exe"), kUpdater);
             server.Serve(ServerPath("Selvokari.exe.minisig"),
                          signedAs(kUpdater, ReleaseComment("Updater.exe", kNewVersion)));
         },
         false},
        {"program signature without a version",
         [&] {
             server.Serve(ServerPath("Selvokari.exe.minisig"),
                          signedAs(kNewProgram, "timestamp:1765000000\tfile:Selvokari.exe"));
         },
         false},
        {"program signature naming the file twice",
         [&] {
             server.Serve(ServerPath("Selvokari.exe.minisig"),
                          signedAs(kNewProgram, ReleaseComment("Selvokari.exe", kNewVersion) +
                                                    "\tfile:Updater.exe"));
         },
         false},
        {"forged version text under the real signature",
         [&] { server.Serve(ServerPath(kVersionFile), "2.2.1.0\r\n"); }, true},
        {"unsigned version file", [&] { server.Remove(ServerPath("KQSelvokariversion.minisig")); },
         true},
        {"version file signed by another key",
         [&] {
             server.Serve(ServerPath("KQSelvokariversion.minisig"),
                          QByteArray::fromStdString(stranger.Sign(
                              versionFile, true, ReleaseComment(kVersionFile, kNewVersion))));
         },
         true},
        {"version file signed for another version",
         [&] {
             server.Serve(ServerPath("KQSelvokariversion.minisig"),
                          signedAs(versionFile, ReleaseComment(kVersionFile, "2.2.1.3")));
         },
         true},
        {"version file signed as another file",
         [&] {
             server.Serve(ServerPath("KQSelvokariversion.minisig"),
                          signedAs(versionFile, ReleaseComment("Selvokari.exe", kNewVersion)));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublishRelease();
        c.arrange();
        dialogs.boxes.clear();
        // The request log is cleared after the arrangement, so it holds only what the check itself
        // asked for.
        server.requests.clear();
        form->UpdateFlag = kStartUpdaterAtClose;

        RunCheck();

        const std::vector<QString> texts = dialogs.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), M10);
        EXPECT_EQ(dialogs.boxes.back().kind, BoxKind::Error);
        // A refusal before the offer shows M1 and M10; after it, M1, M4 and M10.
        EXPECT_EQ(texts.size(), c.versionRefused ? 2u : 3u);
        EXPECT_EQ(form->UpdateFlag, 0);
        EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
        EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
        if (c.versionRefused) {
            for (const auto& request : server.requests) {
                EXPECT_NE(request.path, "/update/Selvokari.exe");
            }
        }
    }
}

// Every transfer ends: too long a body, too long an announced length, a body without end
// and one that comes too slowly. What was written of a program that came too slowly stays in
// its own file; nothing stays of one refused for its length.
TEST_F(UpdateCheck, BoundedTransfers) {
    const std::string body(1000, 'p');
    HttpTestServer::Answer huge;
    huge.body = QByteArray::fromStdString(body);
    // 2^40 bytes are announced, far above the 1 MiB cap below, so the length alone is refused; the
    // 1000-byte body never counts.
    huge.announcedLength = qint64{1} << 40;
    HttpTestServer::Answer endless;
    endless.mode = HttpTestServer::Mode::Endless;
    HttpTestServer::Answer trickle;
    trickle.body = QByteArray::fromStdString(body);
    trickle.mode = HttpTestServer::Mode::Trickle;
    trickle.trickleMs = 20;
    constexpr qint64 kSmallCap = 1024 * 1024;
    // Trickling 1000 bytes at 20 ms each would take 20 s, well past the 1500 ms deadline, so the
    // trickle cases end at the deadline.
    constexpr int kShortDeadlineMs = 1500;

    struct Case {
        const char* name;
        const char* file; // the file that is answered so
        HttpTestServer::Answer answer;
        QString message;
        bool partialKept; // what came of the program stays
    };
    const std::vector<Case> cases = {
        {"huge announced length", "Selvokari.exe", huge, M6, false},
        {"endless program", "Selvokari.exe", endless, M6, false},
        {"trickling program", "Selvokari.exe", trickle, M6, true},
        {"endless version file", kVersionFile, endless, M2, false},
        {"trickling version file", kVersionFile, trickle, M2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublishRelease();
        server.Set(ServerPath(c.file), c.answer);
        // The cap and the deadline are set each round on the shared target.
        target.maxProgramBytes = kSmallCap;
        target.transfer.totalMs = kShortDeadlineMs;
        dialogs.boxes.clear();
        form->UpdateFlag = kStartUpdaterAtClose;

        RunCheck();

        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().text, c.message);
        EXPECT_EQ(dialogs.boxes.back().kind, BoxKind::Error);
        EXPECT_EQ(form->UpdateFlag, kStartUpdaterAtClose);
        EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
        // Only the trickled program leaves part of itself, under the download's name; it is
        // removed so the next round starts clean. A version file that fails ends in M2 and leaves
        // nothing.
        if (c.partialKept) {
            EXPECT_EQ(dir.Names(), (std::set<std::string>{kProgramName, Fetched()}));
            EXPECT_LT(dir.Read(Fetched()).size(), body.size());
            std::filesystem::remove(dir / Fetched());
        } else {
            EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
        }
    }
}

// The transfers of one check share one time limit: the version file and the program each come
// well within a transfer's own limit, but together they take longer than the check may. The
// program's transfer is cut when the check's time is up, as a transfer that came too slowly.
TEST_F(UpdateCheck, AllTransfersOfOneCheckShareOneTimeLimit) {
    // The version file is 25 bytes, about 1000 ms at 40 ms a byte. The 100-byte program takes
    // about 4000 ms, so the program is cut at the check's 3000 ms, about 2 s into its transfer.
    const std::string versionFile = "2.2.1.2\r\nNeu: schneller\r\n";
    const std::string newProgram(100, 'p');
    Publish(kVersionFile, versionFile);
    Publish("Selvokari.exe", newProgram);
    Publish("Updater.exe", kUpdater);
    constexpr int kTrickleMs = 40; // the version file in about 1 s, the program in about 4 s
    for (const auto& [name, content] : {std::pair{std::string(kVersionFile), versionFile},
                                        std::pair{std::string("Selvokari.exe"), newProgram}}) {
        HttpTestServer::Answer slow;
        slow.body = QByteArray::fromStdString(content);
        slow.mode = HttpTestServer::Mode::Trickle;
        slow.trickleMs = kTrickleMs;
        server.Set(ServerPath(name), slow);
    }
    constexpr int kOwnLimitMs = 60000;
    constexpr int kCheckMs = 3000;
    // The no-data limit stays at its default. The 60 s limit of each transfer is never reached;
    // only the 3 s limit of the whole check is.
    target.transfer = TransferLimits{HttpSession::kDefaultLimits.noDataMs, kOwnLimitMs, kCheckMs};
    form->UpdateFlag = kStartUpdaterAtClose;

    RunCheck();

    ASSERT_EQ(dialogs.Texts().size(), 3u);
    EXPECT_EQ(dialogs.boxes[1].text,
              M4(QString::fromUtf8(kRunningVersion), QString::fromStdString(versionFile)));
    EXPECT_EQ(dialogs.boxes[2].text, M6);
    EXPECT_EQ(form->UpdateFlag, kStartUpdaterAtClose);
    EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{kProgramName, Fetched()}));
    EXPECT_LT(dir.Read(Fetched()).size(), newProgram.size());
}

// A disk that fills up during the transfer is reported as what it is, not as a server fault.
TEST_F(UpdateCheck, FullDiskIsReportedAsSuch) {
    class FullDiskFiles : public UpdateFiles {
      public:
        // Every write reports a full disk.
        int Write(int, const char*, std::size_t) override { return ENOSPC; }
    };
    FullDiskFiles full;
    files = &full;
    PublishRelease();
    form->UpdateFlag = kStartUpdaterAtClose;

    RunCheck();

    ASSERT_EQ(dialogs.boxes.size(), 3u);
    // The full disk is shown as a general error with its own text, not as M6, and the flag is
    // kept. The download's name stays in the folder.
    EXPECT_TRUE(dialogs.boxes[2].generalError);
    EXPECT_EQ(dialogs.boxes[2].text, QString::fromUtf8("Zu wenig Speicherplatz"));
    EXPECT_EQ(form->UpdateFlag, kStartUpdaterAtClose);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{kProgramName, Fetched()}));
    EXPECT_EQ(dir.Read(kProgramName), kOldProgram);
}

// Whatever holds the download's name, a link included, goes before the download is written:
// nothing is written through it, outside the program's folder.
TEST_F(UpdateCheck, LinkInTheDownloadsPlaceWritesNothingOutside) {
    struct Case {
        const char* name;
        bool updater; // the link holds the updater's name, else the program download's
        std::function<std::string(const TempDir&)> target;
    };
    // The link sits where the download will be written: it points at a missing file, at a folder,
    // or at a file outside. The last case places a dangling link where the updater will be
    // written.
    const std::vector<Case> cases = {
        {"dangling link", false, [](const TempDir& outside) { return outside / "planted"; }},
        {"link to a folder", false,
         [](const TempDir& outside) { return outside.MakeFolder("folder"); }},
        {"link to a file", false,
         [](const TempDir& outside) { return outside.Touch("victim", "keep"); }},
        {"dangling link for the updater", true,
         [](const TempDir& outside) { return outside / "planted"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir outside;
        ProgramStaysFiles staying(program);
        // The updater case needs a program that stays, so that the updater is fetched at all.
        files = c.updater ? static_cast<UpdateFiles*>(&staying) : &realFiles;
        PublishRelease();
        dialogs.boxes.clear();
        const std::string linkName = c.updater ? std::string("Updater.exe") : Fetched();
        ASSERT_EQ(::symlink(c.target(outside).c_str(), (dir / linkName).c_str()), 0);
        const std::set<std::string> outsideBefore = outside.Names();

        RunCheck();

        ASSERT_EQ(dialogs.boxes.size(), 3u);
        EXPECT_EQ(dialogs.boxes[2].text, c.updater ? M9 : M7);
        // Nothing was added outside, a file outside keeps its content, and a folder outside stays
        // empty.
        EXPECT_EQ(outside.Names(), outsideBefore);
        if (outside.Has("victim")) {
            EXPECT_EQ(outside.Read("victim"), "keep");
        }
        if (outside.Has("folder")) {
            EXPECT_TRUE(std::filesystem::is_empty(outside / "folder"));
        }
        EXPECT_EQ(dir.Read(c.updater ? "Updater.exe" : kProgramName),
                  c.updater ? kUpdater : kNewProgram);
        // is_symlink does not follow the link, so this confirms that the link itself is gone and a
        // real file stands in its place.
        EXPECT_FALSE(std::filesystem::is_symlink(dir / linkName));
        // Back to the start for the next round.
        for (const std::string& name : dir.Names()) {
            std::filesystem::remove(dir / name);
        }
        dir.Touch(kProgramName, kOldProgram);
    }
}

// A copy built without an update server or key says so at once and asks no server.
TEST_F(UpdateCheck, UnconfiguredCopySaysSoAtOnce) {
    const QString notConfigured = QString::fromUtf8(
        "Dieses Programm ist nicht für Online-Updates eingerichtet.\r\n\r\nNeue Versionen "
        "bekommen Sie dort, wo Sie es installiert haben,\r\nz. B. über die Paketverwaltung.");
    struct Case {
        const char* name;
        QString baseUrl;
        std::string publicKey;
    };
    // An empty or malformed key, an empty address, an address without a host, and a non-web
    // address each count as not set up.
    const std::vector<Case> cases = {
        {"no key", server.BaseUrl(), ""},
        {"malformed key", server.BaseUrl(), "RWQ"},
        {"no address", "", key.PublicKeyLine()},
        {"address without a host", "http:///update/", key.PublicKeyLine()},
        {"not a web address", "file:///srv/update/", key.PublicKeyLine()},
    };
    PublishRelease();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.boxes.clear();
        target.baseUrl = c.baseUrl;
        target.publicKey = c.publicKey;
        form->UpdateFlag = kStartUpdaterAtClose;

        RunCheck();

        ASSERT_EQ(dialogs.Texts(), std::vector<QString>{notConfigured});
        EXPECT_EQ(dialogs.boxes[0].kind, BoxKind::Information);
        EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::Ok);
        // Not even the first question is shown, and the server is never asked.
        EXPECT_TRUE(server.requests.empty());
        EXPECT_EQ(form->UpdateFlag, kStartUpdaterAtClose);
        EXPECT_EQ(dir.Names(), std::set<std::string>{kProgramName});
    }
}
