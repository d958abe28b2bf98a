// The help file, its context numbers and the viewer.
#include "gui/platform/help.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTextBrowser>

#include "core/base/translation.h"
#include "gui/app/settings_dialog.h"
#include "gui/passwords/password_dialog.h"
#include "gui/passwords/password_history_dialog.h"
#include "gui/platform/help_file.h"
#include "gui/platform/help_viewer.h"
#include "shell_fixture.h"

namespace rokuza::gui::testing {
namespace {

// English for the life of a scope; Japanese again after it.
struct EnglishForNow {
  EnglishForNow() { base::setLanguage(base::Language::English); }
  ~EnglishForNow() { base::setLanguage(base::Language::Japanese); }
  EnglishForNow(const EnglishForNow&) = delete;
  EnglishForNow& operator=(const EnglishForNow&) = delete;
};

QStringList linksOf(const HelpTopic& t) {
  static const QRegularExpression link(QStringLiteral("\\(topic:([^)]*)\\)"));
  QStringList out;
  for (auto it = link.globalMatch(t.markdown); it.hasNext();) out << it.next().captured(1);
  return out;
}

// Both languages have the topics of every context number of the map, in the
// same order and with the same links, and the English one no Japanese left
// in it.
TEST(HelpFile, EnglishHasTheSameTopicsContextsAndLinksAsJapanese) {
  const HelpFile& ja = HelpFile::forLanguage(base::Language::Japanese);
  const HelpFile& en = HelpFile::forLanguage(base::Language::English);
  ASSERT_NE(&ja, &en);
  EXPECT_EQ(&HelpFile::instance(), &ja);

  QFile map(QStringLiteral(":/help/contexts.map"));
  ASSERT_TRUE(map.open(QIODevice::ReadOnly));
  int contexts = 0;
  for (const QString& line : QString::fromUtf8(map.readAll()).split('\n')) {
    const QStringList parts =
        line.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts[0].startsWith('#')) continue;
    ++contexts;
    const int context = parts[0].toInt();
    SCOPED_TRACE(context);
    for (const HelpFile* h : {&ja, &en}) {
      EXPECT_TRUE(h->hasContext(context));
      ASSERT_NE(h->topicForContext(context), nullptr);
      EXPECT_EQ(h->topicForContext(context)->id, parts[1]);
    }
  }
  EXPECT_GE(contexts, 14);

