#pragma once
// Small trees of encrypted files and a search dialog driven by the scripted Ui.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>

#include "core/cipher/cipher.h"
#include "core/secfile/header.h"
#include "core/text/cp932.h"
#include "gui/fileops/search_dialog.h"
#include "gui/fileops/search_results_dialog.h"
#include "gui/platform/scripted_ui.h"
#include "gui/platform/session.h"

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace rokuza::gui::searchtest {

namespace fs = std::filesystem;

inline const std::string kKnown = "RZ1$known-verifier";
inline const std::string kForeign = "RZ1$someone-else";

inline void writeBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// An encrypted text with a header recorded under `password`.
inline void writeSec(const fs::path& p, const std::string& password = kKnown,
                     const char* description = "説明", const char* date = "1997-5-3") {
  const int type = 3;
  secfile::HeaderFields f{password, *text::toCp932("元.txt"), *text::toCp932(description), date};
  writeBytes(p, std::string(1, static_cast<char>(type)) + secfile::makeHeaderSegment(type, f) +
                    cipher::engine().SecEncode(type, "本文"));
}

inline void writeDamaged(const fs::path& p) {
  writeBytes(p, std::string("\x03QKFR") + std::string(4000, 'x'));
}

// Root reads any file whatever its mode; /proc/self/mem fails at offset 0
// for everyone, so it stands in where chmod cannot.
inline void makeUnreadable(const fs::path& p) {
  if (::geteuid() == 0) {
    fs::create_symlink("/proc/self/mem", p);
  } else {
    writeBytes(p, "\x03");
    fs::permissions(p, fs::perms::none);
  }
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root = fs::path(tmp_.path().toStdString());
    session.passwords.list = passwords::PasswordList({kKnown});
    session.passwords.StartPassChecked = true;
    dialog = std::make_unique<SearchDialog>(session, sui);
  }
  void TearDown() override { dialog.reset(); }

  QString dir(const fs::path& p) const { return QString::fromStdString(p.string()); }
  QString path(const std::string& rel) const { return dir(root / rel); }

  static void waitForSearch(SearchDialog& d) {
    QElapsedTimer t;
    t.start();
    while (d.searching() && t.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(d.searching());
  }

  // Scripts the search dialog: fills it, starts the search and waits for
  // its end (and the results dialog, when one is scripted).
  void scriptSearch(const QString& where, const QString& pattern = "*.SEC", bool subdirs = true) {
    sui.dialog([=, this](QDialog& d) {
      auto& s = dynamic_cast<SearchDialog&>(d);
      s.setDirectory(where);
      s.setPattern(pattern);
      s.setWithSubdirectories(subdirs);
      s.startSearch();
      waitForSearch(s);
      return s.result();
    });
  }
  // Scripts the results dialog with `step`; the rows seen are kept.
  void scriptResults(std::function<void(SearchResultsDialog&)> step) {
    sui.dialog([this, step](QDialog& d) {
      auto& r = dynamic_cast<SearchResultsDialog&>(d);
      shownRows = rowsOf(r);
      step(r);
      return r.result();
    });
  }
  // Searches and looks at the results without pressing anything.
  QStringList searchPaths(const QString& where, const QString& pattern = "*.SEC",
                          bool subdirs = true) {
    scriptSearch(where, pattern, subdirs);
    scriptResults([](SearchResultsDialog& r) { r.cancelClicked(); });
    runSearchCommand(session, sui, *dialog);
    EXPECT_TRUE(sui.scriptDone());
    return shownRows;
  }

  static QStringList rowsOf(SearchResultsDialog& r) {
    QStringList out;
    for (int i = 0; i < r.model().rowCount(); ++i) out << r.model().hit(i).path;
    return out;
  }
  static QString cell(SearchResultsDialog& r, int row, int column) {
    return r.model().index(row, column).data().toString();
  }

  QTemporaryDir tmp_;
  fs::path root;
  ScriptedUi sui;
  Session session;
  std::unique_ptr<SearchDialog> dialog;
  QStringList shownRows;
};

}  // namespace rokuza::gui::searchtest
