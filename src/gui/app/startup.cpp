#include "gui/app/startup.h"

#include "core/base/error.h"
#include "core/passwords/pass_store.h"
#include "gui/app/about_box.h"
#include "gui/app/app_state.h"
#include "gui/app/main_window.h"
#include "gui/app/settings_dialog.h"
#include "gui/passwords/password_dialog.h"
#include "gui/passwords/password_history_dialog.h"
#include "gui/passwords/startup_passwords.h"
#include "gui/platform/cursors.h"
#include "gui/platform/ui.h"
#include "gui/secfile/description_dialog.h"

namespace rokuza::gui {

void startProgram(const QStringList& args) {
  AppState& s = app();
  s.arguments = args;
  // 1. Cursors.
  registerCursors();
  // 2. Version.
  s.versionNumber = kVersionNumber;
  // 3. The long-lived forms, the main window first.
  s.mainWindow = new MainWindow;
  s.passwordDialog = new PasswordDialog(s.mainWindow);
  s.aboutBox = new AboutBox(s.versionNumber, s.mainWindow);
  s.historyDialog = new PasswordHistoryDialog(s.mainWindow);
  s.settingsDialog = new SettingsDialog(s.mainWindow);
  s.descriptionDialog = new DescriptionDialog(s.mainWindow);
  // 4. Work buffers.
  s.buffers = cipher::WorkBuffers{};
  // 5. Settings.
  s.settingsDialog->loadIni();
  // 6, 7. StartPassChecked on, then the store.
  passwords::StoreLoadResult r;
  try {
    r = s.passwords.load();
  } catch (const UserError& e) {
    // Going on would write over a store that could not be read.
    ui().notice(QString::fromUtf8(e.what()));
    ui().exitNow(1);
    return;
  }
  if (r.status == passwords::StoreStatus::Damaged) ui().notice(QString::fromStdString(r.message));
  if (r.status == passwords::StoreStatus::Loaded && !s.passwords.list.empty())
    startupPasswordCheck(args);
  else
    FirstPassSet();
  // 8. History commands.
  s.mainWindow->updateHistoryEnabled();
}

void destroyForms() {
  AppState& s = app();
  delete s.mainWindow;  // the dialogs are its children
  s.mainWindow = nullptr;
  s.passwordDialog = nullptr;
  s.aboutBox = nullptr;
  s.historyDialog = nullptr;
  s.settingsDialog = nullptr;
  s.descriptionDialog = nullptr;
  s.activeEditor = nullptr;
  s.currentFileName.clear();
  s.EditFailFlag = false;
  s.DlgAnswer = Answer::None;
  s.commandLineMode = 0;
  s.arguments.clear();
  s.applicationTitle.clear();
  s.passwords = passwords::PasswordState{};
}

}  // namespace rokuza::gui
