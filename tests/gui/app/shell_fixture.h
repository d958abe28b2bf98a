#pragma once
// Shared set-up of the shell's GUI tests: a scripted Ui, a clean data
// directory, helpers that answer the password dialog and write a store.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../find_child.h"
#include "core/passwords/pass_store.h"
#include "core/passwords/password_list.h"
#include "core/passwords/verifier.h"
#include "gui/app/about_box.h"
#include "gui/app/main_window.h"
#include "gui/app/startup.h"
#include "gui/passwords/password_dialog.h"
#include "gui/platform/scripted_ui.h"
#include "gui/platform/session.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace rokuza::gui::testing {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The second form at the lowest limits under a fixed salt, so that the tests
// stay quick; passwords set by the flows under test follow these limits (an
// installation keeps its own).
inline std::string verifierOf(const std::string& pw) {
  passwords::VerifierParams p;
  p.opsLimit = 1;
  p.memLimit = 8192;
  p.salt.fill('t');
  return passwords::makeVerifier(pw, p);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a data directory of its own, never one a user named.
    tmp_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(tmp_->isValid());
    savedHome_ = qgetenv("ROKUZA_HOME");
    qputenv("ROKUZA_HOME", tmp_->path().toLocal8Bit());
    home_ = fs::path(tmp_->path().toStdString());
  }
  void TearDown() override {
    endProgram();
    qputenv("ROKUZA_HOME", savedHome_);
  }

  fs::path storePath() const { return home_ / "rokuza.PWD"; }
  fs::path iniPath() const { return home_ / "rokuza.INI"; }

  // A store holding these passwords, oldest first.
  void writeStore(const std::vector<std::string>& pws) {
    std::vector<std::string> v;
    for (const auto& p : pws) v.push_back(verifierOf(p));
    passwords::PassStoreSave(passwords::PasswordList(v), storePath());
  }
  std::vector<std::string> storedEntries() {
    auto r = passwords::parseStore(readBytes(storePath()));
    EXPECT_TRUE(r.ok) << r.reason;
    return r.list.entries();
  }

  // Scripted answers of PasswordDialog; each records the question's caption.
  void typePassword(const QString& pw) {
    sui.dialog([this, pw](QDialog& d) {
      auto& dlg = dynamic_cast<PasswordDialog&>(d);
      labels << child<QLabel>(dlg, "Label1")->text();
      EXPECT_TRUE(child<QLineEdit>(dlg, "Password")->text().isEmpty());
      child<QLineEdit>(dlg, "Password")->setText(pw);
      dlg.okClicked();
      return dlg.result();
    });
  }
  void cancelPassword() {
    sui.dialog([this](QDialog& d) {
      auto& dlg = dynamic_cast<PasswordDialog&>(d);
      labels << child<QLabel>(dlg, "Label1")->text();
      dlg.cancelClicked();
      return dlg.result();
    });
  }

  // Runs the start-up; returns the exit status when it ended the program.
  std::optional<int> start(const QStringList& args = {}) {
    try {
      startProgram(sui, args);
    } catch (const ProgramExit& e) {
      return e.status;
    }
    return std::nullopt;
  }
  // Starts with a store holding "pass" and answers the check.
  void startRunning(const std::vector<std::string>& store = {"pass"},
                    const QStringList& args = {}) {
    writeStore(store);
    typePassword(QString::fromStdString(store.back()));
    ASSERT_EQ(start(args), std::nullopt);
    sui.clear();
    labels.clear();
  }

  MainWindow* mainWindow() const { return programWindow(); }
  // A command-line run ends once its conversion is over.
  bool waitUntilClosed() {
    QElapsedTimer t;
    t.start();
    while (mainWindow()->isVisible() && t.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !mainWindow()->isVisible();
  }
  Session& session() const { return *programSession(); }

  ScriptedUi sui;
  QStringList labels;
  fs::path home_;

 private:
  std::unique_ptr<QTemporaryDir> tmp_;
  QByteArray savedHome_;
};

}  // namespace rokuza::gui::testing
