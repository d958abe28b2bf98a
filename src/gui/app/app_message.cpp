/*
 * Passes key presses to the main window's ctrlZEndsProgram and, on true, calls exitNow with code
 * 0.
 */
#include "gui/app/app_message.h"

#include <QApplication>
#include <QKeyEvent>

#include "gui/app/main_window.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

AppMessageFilter::AppMessageFilter(MainWindow* window) : QObject(window), window_(window) {}

bool AppMessageFilter::eventFilter(QObject*, QEvent* e) {
  // The filter is a child of the window, so it can outlive the window's own part for a moment; the
  // QPointer is null by then.
  if (e->type() == QEvent::KeyPress && window_) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (window_->ctrlZEndsProgram(k->key(), k->modifiers())) window_->ui().exitNow(0);
  }
  return false;
}

void installAppMessage(MainWindow* window) {
  if (qApp) qApp->installEventFilter(new AppMessageFilter(window));
}

}  // namespace rokuza::gui
