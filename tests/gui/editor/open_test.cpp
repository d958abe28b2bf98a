// Opening files into editors: limits, refusals, header values, text forms.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/cipher/cipher.h"
#include "core/passwords/password_state.h"
#include "core/secfile/title_read.h"
#include "editor_fixture.h"
#include "gui/app/main_window.h"
#include "gui/editor/editor_texts.h"
#include "gui/secfile/description_dialog.h"

namespace rokuza::gui::test {
namespace {

namespace et = editor_texts;

// A Type-n file of exactly `size` bytes: the encoders' block sizes vary, so
// the text length is tuned until the file has that size.
std::string secFileOfSize(int type, std::size_t size) {
  secfile::HeaderFields f{kCurPass, "src.txt", "desc", "2026-1-1"};
  std::size_t n = size / 3;
  for (int tries = 0; tries < 2000; ++tries) {
    std::string plain(n, 'a');
    for (std::size_t i = 0; i < n; i += 61) plain[i] = '\n';
    std::string out(1, static_cast<char>(type));
    out += secfile::makeHeaderSegment(type, f);
    out += cipher::engine().SecEncode(type, plain);
    if (out.size() == size) return out;
    double ratio = static_cast<double>(out.size()) / static_cast<double>(n);
    long step =
        static_cast<long>((static_cast<double>(size) - static_cast<double>(out.size())) / ratio);
    if (step == 0) step = (tries % 2) ? 1 : -1;
    n = static_cast<std::size_t>(static_cast<long>(n) + step);
  }
  ADD_FAILURE() << "no file of " << size << " bytes";
  return {};
}

TEST_F(EditorTest, SecFileSizeLimitIsSixtyThousandBytes) {
  // Types 3 to 8 end in a block code of even length, so with the type byte
  // their files are odd: 59999 is the largest that exists below the limit.
  writeBytes(path("at.SEC"), secFileOfSize(3, 59999));
  writeBytes(path("over.SEC"), secFileOfSize(3, 60001));
  ASSERT_EQ(readBytes(path("at.SEC")).size(), 59999u);
  ASSERT_EQ(readBytes(path("over.SEC")).size(), 60001u);

  ASSERT_NE(mainWindow()->openInNewEditor(path("at.SEC")), nullptr);
  EXPECT_TRUE(ui_.texts().isEmpty());
  EXPECT_EQ(lastEditor()->type(), 3);

  EXPECT_EQ(mainWindow()->openInNewEditor(path("over.SEC")), nullptr);
  EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(et::kSecTooLarge)});
  EXPECT_EQ(editorCount(), 1);
  EXPECT_EQ(mainWindow()->activeEditor(), lastEditor());

  // 60000 bytes pass the size check; such a body cannot decode.
  writeBytes(path("exact.SEC"), readBytes(path("at.SEC")) + "x");
  ui_.clear();
  EXPECT_EQ(mainWindow()->openInNewEditor(path("exact.SEC")), nullptr);
  EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(et::kBodyDamaged)});
}

TEST_F(EditorTest, TypeOneFileIsRefusedWhenItsTextWouldNotFitBeforeDecoding) {
  secfile::HeaderFields f;
  writeBytes(path("fits.SEC"), secBytes(1, std::string(31999, 'x'), f));
  writeBytes(path("big.SEC"), secBytes(1, std::string(32000, 'x'), f));
  ASSERT_LE(readBytes(path("big.SEC")).size(), 60000u);

  ASSERT_NE(mainWindow()->openInNewEditor(path("fits.SEC")), nullptr);
  EXPECT_EQ(lastEditor()->plainText().size(), 31999);
  EXPECT_EQ(mainWindow()->openInNewEditor(path("big.SEC")), nullptr);
  EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(et::kSecTooLarge)});
  EXPECT_EQ(editorCount(), 1);
}

TEST_F(EditorTest, TextFileSizeLimitIs31999Bytes) {
  writeBytes(path("at.txt"), std::string(31999, 'a'));
  writeBytes(path("over.txt"), std::string(32000, 'a'));
  ASSERT_NE(mainWindow()->openInNewEditor(path("at.txt")), nullptr);
  EXPECT_EQ(mainWindow()->openInNewEditor(path("over.txt")), nullptr);
  EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(et::kTextTooLarge)});
  EXPECT_EQ(editorCount(), 1);
}

