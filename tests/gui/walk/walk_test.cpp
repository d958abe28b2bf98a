// A walk of every window and dialog in the language the environment chooses,
// as the program chooses it at start (CTest runs it under en_US.UTF-8 and
// under ja_JP.UTF-8): under English no visible text holds a Japanese
// character, under Japanese the texts are today's.  File names and document
// text are the user's and are not looked at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <optional>

#include "../app/shell_fixture.h"
#include "../shown_texts.h"
#include "core/base/translation.h"
#include "gui/app/settings_dialog.h"
#include "gui/editor/editor_window.h"
#include "gui/fileops/file_pair_dialog.h"
#include "gui/fileops/folder_dialog.h"
#include "gui/fileops/search_dialog.h"
#include "gui/fileops/search_results_dialog.h"
#include "gui/passwords/password_dialog.h"
#include "gui/passwords/password_history_dialog.h"
#include "gui/platform/find_dialog.h"
#include "gui/platform/help.h"
#include "gui/platform/help_viewer.h"
#include "gui/platform/program_language.h"
#include "gui/platform/qt_ui.h"
#include "gui/platform/replace_dialog.h"
#include "gui/secfile/description_dialog.h"

namespace rokuza::gui::testing {
namespace {

using base::Language;

class WalkTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    language_ = base::languageFromEnvironment();
    base::setLanguage(language_);
    program_.emplace(language_);
    ASSERT_EQ(program_->missing(), QStringList());
  }
  void TearDown() override {
    ShellTest::TearDown();
    program_.reset();
    base::setLanguage(Language::Japanese);
  }
  bool english() const { return language_ == Language::English; }

  // Under English: no Japanese character.  Under Japanese: `japanese` is
  // among the texts, as it is today.
  void expectLanguage(const QList<ShownText>& texts, const QString& japanese) {
    ASSERT_FALSE(texts.isEmpty());
    if (english()) {
      const QStringList found = japaneseTexts(texts);
      EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
      return;
    }
    QStringList all;
    for (const ShownText& t : texts) all << t.text;
    EXPECT_TRUE(all.contains(japanese)) << all.join('|').toStdString();
  }

  Language language_ = Language::Japanese;
  std::optional<ProgramLanguage> program_;
};

// The active editor's menus in the main window's bar.
bool isEditorMenu(const ShownText& t) {
  return t.where.contains(QLatin1String("genfilemenu")) ||
         t.where.contains(QLatin1String("hensyumenu"));
}

QList<ShownText> everyPage(QWidget* w) {
  ShownTextOptions o;
  o.includeHidden = true;  // the pages behind the current tab
  return shownTexts(w, o);
}

TEST_F(WalkTest, MainWindowMenusToolbarAndStatusBar) {
  startRunning();
  MainWindow* f = mainWindow();
  f->resize(1600, 900);  // the whole toolbar in view
  f->show();
  // The Window menu lists its editors when it opens.
  emit child<QMenu>(f, "Windowmenu")->aboutToShow();
  const auto texts = shownTexts(f);
  expectLanguage(texts, QStringLiteral("ﾌｧｲﾙ"));
  if (!english()) {
    QStringList all;
    for (const ShownText& t : texts) all << t.text;
    for (const char* jp : {"ｵﾌﾟｼｮﾝ", "ﾍﾙﾌﾟ", "システム終了(&X)", "暗号化ﾀｲﾌﾟ(&T)", "ﾌﾟﾛｸﾞﾗﾑ終了",
                           "F1:ﾍﾙﾌﾟ  F3:次を検索  F4:置換", "挿入", "画面一時消去"})
      EXPECT_TRUE(all.contains(QString::fromUtf8(jp))) << jp;
  }
}

TEST_F(WalkTest, MainWindowWithAnEditor) {
  startRunning();
  MainWindow* f = mainWindow();
  f->resize(1600, 900);  // the whole toolbar in view
  f->show();
  f->newFile();
  ASSERT_NE(f->activeEditor(), nullptr);
  emit child<QMenu>(f, "Windowmenu")->aboutToShow();
  QList<ShownText> texts, editorMenus;
  for (const ShownText& t : shownTexts(f)) (isEditorMenu(t) ? editorMenus : texts) << t;
  // The Window menu lists the editor by its title, "無題" until it is saved.
  expectLanguage(texts, QStringLiteral("&1 無題"));
  expectLanguage(editorMenus, QStringLiteral("編集"));
}

TEST_F(WalkTest, ScreenPause) {
  startRunning();
  MainWindow* f = mainWindow();
  f->resize(1600, 900);  // the whole toolbar in view
  f->show();
  f->newFile();
  auto* pause = child<QToolButton>(f, "dsppause");
  ASSERT_TRUE(pause->isEnabled());
  pause->click();
  ASSERT_TRUE(f->pauseActive());
  // The editor is hidden under the pause; its menus stay in the bar.
  QList<ShownText> texts, editorMenus;
  for (const ShownText& t : shownTexts(f)) (isEditorMenu(t) ? editorMenus : texts) << t;
  // The button's hint, for when the pause leaves the toolbar in view.
  texts.push_back({QStringLiteral("pause button tip"), pause->toolTip()});
  // The pause ends with the password.
  typePassword(QStringLiteral("pass"));
  pause->click();
  EXPECT_FALSE(f->pauseActive());
  expectLanguage(texts, QStringLiteral("画面の復活"));
  expectLanguage(editorMenus, QStringLiteral("編集"));
}

