#include "gui/platform/ui.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "gui/platform/qt_ui.h"

namespace rokuza::gui {

namespace {
Ui* g_ui = nullptr;
}

Ui& ui() {
  if (!g_ui) {
    static QtUi qtUi;
    g_ui = &qtUi;
  }
  return *g_ui;
}

void setUi(Ui* u) {
  g_ui = u;
}

QString messageCaption() {
  QString exe = QCoreApplication::applicationFilePath();
  return exe.isEmpty() ? QStringLiteral("rokuza") : QFileInfo(exe).fileName();
}

}  // namespace rokuza::gui
