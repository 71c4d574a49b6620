// A fresh main window per test, with scripted dialogs, a recording pacer, a fixed clock and
// the real file system.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

    // Loads files of the folder in this order as Load does: paths, rows, count, working
    // folder.
    void LoadInOrder(const std::vector<std::string>& names) {
        openDialog.SelectedFiles.clear();
        std::vector<std::string> rows;
        for (const std::string& name : names) {
            openDialog.SelectedFiles.push_back(dir / name);
            rows.push_back(name);
            rows.emplace_back();
        }
        openDialog.SelectedPath = openDialog.SelectedFiles.front();
        form->ListBox1->SetLines(rows);
        form->Label5->setText(QString::number(names.size()));
        openDialog.WorkingFolder = dir.Path();
    }

    TempDir dir;

  private:
    std::string savedFolder_ = SystemFileSystem().CurrentFolder();
};
