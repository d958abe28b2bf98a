// The help file, its context numbers and the viewer.
#include "gui/platform/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include "gui/app/settings_dialog.h"
#include "gui/platform/help_file.h"
#include "gui/platform/help_viewer.h"
#include "shell_fixture.h"

namespace rokuza::gui::testing {
namespace {

TEST(HelpFile, EveryFixedContextOpensItsOwnTopic) {
  const HelpFile& h = HelpFile::instance();
  ASSERT_FALSE(h.topics().isEmpty());
  for (int context : {1000, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 4000, 5000, 13000, 16000}) {
    SCOPED_TRACE(context);
    EXPECT_TRUE(h.hasContext(context));
    const HelpTopic* t = h.topicForContext(context);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->id, "contents");
    EXPECT_GT(t->markdown.size(), 100);
  }
  // An unknown context falls back to the contents.
  EXPECT_EQ(h.topicForContext(42)->id, "contents");
  // Every link between topics leads somewhere.
  for (const HelpTopic& t : h.topics()) {
    qsizetype at = 0;
    while ((at = t.markdown.indexOf("(topic:", at)) >= 0) {
      qsizetype end = t.markdown.indexOf(')', at);
      QString id = t.markdown.mid(at + 7, end - at - 7);
      EXPECT_NE(h.topic(id), nullptr) << t.id.toStdString() << " -> " << id.toStdString();
      at = end;
    }
  }
}

TEST(HelpFile, ParsesTopicsKeywordsAndMap) {
  HelpFile h = HelpFile::parse("@topic a 題A\n@keywords 鍵, 箱\n本文A\n@topic b 題B\n本文B 鍵穴\n",
                               "# map\n10 b\n20 a\nbad line\n");
  ASSERT_EQ(h.topics().size(), 2);
  EXPECT_EQ(h.topics()[0].title, "題A");
  EXPECT_EQ(h.topics()[0].keywords, QStringList({"鍵", "箱"}));
  EXPECT_EQ(h.topicForContext(10)->id, "b");
  EXPECT_EQ(h.topicForContext(20)->id, "a");
  EXPECT_EQ(h.topicsForKeyword("箱").size(), 1);
  EXPECT_EQ(h.search("鍵").size(), 2);  // keyword of a, text of b
  EXPECT_TRUE(h.search("  ").isEmpty());
}

using HelpViewerTest = ShellTest;

TEST_F(HelpViewerTest, FourEntriesAndF1OnAControl) {
  startRunning();
  showHelp(13000);
  HelpViewer& v = helpViewer();
  EXPECT_TRUE(v.isVisible());
  EXPECT_EQ(v.currentTopic(), "settings");
  EXPECT_TRUE(v.browser->toPlainText().contains("この内容を既定値として登録"));

  showHelpContents();
  EXPECT_EQ(v.currentTopic(), "contents");
  EXPECT_EQ(v.tabs->currentIndex(), 0);
  showHelpOnHelp();
  EXPECT_EQ(v.currentTopic(), "help_on_help");

  showHelpSearch();
  EXPECT_EQ(v.tabs->currentIndex(), 1);
  EXPECT_TRUE(v.keywordEdit->text().isEmpty());
  v.keywordEdit->setText("パスワード");
  ASSERT_GT(v.keywordList->count(), 0);
  for (int i = 0; i < v.keywordList->count(); ++i)
    EXPECT_TRUE(v.keywordList->item(i)->text().contains("パスワード"));
  emit v.keywordEdit->returnPressed();
  EXPECT_EQ(v.currentTopic(), "passwords");

  // F1 on the settings dialog's button opens the settings topic.
  sui.dialog([&](QDialog& d) {
    auto& k = dynamic_cast<SettingsDialog&>(d);
    showHelpContents();
    EXPECT_EQ(currentHelpContext(child<QPushButton>(k, "OKcmd")), 13000);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(child<QPushButton>(k, "OKcmd"), &f1);
    EXPECT_EQ(v.currentTopic(), "settings");
    k.okClicked();
    return d.result();
  });
  mainWindow()->showSettings();
  v.close();
}

}  // namespace
}  // namespace rokuza::gui::testing
