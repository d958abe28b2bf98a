#pragma once
// A main window stand-in with the status panel, a session with a password
// list, the file commands on a scripted Ui and a scratch directory.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "../find_child.h"
#include "gui/fileops/description_prompt.h"
#include "gui/fileops/file_job.h"
#include "gui/fileops/file_operations.h"
#include "gui/fileops/file_pair_dialog.h"
#include "gui/fileops/job_status.h"
#include "gui/platform/scripted_ui.h"
#include "gui/platform/session.h"
#include "gui/secfile/description_dialog.h"

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace rokuza::gui::test {

// Verifier-shaped entries: headers compare them byte for byte.
inline const std::string kOldPass = "RZ1$" + std::string(43, 'o');
inline const std::string kCurPass = "RZ1$" + std::string(43, 'c');
inline const std::string kForeignPass = "RZ1$" + std::string(43, 'f');

inline std::string readBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void writeBytes(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}
inline bool exists(const QString& path) {
  return std::ifstream(path.toStdString()).good();
}
// Bytes of every value, zero included, in a pattern that does not repeat soon.
inline std::string sampleBytes(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 12345;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// The file-pair dialog's widgets, found by their object names.
struct PairWidgets {
  explicit PairWidgets(const QObject& d)
      : modename(child<QLabel>(d, "modename")),
        Label1(child<QLabel>(d, "Label1")),
        Label2(child<QLabel>(d, "Label2")),
        Label3(child<QLabel>(d, "Label3")),
        InFileName(child<QLineEdit>(d, "InFileName")),
        OutFileName(child<QLineEdit>(d, "OutFileName")),
        OKBtn(child<QPushButton>(d, "OKBtn")),
        CancelBtn(child<QPushButton>(d, "CancelBtn")) {}
  QLabel *modename, *Label1, *Label2, *Label3;
  QLineEdit *InFileName, *OutFileName;
  QPushButton *OKBtn, *CancelBtn;
};
inline PairWidgets on(const QObject& d) {
  return PairWidgets(d);
}

// Holds a job at its first progress report until released.
struct Gate {
  std::atomic<bool> reached{false}, release{false};
  void install(FileJob& job) {
    job.setProgressHook([this](std::uint64_t done, std::uint64_t total) {
      if (done >= total || reached) return;
      reached = true;
      while (!release) QThread::msleep(1);
    });
  }
};

class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    session.passwords.list = passwords::PasswordList({kOldPass, kCurPass});
    session.passwords.StartPassChecked = true;
    window = std::make_unique<QMainWindow>();
    progressp = new QLabel;
    progressp->setObjectName("progressp");
    window->setStatusBar(new QStatusBar);
    window->statusBar()->addWidget(progressp);
    window->statusBar()->addWidget(new QLabel("挿入"));
    titleDlg = new DescriptionDialog(sui, window.get());
    FileOperationsHooks hooks;
    hooks.cipherType = [this] { return cipherType; };
    hooks.describe = descriptionDialogPrompt(*titleDlg, sui);
    hooks.descriptions = titleDlg;
    ops = new FileOperations(session, sui, window.get(), hooks);
    ops->attachStatus(progressp, window->statusBar());
    window->show();
  }
  void TearDown() override {
    ops->job().cancelAndWait();
    window.reset();
  }

  QString path(const QString& name) const { return dir_.filePath(name); }
  QString dirPath() const { return dir_.path(); }
  FilePairDialog& pair() { return ops->pairDialog(); }
  void waitIdle() { ASSERT_TRUE(ops->job().waitUntilIdle(60000)); }
  // Handles events until cond holds; false after a minute.
  static bool waitFor(const std::function<bool()>& cond) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
      if (t.elapsed() > 60000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(1);
    }
    return true;
  }

  // The file-pair dialog: fills both fields and presses OK.
  void scriptPair(const QString& in, const QString& out) {
    sui.dialog([in, out](QDialog& d) {
      auto& dlg = dynamic_cast<FilePairDialog&>(d);
      dlg.setNames(in, out);
      on(dlg).OKBtn->click();
      return dlg.result();
    });
  }
  // The description dialog: records the source name it showed, then OK or Cancel.
  void scriptDescription(bool ok, const QString& description = "説明") {
    sui.dialog([this, ok, description](QDialog& d) {
      auto& dlg = dynamic_cast<DescriptionDialog&>(d);
      shownSource = child<QLabel>(dlg, "Orfile")->text();
      child<QLineEdit>(dlg, "Title")->setText(description);
      child<QPushButton>(dlg, ok ? "OKBtn" : "CancelBtn")->click();
      return dlg.result();
    });
  }
  // Direct encryption through the menu command, to the end of the job.
  void encryptFile(const QString& in, const QString& out) {
    scriptPair(in, out);
    scriptDescription(true);
    ops->directEncrypt();
    waitIdle();
  }

  ScriptedUi sui;
  Session session;
  int cipherType = 3;
  std::unique_ptr<QMainWindow> window;
  QLabel* progressp = nullptr;
  DescriptionDialog* titleDlg = nullptr;
  FileOperations* ops = nullptr;  // owned by the window
  QString shownSource;

 private:
  QTemporaryDir dir_;
};

}  // namespace rokuza::gui::test
