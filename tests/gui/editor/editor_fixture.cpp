/*
 * Sets up a main window over a session with two known passwords for each test and takes it down
 * again without questions. Encrypted files are built and taken apart here with the core functions,
 * not with the editor, so that what the editor reads and writes is measured against the format
 * itself. The dialog helpers only queue an answer in the scripted Ui; they have to be called
 * before the step that opens the dialog.
 */
#include "editor_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/cipher/cipher.h"
#include "core/passwords/password_list.h"
#include "core/secfile/integrity.h"
#include "core/secfile/tail_pass.h"
#include "core/secfile/title_read.h"
#include "core/text/cp932.h"
#include "gui/app/main_window.h"
#include "gui/app/settings_dialog.h"
#include "gui/secfile/description_dialog.h"

namespace rokuza::gui::test {

std::string cp932(const QString& s) {
  auto b = text::toCp932(s.toStdString());
  // A character without a CP932 form fails the test but does not end it; the caller gets an empty
  // string.
  EXPECT_TRUE(b.has_value()) << s.toStdString();
  return b.value_or(std::string());
}

void EditorTest::SetUp() {
  // The window is built on the session, so the session is made first and, in TearDown(), released
  // last.
  session_ = std::make_unique<Session>();
  window_ = new MainWindow(*session_, ui_);
  window_->show();
  session_->passwords.StartPassChecked = true;
  session_->passwords.list = passwords::PasswordList({kOldPass, kCurPass});
  setPassoutchk(true);
  ASSERT_TRUE(dir_.isValid());
}

void EditorTest::TearDown() {
  for (EditorWindow* ed : window_->editors()) {
    // A changed document would ask a question on closing, and no answer is scripted for it here.
    ed->setModified(false);
    ed->subWindow()->close();
  }
  // Lets the closed editors be deleted while the main window still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete window_;
  window_ = nullptr;
  session_.reset();
}

std::string EditorTest::readBytes(const QString& p) {
  QFile f(p);
  // A file that cannot be opened reads the same as an empty one.
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray b = f.readAll();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

void EditorTest::writeBytes(const QString& p, const std::string& bytes) {
  QFile f(p);
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Lays out the type byte, the header segment and the encoded body, in this order. An empty date is
// replaced by a fixed one.
std::string EditorTest::secBytes(int type, const std::string& plain,
                                 const secfile::HeaderFields& given) {
  secfile::HeaderFields fields = given;
  if (fields.date.empty()) fields.date = "2026-1-1";
  std::string out(1, static_cast<char>(type));
  out += secfile::makeHeaderSegment(type, fields);
  out += cipher::engine().SecEncode(type, plain);
  return out;
}

SecContent EditorTest::readSec(const QString& p) {
  SecContent c;
  std::string bytes = readBytes(p);
  EXPECT_FALSE(bytes.empty()) << p.toStdString();
  if (bytes.empty()) return c;
  c.type = static_cast<unsigned char>(bytes[0]);
  // The reader gets the bytes after the type byte, but the body offset it returns is applied to
  // the whole file below.
  auto head = secfile::SecTitleRead(c.type, std::string_view(bytes).substr(1),
                                    passwords::PasswordList({kOldPass, kCurPass}));
  // An unknown password is accepted as well, so files under a foreign entry can be inspected.
  EXPECT_TRUE(head.opens() || head.status == secfile::HeaderStatus::UnknownPassword);
  c.hasHeader = head.hasHeader();
  c.fields = head.fields;
  if (head.fields.sealed) {
    // The seal ends the file: the checksum of every byte before it.
    EXPECT_GE(bytes.size(), head.bodyOffset + secfile::kSealBytes);
    const std::size_t sealAt = bytes.size() - secfile::kSealBytes;
    secfile::IntegrityHasher all;
    all.update(bytes.data(), sealAt);
    EXPECT_EQ(bytes.substr(sealAt), secfile::sealText(all.digest()));
    // The seal is no part of the body and has to go before decoding.
    bytes.resize(sealAt);
  }
  auto plain = cipher::engine().SecDecode(c.type, std::string_view(bytes).substr(head.bodyOffset));
  EXPECT_TRUE(plain.has_value());
  c.plain = plain.value_or(std::string());
  return c;
}

void EditorTest::scriptDescriptionOk(const QString& description) {
  ui_.dialog([description](QDialog& d) {
    auto& dlg = dynamic_cast<DescriptionDialog&>(d);
    // A null string keeps the description shown; an empty one that is not null clears it.
    if (!description.isNull()) child<QLineEdit>(dlg, "Title")->setText(description);
    child<QPushButton>(dlg, "OKBtn")->click();
    return dlg.result();
  });
}

void EditorTest::scriptDescriptionCancel() {
  ui_.dialog([](QDialog& d) {
    auto& dlg = dynamic_cast<DescriptionDialog&>(d);
    child<QPushButton>(dlg, "CancelBtn")->click();
    return dlg.result();
  });
}

EditorWindow* EditorTest::lastEditor() const {
  auto list = window_->editors();
  return list.isEmpty() ? nullptr : list.last();
}

int EditorTest::editorCount() const {
  return static_cast<int>(window_->editors().size());
}

void EditorTest::typeText(EditorWindow* ed, const QString& text) {
  // Moves to the end first, so the text is appended wherever the cursor stood.
  child<QPlainTextEdit>(ed, "Memo1")->moveCursor(QTextCursor::End);
  child<QPlainTextEdit>(ed, "Memo1")->insertPlainText(text);
}

void EditorTest::setPassoutchk(bool on) {
  session_->settings.passoutchk = on;
}

}  // namespace rokuza::gui::test
