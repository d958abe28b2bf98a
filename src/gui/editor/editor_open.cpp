// Opening: a new document, a file into a new editor, openSecFile and openTextFile.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cstring>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/cipher/buffers.h"
#include "core/cipher/cipher.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/password_state.h"
#include "core/secfile/text_file.h"
#include "core/text/cp932.h"
#include "core/text/filename.h"
#include "gui/editor/editor_texts.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/file_read.h"
#include "gui/platform/cursors.h"
#include "gui/platform/keyed_password.h"
#include "gui/platform/normal_cursor.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"
#include "gui/secfile/description_dialog.h"
#include "gui/secfile/sec_title_make.h"

namespace rokuza::gui {

namespace et = editor_texts;

namespace {

// Of text: the line end that closes the last line does not count.
inline constexpr std::uint64_t kMaxPlainFileBytes = cipher::kPlainBufSize - 1;  // 31999

// The fallback works byte by byte, so bytes 41 FF show as "A?", and one double-byte character may
// become two signs.
QString label(const std::string& cp932) {
  if (auto u = text::fromCp932(cp932)) return QString::fromStdString(*u);
  QString out;  // a foreign header: show what can be shown
  for (unsigned char c : cp932) out += c < 0x80 ? QChar(c) : QChar('?');
  return out;
}

}  // namespace

bool EditorWindow::open(const QString& givenPath) {
  return open(givenPath, text::extensionIs(givenPath.toStdString(), text::kSecExt));
}

// The passwords of the previous file are dropped before anything is read, even if the open then
// fails. fileName_ changes only on success, so a failed open does not redirect a later save. The
// absolute path keeps its meaning if the working directory changes.
bool EditorWindow::open(const QString& givenPath, bool encrypted) {
  BusyCursor busy;
  QString path = givenPath.isEmpty() ? givenPath : QFileInfo(givenPath).absoluteFilePath();
  setRecordedPassword({});
  filePassword_.wipe();
  bool ok = encrypted ? openSecFile(path) : openTextFile(path);
  if (ok) fileName_ = path;
  return ok;
}

// Always returns false, so callers can return its result directly. An empty message means a silent
// failure, as after a cancelled question. The arrow cursor replaces the callers' busy one while
// the notice is up.
bool EditorWindow::openFailed(const QString& message) {
  NormalCursor arrow;
  if (!message.isEmpty()) ui().notice(message);
  return false;
}

// Refuses before touching the file while the start-up password is unchecked. The size is tested
// twice: against the overall limit before reading, so a huge file is not loaded, then against the
// limit for the type in the first byte.
bool EditorWindow::openSecFile(const QString& fileName) {
  if (!session_.passwords.StartPassChecked) {
    return openFailed(QString::fromUtf8(base::translate(passwords::kNotCheckedMessage)));
  }
  std::string bytes;
  try {
    if (fileSizeOf(fileName) > secfile::kMaxTextFileBytes) {
      return openFailed(QString::fromUtf8(base::translate(et::kSecTooLarge)));
    }
    bytes = readWholeFile(fileName);
  } catch (const UserError& e) {
    return openFailed(QString::fromUtf8(e.what()));
  }
  // Larger than any file the editor saves under its type (or it grew since
  // its size was taken).
  const int type = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  if (secfile::textFileTooLarge(bytes.size(), type)) {
    std::fill(bytes.begin(), bytes.end(), '\0');
    return openFailed(QString::fromUtf8(base::translate(et::kSecTooLarge)));
  }
  // This type gets its password through an unlock that may ask the user; the others are tried
  // against the session's password list.
  if (type == cipher::kKeyedType) {
    const bool ok = openKeyedFile(fileName, bytes);
    std::fill(bytes.begin(), bytes.end(), '\0');
    return ok;
  }
  BusyCursor busy;
  secfile::TextFileContents file =
      secfile::readTextFile(bytes, session_.passwords.list, &session_.buffers);
  std::fill(bytes.begin(), bytes.end(), '\0');
  if (!file.ok()) {
    // A header notice is shown in addition to the failure message, and before it.
    if (!file.headerNotice.empty()) {
      NormalCursor arrow;
      ui().notice(QString::fromStdString(file.headerNotice));
    }
    return openFailed(QString::fromStdString(file.message));
  }
  // A text encrypted from a UTF-8 file shows as written and is saved back so.
  auto text = decodeTextFile(file.text);
  // text holds its own converted copy by now, so the decrypted bytes are cleared whether or not
  // decoding worked.
  std::fill(file.text.begin(), file.text.end(), '\0');
  if (!text) return openFailed(et::text(et::kSecNotText));
  showOpened(fileName, file.type, file.fields, file.password, *text);
  return true;
}

bool EditorWindow::openKeyedFile(const QString& fileName, std::string_view bytes) {
  fileops::PasswordUnlock unlock = sessionUnlock(session_, ui_, this);
  fileops::KeyedTextResult file;
  try {
    BusyCursor busy;  // a key derivation per password tried
    // Passed by reference: lastWasAsked() and lastPassword() are read from this same object below,
    // and a copy would keep those answers to itself.
    file = fileops::type9DecryptBytes(bytes, std::ref(unlock));
  } catch (const fileops::Cancelled&) {  // the question for its password
    return openFailed(QString());
  } catch (const UserError& e) {
    return openFailed(QString::fromUtf8(e.what()));
  }
  auto text = decodeTextFile(file.plain);
  std::fill(file.plain.begin(), file.plain.end(), '\0');
  if (!text) return openFailed(et::text(et::kSecNotText));
  // Saved again, it may stay under its own password.
  if (unlock.lastWasAsked()) filePassword_ = unlock.lastPassword().copy();
  // The recorded password stays empty for this type; writeKeyedFile() looks at filePassword_
  // instead.
  showOpened(fileName, cipher::kKeyedType, file.header, std::string(), *text);
  return true;
}

// The common end of both encrypted paths. It runs only after reading, decrypting and decoding have
// succeeded, so a failure before it leaves the shown text and labels alone.
void EditorWindow::showOpened(const QString& fileName, int type,
                              const secfile::HeaderFields& fields, const std::string& password,
                              const DecodedFile& text) {
  sourceName = label(fields.sourceName);
  description = label(fields.description);
  date = label(fields.date);
  DescriptionDialog& dlg = descriptions_;
  dlg.setSourceName(sourceName);
  dlg.setDescription(description);

  setPlainText(text.text);
  setRecordedPassword(password);
  setCaption(fileName);
  // A ".TXT" copy of it, or the ".SEC" itself, keeps its encoding and line ends.
  textFormat = text.format;
  secTextFormat = text.format;
  lastLineEnded_ = text.lastLineEnded;
  // The type on disk is kept apart from the document's type: when the latter is turned off, save()
  // uses this one to offer an encrypted copy as well.
  secFileType_ = type;
  setType(type);
  // Comes last, so that filling in the text and the type does not leave a fresh document marked as
  // changed.
  setModified(false);
}

bool EditorWindow::openTextFile(const QString& fileName) {
  BusyCursor busy;
  std::string bytes;
  try {
    // A first bound before reading: 31999 bytes of text plus the longest line end, CR LF, make
    // 32001.
    if (fileSizeOf(fileName) > kMaxPlainFileBytes + 2) {
      return openFailed(et::text(et::kTextTooLarge));
    }
    bytes = readWholeFile(fileName);
  } catch (const UserError& e) {
    return openFailed(QString::fromUtf8(e.what()));
  }
  // The exact test, on what was really read. 32001 bytes ending in CR LF leave 31999 and pass;
  // ending in LF alone they leave 32000 and are refused.
  if (bytes.size() - lastLineEndBytes(bytes) > kMaxPlainFileBytes) {
    return openFailed(et::text(et::kTextTooLarge));
  }
  auto decoded = decodeTextFile(bytes);
  if (!decoded) {
    return openFailed(et::text(et::kTextNotText));
  }
  setPlainText(decoded->text);
  textFormat = decoded->format;
  lastLineEnded_ = decoded->lastLineEnded;
  // The file's own name becomes the source name, ready for the header if this text is later
  // encrypted.
  descriptions_.setSourceName(fileName);
  sourceName = fileName;
  setCaption(fileName);
  // Zero stands for no encrypted file behind this document, and for plain text as its type.
  secFileType_ = 0;
  setType(0);
  setModified(false);
  return true;
}

}  // namespace rokuza::gui
