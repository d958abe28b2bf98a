// Saving: writeSecFile, writeTextFile, the overwrite save and the save as.
#include <sys/stat.h>

#include <QFileInfo>
#include <algorithm>

#include "core/base/atomic_write.h"
#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/cipher/buffers.h"
#include "core/cipher/cipher.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/password_strength.h"
#include "core/passwords/verifier.h"
#include "core/secfile/text_file.h"
#include "core/text/filename.h"
#include "gui/editor/editor_texts.h"
#include "gui/editor/editor_window.h"
#include "gui/platform/cursors.h"
#include "gui/platform/keyed_password.h"
#include "gui/platform/normal_cursor.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"
#include "gui/secfile/sec_title_make.h"

namespace rokuza::gui {

namespace et = editor_texts;

namespace {

inline constexpr std::size_t kMaxPlainBytes = secfile::kMaxTextBytes;  // 31999

// The document's type writes a ".SEC" file: Type1 to Type9.
bool encrypts(int type) {
  return cipher::validType(type) || type == cipher::kKeyedType;
}

bool isSecName(const QString& name) {
  return text::extensionIs(name.toStdString(), text::kSecExt);
}

QString withExtension(const QString& name, std::string_view ext) {
  return QString::fromStdString(text::changeExtension(name.toStdString(), ext));
}

bool nameStartsWithDot(const QString& name) {
  std::string s = name.toStdString();
  std::string_view base = text::baseName(s);
  return !base.empty() && base.front() == '.';
}

bool saveFailed(Ui& ui, const QString& message) {
  NormalCursor arrow;
  if (!message.isEmpty()) ui.notice(message);
  return false;
}

// A new text file gets what the user's umask allows, as with any editor.
mode_t newTextFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A new ".SEC" file is the owner's alone: its header carries the password's
// verifier, and the keyless body opens for anyone holding the program.
inline constexpr mode_t kNewSecFileMode = 0600;

}  // namespace

bool EditorWindow::closesLastLine(bool textFile) const {
  // A text file: every line (an empty text has none, unless its file held
  // a line end alone).  An encrypted file holds the text as typed, but as
  // its file did when that ended its last line; and an empty last line is
  // closed, or its line end would read as the end of the line before.
  const QString text = plainText();
  if (textFile) return lastLineEnded_ || !text.isEmpty();
  return lastLineEnded_ || text.endsWith(QChar('\n'));
}

std::string EditorWindow::choosePassword() {
  if (!session_.settings.passoutchk) return {};
  const passwords::PasswordList& list = session_.passwords.list;
  if (list.empty()) return {};
  const std::string& current = list.current();
  // A history password that has since been deleted would lock the file;
  // one recorded in the first verifier form is never written again.
  if (recordedPassword_.empty() || recordedPassword_ == current ||
      !list.contains(recordedPassword_) || passwords::isFirstFormVerifier(recordedPassword_))
    return current;
  Answer a = ui().question(et::text(et::kHistoryPass));
  return a == Answer::Yes ? current : recordedPassword_;
}

bool EditorWindow::writeSecFile(const QString& fileName) {
  return writeSecFileAs(fileName, type_);
}

bool EditorWindow::writeSecFileAs(const QString& fileName, int type) {
  if (type == cipher::kKeyedType) return writeKeyedFile(fileName);
  if (!cipher::validType(type)) {  // never a ".SEC" file with type byte 0
    return saveFailed(ui_, QString());
  }
  EncodedText enc = encodeText(plainText(), secTextFormat, closesLastLine(false));
  if (!enc.ok) {
    return saveFailed(ui_, unencodableMessage(enc, true));
  }
  const std::size_t n = enc.bytes.size();
  if (auto refusal = cipher::inputLimitMessage(type, n)) {
    return saveFailed(ui_, QString::fromStdString(*refusal));
  }
  if (n > kMaxPlainBytes) {
    return saveFailed(ui_, et::text(et::kPlainBufFull).arg(kMaxPlainBytes).arg(n));
  }
  std::string password = choosePassword();
  if (!describeBuildAndWrite(
          fileName, type, password, enc.bytes, [&](const secfile::HeaderFields& fields) {
            BusyCursor busy;
            return secfile::buildTextFile(type, fields, enc.bytes, &session_.buffers);
          }))
    return false;
  lastWrittenType_ = type;
  return true;
}

bool EditorWindow::describeBuildAndWrite(
    const QString& fileName, int type, const std::string& password, std::string& plain,
    const std::function<std::string(const secfile::HeaderFields&)>& build) {
  // No copy of the plain bytes outlives the save, whatever happens.
  auto wipe = [&] { std::fill(plain.begin(), plain.end(), '\0'); };
  std::string file;
  try {
    EditorTitleFields labels{description, sourceName};
    std::optional<secfile::HeaderFields> fields =
        askHeaderFields(descriptions_, password, type, &labels);
    if (!fields) {  // the description dialog was cancelled
      wipe();
      return saveFailed(ui_, QString());
    }
    file = build(*fields);
  } catch (const UserError& e) {
    wipe();
    return saveFailed(ui_, QString::fromUtf8(e.what()));
  }
  wipe();
  try {
    base::writeFileAtomic(fileName.toStdString(), file, kNewSecFileMode);
  } catch (const UserError& e) {
    return saveFailed(ui_, QString::fromUtf8(e.what()));
  }
  return true;
}

bool EditorWindow::writeKeyedFile(const QString& fileName) {
  if (std::optional<QString> notice = noKeyNotice(session_)) return saveFailed(ui_, *notice);
  EncodedText enc = encodeText(plainText(), secTextFormat, closesLastLine(false));
  if (!enc.ok) {
    return saveFailed(ui_, unencodableMessage(enc, true));
  }
  const std::size_t n = enc.bytes.size();
  if (n > kMaxPlainBytes) {
    return saveFailed(ui_, et::text(et::kPlainBufFull).arg(kMaxPlainBytes).arg(n));
  }
  // A file opened under an earlier password stays under it unless the user
  // takes the current one.
  const passwords::GuardedSecret* key = &session_.currentPassword;
  if (!filePassword_.empty() && !filePassword_.equals(session_.currentPassword) &&
      ui().question(et::text(et::kKeyedReencrypt)) != Answer::Yes)
    key = &filePassword_;
  if (session_.passwords.weakKeyNoticeDue(*key))
    ui().notice(QString::fromUtf8(base::translate(passwords::kWeakKeyNotice)));
  if (!describeBuildAndWrite(fileName, cipher::kKeyedType, std::string(), enc.bytes,
                             [&](const secfile::HeaderFields& fields) {
                               BusyCursor busy;  // the key derivation takes a moment
                               return fileops::type9EncryptBytes(enc.bytes, fields,
                                                                 fileops::makeKeyedWriteKey(*key));
                             }))
    return false;
  if (key == &session_.currentPassword) filePassword_.wipe();
  lastWrittenType_ = cipher::kKeyedType;
  return true;
}

bool EditorWindow::writeTextFile(const QString& fileName) {
  EncodedText enc = encodeText(plainText(), textFormat, closesLastLine(true));
  if (!enc.ok) {
    return saveFailed(ui_, unencodableMessage(enc, false));
  }
  BusyCursor busy;
  try {
    base::writeFileAtomic(fileName.toStdString(), enc.bytes, newTextFileMode());
  } catch (const UserError& e) {
    return saveFailed(ui_, QString::fromUtf8(e.what()));
  }
  return true;
}

void EditorWindow::saved(const QString& name) {
  fileName_ = name;
  setCaption(name);
  setModified(false);
  secFileType_ = isSecName(name) ? lastWrittenType_ : 0;
}

bool EditorWindow::save() {
  const QString cur = fileName_;
  if (cur.isEmpty() || nameStartsWithDot(cur)) return saveAs();
  const bool typed = encrypts(type_);
  QString target = cur;
  bool targetWritten = false;
  if (isSecName(cur) && typed) {
    targetWritten = writeSecFile(cur);
  } else if (isSecName(cur)) {
    target = withExtension(cur, text::kTextExt);
    Answer a =
        ui().warning(et::text(et::kSaveUnencrypted1) + target + et::text(et::kSaveUnencrypted2));
    if (a != Answer::Yes) return false;
    targetWritten = writeTextFile(target);
    // The copy keeps the type the encrypted file had; without one it is not offered.
    if (targetWritten && encrypts(secFileType_)) {
      const int keepType = secFileType_;
      Answer b = ui().warning(et::text(et::kAlsoSec1) + cur + et::text(et::kAlsoSec2));
      if (b == Answer::Yes) {
        writeSecFileAs(cur, keepType);
      }
    }
  } else if (!typed) {
    targetWritten = writeTextFile(cur);
  } else {
    target = withExtension(cur, text::kSecExt);
    Answer a = ui().warning(et::text(et::kSaveTyped1) + target + et::text(et::kSaveTyped2));
    if (a != Answer::Yes) return false;
    targetWritten = writeSecFile(target);
    Answer b = ui().warning(et::text(et::kAlsoText1) + cur + et::text(et::kAlsoText2));
    if (b == Answer::Yes) {
      writeTextFile(cur);
    }
  }
  if (targetWritten) saved(target);
  return targetWritten;
}

bool EditorWindow::saveAs() {
  // The file name keeps its value whenever the save does not take place, so a
  // later overwrite save never writes to a name the user declined.
  const QString entryName = fileName_;
  QString name = entryName;
  const bool typed = encrypts(type_);
  if (isSecName(name) && !typed) {
    Answer a = ui().question(et::text(et::kModeOff));
    if (a != Answer::Yes) return false;
    name = withExtension(name, text::kTextExt);
  } else if (!isSecName(name) && typed) {
    Answer a = ui().question(et::text(et::kModeOn));
    if (a != Answer::Yes) return false;
    name = withExtension(name, text::kSecExt);
  }
  auto chosen = ui().saveFileName(this, et::text(et::kSaveDialogTitle), name);
  if (!chosen || chosen->isEmpty()) return false;
  name = *chosen;
  if (nameStartsWithDot(name)) {
    ui().notice(et::text(et::kBadName));
    return false;
  }
  const bool sec = isSecName(name);
  if (!sec && typed) {
    ui().notice(et::text(et::kNeedSecExt));
    return false;
  }
  if (sec && !typed) {
    ui().notice(et::text(et::kNoSecExt));
    return false;
  }
  if (QFileInfo::exists(name)) {
    Answer a = ui().question(et::text(et::kExists));
    if (a != Answer::Yes) return false;
  }
  if (!(sec ? writeSecFile(name) : writeTextFile(name))) return false;
  saved(name);
  return true;
}

}  // namespace rokuza::gui