  ASSERT_EQ(en.topics().size(), ja.topics().size());
  // Kana, kanji and full-width forms; the English text quotes only these.
  static const QRegularExpression japanese(
      QStringLiteral("[\\x{3000}-\\x{30FF}\\x{3400}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  for (qsizetype i = 0; i < ja.topics().size(); ++i) {
    const HelpTopic& j = ja.topics()[i];
    const HelpTopic& e = en.topics()[i];
    SCOPED_TRACE(j.id.toStdString());
    EXPECT_EQ(e.id, j.id);
    EXPECT_EQ(linksOf(e), linksOf(j));
    EXPECT_FALSE(e.keywords.isEmpty());
    QString text = e.title + e.keywords.join(' ') + e.markdown;
    text.remove(QStringLiteral("\"日本語\"")).remove(QStringLiteral("\"(標準入力)\""));
    EXPECT_FALSE(text.contains(japanese)) << text.toStdString();
    EXPECT_FALSE(displayMarkdown(e.markdown).contains("(&"));
  }
}

// English text is found whatever its case, and by the word, not by the
// markup around it.
TEST(HelpFile, EnglishSearchIgnoresCaseAndLinkTargets) {
  const HelpFile& en = HelpFile::forLanguage(base::Language::English);
  auto ids = [](const QList<const HelpTopic*>& topics) {
    QStringList out;
    for (const HelpTopic* t : topics) out << t->id;
    return out;
  };
  const QStringList wipe = ids(en.search("WIPE A FILE'S DATA"));
  EXPECT_TRUE(wipe.contains("file_menu"));
  EXPECT_TRUE(wipe.contains("settings"));
  EXPECT_FALSE(wipe.contains("cipher_type"));
  EXPECT_EQ(ids(en.search("hourglass")), QStringList{"file_menu"});
  EXPECT_EQ(ids(en.topicsForKeyword("password")), QStringList{"passwords"});
  // Three dots stand for the ellipsis the captions are written with.
  EXPECT_TRUE(ids(en.search("open file...")).contains("file_menu"));
  // Every page with a link names "topic:" in its source; only those that say
  // the word are found.
  const QStringList topic = ids(en.search("Topic"));
  EXPECT_TRUE(topic.contains("contents"));
  EXPECT_FALSE(topic.contains("main_window"));
}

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

TEST(HelpFile, WrappedLinesJoinAndCaptionsShowWithoutTheirMarker) {
  struct Case {
    const char* source;
    const char* joined;
  } cases[] = {
      {"確認のための\nもう一度", "確認のためのもう一度"},
      {"英語 and\nwords", "英語 and words"},
      {"- 項目の\n  続き\n- 次", "- 項目の続き\n- 次"},
      {"| a |\n| b |", "| a |\n| b |"},
      {"# 題\n本文", "# 題\n本文"},
      {"段落\n\n次の段落", "段落\n\n次の段落"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(joinWrappedLines(QString::fromUtf8(c.source)), QString::fromUtf8(c.joined))
        << c.source;
  EXPECT_EQ(displayMarkdown("「暗号化ﾀｲﾌﾟ(&T)」と OK(&O)、A&B"), "「暗号化ﾀｲﾌﾟ(T)」と OK(O)、A&B");
  const HelpFile& h = HelpFile::instance();
  EXPECT_TRUE(h.topic("passwords")->markdown.contains("確認のためのもう一度"));
  for (const HelpTopic& t : h.topics())
    EXPECT_FALSE(displayMarkdown(t.markdown).contains("(&")) << t.id.toStdString();
  // Encrypting is found on every page about it, not only direct conversion.
  QStringList under;
  for (const HelpTopic* t : h.topicsForKeyword("暗号化")) under << t->id;
  EXPECT_TRUE(under.contains("cipher_type"));
  EXPECT_TRUE(under.contains("current_file_menu"));
  EXPECT_TRUE(under.contains("direct_conversion"));
}

using HelpPagesTest = ShellTest;

// Every caption the help names with its access key, "ﾌｧｲﾙを開く(&R)", is a
// menu item, button, box or tab the program has.  Windows and dialogs that
// exist only while shown are created here; a new one adds itself below.
TEST_F(HelpPagesTest, EveryCaptionTheHelpNamesExistsInTheProgram) {
  startRunning({"A", "B"});
  MainWindow* f = mainWindow();
  f->newDocument();
  PasswordDialog password(sui, f);
  PasswordHistoryDialog history(session(), sui, f);
  QSet<QString> captions;
  auto add = [&](QString text) {
    text.remove(QStringLiteral("[*]"));
    if (!text.isEmpty()) captions << text;
  };
  for (QWidget* top : QApplication::allWidgets()) {
    for (QAction* a : top->findChildren<QAction*>()) add(a->text());
    for (QAction* a : top->actions()) add(a->text());
    if (auto* m = qobject_cast<QMenu*>(top)) add(m->title());
    if (auto* b = qobject_cast<QAbstractButton*>(top)) {
      add(b->text());
      add(b->toolTip());
    }
    if (auto* t = qobject_cast<QTabWidget*>(top))
      for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
  }
  ASSERT_TRUE(captions.contains("ﾌｧｲﾙを開く(&R)"));

  static const QRegularExpression named(
      QStringLiteral("([^\\s|「」『』、。：:（）()*\\[\\]/]+\\(&[A-Za-z0-9]\\))"));
  int checked = 0;
  for (const HelpTopic& t : HelpFile::instance().topics()) {
    for (auto it = named.globalMatch(t.markdown); it.hasNext();) {
      const QString caption = it.next().captured(1);
      ++checked;
      EXPECT_TRUE(captions.contains(caption))
          << t.id.toStdString() << " names " << caption.toStdString();
    }
  }
  EXPECT_GT(checked, 0);
  // The check itself finds a caption the program does not have.
  HelpFile wrong = HelpFile::parse("@topic x X\n「ﾌｧｲﾙを閉じる(&Q)」\n", "");
  auto m = named.match(wrong.topics()[0].markdown);
  ASSERT_TRUE(m.hasMatch());
  EXPECT_FALSE(captions.contains(m.captured(1)));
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

  // The topics listed are always those of the current search.
  ASSERT_GT(v.hitList->count(), 0);
  v.keywordEdit->setText("暗号化ﾀｲﾌﾟ");
  ASSERT_GT(v.keywordList->count(), 0);
  QStringList expected;
  for (const HelpTopic* t :
       HelpFile::instance().topicsForKeyword(v.keywordList->currentItem()->text()))
    expected << t->title;
  QStringList listed;
  for (int i = 0; i < v.hitList->count(); ++i) listed << v.hitList->item(i)->text();
  EXPECT_EQ(listed, expected);
  v.keywordEdit->setText("該当なしの言葉");
  EXPECT_EQ(v.hitList->count(), 0);
  v.keywordEdit->setText("パスワード");
  emit v.keywordEdit->returnPressed();
  showHelpSearch();
  EXPECT_EQ(v.hitList->count(), 0);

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

// With English chosen, F1 and the help entries open the English topics, and
// the viewer's search finds English words.
TEST_F(HelpViewerTest, EnglishTopicsOnF1AndInTheSearch) {
  startRunning();
  EnglishForNow english;
  showHelp(13000);
  HelpViewer& v = helpViewer();
  EXPECT_EQ(v.currentTopic(), "settings");
  EXPECT_TRUE(v.browser->toPlainText().contains("Save as Default"));
  EXPECT_FALSE(v.browser->toPlainText().contains("既定値"));
  ASSERT_GT(v.contentsList->count(), 0);
  EXPECT_EQ(v.contentsList->item(0)->text(), "Contents");

  showHelpSearch();
  v.keywordEdit->setText("PASSWORD");
  ASSERT_GT(v.keywordList->count(), 0);
  for (int i = 0; i < v.keywordList->count(); ++i)
    EXPECT_TRUE(v.keywordList->item(i)->text().contains("password", Qt::CaseInsensitive));
  // Not a keyword: Enter looks for it in the text.
  v.keywordEdit->setText("Hourglass");
  emit v.keywordEdit->returnPressed();
  EXPECT_EQ(v.currentTopic(), "file_menu");
  EXPECT_TRUE(v.browser->toPlainText().contains("hourglass"));

  sui.dialog([&](QDialog& d) {
    auto& k = dynamic_cast<SettingsDialog&>(d);
    showHelpContents();
    EXPECT_EQ(helpViewer().currentTopic(), "contents");
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(child<QPushButton>(k, "OKcmd"), &f1);
    EXPECT_EQ(helpViewer().currentTopic(), "settings");
    EXPECT_TRUE(
        helpViewer().browser->toPlainText().contains("Wipe a file's data when deleting it"));
    k.okClicked();
    return d.result();
  });
  mainWindow()->showSettings();
  helpViewer().close();
}

// Back and forward through the topics shown, as in a browser.
TEST_F(HelpViewerTest, BackAndForwardAfterALink) {
  startRunning();
  showHelpContents();
  HelpViewer& v = helpViewer();
  EXPECT_EQ(v.backButton->text(), "戻る");
  EXPECT_EQ(v.forwardButton->text(), "進む");
  EXPECT_EQ(v.backButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
  EXPECT_EQ(v.forwardButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
  EXPECT_FALSE(v.backButton->isEnabled());
  emit v.browser->anchorClicked(QUrl("topic:settings"));
  emit v.browser->anchorClicked(QUrl("topic:passwords"));
  EXPECT_EQ(v.currentTopic(), "passwords");
  ASSERT_TRUE(v.backButton->isEnabled());
  EXPECT_FALSE(v.forwardButton->isEnabled());
  v.backButton->click();
  EXPECT_EQ(v.currentTopic(), "settings");
  v.backButton->click();
  EXPECT_EQ(v.currentTopic(), "contents");
  EXPECT_FALSE(v.backButton->isEnabled());
  v.forwardButton->click();
  EXPECT_EQ(v.currentTopic(), "settings");
  // A new topic from here drops what lay ahead.
  showHelp(1000);
  EXPECT_FALSE(v.forwardButton->isEnabled());
  v.backButton->click();
  EXPECT_EQ(v.currentTopic(), "settings");
  v.close();
}

}  // namespace
}  // namespace rokuza::gui::testing
