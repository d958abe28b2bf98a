/*
 * Gives access to the one program-wide state object and answers questions about single options.
 * Each answer asks the settings dialog anew, so a changed option takes effect at the next call
 * without any notification.
 */
#include "gui/app/app_state.h"

#include <QCheckBox>

#include "gui/app/settings_dialog.h"

namespace rokuza::gui {

AppState& app() {
  // Built at the first call and kept until the program exits.
  static AppState state;
  return state;
}

namespace {
// Before the settings dialog exists, a feature sees the defaults.
settings::Settings live() {
  SettingsDialog* d = app().settingsDialog;
  // A null dialog is a normal case during start-up.
  return d ? d->current() : settings::Settings{};
}
}  // namespace

bool passoutchkOn() {
  return live().passoutchk;
}
bool directinfilechkOn() {
  return live().directinfilechk;
}
bool completeDelChkOn() {
  return live().completedelchk;
}
bool toolbarOn() {
  return live().toolbar;
}
bool pauseMinimizeOn() {
  return live().pauseminimize;
}
bool winSizeKeepOn() {
  return live().winsizekeep;
}

QString versionText(int versionNumber) {
  return QString::number(versionNumber / 100) + '.' + QString::number(versionNumber % 100);
}

}  // namespace rokuza::gui
