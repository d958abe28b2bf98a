// Opening: a new document, a file into a new editor, openSecFile and openTextFile.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cstring>

#include "core/base/error.h"
#include "core/cipher/buffers.h"
#include "core/cipher/cipher.h"
#include "core/passwords/password_state.h"
#include "core/secfile/tail_pass.h"
#include "core/secfile/title_read.h"
#include "core/text/cp932.h"
#include "core/text/filename.h"
#include "gui/editor/editor_texts.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/file_read.h"
#include "gui/platform/cursors.h"
#include "gui/platform/normal_cursor.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"
#include "gui/secfile/description_dialog.h"
#include "gui/secfile/sec_title_make.h"

namespace rokuza::gui {

namespace et = editor_texts;

namespace {

inline constexpr std::uint64_t kMaxSecFileBytes = 60000;
inline constexpr std::uint64_t kMaxTextFileBytes = cipher::kPlainBufSize - 1;  // 31999

QString label(const std::string& cp932) {
  if (auto u = text::fromCp932(cp932)) return QString::fromStdString(*u);
  QString out;  // a foreign header: show what can be shown
  for (unsigned char c : cp932) out += c < 0x80 ? QChar(c) : QChar('?');
  return out;
}

// Clears the plain side after use: no copy of a secret lingers in memory.
struct WipeOnExit {
  std::vector<std::uint8_t>& buf;
  std::size_t& used;
  ~WipeOnExit() { std::fill_n(buf.begin(), std::min(used + 1, buf.size()), 0); }
};

}  // namespace

bool EditorWindow::open(const QString& givenPath) {
  BusyCursor busy;
  QString path = givenPath.isEmpty() ? givenPath : QFileInfo(givenPath).absoluteFilePath();
  setRecordedPassword({});
  bool ok =
      text::extensionIs(path.toStdString(), text::kSecExt) ? openSecFile(path) : openTextFile(path);
  if (ok) fileName_ = path;
  return ok;
}

bool EditorWindow::openFailed(const QString& message) {
  NormalCursor arrow;
  if (!message.isEmpty()) ui().notice(message);
  return false;
}

bool EditorWindow::openSecFile(const QString& fileName) {
  if (!session_.passwords.StartPassChecked) {
    return openFailed(QString::fromUtf8(passwords::kNotCheckedMessage));
  }
  std::string bytes;
  try {
    if (fileSizeOf(fileName) > kMaxSecFileBytes) {
      return openFailed(QString::fromUtf8(et::kSecTooLarge));
    }
    bytes = readWholeFile(fileName);
  } catch (const UserError& e) {
    return openFailed(QString::fromUtf8(e.what()));
  }
  if (bytes.size() > kMaxSecFileBytes) {  // grew since its size was taken
    return openFailed(QString::fromUtf8(et::kSecTooLarge));
  }
  BusyCursor busy;
  const passwords::PasswordList& list = session_.passwords.list;
  int type = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  secfile::HeaderReadResult head =
      secfile::SecTitleRead(type, std::string_view(bytes).substr(bytes.empty() ? 0 : 1), list);
  if (head.status == secfile::HeaderStatus::BadType) {
    return openFailed(QString::fromStdString(head.message));
  }
  if (!head.opens()) {
    if (head.status == secfile::HeaderStatus::Damaged) {
      NormalCursor arrow;
      ui().notice(QString::fromStdString(head.message));
    }
    return openFailed(QString::fromUtf8(et::kPassMismatch));
  }
  std::string_view body =
      std::string_view(bytes).substr(std::min<std::uint64_t>(head.bodyOffset, bytes.size()));
  // Types 1 and 2 barely shrink: a large file would overrun the plain buffer.
  if (cipher::decodedBound(type, body.size()) > cipher::kPlainBufSize - 1) {
    return openFailed(QString::fromUtf8(et::kSecTooLarge));
  }
  if (body.find('\0') != std::string_view::npos) {
    return openFailed(QString::fromUtf8(et::kBodyDamaged));
  }
  cipher::WorkBuffers& buf = session_.buffers;
  std::copy(body.begin(), body.end(), buf.cipher.begin());
  buf.cipher[body.size()] = 0;
  std::size_t plainLen = 0;
  WipeOnExit wipe{buf.plain, plainLen};
  auto decoded = cipher::engine().SecDecode(type, buf.cipher.data(), body.size(), buf.plain.data());
  if (!decoded) {
    return openFailed(QString::fromUtf8(et::kBodyDamaged));
  }
  plainLen = *decoded;
  std::string plain(reinterpret_cast<const char*>(buf.plain.data()), plainLen);
  std::string password = head.fields.password;
  secfile::TailCheckResult tail = secfile::SecTailPassChk(plain, list, head.hasHeader());
  if (!tail.ok) {
    return openFailed(QString::fromUtf8(secfile::kTailMismatchMessage));
  }
  if (tail.hadRecord) password = tail.password;
  auto text = decodeCp932Text(plain);
  std::fill(plain.begin(), plain.end(), '\0');
  if (!text) {
    return openFailed(QString::fromUtf8(et::kSecNotText));
  }

  sourceName = label(head.fields.sourceName);
  description = label(head.fields.description);
  date = label(head.fields.date);
  DescriptionDialog& dlg = descriptions_;
  dlg.setSourceName(sourceName);
  dlg.setDescription(description);

  setPlainText(*text);
  setRecordedPassword(password);
  setCaption(fileName);
  textFormat = TextFormat{};  // a ".TXT" copy of it is CP932 with CR LF
  secFileType_ = type;
  setType(type);
  setModified(false);
  return true;
}

bool EditorWindow::openTextFile(const QString& fileName) {
  BusyCursor busy;
  std::string bytes;
  try {
    if (fileSizeOf(fileName) > kMaxTextFileBytes) {
      return openFailed(QString::fromUtf8(et::kTextTooLarge));
    }
    bytes = readWholeFile(fileName);
  } catch (const UserError& e) {
    return openFailed(QString::fromUtf8(e.what()));
  }
  if (bytes.size() > kMaxTextFileBytes) {
    return openFailed(QString::fromUtf8(et::kTextTooLarge));
  }
  auto decoded = decodeTextFile(bytes);
  if (!decoded) {
    return openFailed(QString::fromUtf8(et::kTextNotText));
  }
  setPlainText(decoded->text);
  textFormat = decoded->format;
  descriptions_.setSourceName(fileName);
  sourceName = fileName;
  setCaption(fileName);
  secFileType_ = 0;
  setType(0);
  setModified(false);
  return true;
}

}  // namespace rokuza::gui
