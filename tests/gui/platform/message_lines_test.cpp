// Line breaking of message box texts.
#include "gui/platform/message_lines.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>

#include "gui/platform/qt_ui.h"

namespace rokuza::gui {
namespace {

int fullWidth(const QFontMetrics& fm, int n) {
  return fm.horizontalAdvance(QChar(0x3042)) * n;
}

TEST(MessageLines, ShortSentencesStayOnOneLine) {
  const QFontMetrics fm(QApplication::font());
  for (const char* t : {"ファイルが開かれていません", "パスワードの変更が完了しました",
                        "同名のファイルが存在します。書き換えてよろしいですか？"}) {
    const QString text = QString::fromUtf8(t);
    EXPECT_EQ(breakMessageLines(text, fm, messageLineWidth(fm, 1280)), text) << t;
  }
  // Lines the text has stay.
  EXPECT_EQ(breakMessageLines("一行目\n二行目", fm, fullWidth(fm, 40)), "一行目\n二行目");
  // A narrow screen narrows the box.
  EXPECT_LT(messageLineWidth(fm, 400), fullWidth(fm, 40));
}

TEST(MessageLines, LongTextsBreakByTheJapaneseRules) {
  const QFontMetrics fm(QApplication::font());
  const QStringList texts = {
      "ファイルサイズが大きいためエディタを開けません。解凍する場合はダイレクト変換で行ってください"
      "。",
      "このパスワードを使用して暗号化したファイルがあると、以後開けなくなります。いいですか？",
      "ちょっとしたことでもキャッシュやショップのチェックはきっちりやってください。「確認」の"
      "メッセージ、ショートカット、ヘッダーのチェック。",
      "このデータを指定の暗号化タイプで /home/user/documents/very/long/path/memo.SEC "
      "に保存しますか？",
      "/a/very/long/name/without/any/space/or/wide/character/in/it/at/all.SEC",
  };
  for (int chars : {12, 20, 30}) {
    const int width = fullWidth(fm, chars);
    for (const QString& text : texts) {
      SCOPED_TRACE(text.toStdString() + " at " + std::to_string(chars));
      const QStringList lines = breakMessageLines(text, fm, width).split('\n');
      EXPECT_GT(lines.size(), 1);
      QString rejoined;
      for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        ASSERT_FALSE(l.isEmpty());
        EXPECT_LE(fm.horizontalAdvance(l), width) << l.toStdString();
        if (i > 0) {
          EXPECT_FALSE(mayNotStartLine(l.front())) << l.toStdString();
          // Latin words are not cut, unless a name has no place to break.
          const bool cutWord =
              lines[i - 1].back().isLetter() && l.front().isLetter() && l.front().unicode() < 0x80;
          EXPECT_FALSE(cutWord && !text.startsWith('/'))
              << lines[i - 1].toStdString() << " | " << l.toStdString();
        }
        if (i + 1 < lines.size()) {
          EXPECT_FALSE(mayNotEndLine(l.back())) << l.toStdString();
        }
        rejoined += l;
      }
      // Nothing is lost but the spaces at a break.
      EXPECT_EQ(rejoined.remove(' '), QString(text).remove(' '));
    }
  }
  // A sentence end near the end of the line is where it breaks.
  const QStringList two = breakMessageLines(texts[0], fm, fullWidth(fm, 30)).split('\n');
  ASSERT_EQ(two.size(), 2);
  EXPECT_TRUE(two[0].endsWith(QString::fromUtf8("。")));
}

TEST(MessageBox, KindsTitleBarAndTextAsShown) {
  struct Case {
    MsgKind kind;
    const char* caption;  // empty: the executable's name
    QStringList buttons;
  } cases[] = {
      {MsgKind::Notice, "", {"OK"}},
      {MsgKind::Question, "", {"はい(&Y)", "いいえ(&N)"}},
      {MsgKind::QuestionYesCancel, "", {"はい(&Y)", "キャンセル"}},
      {MsgKind::Warning, "警告", {"はい(&Y)", "いいえ(&N)"}},
      {MsgKind::WarningYesNoCancel, "警告", {"はい(&Y)", "いいえ(&N)", "キャンセル"}},
  };
  // A file name that looks like markup is shown as it is.
  const QString text =
      QString::fromUtf8("<b>メモ</b>.SEC の内容が変更されています。保存しますか？");
  for (const Case& c : cases) {
    QMessageBox box;
    prepareMessageBox(box, c.kind, text);
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(box.windowTitle(), *c.caption ? QString::fromUtf8(c.caption) : messageCaption());
    QStringList shown;
    for (QAbstractButton* b : box.buttons()) shown << b->text();
    for (const QString& b : c.buttons) EXPECT_TRUE(shown.contains(b)) << b.toStdString();
    EXPECT_EQ(shown.size(), c.buttons.size());
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.text(), text);  // one line: it fits
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box.icon(), c.kind >= MsgKind::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
  }
  // A long text comes in lines, and the label is wide enough for the widest.
  QMessageBox box;
  const QString longText = QString(text).repeated(3);
  prepareMessageBox(box, MsgKind::Notice, longText);
  EXPECT_GT(box.text().count('\n'), 0);
  EXPECT_EQ(QString(box.text()).remove('\n'), QString(longText));
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_NE(label, nullptr);
  for (const QString& l : box.text().split('\n'))
    EXPECT_GE(label->minimumWidth(), QFontMetrics(box.font()).horizontalAdvance(l));
}

}  // namespace
}  // namespace rokuza::gui