TEST_F(EditorTest, EncryptedFilesAreRefusedWhileStartPasswordUnchecked) {
  session().passwords.StartPassChecked = false;
  writeBytes(path("none.SEC"), secBytes(2, "abc", {}));
  writeBytes(path("cur.sec"), secBytes(2, "abc", {kCurPass, "", "", "2026-1-1"}));
  writeBytes(path("memo.txt"), "memo\r\n");
  for (QString name : {"none.SEC", "cur.sec"}) {
    ui_.clear();
    EXPECT_EQ(mainWindow()->openInNewEditor(path(name)), nullptr) << name.toStdString();
    EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(passwords::kNotCheckedMessage)});
  }
  EXPECT_EQ(editorCount(), 0);
  EXPECT_NE(mainWindow()->openInNewEditor(path("memo.txt")), nullptr);
}

TEST_F(EditorTest, DamagedAndForeignFilesAreRefusedAndDiscarded) {
  const QString mismatch = QString::fromUtf8(et::kPassMismatch);
  struct Case {
    const char* name;
    std::string bytes;
    QStringList notices;
  } cases[] = {
      {"notag.SEC",
       std::string("\x03QKFR") + std::string(200, 'z'),
       {QString::fromUtf8(secfile::kTitleDamagedMessage), mismatch}},
      {"foreign.SEC", secBytes(4, "secret", {kForeignPass, "", "", "2026-1-1"}), {mismatch}},
      {"tail.SEC",
       std::string("\x05") + cipher::engine().SecEncode(5, "text\xFF" + kForeignPass + "\xFF"),
       {mismatch}},
      {"type10.SEC",
       std::string("\x0a") + cipher::engine().SecEncode(3, "abc"),
       {QString::fromStdString(secfile::badTypeMessage(10))}},
      {"empty.SEC", std::string(), {QString::fromStdString(secfile::badTypeMessage(0))}},
      {"missing.SEC", std::string(), {}},
      {"binary.SEC",
       secBytes(6, std::string("\x81\x20\x82", 3), {}),
       {QString::fromUtf8(et::kSecNotText)}},
  };
  for (auto& c : cases) {
    if (std::string(c.name) != "missing.SEC") writeBytes(path(c.name), c.bytes);
    ui_.clear();
    EXPECT_EQ(mainWindow()->openInNewEditor(path(c.name)), nullptr) << c.name;
    if (std::string(c.name) == "missing.SEC") {
      ASSERT_EQ(ui_.texts().size(), 1);
      EXPECT_TRUE(ui_.texts()[0].contains("ファイルまたはディレクトリが見つかりません"))
          << ui_.texts()[0].toStdString();
    } else {
      EXPECT_EQ(ui_.texts(), c.notices) << c.name;
    }
    EXPECT_EQ(editorCount(), 0) << c.name;
  }
  EXPECT_EQ(mainWindow()->activeEditor(), nullptr);
}

