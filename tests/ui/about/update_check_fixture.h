// The main window and the about box with scripted message boxes, a program file in a
// temporary folder, and an update server of our own on a loopback port with a signing key:
// the world of one update check, started by a click on the about box's update label.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTest>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/temp_dir.h"
#include "support/ui/form_fixture.h"
#include "support/ui/recording_opener.h"
#include "support/update/http_test_server.h"
#include "support/update/minisign_signer.h"
#include "ui/about/about_box.h"
#include "update/check_for_update.h"
#include "update/release_signature.h"
#include "update/update_files.h"

class UpdateCheckFixture : public FormFixture {
  protected:
    static constexpr const char* kProgramName = "Morvelan";
    static constexpr const char* kOldProgram = "#!/bin/sh\necho old program\n";
    static constexpr const char* kNewProgram = "#!/bin/sh\necho new program 2.2.1.2\n";
    static constexpr const char* kUpdater = "#!/bin/sh\necho updater\n";
    static constexpr const char* kRunningVersion = "2.2.1.1";
    static constexpr const char* kNewVersion = "2.2.1.2";
    static constexpr const char* kVersionFile = "KQSelvokariversion";
    static constexpr mode_t kProgramMode = 0750;

    UpdateCheckFixture() {
        program = dir.Touch(kProgramName, kOldProgram);
        ::chmod(program.c_str(), kProgramMode);
        target.baseUrl = server.BaseUrl();
        target.programPath = program;
        target.programInternalName = QStringLiteral("KQSelvokari");
        target.updateProgramName = QStringLiteral("Selvokari.exe");
        target.runningVersion = QString::fromUtf8(kRunningVersion);
        target.publicKey = key.PublicKeyLine();
        aboutBox = std::make_unique<TAboutBox>(TAboutBoxServices{dialogs, opener});
        aboutBox->UpdateProgramName = "Selvokari.exe";
        aboutBox->ProgramInternalName = "KQSelvokari";
        aboutBox->Update.updateFlag = &form->UpdateFlag;
        aboutBox->Update.pacer = &pacer;
        aboutBox->Update.publicKey = target.publicKey;
        form->AboutBox = aboutBox.get();
    }

    // Puts a file and its signature on the server, signed for that name and a version.
    void Publish(const std::string& name, const std::string& content, const std::string& version) {
        server.Serve(ServerPath(name), QByteArray::fromStdString(content));
        server.Serve(
            ServerPath(name + ".minisig"),
            QByteArray::fromStdString(key.Sign(content, true, ReleaseComment(name, version))));
    }
    // The same for the version the release announces: the version file's own first line,
    // else the new version.
    void Publish(const std::string& name, const std::string& content) {
        Publish(name, content, name == kVersionFile ? AnnouncedVersion(content) : kNewVersion);
    }
    // A newer version, the new program and the updater, all signed.
    void PublishRelease() {
        Publish(kVersionFile, "2.2.1.2\r\nNeu: schneller\r\n");
        Publish("Selvokari.exe", kNewProgram);
        Publish("Updater.exe", kUpdater);
    }
    static QByteArray ServerPath(const std::string& name) {
        return QByteArray("/update/") + QByteArray::fromStdString(name);
    }

    ~UpdateCheckFixture() override { form->AboutBox = nullptr; }

    // The user clicks "Programm  Updaten " in the shown about box.
    void RunCheck() {
        aboutBox->ProgramPath = target.programPath;
        aboutBox->Label4->setText(target.runningVersion);
        aboutBox->Update.files = files;
        aboutBox->Update.baseUrl = target.baseUrl;
        aboutBox->Update.publicKey = target.publicKey;
        aboutBox->Update.transfer = target.transfer;
        aboutBox->Update.maxProgramBytes = target.maxProgramBytes;
        aboutBox->ShowInFront();
        QTest::mouseClick(aboutBox->Label7, Qt::LeftButton);
    }

    std::string Fetched() const { return std::string(kProgramName) + "upd"; }
    std::string Previous() const { return std::string(kProgramName) + "Bac"; }
    mode_t ModeOf(const std::string& name) const {
        struct stat st {};
        ::stat((dir / name).c_str(), &st);
        return st.st_mode & 07777;
    }

    TempDir dir;
    HttpTestServer server;
    TestSigningKey key;
    RecordingOpener opener;
    std::unique_ptr<TAboutBox> aboutBox;
    UpdateFiles realFiles;
    UpdateFiles* files = &realFiles;
    std::string program;
    // What the about box reads when the check starts; tests change it before.
    UpdateTarget target;
};
