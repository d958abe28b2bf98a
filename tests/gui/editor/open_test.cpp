// Opening files into editors: limits, refusals, header values, text forms.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "core/cipher/cipher.h"
#include "core/passwords/password_state.h"
#include "core/secfile/text_file.h"
#include "core/secfile/title_read.h"
#include "editor_fixture.h"
#include "gui/app/main_window.h"
#include "gui/editor/editor_texts.h"
#include "gui/secfile/description_dialog.h"

namespace rokuza::gui::test {
namespace {

namespace et = editor_texts;

// The limit is the largest file the editor saves under the file's type
// (SaveTest.EveryTypeAtItsTextLimitOpensAgain); a byte more is refused
// before the file is read.
TEST_F(EditorTest, SecFileSizeLimitFollowsTheType) {
  for (int type = 1; type <= 9; ++type) {
    const QString over = path(QString("over%1.SEC").arg(type));
    // The type byte plus as many bytes as the limit allows makes the file exactly one byte too
    // long.
    writeBytes(over, std::string(1, static_cast<char>(type)) +
                         std::string(secfile::maxTextFileBytes(type), 'x'));
    // Drops the notice of the previous type, so each round compares its own alone.
    ui_.clear();
    EXPECT_EQ(mainWindow()->openInNewEditor(over), nullptr);
    EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(et::kSecTooLarge)}) << type;
  }
  EXPECT_EQ(editorCount(), 0);
}

// The type byte alone: an empty document of that type, with no header values.
TEST_F(EditorTest, OneByteSecFileOpensEmptyUnderItsType) {
  for (int type = 1; type <= 8; ++type) {
    const QString name = path(QString("one%1.SEC").arg(type));
    writeBytes(name, std::string(1, static_cast<char>(type)));
    EditorWindow* ed = mainWindow()->openInNewEditor(name);
    ASSERT_NE(ed, nullptr) << type << ": " << ui_.texts().join(' ').toStdString();
    EXPECT_TRUE(ed->plainText().isEmpty());
    EXPECT_EQ(ed->type(), type);
    EXPECT_TRUE(ed->description.isEmpty());
    EXPECT_TRUE(ed->sourceName.isEmpty());
    EXPECT_TRUE(ed->recordedPassword().empty());
    EXPECT_FALSE(ed->modified());
  }
  // A file without a header is accepted silently: no notice about a missing password or a damaged
  // title.
  EXPECT_TRUE(ui_.texts().isEmpty());
}

// A type 1 file can be small enough as a file and still hold too much text. The limit is 31999
// bytes of text: one file sits on it, the other is a byte over.
TEST_F(EditorTest, TypeOneFileIsRefusedWhenItsTextWouldNotFitBeforeDecoding) {
  secfile::HeaderFields f;
  writeBytes(path("fits.SEC"), secBytes(1, std::string(31999, 'x'), f));
  writeBytes(path("big.SEC"), secBytes(1, std::string(32000, 'x'), f));
  // Both checks show the same notice. Since this file is within the size limit, its refusal must
  // come from the length of its text.
  ASSERT_LE(readBytes(path("big.SEC")).size(), secfile::maxTextFileBytes(1));

  ASSERT_NE(mainWindow()->openInNewEditor(path("fits.SEC")), nullptr);
  EXPECT_EQ(lastEditor()->plainText().size(), 31999);
  EXPECT_EQ(mainWindow()->openInNewEditor(path("big.SEC")), nullptr);
  EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(et::kSecTooLarge)});
  EXPECT_EQ(editorCount(), 1);
}

// 31999 bytes of text; the line end that closes the last line is not text,
// so the file the editor writes back from such a text opens again.
TEST_F(EditorTest, TextFileSizeLimitIs31999BytesOfText) {
  writeBytes(path("at.txt"), std::string(31999, 'a'));
  writeBytes(path("over.txt"), std::string(32000, 'a'));
  // Leaving out the closing CR LF still leaves 32000 bytes, one too many.
  writeBytes(path("overend.txt"), std::string(32000, 'a') + "\r\n");
  EditorWindow* ed = mainWindow()->openInNewEditor(path("at.txt"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(mainWindow()->openInNewEditor(path("over.txt")), nullptr);
  EXPECT_EQ(mainWindow()->openInNewEditor(path("overend.txt")), nullptr);
  EXPECT_EQ(ui_.texts(), QStringList(2, QString::fromUtf8(et::kTextTooLarge)));
  EXPECT_EQ(editorCount(), 1);
  ed->setModified(true);
  ASSERT_TRUE(ed->save());
  // The file is now 32001 bytes long, but the CR LF is not counted, so it can be opened again
  // below.
  EXPECT_EQ(readBytes(path("at.txt")), std::string(31999, 'a') + "\r\n");
  ed->closeDocument();
  ui_.clear();
  EditorWindow* back = mainWindow()->openInNewEditor(path("at.txt"));
  ASSERT_NE(back, nullptr) << ui_.texts().join(' ').toStdString();
  EXPECT_EQ(back->plainText(), QString(31999, 'a'));
}

TEST_F(EditorTest, EncryptedFilesAreRefusedWhileStartPasswordUnchecked) {
  // The fixture marks the password as checked; this undoes it.
  session().passwords.StartPassChecked = false;
  writeBytes(path("none.SEC"), secBytes(2, "abc", {}));
  writeBytes(path("cur.sec"), secBytes(2, "abc", {kCurPass, "", "", "2026-1-1"}));
  writeBytes(path("memo.txt"), "memo\r\n");
  // One file records no password, the other the current one, and the suffix comes in both cases.
  // None of this matters while the check is outstanding.
  for (QString name : {"none.SEC", "cur.sec"}) {
    ui_.clear();
    EXPECT_EQ(mainWindow()->openInNewEditor(path(name)), nullptr) << name.toStdString();
    EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8(passwords::kNotCheckedMessage)});
  }
  EXPECT_EQ(editorCount(), 0);
  // Plain text needs no password, so it opens all the same.
  EXPECT_NE(mainWindow()->openInNewEditor(path("memo.txt")), nullptr);
}

