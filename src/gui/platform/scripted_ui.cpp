/*
 * Stands in for the user by answering from queues filled beforehand. Message, dialog and file
 * calls first record the text or title they were given, then take the front entry of their queue.
 * A call that needs an entry and finds its queue empty throws ScriptExhausted, so an unexpected
 * question stops the run; scriptDone tells the opposite case, entries nobody asked for.
 */
#include "gui/platform/scripted_ui.h"

#include <QDialog>

namespace rokuza::gui {

QStringList ScriptedUi::texts() const {
  QStringList out;
  for (const auto& s : shown_) out << s.text;
  return out;
}

void ScriptedUi::clear() {
  // Only the records go; scripted entries still waiting stay in their queues.
  shown_.clear();
  dialogTitles_.clear();
  fileDialogTitles_.clear();
  withdrawn_.clear();
}

bool ScriptedUi::scriptDone() const {
  return answers_.empty() && dialogs_.empty() && files_.empty() && fonts_.empty() &&
         prints_.empty() && meanwhile_.empty();
}

Answer ScriptedUi::message(MsgKind kind, const QString& text) {
  shown_.push_back({kind, text});
  // Notices are recorded but use up no scripted answer.
  if (kind == MsgKind::Notice) return Answer::Ok;
  if (answers_.empty()) throw ScriptExhausted("no answer scripted for: " + text.toStdString());
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

Answer ScriptedUi::messageUntil(MsgKind kind, const QString& text, const Withdrawal& withdrawOn,
                                Answer whenWithdrawn) {
  if (meanwhile_.empty()) return message(kind, text);
  std::function<void()> meanwhile = std::move(meanwhile_.front());
  meanwhile_.pop_front();
  bool withdrawn = false;
  const QMetaObject::Connection c = withdrawOn([&withdrawn] { withdrawn = true; });
  // The scripted event runs while the callback is connected. If it triggers the withdrawal, no
  // entry is taken from answers_; otherwise the question is asked as usual.
  meanwhile();
  QObject::disconnect(c);
  if (!withdrawn) return message(kind, text);
  // message() is not called on this path, so the text is recorded here.
  shown_.push_back({kind, text});
  withdrawn_ << text;
  return whenWithdrawn;
}

int ScriptedUi::execDialog(QDialog& dialog) {
  dialogTitles_ << dialog.windowTitle();
  if (dialogs_.empty())
    throw ScriptExhausted("no step scripted for dialog: " + dialog.windowTitle().toStdString());
  DialogStep step = std::move(dialogs_.front());
  dialogs_.pop_front();
  // The dialog is shown as it would be, so its activation handlers run.
  dialog.setModal(true);
  dialog.show();
  // The step works on the shown dialog, and its return value stands for the result of exec, which
  // is not called here.
  int r = step(dialog);
  dialog.hide();
  return r;
}

std::optional<QString> ScriptedUi::openFileName(QWidget*, const QString& title, const QString&,
                                                const QString& initial) {
  fileDialogTitles_ << title;
  lastInitial_ = initial;
  if (files_.empty()) throw ScriptExhausted("no file name scripted for: " + title.toStdString());
  auto f = std::move(files_.front());
  files_.pop_front();
  return f;
}

std::optional<QString> ScriptedUi::saveFileName(QWidget* p, const QString& title,
                                                const QString& initial) {
  // Save and directory requests draw on the same queue as open ones, so files_ must follow the
  // order of all three together.
  return openFileName(p, title, QString(), initial);
}

std::optional<QString> ScriptedUi::directoryName(QWidget* p, const QString& title,
                                                 const QString& initial) {
  return openFileName(p, title, QString(), initial);
}

std::optional<QFont> ScriptedUi::fontDialog(QWidget*, const QFont&) {
  if (fonts_.empty()) throw ScriptExhausted("no font scripted");
  auto f = std::move(fonts_.front());
  fonts_.pop_front();
  return f;
}

bool ScriptedUi::printDialog(QWidget*, QPrinter&) {
  if (prints_.empty()) throw ScriptExhausted("no print answer scripted");
  bool ok = prints_.front();
  prints_.pop_front();
  return ok;
}

}  // namespace rokuza::gui
