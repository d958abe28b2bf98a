/*
 * Switches a window's stays-on-top flag and shows the window again if it was visible. Visibility
 * and position are read before the change, which hides it.
 */
#include "gui/platform/topmost.h"

#include <QWidget>

namespace rokuza::gui {

void setTopmost(QWidget* w, bool on) {
  if (!w || isTopmost(w) == on) return;
  const bool visible = w->isVisible();
  const QPoint pos = w->pos();
  // Changing a window flag re-creates the window hidden.
  w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (!visible) return;
  // The caller's own setting is put back after the show.
  const bool quiet = w->testAttribute(Qt::WA_ShowWithoutActivating);
  w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  w->move(pos);
  w->show();
  w->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

bool isTopmost(const QWidget* w) {
  return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace rokuza::gui
