// Find and replace through the dialogs, F3 and F4.
#include <QLineEdit>

#include "gui/platform/search_text.h"
#include "gui/platform/topmost.h"
#include "tools_fixture.h"

namespace rokuza::gui::test {

namespace {

using Sel = std::pair<int, int>;

// The helpers go through the same calls as the menu and then fill the dialog's fields. What a
// search did is read back from three places: the selection, findState() and the messages collected
// in ui_.
class FindReplaceTest : public ToolsTest {
 protected:
  // Types the find text into the find dialog, opened from the menu.
  void openFind(const QString& key, bool matchCase = false) {
    tools_->find()->openFind();
    findDlg()->findEdit->setText(key);
    // Set on every call, also to false, so that a tick from an earlier round of a loop does not
    // carry over.
    findDlg()->matchCaseBox->setChecked(matchCase);
  }
  void openReplace(const QString& key, const QString& repl) {
    tools_->find()->openReplace();
    replaceDlg()->findEdit->setText(key);
    replaceDlg()->replaceEdit->setText(repl);
  }
};

// The message is the find text itself followed by this, with the leading space: "bc がみつかりません".
const QString kNotFound = QStringLiteral(" がみつかりません");

}  // namespace

TEST_F(FindReplaceTest, F3StepsFromHitToHitThenReportsAndClosesTheDialogs) {
  setText("abcabc");
  openFind("bc");
  press(edit_, Qt::Key_F3);
  // A Sel is the start and the end position, the end not included: "bc" stands at 1 and at 4 in
  // "abcabc".
  EXPECT_EQ(selection(), (Sel{1, 3}));
  press(edit_, Qt::Key_F3);
  EXPECT_EQ(selection(), (Sel{4, 6}));  // a hit ending with the text
  EXPECT_TRUE(findDlg()->isVisible());
  press(edit_, Qt::Key_F3);
  EXPECT_EQ(ui_.texts(), QStringList{"bc" + kNotFound});
  EXPECT_FALSE(findDlg()->isVisible());
  EXPECT_FALSE(findState().hit);
  EXPECT_EQ(selection(), (Sel{6, 6}));  // no wrap to the start
}

// With the caret at 1 the hit at 0 has already begun, so the search, which looks for starts from
// the caret on, gives the one at 3.
TEST_F(FindReplaceTest, CaretInsideAHitSkipsIt) {
  setText("abcabc", 1);
  openFind("abc");
  findDlg()->findNextButton->click();
  EXPECT_EQ(selection(), (Sel{3, 6}));
}

TEST_F(FindReplaceTest, MatchCaseAndSingleByteFolding) {
  struct Case {
    QString text, key;
    bool matchCase;
    int start;  // -1: not found
  };
  const Case cases[] = {
      {"xabc aBc ABC", "ABC", false, 1},
      {"xaBc ABC", "abc", false, 1},
      {"abc aBc ABC", "ABC", true, 8},
      // Katakana a and di differ in the case of their second byte only.
      {"ヂ", "ア", false, -1},
      {"アヂ", "ヂ", false, 1},
      // A single double-byte character is two bytes: searched for.
      {"かあ", "あ", false, 1},
      // Half-width kana are one byte each: two of them make a search.
      {"ｱｲｳ", "ｲｳ", false, 1},
  };
  for (const Case& c : cases) {
    setText(c.text);
    // A message left by the round before would be counted as this round's.
    ui_.clear();
    openFind(c.key, c.matchCase);
    press(edit_, Qt::Key_F3);
    if (c.start < 0) {
      EXPECT_EQ(ui_.texts(), QStringList{c.key + kNotFound}) << c.text.toStdString();
    } else {
      // Positions count UTF-16 units, not the bytes the search works on: "ｲｳ" at 1 must give 1 to
      // 3.
      EXPECT_EQ(selection(), (Sel{c.start, c.start + static_cast<int>(c.key.size())}))
          << c.text.toStdString() << " / " << c.key.toStdString();
      EXPECT_TRUE(ui_.texts().isEmpty());
    }
  }
}

TEST_F(FindReplaceTest, EmptyAndSingleByteFindTextsAreRefused) {
  const QString oneByte =
      QStringLiteral("半角１文字の検索は行いません。\n\n２文字以上を指定してください。");
  // The texts "a" and "ｱ" both occur in the searched text, so the message comes from the refusal
  // and not from a search that failed.
  for (auto [key, message] :
       {std::pair{QString(), QStringLiteral("検索文字列が指定されていません")},
        std::pair{QStringLiteral("a"), oneByte}, std::pair{QStringLiteral("ｱ"), oneByte}}) {
    setText("aｱa");
    // A selection is made first so that a moved caret or a dropped selection would both show.
    select(0, 1);
    ui_.clear();
    openFind(key);
    tools_->find()->findNextAndReturn();
    EXPECT_EQ(ui_.texts(), QStringList{message});
    EXPECT_FALSE(findState().hit);
    EXPECT_EQ(selection(), (Sel{0, 1}));  // nothing moved
    // A refusal leaves the dialog open for another try, while a search without a hit closes it.
    EXPECT_TRUE(findDlg()->isVisible());
  }
}

TEST_F(FindReplaceTest, EmptyTextFindsNothing) {
  setText("");
  openFind("ab");
  press(edit_, Qt::Key_F3);
  EXPECT_EQ(ui_.texts(), QStringList{"ab" + kNotFound});
}

TEST_F(FindReplaceTest, FindTextsUpTo255BytesAreTakenAndSearchedWhole) {
  tools_->find()->openFind();
  QLineEdit* field = findDlg()->findEdit;
  // 127 double-byte characters and one single byte make 254 + 1 = 255 bytes, but only 128
  // positions.
  const QString key = QString(127, QChar(u'あ')) + "x";  // 255 bytes
  field->setText(key);
  EXPECT_EQ(field->text(), key);
  field->insert(QStringLiteral("y"));  // one byte too many: refused
  EXPECT_EQ(field->text(), key);
  // The run after "z" agrees with the key in its first 254 bytes and differs in the last one. A
  // search cut short would stop at 1; the whole key starts at 1 + 127 + 1 = 129.
  setText("z" + QString(127, QChar(u'あ')) + "y" + key);
  press(edit_, Qt::Key_F3);
  EXPECT_EQ(selection(), (Sel{129, 129 + 128}));
}

// The replacement contains the find text, so looking again at replaced text would find ever more
// hits. One pass takes the hits at 0 and 2 of "aaaa" and makes 3 + 3 = 6 characters.
TEST_F(FindReplaceTest, ReplaceAllIsOnePassFromTheCaretAndOneUndoStep) {
  setText("aaaa");
  openReplace("aa", "aaa");
  replaceDlg()->replaceAllButton->click();
  EXPECT_EQ(edit_->toPlainText(), "aaaaaa");
  EXPECT_EQ(ui_.texts(), QStringList{"2個の文字列が置換えられました"});
  EXPECT_EQ(findState().replaceCount, 2);
  EXPECT_FALSE(replaceDlg()->isVisible());
  EXPECT_EQ(selection(), (Sel{6, 6}));
  EXPECT_TRUE(edit_->document()->isModified());
  // A single undo must take back both replacements.
  edit_->undo();
  EXPECT_EQ(edit_->toPlainText(), "aaaa");

  // Hits before the caret stay; the line ends between hits are kept.
  setText("ab\nab\nab", 2);
  ui_.clear();
  // "AB" finds "ab" because case is folded unless the box is ticked.
  openReplace("AB", "秘密");
  replaceDlg()->replaceAllButton->click();
  EXPECT_EQ(edit_->toPlainText(), "ab\n秘密\n秘密");
}

TEST_F(FindReplaceTest, ReplaceAllWithoutHitOrWithRefusedTexts) {
  // The caret stands at the end, so both hits lie behind it and nothing is replaced.
  setText("abab", 4);
  openReplace("ab", "x");
  replaceDlg()->replaceAllButton->click();
  EXPECT_EQ(ui_.texts(), QStringList{"検索文字列が見つかりませんでした"});
  EXPECT_FALSE(replaceDlg()->isVisible());
  EXPECT_EQ(edit_->toPlainText(), "abab");

  ui_.clear();
  // An empty replacement is refused with its own message, the only one given.
  openReplace("ab", "");
  replaceDlg()->replaceAllButton->click();
  EXPECT_EQ(ui_.texts(), QStringList{"置換文字列が指定されていません"});

  ui_.clear();
  setText("abab");
  openReplace("a", "x");
  replaceDlg()->replaceAllButton->click();
  // The search refuses the one-byte text first; replace all then counts that as no hit and adds
  // its own message.
  EXPECT_EQ(ui_.texts(),
            (QStringList{
                QStringLiteral("半角１文字の検索は行いません。\n\n２文字以上を指定してください。"),
                "検索文字列が見つかりませんでした"}));
  EXPECT_EQ(edit_->toPlainText(), "abab");
}

// Replace acts only on a selection that is the find text. Any other selection gives the advice to
// search first and leaves the text unmodified.
TEST_F(FindReplaceTest, ReplaceNeedsTheFoundTextSelected) {
  setText("abcab");
  select(0, 2);  // "ab", but the find text is "bc"
  openReplace("bc", "x");
  replaceDlg()->replaceButton->click();
  EXPECT_EQ(ui_.texts(), QStringList{"「次を検索(F3)」を行って下さい"});
  EXPECT_EQ(edit_->toPlainText(), "abcab");
  EXPECT_FALSE(edit_->document()->isModified());
}

TEST_F(FindReplaceTest, ReplaceDeletesWholeDoubleByteCharactersAndFindsTheNext) {
  setText("あいうあい");
  openReplace("あい", "x");
  // The search comes first because Replace needs its hit selected.
  replaceDlg()->findNextButton->click();
  EXPECT_EQ(selection(), (Sel{0, 2}));
  replaceDlg()->replaceButton->click();
  // The hit is two positions but four bytes; deleting by the byte count would take "うあ" as well.
  // Afterwards the next hit has moved from 3 to 2.
  EXPECT_EQ(edit_->toPlainText(), "xうあい");
  EXPECT_EQ(selection(), (Sel{2, 4}));  // the next one
  // F4 repeats the last kind of replacement.
  press(edit_, Qt::Key_F4);
  EXPECT_EQ(edit_->toPlainText(), "xうx");
  // F4 replaced the selected hit and then searched on; finding none, it reports that and closes
  // the dialog as F3 does.
  EXPECT_EQ(ui_.texts(), QStringList{"あい" + kNotFound});
  EXPECT_FALSE(replaceDlg()->isVisible());
}

TEST_F(FindReplaceTest, F4AfterReplaceAllReplacesAllAgain) {
  setText("ab ab");
  openReplace("ab", "c");
  replaceDlg()->replaceAllButton->click();
  // New text does not make F4 forget the last replacement. The caret at 2 leaves the first "ab"
  // out, so two are replaced.
  setText("ab ab ab", 2);
  ui_.clear();
  press(edit_, Qt::Key_F4);
  EXPECT_EQ(edit_->toPlainText(), "ab c c");
  EXPECT_EQ(ui_.texts(), QStringList{"2個の文字列が置換えられました"});
}

TEST_F(FindReplaceTest, NoticesAreNotHiddenBehindTheDialogs) {
  QList<bool> topmostDuring;
  // Runs while a message is up, the only moment when the dialog must have given up its place on
  // top.
  ui_.onMessage = [&] { topmostDuring << isTopmost(findDlg()); };
  setText("abc");
  // The empty find text is there to provoke a message.
  openFind("");
  EXPECT_TRUE(isTopmost(findDlg()));
  press(edit_, Qt::Key_F3);
  // The callback refers to a local list, so it is taken off before the test ends.
  ui_.onMessage = nullptr;
  // One entry also proves that exactly one message came.
  EXPECT_EQ(topmostDuring, QList<bool>{false});
  EXPECT_TRUE(isTopmost(findDlg()));
  EXPECT_TRUE(findDlg()->isVisible());
}

TEST(SearchText, PositionsAndBytesOfLinesKanaAndForeignCharacters) {
  // "a", an emoji (two positions), a line end, "ｱ" and "あ".
  const QString raw = QStringLiteral("a\U0001F600") + QChar::ParagraphSeparator + "ｱあ";
  SearchText t(raw);
  // The emoji takes four bytes and the line end one, giving nine in all.
  EXPECT_EQ(t.bytes().size(), 1u + 4u + 1u + 1u + 2u);
  EXPECT_EQ(t.bytes()[5], '\n');
  // Pairs of position and byte offset, checked both ways. Position 2 is left out because it falls
  // inside the emoji's surrogate pair; the last pair is the end of the text.
  const std::pair<int, std::size_t> map[] = {{0, 0}, {1, 1}, {3, 5}, {4, 6}, {5, 7}, {6, 9}};
  for (auto [pos, byte] : map) {
    EXPECT_EQ(t.byteOffset(pos), byte) << pos;
    EXPECT_EQ(t.position(byte), pos) << pos;
  }
  EXPECT_EQ(searchByteLength(QStringLiteral("ｱあ\U0001F600")), 1 + 2 + 4);
}

}  // namespace rokuza::gui::test
