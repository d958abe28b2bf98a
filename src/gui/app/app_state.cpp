#include "gui/app/app_state.h"

#include <QCheckBox>

#include "gui/app/tkankyousetdlg.h"

namespace rokuza::gui {

AppState& app() {
  static AppState state;
  return state;
}

namespace {
// Before the settings dialog exists, a feature sees the defaults.
bool boxOn(QCheckBox* Tkankyousetdlg::*box, bool def) {
  Tkankyousetdlg* d = app().kankyouset;
  return d ? (d->*box)->isChecked() : def;
}
}  // namespace

bool passoutchkOn() {
  return boxOn(&Tkankyousetdlg::passoutchk, true);
}
bool directinfilechkOn() {
  return boxOn(&Tkankyousetdlg::directinfilechk, true);
}
bool completeDelChkOn() {
  return boxOn(&Tkankyousetdlg::CompleteDelChk, true);
}
bool toolbarOn() {
  return boxOn(&Tkankyousetdlg::toolbar, true);
}
bool pauseMinimizeOn() {
  return boxOn(&Tkankyousetdlg::PauseMinimize, false);
}
bool winSizeKeepOn() {
  return boxOn(&Tkankyousetdlg::WinSizeKeep, false);
}

QString versionText(int versionNumber) {
  return QString::number(versionNumber / 100) + '.' + QString::number(versionNumber % 100);
}

}  // namespace rokuza::gui
