/*
 * Centres a window in the screen's available area by moving its corner half its size back from the
 * middle.
 */
#include "gui/platform/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace rokuza::gui {

void centerOnScreen(QWidget* w) {
  QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  QRect area = s->availableGeometry();
  // Takes the larger of frame and window size in each direction.
  QSize size = w->frameGeometry().size().expandedTo(w->size());
  w->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace rokuza::gui
