#include "gui/app/app_message.h"

#include <QApplication>
#include <QKeyEvent>

#include "gui/app/app_state.h"
#include "gui/app/main_window.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

bool AppMessageFilter::eventFilter(QObject*, QEvent* e) {
  if (e->type() == QEvent::KeyPress && app().mainWindow) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (app().mainWindow->ctrlZEndsProgram(k->key(), k->modifiers())) ui().exitNow(0);
  }
  return false;
}

void installAppMessage() {
  static AppMessageFilter* filter = nullptr;
  if (filter || !qApp) return;
  filter = new AppMessageFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace rokuza::gui
