#pragma once
// Keyboard access to the menu bar whose captions carry no "&" letter (the
// Japanese ones; a caption with its own steps in for the same key):
// Alt+letter opens a top menu, and a menu opened shows its first item
// highlighted, so the arrows and Enter go on from there.
#include <QKeySequence>
#include <QList>
#include <functional>

class QMainWindow;
class QMenu;

namespace rokuza::gui {

struct MenuKey {
  QKeySequence key;              // Alt+F, ...
  std::function<QMenu*()> menu;  // the menu now in the bar for it (or none)
};

void installMenuKeys(QMainWindow& window, const QList<MenuKey>& keys);

// The first enabled item of `menu` becomes its active one when it opens.
void highlightFirstItemOnOpen(QMenu* menu);

}  // namespace rokuza::gui
