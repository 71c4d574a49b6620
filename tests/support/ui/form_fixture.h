// A fresh main window per test, with scripted dialogs, a recording pacer, a fixed clock and
// the real file system.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filelist/kq_open_dialog.h"
#include "platform/file_system.h"
#include "support/fixed_clock.h"
#include "support/recording_pacer.h"
#include "support/temp_dir.h"
#include "support/ui/fake_dialogs.h"
#include "ui/main_window/main_window.h"

class FormFixture : public ::testing::Test {
  protected:
    FormFixture() { form = MakeForm(); }

    std::unique_ptr<TForm1> MakeForm() {
        return std::make_unique<TForm1>(
            TForm1Services{dialogs, pacer, clock, SystemFileSystem(), openDialog});
    }

    FakeDialogs dialogs;
    RecordingPacer pacer;
    FixedClock clock;
    KQOpenDialog openDialog;
    std::unique_ptr<TForm1> form;
};

// The same with a temporary folder; the current folder a test's Load moved to is given back.
class FolderFormFixture : public FormFixture {
  protected:
    ~FolderFormFixture() override { SystemFileSystem().ChangeFolder(savedFolder_); }

    TempDir dir;

  private:
    std::string savedFolder_ = SystemFileSystem().CurrentFolder();
};
