// Saving: the overwrite-save table, the save-as checks, the recorded
// password, the description dialog, limits and failed writes.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <csignal>

#include "core/cipher/cipher.h"
#include "editor_fixture.h"
#include "gui/app/main_window.h"
#include "gui/editor/editor_texts.h"
#include "gui/secfile/description_dialog.h"

namespace rokuza::gui::test {
namespace {

namespace et = editor_texts;

QString q(const char* s) {
  return QString::fromUtf8(s);
}

// Both helpers write real bytes to disk and open them through the main window. Answers are queued
// on ui_ before a save starts, because save() and saveAs() run through their dialogs before they
// return.
class SaveTest : public EditorTest {
 protected:
  EditorWindow* openText(const QString& name, const std::string& bytes) {
    writeBytes(path(name), bytes);
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. A
    // failed open is reported here and the null still reaches the test.
    EditorWindow* ed = mainWindow()->openInNewEditor(path(name));
    EXPECT_NE(ed, nullptr);
    return ed;
  }
  EditorWindow* openSec(const QString& name, int type, const std::string& plain,
                        const std::string& password = kCurPass) {
    writeBytes(path(name),
               secBytes(type, plain, {password, "orig.txt", cp932("元の説明"), "2020-1-2"}));
    EditorWindow* ed = mainWindow()->openInNewEditor(path(name));
    EXPECT_NE(ed, nullptr);
    return ed;
  }
};

TEST_F(SaveTest, SecNameWithTypeRewritesTheSameFile) {
  EditorWindow* ed = openSec("a.SEC", 3, cp932("古い"));
  typeText(ed, "新しい\n行");
  scriptDescriptionOk();
  ed->save();
  SecContent c = readSec(path("a.SEC"));
  EXPECT_EQ(c.type, 3);
  // The typed \n is stored as CR LF. No line end follows 行, because the file that was opened had
  // none after its last line.
  EXPECT_EQ(c.plain, cp932("古い新しい\r\n行"));
  EXPECT_EQ(c.fields.password, kCurPass);
  EXPECT_EQ(c.fields.sourceName, "orig.txt");
  EXPECT_EQ(c.fields.description, cp932("元の説明"));
  EXPECT_EQ(ed->caption(), path("a.SEC"));
  EXPECT_FALSE(ed->modified());
  EXPECT_TRUE(ui_.texts().isEmpty());
  EXPECT_EQ(ui_.dialogTitles(), QStringList{q("暗号化ファイル説明入力")});
}

TEST_F(SaveTest, SecNameWithNoTypeOffersTextAndCopyUnderTheOpenedType) {
  EditorWindow* ed = openSec("A.SEC", 6, "old");
  // From here name and type disagree: the caption still ends in .SEC while the type is 0, and that
  // mismatch brings up the two questions below.
  mainWindow()->chooseType(0);
  EXPECT_EQ(ed->type(), 0);
  typeText(ed, "+");
  ui_.answer(Answer::Yes);  // save as A.TXT
  ui_.answer(Answer::Yes);  // also to A.SEC
  scriptDescriptionOk();
  ed->save();
  EXPECT_EQ(ui_.texts(),
            (QStringList{q(et::kSaveUnencrypted1) + path("A.TXT") + q(et::kSaveUnencrypted2),
                         q(et::kAlsoSec1) + path("A.SEC") + q(et::kAlsoSec2)}));
  EXPECT_EQ(ui_.shown()[0].kind, MsgKind::Warning);
  // The two files differ in their last line end: the text gets CR LF, while the encrypted copy
  // stays "old+" because the opened file held "old" without one.
  EXPECT_EQ(readBytes(path("A.TXT")), "old+\r\n");
  SecContent c = readSec(path("A.SEC"));
  EXPECT_EQ(c.type, 6);  // never type byte 0
  EXPECT_EQ(c.plain, "old+");
  EXPECT_EQ(ed->caption(), path("A.TXT"));
  EXPECT_EQ(mainWindow()->currentFileName(), path("A.TXT"));
  EXPECT_FALSE(ed->modified());
}

TEST_F(SaveTest, SecNameWithNoTypeAnsweredNoWritesNothing) {
  EditorWindow* ed = openSec("A.SEC", 6, "old");
  mainWindow()->chooseType(0);
  typeText(ed, "+");
  ui_.answer(Answer::No);
  ed->save();
  EXPECT_FALSE(QFile::exists(path("A.TXT")));
  EXPECT_TRUE(ed->modified());
  EXPECT_EQ(ed->caption(), path("A.SEC"));
}

TEST_F(SaveTest, TextNameWithNoTypeRewritesTheText) {
  EditorWindow* ed = openText("m.txt", "a\r\n");
  // Loading drops the final CR LF, so "b" lands on the same line as "a" and the save puts the line
  // end back: a\r\n becomes ab\r\n.
  typeText(ed, "b");
  ed->save();
  EXPECT_EQ(readBytes(path("m.txt")), "ab\r\n");
  EXPECT_TRUE(ui_.texts().isEmpty());
  EXPECT_FALSE(ed->modified());
}

TEST_F(SaveTest, TextNameWithTypeWritesSecAndOffersTheText) {
  EditorWindow* ed = openText("MEMO.TXT", "memo");
  mainWindow()->chooseType(2);
  typeText(ed, "!");
  // The queue follows the order of the save: the question about the .SEC name, the description
  // dialog, then the offer of the text copy.
  ui_.answer(Answer::Yes);
  scriptDescriptionOk(QString::fromUtf8("メモ"));
  ui_.answer(Answer::Yes);
  ed->save();
  EXPECT_EQ(ui_.texts(), (QStringList{q(et::kSaveTyped1) + path("MEMO.SEC") + q(et::kSaveTyped2),
                                      q(et::kAlsoText1) + path("MEMO.TXT") + q(et::kAlsoText2)}));
  SecContent c = readSec(path("MEMO.SEC"));
  EXPECT_EQ(c.type, 2);
  EXPECT_EQ(c.plain, "memo!");
  EXPECT_EQ(c.fields.sourceName, cp932(path("MEMO.TXT")));
  EXPECT_EQ(c.fields.description, cp932("メモ"));
  EXPECT_EQ(ed->description, "メモ");
  EXPECT_EQ(readBytes(path("MEMO.TXT")), "memo!\r\n");
  EXPECT_EQ(ed->caption(), path("MEMO.SEC"));
  EXPECT_EQ(ed->type(), 2);
}

// A text file's last line ends with CR LF.  An encrypted file holds the text
// as typed, with the line end after its last line only when the file it was
// opened from had one: so a text file encrypted here decrypts to what it
// was, and an encrypted file saved again keeps its bytes.
TEST_F(SaveTest, LastLineEndFollowsTheFileTheTextCameFrom) {
  EditorWindow* txt = openText("memo.txt", "abc\r\n");
  mainWindow()->chooseType(3);
  ui_.answer(Answer::Yes);  // save to memo.SEC
  scriptDescriptionOk();
  ui_.answer(Answer::Yes);  // also to memo.txt
  txt->save();
  EXPECT_EQ(readSec(path("memo.SEC")).plain, "abc\r\n");
  EXPECT_EQ(readBytes(path("memo.txt")), "abc\r\n");

  struct Case {
    const char* name;
    std::string plain;
  } cases[] = {{"ended.SEC", "abc\r\n"}, {"open.SEC", "abc"}, {"blank.SEC", "abc\r\n\r\n"}};
  for (const Case& c : cases) {
    EditorWindow* ed = openSec(c.name, 4, c.plain);
    // Marks the document changed but leaves its text alone, so the comparison below tests only how
    // line ends are handled.
    ed->setModified(true);
    scriptDescriptionOk();
    ASSERT_TRUE(ed->save()) << c.name;
    EXPECT_EQ(readSec(path(c.name)).plain, c.plain) << c.name;
    // Unencrypted, every line ends with CR LF.
    mainWindow()->chooseType(0);
    ui_.answer(Answer::Yes);  // save as .TXT
    ui_.answer(Answer::No);   // not also to the .SEC
    ASSERT_TRUE(ed->save()) << c.name;
    const QString txtName = path(c.name).replace(".SEC", ".TXT");
    // Only "abc" grows, to abc\r\n; the other two already end their last line and are written
    // unchanged.
    EXPECT_EQ(readBytes(txtName), c.plain == "abc" ? "abc\r\n" : c.plain) << c.name;
  }

  // A new text: encrypted as typed, as a text file with its last line ended.
  EditorWindow* ed = mainWindow()->newDocument();
  typeText(ed, "new");
  mainWindow()->chooseType(5);
  ui_.answer(Answer::Yes);
  ui_.fileName(path("new.SEC"));
  scriptDescriptionOk();
  ASSERT_TRUE(ed->saveAs());
  EXPECT_EQ(readSec(path("new.SEC")).plain, "new");
  mainWindow()->chooseType(0);
  ui_.answer(Answer::Yes);
  ui_.fileName(path("new.txt"));
  ASSERT_TRUE(ed->saveAs());
  EXPECT_EQ(readBytes(path("new.txt")), "new\r\n");
  // Checks that nothing queued was left over, so a question that was expected but not asked also
  // fails the test.
  EXPECT_TRUE(ui_.scriptDone());
}

TEST_F(SaveTest, CancelInTheDescriptionDialogWritesNothingButStillOffersTheText) {
  EditorWindow* ed = openText("MEMO.TXT", "memo");
  mainWindow()->chooseType(5);
  typeText(ed, "!");
  ui_.answer(Answer::Yes);
  scriptDescriptionCancel();
  ui_.answer(Answer::No);
  ed->save();
  EXPECT_FALSE(QFile::exists(path("MEMO.SEC")));
  // Not even the line end is added: the file keeps its first four bytes, without the typed ! and
  // without CR LF.
  EXPECT_EQ(readBytes(path("MEMO.TXT")), "memo");
  EXPECT_EQ(ed->caption(), path("MEMO.TXT"));
  EXPECT_TRUE(ed->modified());
  EXPECT_TRUE(ui_.scriptDone());
}

TEST_F(SaveTest, TypeLimitsAreCheckedBeforeAnythingIsWritten) {
  // Each limit is tried at the last length that passes and at one byte more. Type 6 appears a
  // third time at 30001, where the refusal names Type2 instead of Type5.
  struct Case {
    int type;
    int length;
    bool written;
  } cases[] = {{3, 30000, true},  {3, 30001, false}, {6, 15000, true}, {6, 15001, false},
               {6, 30001, false}, {1, 31999, true},  {1, 32000, false}};
  for (auto& c : cases) {
    EditorWindow* ed = mainWindow()->newDocument();
    mainWindow()->chooseType(c.type);
    // CR LF counts two bytes: one line end makes the stored text c.length bytes.
    QString text(c.length - 2, 'a');
    // For 15000 this gives 14998 letters and one \n, 14999 characters in all, stored as 14998 + 2
    // = 15000 bytes.
    text.insert(10, '\n');
    typeText(ed, text);
    QString name = path(QString("t%1_%2.SEC").arg(c.type).arg(c.length));
    ui_.clear();
    ui_.answer(Answer::Yes);  // the save-as mode question
    ui_.fileName(name);
    // The length is checked before the description dialog opens, so a refused case queues no
    // dialog; one left over would fail scriptDone() below.
    if (c.written) scriptDescriptionOk();
    ed->saveAs();
    EXPECT_EQ(QFile::exists(name), c.written) << c.type << " " << c.length;
    EXPECT_EQ(ed->modified(), !c.written);
    if (c.written) {
      EXPECT_EQ(readSec(name).plain.size(), static_cast<std::size_t>(c.length));
    } else {
      ASSERT_EQ(ui_.texts().size(), 2);
      auto limit = cipher::inputLimitMessage(c.type, static_cast<std::size_t>(c.length));
      // Where the cipher gives no message for this type and length, the refusal is checked only
      // for the number 31999.
      if (limit) {
        EXPECT_EQ(ui_.texts()[1], QString::fromStdString(*limit));
      } else {
        EXPECT_TRUE(ui_.texts()[1].contains("31999")) << ui_.texts()[1].toStdString();
      }
    }
    EXPECT_TRUE(ui_.scriptDone());
  }
  EXPECT_TRUE(cipher::inputLimitMessage(6, 15001)->find("Type5") != std::string::npos);
  EXPECT_TRUE(cipher::inputLimitMessage(6, 30001)->find("Type2") != std::string::npos);
}

TEST_F(SaveTest, SaveAsQuestionsAndNotices) {
  // Untitled NoType: the overwrite save goes straight to the save as.
  EditorWindow* ed = mainWindow()->newDocument();
  typeText(ed, "x");
  ui_.fileName(std::nullopt);
  ed->save();
  EXPECT_TRUE(ui_.texts().isEmpty());
  EXPECT_EQ(ui_.fileDialogTitles(), QStringList{q(et::kSaveDialogTitle)});

  // Untitled Type1: the mode question, then the bare name ".SEC" proposed.
  mainWindow()->chooseType(1);
  ui_.clear();
  ui_.answer(Answer::Yes);
  ui_.fileName(QString(".SEC"));
  ed->saveAs();
  EXPECT_EQ(ui_.lastInitialFileName(), ".SEC");
  EXPECT_EQ(ui_.texts(), (QStringList{q(et::kModeOn), q(et::kBadName)}));

  // A cipher type and a name X.TXT; NoType and a name Y.SEC.
  ui_.clear();
  ui_.answer(Answer::Yes);
  ui_.fileName(path("X.TXT"));
  ed->saveAs();
  EXPECT_EQ(ui_.texts(), (QStringList{q(et::kModeOn), q(et::kNeedSecExt)}));
  mainWindow()->chooseType(0);
  ui_.clear();
  // The lower-case .sec is refused too, so the extension is matched without regard to case. No
  // mode question comes first, since the document is untitled and back at type 0.
  ui_.fileName(path("Y.sec"));
  ed->saveAs();
  EXPECT_EQ(ui_.texts(), QStringList{q(et::kNoSecExt)});
  EXPECT_FALSE(QFile::exists(path("X.TXT")));
  EXPECT_FALSE(QFile::exists(path("Y.sec")));
  EXPECT_EQ(ed->caption(), "無題");
  EXPECT_TRUE(mainWindow()->currentFileName().isEmpty());

  // An existing file: No keeps it, Yes replaces it.
  writeBytes(path("old.txt"), "keep");
  ui_.clear();
  ui_.fileName(path("old.txt"));
  ui_.answer(Answer::No);
  ed->saveAs();
  EXPECT_EQ(ui_.texts(), QStringList{q(et::kExists)});
  EXPECT_EQ(readBytes(path("old.txt")), "keep");
  EXPECT_TRUE(mainWindow()->currentFileName().isEmpty());
  ui_.fileName(path("old.txt"));
  ui_.answer(Answer::Yes);
  ed->saveAs();
  EXPECT_EQ(readBytes(path("old.txt")), "x\r\n");
  EXPECT_EQ(ed->caption(), path("old.txt"));
  EXPECT_EQ(mainWindow()->currentFileName(), path("old.txt"));
  EXPECT_FALSE(ed->modified());
}

TEST_F(SaveTest, SaveAsOfASecDocumentSwitchedToNoTypeProposesTxt) {
  EditorWindow* ed = openSec("doc.SEC", 4, "z");
  mainWindow()->chooseType(0);
  ui_.answer(Answer::Yes);
  ui_.fileName(std::nullopt);
  ed->saveAs();
  EXPECT_EQ(ui_.texts(), QStringList{q(et::kModeOff)});
  EXPECT_EQ(ui_.lastInitialFileName(), path("doc.TXT"));
  EXPECT_EQ(mainWindow()->currentFileName(), path("doc.SEC"));  // nothing saved, nothing renamed
}

TEST_F(SaveTest, AFileRecordedInTheFirstFormIsSavedUnderTheCurrentVerifier) {
  session_->passwords.list = passwords::PasswordList({kFirstFormPass, kCurPass});
  EditorWindow* ed = openSec("f.SEC", 3, "f", kFirstFormPass);
  ASSERT_EQ(ed->recordedPassword(), kFirstFormPass);
  ui_.clear();
  scriptDescriptionOk();
  ed->setModified(true);
  ed->save();
  EXPECT_TRUE(ui_.texts().isEmpty());  // no history question: the first form is not written
  EXPECT_EQ(readSec(path("f.SEC")).fields.password, kCurPass);
}

TEST_F(SaveTest, HistoryPasswordQuestion) {
  EditorWindow* ed = openSec("h.SEC", 3, "h", kOldPass);
  ASSERT_EQ(ed->recordedPassword(), kOldPass);
  // No: the history password again, and the next save asks again.
  for (int round = 0; round < 2; ++round) {
    ui_.clear();
    ui_.answer(Answer::No);
    scriptDescriptionOk();
    ed->setModified(true);
    ed->save();
    EXPECT_EQ(ui_.texts(), QStringList{q(et::kHistoryPass)});
    EXPECT_EQ(readSec(path("h.SEC")).fields.password, kOldPass);
    // The second round shows that a No is not remembered: the recorded password stays as it was,
    // so the same question comes back.
    EXPECT_EQ(ed->recordedPassword(), kOldPass);
  }
  ui_.clear();
  ui_.answer(Answer::Yes);
  scriptDescriptionOk();
  // setModified() is not called again, yet the file is rewritten: save() writes an unmodified
  // document too.
  ed->save();
  EXPECT_EQ(readSec(path("h.SEC")).fields.password, kCurPass);
  EXPECT_EQ(ed->recordedPassword(), kOldPass);  // a save never changes it
  // passoutchk off: no question, no password recorded.
  setPassoutchk(false);
  ui_.clear();
  scriptDescriptionOk();
  ed->save();
  EXPECT_TRUE(ui_.texts().isEmpty());
  EXPECT_EQ(readSec(path("h.SEC")).fields.password, "");
}

TEST_F(SaveTest, DescriptionDialogFieldsAndLimit) {
  EditorWindow* ed = mainWindow()->newDocument();
  mainWindow()->chooseType(8);
  typeText(ed, "d");
  // The main window shows this same dialog object for each save, so the second script below can
  // also reach the fields through dlg.
  DescriptionDialog* dlg = (&mainWindow()->descriptionDialog());
  ui_.answer(Answer::Yes);
  ui_.fileName(path("d.SEC"));
  ui_.dialog([&](QDialog& d) {
    EXPECT_EQ(&d, dlg);
    EXPECT_EQ(dlg->windowTitle(), q("暗号化ファイル説明入力"));
    EXPECT_EQ(child<QLabel>(dlg, "Label1")->text(), q("このファイルの説明を入力してください"));
    EXPECT_EQ(child<QLabel>(dlg, "orfilelbl")->text(), q("元ﾌｧｲﾙなし"));
    // Typing goes into the field from the start; OK is the default.
    EXPECT_EQ(dlg->focusWidget(), child<QLineEdit>(dlg, "Title"));
    EXPECT_TRUE(child<QPushButton>(dlg, "OKBtn")->isDefault());
    EXPECT_FALSE(child<QPushButton>(dlg, "CancelBtn")->autoDefault());
    // Too long for the header: refused, the dialog stays open.
    child<QLineEdit>(dlg, "Title")
        ->setText(QString(child<QLineEdit>(dlg, "Title")->maxLength(), QChar(0x3042)));
    // あ takes two bytes in CP932, so a field filled to maxLength() characters needs twice that
    // many bytes, which is over the header's limit.
    child<QPushButton>(dlg, "OKBtn")->click();
    EXPECT_EQ(dlg->result(), 0);
    child<QLineEdit>(dlg, "Title")->setText(QString::fromUtf8("絵文字😀"));
    child<QPushButton>(dlg, "OKBtn")->click();
    EXPECT_EQ(dlg->result(), 0);
    // Letters and a space typed at once land in the field; Enter accepts.
    child<QLineEdit>(dlg, "Title")->clear();
    for (auto [key, text] :
         {std::pair{0, "説"}, std::pair{int(Qt::Key_Space), " "}, std::pair{0, "明"}}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUtf8(text));
      // Events go to whichever widget has the focus, not to the Title field by name. If the focus
      // had moved to a button, the space would press it and the text would not arrive in the
      // field.
      QApplication::sendEvent(dlg->focusWidget(), &press);
    }
    EXPECT_EQ(dlg->result(), 0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dlg->focusWidget(), &enter);
    return dlg->result();
  });
  ed->saveAs();
  ASSERT_EQ(ui_.texts().size(), 3);
  EXPECT_TRUE(ui_.texts()[1].contains(QString::number(dlg->descriptionLimit())));
  EXPECT_TRUE(ui_.texts()[2].contains(QString::fromUtf8("😀")));
  EXPECT_EQ(readSec(path("d.SEC")).fields.description, cp932("説 明"));
  // The next save offers what was confirmed.
  ui_.dialog([&](QDialog&) {
    EXPECT_EQ(child<QLineEdit>(dlg, "Title")->text(), q("説 明"));
    child<QPushButton>(dlg, "CancelBtn")->click();
    return dlg->result();
  });
  ed->setModified(true);
  ed->save();
  EXPECT_TRUE(ed->modified());
}

TEST_F(SaveTest, CharacterCp932CannotHoldIsRefusedWithItsPlace) {
  EditorWindow* ed = openText("c.txt", cp932("あ\r\n"));
  // The file is loaded as the single line あ without its line end, so the typed text starts with \n
  // to open a second line.
  typeText(ed, QString::fromUtf8("\nい😀"));
  ed->save();
  ASSERT_EQ(ui_.texts().size(), 1);
  EXPECT_EQ(ui_.texts()[0], QString::fromUtf8(et::kUnencodable).arg(2).arg(2).arg("😀"));
  EXPECT_EQ(readBytes(path("c.txt")), cp932("あ\r\n"));
  EXPECT_TRUE(ed->modified());
  EXPECT_EQ(ed->plainText(), QString::fromUtf8("あ\nい😀"));
  // A UTF-8 file holds it.
  EditorWindow* u = openText("u.txt", "ü\n");
  typeText(u, QString::fromUtf8("😀"));
  u->save();
  // The file keeps its bare LF as well as its encoding.
  EXPECT_EQ(readBytes(path("u.txt")), "ü😀\n");
}

TEST_F(SaveTest, TextIsWrittenAsTypedNotAsWrapped) {
  EditorWindow* ed = mainWindow()->newDocument();
  // showNormal() comes first so that the resize applies even if the subwindow was maximized. At
  // 200 pixels the 400 letters wrap on screen, and no line end may be written at those points.
  ed->subWindow()->showNormal();
  ed->subWindow()->resize(200, 200);
  QString longLine(400, 'w');
  typeText(ed, longLine + "\nend");
  ui_.fileName(path("wrap.txt"));
  ed->saveAs();
  EXPECT_EQ(readBytes(path("wrap.txt")), longLine.toStdString() + "\r\nend\r\n");
}

TEST_F(SaveTest, RoundTripThroughEveryType) {
  // The sample mixes kanji, half-width kana, ASCII, an empty line and a tab. ①② exist in CP932 but
  // not in plain Shift JIS, so a stricter codec would fail here.
  const QString text = QString::fromUtf8("暗号化のテスト\nｶﾀｶﾅ ABC abc 123\n\n①②\t終わり\n");
  // The empty last line is closed too, or it would read as the end of the
  // line before.
  const std::string stored = cp932("暗号化のテスト\r\nｶﾀｶﾅ ABC abc 123\r\n\r\n①②\t終わり\r\n\r\n");
  for (int type = 0; type <= 8; ++type) {
    EditorWindow* ed = mainWindow()->newDocument();
    mainWindow()->chooseType(type);
    typeText(ed, text);
    QString name = path(QString("rt%1").arg(type) + (type ? ".SEC" : ".TXT"));
    if (type) ui_.answer(Answer::Yes);
    ui_.fileName(name);
    if (type) scriptDescriptionOk(QString::fromUtf8("種類%1").arg(type));
    ed->saveAs();
    ASSERT_FALSE(ed->modified()) << type;
    if (type) {
      SecContent c = readSec(name);
      EXPECT_EQ(c.type, type);
      EXPECT_EQ(c.plain, stored) << type;
      EXPECT_EQ(c.fields.password, kCurPass);
    } else {
      EXPECT_EQ(readBytes(name), stored);
    }
    ed->closeDocument();
    EditorWindow* back = mainWindow()->openInNewEditor(name);
    ASSERT_NE(back, nullptr) << type;
    // Loading takes off one line end, so the stored \r\n\r\n comes back as the single \n that the
    // text ended with.
    EXPECT_EQ(back->plainText(), text) << type;
    EXPECT_EQ(back->type(), type);
    EXPECT_EQ(child<QComboBox>(mainWindow(), "SecTypeCmb")->currentIndex(), type);
  }
  EXPECT_TRUE(ui_.scriptDone());
}

// The longest text each type takes, saved under the longest description
// the dialog accepts, opens again as it was: no size limit of the open
// stands in the way of a file the editor wrote.
TEST_F(SaveTest, EveryTypeAtItsTextLimitOpensAgain) {
  // Indexed by type - 1. None of these is a multiple of 70, so the filler ends in z and not in \n;
  // a trailing \n would be closed with another CR LF and put the stored size two bytes over the
  // limit.
  const std::size_t limits[] = {31999, 31999, 30000, 30000, 30000, 15000, 15000, 15000};
  for (int type = 1; type <= 8; ++type) {
    // Lines of 70 stored bytes (CR LF included), then the rest.
    const std::size_t n = limits[type - 1];
    QString text;
    for (std::size_t stored = 0; stored < n;) {
      // For 15000 bytes the loop adds 214 full lines, 14980 bytes, and then 20 letters z.
      const std::size_t room = n - stored;
      if (room >= 70) {
        text += QString(68, QChar('a' + type)) + '\n';
        stored += 70;
      } else {
        text += QString(static_cast<qsizetype>(room), QChar('z'));
        stored = n;
      }
    }
    EditorWindow* ed = mainWindow()->newDocument();
    ed->setPlainText(text);
    ed->setModified(true);
    mainWindow()->chooseType(type);
    const QString name = path(QString("limit%1.SEC").arg(type));
    ui_.answer(Answer::Yes);  // 暗号化モードに変更されています
    ui_.fileName(name);
    scriptDescriptionOk(QString(100, QChar(0x8AAC)));  // 説, two bytes each
    ASSERT_TRUE(ed->saveAs()) << type << ": " << ui_.texts().join(' ').toStdString();
    ed->closeDocument();
    ui_.clear();
    EditorWindow* back = mainWindow()->openInNewEditor(name);
    ASSERT_NE(back, nullptr) << type << " (" << readBytes(name).size()
                             << " bytes): " << ui_.texts().join(' ').toStdString();
    EXPECT_EQ(back->plainText(), text) << type;
    EXPECT_EQ(back->type(), type);
    back->closeDocument();
  }
  EXPECT_TRUE(ui_.scriptDone());
}

TEST_F(SaveTest, NewFilesGetTheirPermissionsAndOldOnesKeepThem) {
  // Fixes the umask so that the mode of the new text file is known: 0666 without 022 gives 0644.
  // It applies to the whole process, so it is put back before the checks.
  mode_t old = ::umask(022);
  EditorWindow* ed = mainWindow()->newDocument();
  typeText(ed, "p");
  ui_.fileName(path("new.txt"));
  ed->saveAs();
  mainWindow()->chooseType(4);
  ui_.answer(Answer::Yes);
  ui_.fileName(path("new.SEC"));
  scriptDescriptionOk();
  ed->saveAs();
  writeBytes(path("shared.SEC"), "x");
  QFile::setPermissions(path("shared.SEC"), QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::WriteGroup);
  // No mode question is queued: the document already became a type 4 file when new.SEC was saved.
  ui_.fileName(path("shared.SEC"));
  ui_.answer(Answer::Yes);  // replace it
  scriptDescriptionOk();
  ed->saveAs();
  ::umask(old);
  auto mode = [&](const char* n) {
    // Zeroed first, so a failed stat reads as mode 0 and the checks fail.
    struct stat st {};
    ::stat(path(n).toLocal8Bit().constData(), &st);
    return st.st_mode & 0777;
  };
  EXPECT_EQ(mode("new.txt"), 0644u);
  EXPECT_EQ(mode("new.SEC"), 0600u);
  // The group write bit shows that the old mode was carried over: a file newly created under umask
  // 022 would have lost it.
  EXPECT_EQ(mode("shared.SEC"), 0660u);
  EXPECT_EQ(readSec(path("shared.SEC")).plain, "p");
}

TEST_F(SaveTest, FailedWriteKeepsTheOldFileAndTheDocument) {
  EditorWindow* ed = openText("keep.txt", "old contents");
  // The 200 letters take the text well past the 64 bytes allowed below, so the write cannot
  // finish.
  typeText(ed, QString(200, 'n'));
  const bool root = ::geteuid() == 0;
  rlimit saved{};
  QString dir = dir_.path();
  if (root) {  // root writes into read-only directories: make the write itself fail
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. When it is ignored, the write returns an error that the
    // editor can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // afterwards.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
  } else {
    // Without write permission on the directory no new file can be created in it. ExeOwner stays
    // so that keep.txt can still be reached.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
  }
  ed->save();
  // The limit or the permission is restored before the first check, because a failing ASSERT
  // leaves the test at once.
  if (root)
    ::setrlimit(RLIMIT_FSIZE, &saved);
  else
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_EQ(ui_.texts().size(), 1);
  EXPECT_TRUE(ui_.texts()[0].contains(path("keep.txt")));
  EXPECT_EQ(readBytes(path("keep.txt")), "old contents");
  EXPECT_TRUE(ed->modified());
  EXPECT_EQ(ed->caption(), path("keep.txt"));
  // Hidden files are listed as well, so a temporary file left behind by the failed save would show
  // up.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.txt"});
}

}  // namespace
}  // namespace rokuza::gui::test