TEST_F(EditorTest, OpenedSecFileCarriesItsHeaderAndTypeIntoTheEditor) {
  secfile::HeaderFields f{kOldPass, cp932("C:\\DOC\\元.TXT"), cp932("説明です"), "1997-5-3"};
  writeBytes(path("a.sec"), secBytes(7, cp932("一行目\r\n二行目"), f));
  EditorWindow* ed = mainWindow()->openInNewEditor(path("a.sec"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->plainText(), "一行目\n二行目");
  EXPECT_EQ(ed->type(), 7);
  EXPECT_EQ(ed->recordedPassword(), kOldPass);
  EXPECT_EQ(ed->sourceName, "C:\\DOC\\元.TXT");
  EXPECT_EQ(ed->description, "説明です");
  EXPECT_EQ(ed->date, "1997-5-3");
  EXPECT_EQ(ed->caption(), path("a.sec"));
  EXPECT_FALSE(ed->modified());
  EXPECT_EQ(child<QPlainTextEdit>(ed, "Memo1")->textCursor().position(), 0);
  EXPECT_EQ(mainWindow()->currentFileName(), path("a.sec"));
  EXPECT_EQ(child<QComboBox>(mainWindow(), "SecTypeCmb")->currentIndex(), 7);
  EXPECT_EQ(child<QLineEdit>((&mainWindow()->descriptionDialog()), "Title")->text(), "説明です");
  EXPECT_EQ(child<QLabel>((&mainWindow()->descriptionDialog()), "Orfile")->text(),
            "C:\\DOC\\元.TXT");
}

// A UTF-8 text encrypted as it was (direct conversion of a Linux file) opens
// readable and is written back in UTF-8 with its own line ends.
TEST_F(EditorTest, UtfEightTextInAnEncryptedFileKeepsItsEncoding) {
  secfile::HeaderFields f{kCurPass, "m.txt", "d", "2026-12-20"};
  const std::string utf8 = "メモ 2\n二行目\n";
  writeBytes(path("m.SEC"), secBytes(3, utf8, f));
  EditorWindow* ed = mainWindow()->openInNewEditor(path("m.SEC"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->plainText(), QString::fromUtf8(utf8));
  ed->setModified(true);
  scriptDescriptionOk();
  ASSERT_TRUE(ed->save());
  EXPECT_EQ(readSec(path("m.SEC")).plain, utf8);
}

TEST_F(EditorTest, TrailingRecordPasswordBecomesTheRecordedOne) {
  writeBytes(path("t.SEC"),
             std::string("\x02") + cipher::engine().SecEncode(2, "body\xFF" + kOldPass + "\xFF"));
  EditorWindow* ed = mainWindow()->openInNewEditor(path("t.SEC"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->plainText(), "body");
  EXPECT_EQ(ed->recordedPassword(), kOldPass);
}

TEST_F(EditorTest, TextFilesKeepTheirEncodingAndLineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    QString text;
    TextFormat format;
  } cases[] = {
      {"sjis.txt", cp932("日本語\r\n二行\r\n"), "日本語\n二行\n", {TextEncoding::Cp932, true}},
      {"utf8lf.txt", "日本語\n二行", "日本語\n二行", {TextEncoding::Utf8, false}},
      {"utf8crlf.txt", "ü\r\n", "ü\n", {TextEncoding::Utf8, true}},
      {"ascii.txt", "plain\nlf\n", "plain\nlf\n", {TextEncoding::Cp932, false}},
      {"oneline.txt", "x", "x", {TextEncoding::Cp932, true}},
  };
  for (auto& c : cases) {
    writeBytes(path(c.name), c.bytes);
    EditorWindow* ed = mainWindow()->openInNewEditor(path(c.name));
    ASSERT_NE(ed, nullptr) << c.name;
    EXPECT_EQ(ed->plainText(), c.text) << c.name;
    EXPECT_TRUE(ed->textFormat == c.format) << c.name;
    EXPECT_EQ(ed->type(), 0);
    EXPECT_EQ(ed->sourceName, path(c.name));
    // Saved unchanged, the file is byte for byte what it was.
    typeText(ed, "");
    ed->setModified(true);
    ed->save();
    EXPECT_EQ(readBytes(path(c.name)), c.bytes) << c.name;
    EXPECT_FALSE(ed->modified());
  }
  EXPECT_TRUE(ui_.texts().isEmpty());
}

TEST_F(EditorTest, BinaryTextFileIsRefused) {
  writeBytes(path("bin.txt"), std::string("ab\0cd", 5));
  writeBytes(path("bad.txt"), "\x81\x20");
  EXPECT_EQ(mainWindow()->openInNewEditor(path("bin.txt")), nullptr);
  EXPECT_EQ(mainWindow()->openInNewEditor(path("bad.txt")), nullptr);
  EXPECT_EQ(ui_.texts(), QStringList(2, QString::fromUtf8(et::kTextNotText)));
  EXPECT_EQ(editorCount(), 0);
}

TEST_F(EditorTest, NewDocumentIsUntitledNoType) {
  mainWindow()->chooseType(4);
  EditorWindow* ed = mainWindow()->newDocument();
  EXPECT_EQ(ed->caption(), "無題");
  EXPECT_EQ(ed->type(), 0);
  EXPECT_TRUE(mainWindow()->currentFileName().isEmpty());
  EXPECT_EQ(child<QComboBox>(mainWindow(), "SecTypeCmb")->currentIndex(), 0);
  EXPECT_TRUE(child<QToolButton>(mainWindow(), "writebtn")->isEnabled());
}

}  // namespace
}  // namespace rokuza::gui::test
