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
#include "gui/app/app_state.h"
#include "gui/app/main_window.h"
#include "gui/editor/editor_texts.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/file_read.h"
#include "gui/editor/normal_cursor.h"
#include "gui/platform/cursors.h"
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

EditorWindow* createEditor() {
  MainWindow* f = app().mainWindow;
  auto* ed = new EditorWindow(f->mdiArea());
  app().activeEditor = ed;
  return ed;
}

void showEditor(EditorWindow* ed) {
  ed->subWindow()->showMaximized();
  ed->subWindow()->widget()->setFocus();
  if (QMdiArea* area = ed->subWindow()->mdiArea()) area->setActiveSubWindow(ed->subWindow());
  ed->handleActivation();
}

}  // namespace

EditorWindow* newDocument() {
  EditorWindow* ed = createEditor();
  ed->setRecordedPassword({});
  ed->setCaption(QString::fromUtf8(et::kUntitled));
  app().currentFileName.clear();
  ed->setPlainText(QString());
  ed->setModified(false);
  showEditor(ed);
  return ed;
}

EditorWindow* openFileInNewEditor(const QString& givenPath) {
  BusyCursor busy;
  QString path = givenPath.isEmpty() ? givenPath : QFileInfo(givenPath).absoluteFilePath();
  EditorWindow* previous = app().activeEditor;
  EditorWindow* ed = createEditor();
  ed->setRecordedPassword({});
  app().currentFileName = path;
  if (text::extensionIs(path.toStdString(), text::kSecExt))
    ed->openSecFile(path);
  else
    ed->openTextFile(path);
  if (app().EditFailFlag) {
    app().EditFailFlag = false;
    delete ed->subWindow();  // never shown, nothing to ask
    if (previous && EditorWindow::editors().contains(previous)) {
      previous->handleActivation();
    } else {
      app().activeEditor = nullptr;
      app().currentFileName.clear();
      if (EditorWindow::editors().isEmpty() && app().mainWindow)
        app().mainWindow->setEditorButtonsEnabled(false);
    }
    return nullptr;
  }
  showEditor(ed);
  return ed;
}

void EditorWindow::openFailed(const QString& message) {
  app().EditFailFlag = true;
  NormalCursor arrow;
  if (!message.isEmpty()) ui().notice(message);
}

void EditorWindow::openSecFile(const QString& fileName) {
  if (!app().passwords.StartPassChecked) {
    openFailed(QString::fromUtf8(passwords::kNotCheckedMessage));
    return;
  }
  std::string bytes;
  try {
    if (fileSizeOf(fileName) > kMaxSecFileBytes) {
      openFailed(QString::fromUtf8(et::kSecTooLarge));
      return;
    }
    bytes = readWholeFile(fileName);
  } catch (const UserError& e) {
    openFailed(QString::fromUtf8(e.what()));
    return;
  }
  if (bytes.size() > kMaxSecFileBytes) {  // grew since its size was taken
    openFailed(QString::fromUtf8(et::kSecTooLarge));
    return;
  }
  BusyCursor busy;
  const passwords::PasswordList& list = app().passwords.list;
  int type = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  secfile::HeaderReadResult head =
      secfile::SecTitleRead(type, std::string_view(bytes).substr(bytes.empty() ? 0 : 1), list);
  if (head.status == secfile::HeaderStatus::BadType) {
    openFailed(QString::fromStdString(head.message));
    return;
  }
  if (!head.opens()) {
    if (head.status == secfile::HeaderStatus::Damaged) {
      NormalCursor arrow;
      ui().notice(QString::fromStdString(head.message));
    }
    openFailed(QString::fromUtf8(et::kPassMismatch));
    return;
  }
  std::string_view body =
      std::string_view(bytes).substr(std::min<std::uint64_t>(head.bodyOffset, bytes.size()));
  // Types 1 and 2 barely shrink: a large file would overrun the plain buffer.
  if (cipher::decodedBound(type, body.size()) > cipher::kPlainBufSize - 1) {
    openFailed(QString::fromUtf8(et::kSecTooLarge));
    return;
  }
  if (body.find('\0') != std::string_view::npos) {
    openFailed(QString::fromUtf8(et::kBodyDamaged));
    return;
  }
  cipher::WorkBuffers& buf = app().buffers;
  std::copy(body.begin(), body.end(), buf.cipher.begin());
  buf.cipher[body.size()] = 0;
  std::size_t plainLen = 0;
  WipeOnExit wipe{buf.plain, plainLen};
  auto decoded = cipher::engine().SecDecode(type, buf.cipher.data(), body.size(), buf.plain.data());
  if (!decoded) {
    openFailed(QString::fromUtf8(et::kBodyDamaged));
    return;
  }
  plainLen = *decoded;
  std::string plain(reinterpret_cast<const char*>(buf.plain.data()), plainLen);
  std::string password = head.fields.password;
  secfile::TailCheckResult tail = secfile::SecTailPassChk(plain, list, head.hasHeader());
  if (!tail.ok) {
    openFailed(QString::fromUtf8(secfile::kTailMismatchMessage));
    return;
  }
  if (tail.hadRecord) password = tail.password;
  auto text = decodeCp932Text(plain);
  std::fill(plain.begin(), plain.end(), '\0');
  if (!text) {
    openFailed(QString::fromUtf8(et::kSecNotText));
    return;
  }

  sourceName = label(head.fields.sourceName);
  description = label(head.fields.description);
  date = label(head.fields.date);
  DescriptionDialog& dlg = secTitleDialog();
  dlg.setSourceName(sourceName);
  dlg.setDescription(description);

  setPlainText(*text);
  setRecordedPassword(password);
  setCaption(fileName);
  textFormat = TextFormat{};  // a ".TXT" copy of it is CP932 with CR LF
  secFileType_ = type;
  setType(type);
  if (MainWindow* f = app().mainWindow) {
    f->showTypeChoice(type);
    f->typeComboChanged();
  }
  setModified(false);
}

void EditorWindow::openTextFile(const QString& fileName) {
  BusyCursor busy;
  std::string bytes;
  try {
    if (fileSizeOf(fileName) > kMaxTextFileBytes) {
      openFailed(QString::fromUtf8(et::kTextTooLarge));
      return;
    }
    bytes = readWholeFile(fileName);
  } catch (const UserError& e) {
    openFailed(QString::fromUtf8(e.what()));
    return;
  }
  if (bytes.size() > kMaxTextFileBytes) {
    openFailed(QString::fromUtf8(et::kTextTooLarge));
    return;
  }
  auto decoded = decodeTextFile(bytes);
  if (!decoded) {
    openFailed(QString::fromUtf8(et::kTextNotText));
    return;
  }
  setPlainText(decoded->text);
  textFormat = decoded->format;
  secTitleDialog().setSourceName(fileName);
  sourceName = fileName;
  setCaption(fileName);
  secFileType_ = 0;
  setType(0);
  if (MainWindow* f = app().mainWindow) {
    f->showTypeChoice(0);
    f->typeComboChanged();
  }
  setModified(false);
}

}  // namespace rokuza::gui
