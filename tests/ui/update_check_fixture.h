// A program file in a temporary folder, an update server of our own on a loopback port
// with a signing key, and scripted message boxes: the world of one update check.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>
#include <sys/stat.h>

#include "support/recording_pacer.h"
#include "support/temp_dir.h"
#include "support/ui/fake_dialogs.h"
#include "support/update/http_test_server.h"
#include "support/update/minisign_signer.h"
#include "ui/update_prompter.h"
#include "update/check_for_update.h"
#include "update/update_files.h"

// Each test gets a fresh folder, server, key and dialogs. The constructor writes the old program
// and fills target to point at them. A test publishes files, then calls RunCheck.
class UpdateCheckFixture : public ::testing::Test {
  protected:
    static constexpr const char* kProgramName = "Morvelan";
    static constexpr const char* kOldProgram = "#!/bin/sh\necho old program\n";
    static constexpr const char* kNewProgram = "#!/bin/sh\necho new program 2.2.1.2\n";
    static constexpr const char* kUpdater = "#!/bin/sh\necho updater\n";
    static constexpr const char* kRunningVersion = "2.2.1.1";
    // Set explicitly after writing, so ModeOf can compare against a known mode instead of one
    // shaped by the umask.
    static constexpr mode_t kProgramMode = 0750;

    UpdateCheckFixture() {
        program = dir.Touch(kProgramName, kOldProgram);
        ::chmod(program.c_str(), kProgramMode);
        target.baseUrl = server.BaseUrl();
        target.programPath = program;
        target.programInternalName = QStringLiteral("KQSelvokari");
        target.updateProgramName = QStringLiteral("Selvokari.exe");
        target.runningVersion = QString::fromUtf8(kRunningVersion);
        // The key that signs everything Publish serves, so published files verify unless a test
        // changes them.
        target.publicKey = key.PublicKeyLine();
    }

    // Puts a file and its signature on the server.
    void Publish(const std::string& name, const std::string& content) {
        server.Serve(ServerPath(name), QByteArray::fromStdString(content));
        server.Serve(ServerPath(name + ".minisig"), QByteArray::fromStdString(key.Sign(content)));
    }
    // A newer version, the new program and the updater, all signed.
    void PublishRelease() {
        // The version file uses CRLF line ends; its first line is one step above kRunningVersion.
        Publish("KQSelvokariversion", "2.2.1.2\r\nNeu: schneller\r\n");
        Publish("Selvokari.exe", kNewProgram);
        Publish("Updater.exe", kUpdater);
    }
    static QByteArray ServerPath(const std::string& name) {
        return QByteArray("/update/") + QByteArray::fromStdString(name);
    }

    void RunCheck() {
        DialogsUpdatePrompter prompter(dialogs);
        // Goes through files, which tests may point at something other than realFiles before
        // calling.
        CheckForUpdate(target, prompter, *files, pacer, updateFlag);
    }

    // Program names with a suffix, e.g. "Morvelanupd" and "MorvelanBac".
    std::string Fetched() const { return std::string(kProgramName) + "upd"; }
    std::string Previous() const { return std::string(kProgramName) + "Bac"; }
    mode_t ModeOf(const std::string& name) const {
        struct stat st {};
        ::stat((dir / name).c_str(), &st);
        // Masks off the file-type bits and keeps the permission, setuid, setgid and sticky bits. A
        // failed stat leaves the zeroed struct, so a missing file reads as 0.
        return st.st_mode & 07777;
    }

    TempDir dir;
    HttpTestServer server;
    TestSigningKey key;
    FakeDialogs dialogs;
    RecordingPacer pacer;
    UpdateFiles realFiles;
    UpdateFiles* files = &realFiles;
    int updateFlag = 0;
    std::string program;
    UpdateTarget target;
};
