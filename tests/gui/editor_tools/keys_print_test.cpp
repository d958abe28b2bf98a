// The edit menu's enabling, the clipboard, Insert and overwrite typing,
// the font, and printing to a PDF file read back with pdftotext.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "gui/platform/clipboard_guard.h"
#include "gui/platform/text_printer.h"
#include "tools_fixture.h"

namespace rokuza::gui::test {

namespace {

// The clipboard and the typing mode belong to the whole program and not to one editor, so these
// tests put a known text on the clipboard, or clear it, before they rely on its contents.
class KeysTest : public ToolsTest {};

// Prints the editor to a PDF file and gives its text, pages ended by '\f'.
class PrintTest : public ToolsTest {
 protected:
  QString printAndRead() {
    // This is the printer that print() uses, so the format and file name set here decide where the
    // job goes.
    QPrinter& p = currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(dir_.filePath("out.pdf"));
    tools_->print();
    QProcess pdftotext;
    // The option -layout keeps each printed line on a line of its own, and "-" sends the text to
    // standard output.
    pdftotext.start("pdftotext", {"-layout", p.outputFileName(), "-"});
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns nothing.
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
  }
  // The page's lines.  Text taken from a PDF may come back as compatibility
  // forms (ligatures, Kangxi radicals for the ideographs that share their
  // glyphs): NFKC gives the characters printed.
  static QStringList pageLines(const QString& page) {
    // Blank lines and outer spaces are dropped because the page's margins and spacing come back as
    // such.
    QStringList lines;
    for (const QString& l : page.split('\n'))
      if (!l.trimmed().isEmpty()) lines << l.trimmed().normalized(QString::NormalizationForm_KC);
    return lines;
  }
  // Removed with its contents when the fixture goes, so no test reads the PDF of another.
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(KeysTest, EditMenuFollowsTheSelectionAndTheClipboard) {
  QAction cut, copy, paste;
  setText("abc");
  QApplication::clipboard()->clear();
  // The states are set at the time of this call, so it is made again after the selection and the
  // clipboard change.
  tools_->updateEditMenu(&cut, &copy, &paste);
  EXPECT_FALSE(cut.isEnabled());
  EXPECT_FALSE(copy.isEnabled());
  EXPECT_FALSE(paste.isEnabled());
  select(1, 2);
  QApplication::clipboard()->setText("x");
  tools_->updateEditMenu(&cut, &copy, &paste);
  EXPECT_TRUE(cut.isEnabled());
  EXPECT_TRUE(copy.isEnabled());
  EXPECT_TRUE(paste.isEnabled());
}

TEST_F(KeysTest, ClipboardCommandsWithoutSelectionChangeNothing) {
  setText("abc", 1);
  // A known text shows whether cut or copy wrongly wrote an empty selection over it.
  QApplication::clipboard()->setText("other");
  tools_->cut();
  tools_->copy();
  EXPECT_EQ(edit_->toPlainText(), "abc");
  EXPECT_EQ(QApplication::clipboard()->text(), "other");
  select(0, 2);
  tools_->cut();
  EXPECT_EQ(edit_->toPlainText(), "c");
  EXPECT_EQ(QApplication::clipboard()->text(), "ab");
  // The cut left the caret before "c", so pasting "ab" gives "abc" again.
  tools_->paste();
  tools_->selectAll();
  EXPECT_EQ(edit_->textCursor().selectedText(), "abc");
}

TEST_F(KeysTest, InsertTurnsTheModeOverOnlyWithoutModifiers) {
  QStringList captions;
  // With edit_ as context the connection ends when the editor is destroyed.
  QObject::connect(&typingMode(), &TypingMode::changed, edit_,
                   [&] { captions << typingMode().caption(); });
  setText("abc", 3);
  press(edit_, Qt::Key_Insert);
  press(edit_, Qt::Key_Insert);
  // The mode starts as insert, so the first press shows overwrite and the second goes back.
  EXPECT_EQ(captions, (QStringList{"上書", "挿入"}));
  QApplication::clipboard()->setText("Z");
  press(edit_, Qt::Key_Insert, Qt::ShiftModifier);  // paste
  press(edit_, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(captions.size(), 2);
  EXPECT_TRUE(typingMode().insert());
  // One "Z" only: Shift+Insert pasted it, and Ctrl+Insert had no selection to copy.
  EXPECT_EQ(edit_->toPlainText(), "abcZ");
}

TEST_F(KeysTest, OverwriteTyping) {
  struct Case {
    QString text;
    int caret;
    QString typed;
    QString result;
  };
  // Overwriting counts columns, not characters: "あ" is two wide and takes "ab" from "abcd", but
  // just "い" from "いうえ".
  const Case cases[] = {
      {"abc", 0, "x", "xbc"},
      {"ab\ncd", 2, "x", "abxcd"},    // at the end of a line the line end goes first
      {"abc", 1, "\n", "a\nbc"},      // Enter still inserts
      {"abc", 3, "xy", "abcxy"},      // at the end of the text
      {"abcd", 0, "あ", "あcd"},      // a double-byte character over two columns
      {"いうえ", 0, "あ", "あうえ"},  // and over one double-byte character
      {"ｱｲｳ", 1, "x", "ｱxｳ"},
  };
  typingMode().setInsert(false);
  for (const Case& c : cases) {
    setText(c.text, c.caret);
    type(edit_, c.typed);
    EXPECT_EQ(edit_->toPlainText(), c.result)
        << c.text.toStdString() << " + " << c.typed.toStdString();
  }
  // A selection is replaced by what is typed.
  setText("abcd");
  select(1, 3);
  type(edit_, "x");
  // Only the selected "bc" goes; the "d" behind it is not overwritten as well.
  EXPECT_EQ(edit_->toPlainText(), "axd");
  // Removing the selection and typing over it are one undo step.
  edit_->undo();
  EXPECT_EQ(edit_->toPlainText(), "abcd");
}

TEST_F(KeysTest, EscAsksForThePauseAndCopiesAreNoted) {
  int pauses = 0;
  QObject::connect(tools_->keys(), &EditorKeys::pauseKey, edit_, [&] { ++pauses; });
  press(edit_, Qt::Key_Escape);
  press(edit_, Qt::Key_Escape, Qt::ShiftModifier);
  // Shift makes no difference to Esc, unlike Insert.
  EXPECT_EQ(pauses, 2);

  setText("secret");
  select(0, 6);
  // The copy is made with the editor's own key, since that is what has to be noted for
  // clearCopiedText().
  press(edit_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "secret");
  // True means that the clipboard still held the editor's copy and was cleared.
  EXPECT_TRUE(clearCopiedText());
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
  // What another program put there stays.
  QApplication::clipboard()->setText("theirs");
  EXPECT_FALSE(clearCopiedText());
  EXPECT_EQ(QApplication::clipboard()->text(), "theirs");
}

TEST_F(KeysTest, FontBelongsToOneEditor) {
  QPlainTextEdit other;
  const QFont before = other.font();
  QFont chosen("monospace");
  chosen.setPixelSize(31);
  // Scripts the font dialog's next answer; an empty one stands for Cancel.
  ui_.font(chosen);
  tools_->chooseFont();
  EXPECT_EQ(edit_->font().pixelSize(), 31);
  EXPECT_EQ(other.font(), before);
  ui_.font(std::nullopt);  // Cancel
  tools_->chooseFont();
  EXPECT_EQ(edit_->font().pixelSize(), 31);
  // The font is not part of the text, so choosing one leaves nothing to save.
  EXPECT_FALSE(edit_->document()->isModified());
}

TEST_F(PrintTest, ThreeShortLinesPrintOnOnePage) {
  setText("一行目 first\nsecond\n三行目");
  const QString pdf = printAndRead();
  // Each page ends with a form feed, the last one too, so the empty part behind it is skipped.
  const QStringList pages = pdf.split('\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 1) << pdf.toStdString();
  EXPECT_EQ(pageLines(pages[0]), (QStringList{"一行目 first", "second", "三行目"}));
}

TEST_F(PrintTest, LongLineAsItsWrappedPieces) {
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QStringList words;
  // The words w00 to w39 with their spaces make one line of 159 characters.
  for (int i = 0; i < 40; ++i) words << QStringLiteral("w%1").arg(i, 2, 10, QChar('0'));
  setText(words.join(' '));
  const QStringList shown = displayedLines(*edit_);
  // If the line fitted the widget unwrapped, the comparison below would prove nothing.
  ASSERT_GT(shown.size(), 1);
  const QString pdf = printAndRead();
  // value(0) gives an empty string when there is no page, so the test fails instead of reading
  // past the list.
  QStringList printed = pageLines(pdf.split('\f', Qt::SkipEmptyParts).value(0));
  QStringList expected;
  // A piece broken at a space may keep that space at its end, and pageLines() trims the printed
  // side too.
  for (const QString& l : shown) expected << l.trimmed();
  EXPECT_EQ(printed, expected);
}

TEST_F(PrintTest, FormFeedStartsAPage) {
  // The form feed stands within a line: what follows it goes to the next page, and the character
  // itself is not printed.
  setText(QStringLiteral("page one\fpage two\nstill two"));
  const QStringList pages = printAndRead().split('\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pageLines(pages[0]), QStringList{"page one"});
  EXPECT_EQ(pageLines(pages[1]), (QStringList{"page two", "still two"}));
}

TEST_F(PrintTest, AFailedJobGivesTheNotice) {
  QPrinter& p = currentPrinter();
  p.setOutputFormat(QPrinter::PdfFormat);
  // The folder does not exist in the fresh temporary directory, so the file cannot be opened.
  p.setOutputFileName(dir_.filePath("missing/dir/out.pdf"));
  setText("x");
  tools_->print();
  // ASSERT, because the next line reads the first message.
  ASSERT_EQ(ui_.texts().size(), 1);
  EXPECT_TRUE(ui_.texts()[0].startsWith("印刷できませんでした")) << ui_.texts()[0].toStdString();
}

}  // namespace rokuza::gui::test
