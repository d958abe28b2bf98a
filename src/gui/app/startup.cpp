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
  s.form1 = new MainWindow;
  s.passwordDlg = new PasswordDialog(s.form1);
  s.aboutBox = new AboutBox(s.versionNumber, s.form1);
  s.passReki = new PasswordHistoryDialog(s.form1);
  s.kankyouset = new SettingsDialog(s.form1);
  s.secTitleDlg = new DescriptionDialog(s.form1);
  // 4. Work buffers.
  s.buffers = cipher::WorkBuffers{};
  // 5. Settings.
  s.kankyouset->iniload();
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
  s.form1->updateHistoryEnabled();
}

void destroyForms() {
  AppState& s = app();
  delete s.form1;  // the dialogs are its children
  s.form1 = nullptr;
  s.passwordDlg = nullptr;
  s.aboutBox = nullptr;
  s.passReki = nullptr;
  s.kankyouset = nullptr;
  s.secTitleDlg = nullptr;
  s.ActiveEditForm = nullptr;
  s.CurFileName.clear();
  s.EditFailFlag = false;
  s.DlgAnswer = Answer::None;
  s.commandLineMode = 0;
  s.arguments.clear();
  s.applicationTitle.clear();
  s.passwords = passwords::PasswordState{};
}

}  // namespace rokuza::gui
