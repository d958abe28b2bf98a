#include "gui/app/app_state.h"

#include <QCheckBox>

#include "gui/app/settings_dialog.h"

namespace rokuza::gui {

AppState& app() {
  static AppState state;
  return state;
}

namespace {
// Before the settings dialog exists, a feature sees the defaults.
bool boxOn(QCheckBox* SettingsDialog::*box, bool def) {
  SettingsDialog* d = app().kankyouset;
  return d ? (d->*box)->isChecked() : def;
}
}  // namespace

bool passoutchkOn() {
  return boxOn(&SettingsDialog::passoutchk, true);
}
bool directinfilechkOn() {
  return boxOn(&SettingsDialog::directinfilechk, true);
}
bool completeDelChkOn() {
  return boxOn(&SettingsDialog::CompleteDelChk, true);
}
bool toolbarOn() {
  return boxOn(&SettingsDialog::toolbar, true);
}
bool pauseMinimizeOn() {
  return boxOn(&SettingsDialog::PauseMinimize, false);
}
bool winSizeKeepOn() {
  return boxOn(&SettingsDialog::WinSizeKeep, false);
}

QString versionText(int versionNumber) {
  return QString::number(versionNumber / 100) + '.' + QString::number(versionNumber % 100);
}

}  // namespace rokuza::gui
