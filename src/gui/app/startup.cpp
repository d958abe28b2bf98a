#include "gui/app/startup.h"

#include <memory>

#include "core/base/error.h"
#include "core/passwords/pass_store.h"
#include "gui/app/file_drop.h"
#include "gui/app/main_window.h"
#include "gui/app/settings_dialog.h"
#include "gui/passwords/password_ask.h"
#include "gui/passwords/startup_passwords.h"
#include "gui/platform/cursors.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {
struct Program {
  std::unique_ptr<Session> session;
  MainWindow* window = nullptr;
};
Program& program() {
  static Program p;
  return p;
}
}  // namespace

Session* programSession() {
  return program().session.get();
}
MainWindow* programWindow() {
  return program().window;
}

void startProgram(Ui& ui, const QStringList& args) {
  endProgram();
  Program& p = program();
  p.session = std::make_unique<Session>();
  Session& s = *p.session;
  // A file manager's "file://" URI names the same file as its path; the
  // password rule below looks at the path.
  s.arguments = withLocalPaths(args);
  registerCursors();
  s.versionNumber = kVersionNumber;
  s.askPassword = [&ui](QWidget* parent, const QString& question) {
    return askPassword(ui, parent, question);
  };
  // The main window first: the dialogs it owns are the parents of every
  // question that follows.
  p.window = new MainWindow(s, ui);
  // The work buffers exist before the settings are read.
  s.buffers = cipher::WorkBuffers{};
  p.window->settingsDialog().loadIni();
  passwords::StoreLoadResult r;
  try {
    r = s.passwords.load();
  } catch (const UserError& e) {
    // Going on would write over a store that could not be read.
    ui.notice(QString::fromUtf8(e.what()));
    ui.exitNow(1);
    return;
  }
  if (r.status == passwords::StoreStatus::Damaged) ui.notice(QString::fromStdString(r.message));
  if (r.status == passwords::StoreStatus::Loaded && !s.passwords.list.empty())
    startupPasswordCheck(s, ui, s.arguments);
  else
    askFirstPassword(s, ui);
  p.window->updateHistoryEnabled();
}

void endProgram() {
  Program& p = program();
  delete p.window;  // the dialogs are its children
  p.window = nullptr;
  p.session.reset();
}

}  // namespace rokuza::gui