// Each file here must be refused with exactly the listed notices and leave no editor behind.
TEST_F(EditorTest, DamagedAndForeignFilesAreRefusedAndDiscarded) {
  const QString mismatch = QString::fromUtf8(et::kPassMismatch);
  // The cases differ in how far the opening gets. A damaged title gives two notices, the damage
  // and then the mismatch. tail.SEC has no header; its foreign password stands after the text
  // between two 0xFF bytes. A type byte of 10 is refused for its number, and an empty file is
  // reported as type 0. binary.SEC decodes, but 0x81 0x20 is no CP932 character, so the result is
  // not text.
  struct Case {
    const char* name;
    std::string bytes;
    // Expected notices in the order shown; left empty for missing.SEC, which is checked
    // separately.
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
    // missing.SEC is never written, so that opening it fails in the file system.
    if (std::string(c.name) != "missing.SEC") writeBytes(path(c.name), c.bytes);
    ui_.clear();
    EXPECT_EQ(mainWindow()->openInNewEditor(path(c.name)), nullptr) << c.name;
    if (std::string(c.name) == "missing.SEC") {
      ASSERT_EQ(ui_.texts().size(), 1);
      // Only a part is compared, the system's reason for the failure.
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
  // The fields are the password entry, the source name, the description and the date. The password
  // is the older of the two in the list, so the file must open although it is not under the
  // current one.
  secfile::HeaderFields f{kOldPass, cp932("C:\\DOC\\元.TXT"), cp932("説明です"), "1997-5-3"};
  writeBytes(path("a.sec"), secBytes(7, cp932("一行目\r\n二行目"), f));
  EditorWindow* ed = mainWindow()->openInNewEditor(path("a.sec"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->plainText(), "一行目\n二行目");
  EXPECT_EQ(ed->type(), 7);
  EXPECT_EQ(ed->recordedPassword(), kOldPass);
  // The name comes from the header, not from the path the file was opened under.
  EXPECT_EQ(ed->sourceName, "C:\\DOC\\元.TXT");
  EXPECT_EQ(ed->description, "説明です");
  EXPECT_EQ(ed->date, "1997-5-3");
  EXPECT_EQ(ed->caption(), path("a.sec"));
  EXPECT_FALSE(ed->modified());
  // Loading the text must not leave the cursor at its end.
  EXPECT_EQ(child<QPlainTextEdit>(ed, "Memo1")->textCursor().position(), 0);
  EXPECT_EQ(mainWindow()->currentFileName(), path("a.sec"));
  EXPECT_EQ(child<QComboBox>(mainWindow(), "SecTypeCmb")->currentIndex(), 7);
  // The description dialog is filled at the opening already, before anyone shows it.
  EXPECT_EQ(child<QLineEdit>((&mainWindow()->descriptionDialog()), "Title")->text(), "説明です");
  EXPECT_EQ(child<QLabel>((&mainWindow()->descriptionDialog()), "Orfile")->text(),
            "C:\\DOC\\元.TXT");
}

// A UTF-8 text encrypted as it was (direct conversion of a Linux file) opens
// readable and is written back in UTF-8 with its own line ends.
TEST_F(EditorTest, UtfEightTextInAnEncryptedFileKeepsItsEncoding) {
  secfile::HeaderFields f{kCurPass, "m.txt", "d", "2026-12-20"};
  // Holds bare line feeds, so both a change to CP932 and a change to CR LF would show in the
  // comparison at the end.
  const std::string utf8 = "メモ 2\n二行目\n";
  writeBytes(path("m.SEC"), secBytes(3, utf8, f));
  EditorWindow* ed = mainWindow()->openInNewEditor(path("m.SEC"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->plainText(), QString::fromUtf8("メモ 2\n二行目"));
  ed->setModified(true);
  // Saving an encrypted file brings up the description dialog; this confirms it with the
  // description unchanged.
  scriptDescriptionOk();
  ASSERT_TRUE(ed->save());
  EXPECT_EQ(readSec(path("m.SEC")).plain, utf8);
}

TEST_F(EditorTest, TrailingRecordPasswordBecomesTheRecordedOne) {
  // There is no header: the password follows the text inside the encoded body, enclosed in 0xFF
  // bytes.
  writeBytes(path("t.SEC"),
             std::string("\x02") + cipher::engine().SecEncode(2, "body\xFF" + kOldPass + "\xFF"));
  EditorWindow* ed = mainWindow()->openInNewEditor(path("t.SEC"));
  ASSERT_NE(ed, nullptr);
  // The record is cut off and does not show up as text.
  EXPECT_EQ(ed->plainText(), "body");
  EXPECT_EQ(ed->recordedPassword(), kOldPass);
}

// The line end after the last line closes that line: it is no empty line of
// its own.  Saved, every line ends with the file's line end, so a file that
// had one is written back byte for byte, and one that lacked it gains it
// once and then stays as it is.
TEST_F(EditorTest, TextFilesKeepTheirEncodingAndLineEnds) {
  // Each case gives the bytes on disk, the text the editor must show, the format it must detect
  // and the bytes after saving. In the format, true stands for CR LF, which is also what a file
  // without any line end gets, as oneline.txt shows.
  struct Case {
    const char* name;
    std::string bytes;
    QString text;
    TextFormat format;
    std::string saved;  // empty: the bytes themselves
  } cases[] = {
      {"sjis.txt", cp932("日本語\r\n二行\r\n"), "日本語\n二行", {TextEncoding::Cp932, true}, {}},
      {"utf8lf.txt", "日本語\n二行", "日本語\n二行", {TextEncoding::Utf8, false}, "日本語\n二行\n"},
      {"utf8crlf.txt", "ü\r\n", "ü", {TextEncoding::Utf8, true}, {}},
      {"ascii.txt", "plain\nlf\n", "plain\nlf", {TextEncoding::Cp932, false}, {}},
      {"oneline.txt", "x", "x", {TextEncoding::Cp932, true}, "x\r\n"},
      {"blankend.txt", "x\r\n\r\n", "x\n", {TextEncoding::Cp932, true}, {}},
      {"cr.txt", "a\rb\r", "a\nb", {TextEncoding::Cp932, true}, "a\r\nb\r\n"},
      {"lineend.txt", "\r\n", "", {TextEncoding::Cp932, true}, {}},
      {"empty.txt", "", "", {TextEncoding::Cp932, true}, {}},
  };
  for (auto& c : cases) {
    writeBytes(path(c.name), c.bytes);
    EditorWindow* ed = mainWindow()->openInNewEditor(path(c.name));
    ASSERT_NE(ed, nullptr) << c.name;
    EXPECT_EQ(ed->plainText(), c.text) << c.name;
    EXPECT_TRUE(ed->textFormat == c.format) << c.name;
    EXPECT_EQ(ed->type(), 0);
    // A plain file has no header to name its source, so its own path is used.
    EXPECT_EQ(ed->sourceName, path(c.name));
    // lineend.txt and empty.txt show the same empty text in the same format, yet each must come
    // back with its own bytes: a CR LF for the one, nothing for the other.
    const std::string saved = c.saved.empty() ? c.bytes : c.saved;
    // The first round may add the missing line end, "x" becoming "x" with CR LF. The second starts
    // from that file and shows that no further one is added.
    for (int round = 0; round < 2; ++round) {
      ed->setModified(true);
      ed->save();
      EXPECT_EQ(readBytes(path(c.name)), saved) << c.name << " round " << round;
      EXPECT_FALSE(ed->modified());
      ed->closeDocument();
      // Opened again from disk, so the next round works on what was really saved.
      ed = mainWindow()->openInNewEditor(path(c.name));
      ASSERT_NE(ed, nullptr) << c.name;
      EXPECT_EQ(ed->plainText(), c.text) << c.name;
    }
  }
  EXPECT_TRUE(ui_.texts().isEmpty());
}

TEST_F(EditorTest, BinaryTextFileIsRefused) {
  // The length is given because the text would otherwise end at the zero byte.
  writeBytes(path("bin.txt"), std::string("ab\0cd", 5));
  // 0x81 opens a two-byte CP932 character that 0x20 cannot complete, and the pair is not valid
  // UTF-8 either.
  writeBytes(path("bad.txt"), "\x81\x20");
  EXPECT_EQ(mainWindow()->openInNewEditor(path("bin.txt")), nullptr);
  EXPECT_EQ(mainWindow()->openInNewEditor(path("bad.txt")), nullptr);
  EXPECT_EQ(ui_.texts(), QStringList(2, QString::fromUtf8(et::kTextNotText)));
  EXPECT_EQ(editorCount(), 0);
}

TEST_F(EditorTest, NewDocumentIsUntitledNoType) {
  // Picked with no editor open; the new document must not inherit it and starts with type 0.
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
