#include "gui/platform/menu_keys.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

namespace rokuza::gui {

namespace {

// A caption's own access key ("&File") is the menu bar's shortcut: ours for
// the same key steps aside, or Qt would find the key ambiguous and open
// nothing.
class MenuKeyArbiter : public QObject {
 public:
  MenuKeyArbiter(QMenuBar* bar, QList<QShortcut*> shortcuts)
      : QObject(bar), bar_(bar), shortcuts_(std::move(shortcuts)) {
    bar->installEventFilter(this);
    update();
  }

  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ActionAdded:
      case QEvent::ActionChanged:
      case QEvent::ActionRemoved:
      case QEvent::LanguageChange:
        // After the bar has taken the change in.
        QTimer::singleShot(0, this, [this] { update(); });
        break;
      default:
        break;
    }
    return false;
  }

  void update() {
    QList<QKeySequence> captionKeys;
    for (QAction* a : bar_->actions())
      if (a->isVisible()) captionKeys << QKeySequence::mnemonic(a->text());
    for (QShortcut* s : shortcuts_) s->setEnabled(!captionKeys.contains(s->key()));
  }

 private:
  QMenuBar* bar_;
  QList<QShortcut*> shortcuts_;
};

}  // namespace

void installMenuKeys(QMainWindow& window, const QList<MenuKey>& keys) {
  QList<QShortcut*> shortcuts;
  for (const MenuKey& k : keys) {
    auto* shortcut = new QShortcut(k.key, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&window, menu = k.menu] {
      QMenu* m = menu();
      if (!m || !window.menuBar()->actions().contains(m->menuAction())) return;
      window.menuBar()->setActiveAction(m->menuAction());
    });
    shortcuts << shortcut;
  }
  new MenuKeyArbiter(window.menuBar(), shortcuts);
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
