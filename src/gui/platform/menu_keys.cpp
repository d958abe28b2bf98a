#include "gui/platform/menu_keys.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

namespace rokuza::gui {

void installMenuKeys(QMainWindow& window, const QList<MenuKey>& keys) {
  for (const MenuKey& k : keys) {
    auto* shortcut = new QShortcut(k.key, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&window, menu = k.menu] {
      QMenu* m = menu();
      if (!m || !window.menuBar()->actions().contains(m->menuAction())) return;
      window.menuBar()->setActiveAction(m->menuAction());
    });
  }
}

void highlightFirstItemOnOpen(QMenu* menu) {
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
    // After the menu has laid out its items.
    QTimer::singleShot(0, menu, [menu] {
      if (!menu->isVisible() || menu->activeAction()) return;
      for (QAction* a : menu->actions()) {
        if (!a->isSeparator() && a->isEnabled() && a->isVisible()) {
          menu->setActiveAction(a);
          return;
        }
      }
    });
  });
}

}  // namespace rokuza::gui