TEST_F(WalkTest, SettingsDialogEveryPage) {
  startRunning();
  SettingsDialog& d = mainWindow()->settingsDialog();
  const auto texts = everyPage(&d);
  // The languages' own names stay as they are in either language.
  QList<ShownText> shown;
  for (const ShownText& t : texts)
    if (!(t.where.contains(QLatin1String("hyoujigengo")) && t.text == QStringLiteral("日本語")))
      shown << t;
  expectLanguage(shown, QStringLiteral("表示言語"));
}

TEST_F(WalkTest, AboutBox) {
  startRunning();
  expectLanguage(shownTexts(&mainWindow()->aboutBox()), QStringLiteral("バージョン情報"));
}

TEST_F(WalkTest, MessageBoxesOfEveryKind) {
  QList<ShownText> texts;
  for (MsgKind kind : {MsgKind::Notice, MsgKind::Question, MsgKind::QuestionYesCancel,
                       MsgKind::Warning, MsgKind::WarningYesNoCancel, MsgKind::WarningYesCancel}) {
    QMessageBox box;
    prepareMessageBox(box, kind, QStringLiteral("-"));
    for (const ShownText& t : shownTexts(&box))
      if (!t.where.contains(QLatin1String("qt_msgbox_label"))) texts << t;  // the message
  }
  expectLanguage(texts, QStringLiteral("警告"));
}

TEST_F(WalkTest, NoticesOfTheCommandLine) {
  writeStore({"pass"});
  typePassword(QStringLiteral("pass"));
  ASSERT_EQ(start({"DX"}), std::nullopt);
  mainWindow()->handleActivation();
  QList<ShownText> texts;
  for (const QString& t : sui.texts()) texts.push_back({QStringLiteral("notice"), t});
  expectLanguage(texts, QStringLiteral("パラメータエラー: DX"));
}

TEST_F(WalkTest, FindAndReplaceDialogs) {
  FindDialog find;
  ReplaceDialog replace;
  QList<ShownText> texts = shownTexts(&find);
  texts += shownTexts(&replace);
  expectLanguage(texts, QStringLiteral("置換後の文字列(&P):"));
}

TEST_F(WalkTest, HelpViewerWithoutHits) {
  HelpViewer& v = helpViewer();
  v.showSearch();
  v.keywordEdit->setText(QStringLiteral("zzzz-no-such-word"));
  ShownTextOptions o;
  o.includeHidden = true;
  // The topics' titles and pages are the help file's text.
  const QList<const QWidget*> helpText = {v.contentsList, v.keywordList, v.browser};
  o.skip = [&helpText](const QWidget* w) {
    return helpText.contains(w) || helpText.contains(w->parentWidget());
  };
  auto texts = shownTexts(&v, o);
  expectLanguage(texts, QStringLiteral("該当するトピック:"));
  v.close();
}

// The dialogs of the password, file operation and description rooms.
TEST_F(WalkTest, PasswordDialogs) {
  startRunning();
  PasswordDialog password(sui, mainWindow());
  PasswordHistoryDialog history(session(), sui, mainWindow());
  QList<ShownText> texts = shownTexts(&password);
  texts += shownTexts(&history);
  expectLanguage(texts, QStringLiteral("パスワードダイアログ"));
}

TEST_F(WalkTest, FileOperationDialogs) {
  startRunning();
  FilePairDialog pair(session(), sui, mainWindow());
  FolderDialog folder(sui, mainWindow());
  QList<ShownText> texts = shownTexts(&pair);
  texts += shownTexts(&folder);
  expectLanguage(texts, QStringLiteral("ダイレクト変換"));
}

TEST_F(WalkTest, SearchDialogAndResults) {
  startRunning();
  SearchDialog search(session(), sui, mainWindow());
  SearchResultsDialog results(sui, mainWindow());
  SearchResultRow row;
  row.path = QStringLiteral("/tmp/a.SEC");
  row.sourceName = QStringLiteral("a.TXT");
  results.showNewResults({row});
  ShownTextOptions o;
  // Paths and names of the files found are the user's.
  o.skipCell = [](const QAbstractItemView*, const QModelIndex& i) { return i.column() <= 1; };
  QList<ShownText> texts = everyPage(&search);
  texts += shownTexts(&results, o);
  results.hide();
  expectLanguage(texts, QStringLiteral("ファイル検索結果"));
}

TEST_F(WalkTest, DescriptionDialog) {
  startRunning();
  expectLanguage(shownTexts(&mainWindow()->descriptionDialog()),
                 QStringLiteral("暗号化ファイル説明入力"));
}

}  // namespace
}  // namespace rokuza::gui::testing
