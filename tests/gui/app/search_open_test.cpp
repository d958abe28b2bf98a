// The search from the main window: the menu item, and a file opened from the
// results into a new editor, decrypted or read as text by the exact extension.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/fileops/file_delete.h"
#include "core/secfile/text_file.h"
#include "core/text/cp932.h"
#include "gui/editor/editor_window.h"
#include "gui/fileops/file_operations.h"
#include "gui/fileops/file_pair_dialog.h"
#include "gui/fileops/search_dialog.h"
#include "gui/fileops/search_results_dialog.h"
#include "shell_fixture.h"

namespace rokuza::gui::testing {

namespace {

class SearchFromMainWindow : public ShellTest {
 protected:
  void writeTextSec(const fs::path& p, const char* text) {
    secfile::HeaderFields f{verifierOf("pass"), "memo.txt", *rokuza::text::toCp932("説明"),
                            "2026-12-20"};
    std::ofstream(p, std::ios::binary)
        << secfile::buildTextFile(3, f, *rokuza::text::toCp932(text));
  }
  // Searches `dir` from the menu item and opens the row of `name`.
  void searchAndOpen(const fs::path& dir, const QString& name) {
    sui.dialog([dir](QDialog& d) {
      auto& s = dynamic_cast<SearchDialog&>(d);
      s.setDirectory(QString::fromStdString(dir.string()));
      s.setPattern("*.*");
      s.startSearch();
      QElapsedTimer t;
      t.start();
      while (s.searching() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      return s.result();
    });
    sui.dialog([name](QDialog& d) {
      auto& r = dynamic_cast<SearchResultsDialog&>(d);
      for (int i = 0; i < r.model().rowCount(); ++i)
        if (r.model().hit(i).path.endsWith("/" + name)) r.selectRow(i);
      r.openSelected();
      return r.result();
    });
    mainWindow()->findChild<QAction*>("Secdsp")->trigger();
    EXPECT_TRUE(sui.scriptDone());
  }
};

TEST_F(SearchFromMainWindow, OpensAnEncryptedTextAndASmallLetterNameAsText) {
  startRunning();
  const fs::path dir = home_ / "docs";
  fs::create_directories(dir);
  writeTextSec(dir / "A.SEC", "秘密の文");
  std::ofstream(dir / "x.sec", std::ios::binary) << *rokuza::text::toCp932("平文のメモ");

  searchAndOpen(dir, "A.SEC");
  ASSERT_EQ(mainWindow()->editorCount(), 1);
  EXPECT_EQ(mainWindow()->activeEditor()->plainText(), QString::fromUtf8("秘密の文"));

  // x.sec is not ".SEC" exactly: it opens as a plain text, where the
  // program's own open would try to decrypt it.
  searchAndOpen(dir, "x.sec");
  ASSERT_EQ(mainWindow()->editorCount(), 2) << sui.texts().join("|").toStdString();
  EXPECT_EQ(mainWindow()->activeEditor()->plainText(), QString::fromUtf8("平文のメモ"));
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join("|").toStdString();
}

TEST_F(SearchFromMainWindow, DeleteAsksWipesAndTakesTheRowAndConvertProposesTheOutput) {
  startRunning();
  const fs::path dir = home_ / "docs";
  fs::create_directories(dir);
  for (const char* n : {"A.SEC", "B.SEC"}) writeTextSec(dir / n, "秘密の文");
  std::ofstream(dir / "A.SCX") << "";
  const QString a = QString::fromStdString((dir / "A.SEC").string());
  QStringList left;
  sui.dialog([dir](QDialog& d) {
    auto& s = dynamic_cast<SearchDialog&>(d);
    s.setDirectory(QString::fromStdString(dir.string()));
    s.startSearch();
    while (s.searching()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return s.result();
  });
  sui.answer(Answer::No);   // the first delete question
  sui.answer(Answer::Yes);  // the second
  sui.dialog([&](QDialog& d) {
    auto& r = dynamic_cast<SearchResultsDialog&>(d);
    for (int i = 0; i < r.model().rowCount(); ++i)
      if (r.model().hit(i).path == a) r.selectRow(i);
    r.deleteSelected();  // declined: the file and its row stay
    EXPECT_EQ(r.model().rowCount(), 2);
    r.deleteSelected();  // the wipe runs as a job; the row goes when it is done
    QElapsedTimer t;
    t.start();
    while (mainWindow()->fileOperations().busy() && t.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < r.model().rowCount(); ++i) left << r.model().hit(i).path;
    r.selectRow(0);
    r.convertSelected();  // B.SEC: decryption, through the file-pair dialog
    return r.result();
  });
  QString input, output;
  sui.dialog([&](QDialog& d) {
    auto& pair = dynamic_cast<FilePairDialog&>(d);
    input = pair.inputName();
    output = pair.outputName();
    pair.cancelClicked();
    return pair.result();
  });
  mainWindow()->findChild<QAction*>("Secdsp")->trigger();
  EXPECT_TRUE(sui.scriptDone());
  EXPECT_FALSE(fs::exists(dir / "A.SEC"));
  EXPECT_FALSE(fs::exists(dir / "A.SCX"));
  EXPECT_TRUE(fs::exists(dir / "B.SEC"));
  EXPECT_EQ(left, QStringList{QString::fromStdString((dir / "B.SEC").string())});
  EXPECT_EQ(input, QString::fromStdString((dir / "B.SEC").string()));
  EXPECT_FALSE(output.isEmpty());
  EXPECT_NE(output, "form secshhidlg");  // the dialog proposed a name
  EXPECT_EQ(sui.texts().count(
                QString::fromStdString(rokuza::fileops::deleteQuestion((dir / "A.SEC").string()))),
            2);
}

TEST_F(SearchFromMainWindow, RefusedWithoutTheStartUpCheck) {
  writeStore({"pass"});
  ASSERT_EQ(start({"memo.txt"}), std::nullopt);  // a text on the command line skips the check
  sui.clear();
  mainWindow()->findChild<QAction*>("Secdsp")->trigger();
  EXPECT_EQ(
      sui.texts(),
      QStringList{QString::fromUtf8("起動時パスワード未検査のため、暗号ファイルは開けません")});
  EXPECT_TRUE(sui.dialogTitles().isEmpty());
}

}  // namespace

}  // namespace rokuza::gui::testing
