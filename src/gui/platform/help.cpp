/*
 * Turns a help request into a page of the shared viewer and answers F1 throughout the application.
 * An application-wide event filter catches the key, a lookup climbs from the open menu or the
 * receiving widget until something carries a positive "helpContext" property, and that number is
 * mapped to a topic.
 */
#include "gui/platform/help.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include "gui/platform/help_file.h"
#include "gui/platform/help_viewer.h"

namespace rokuza::gui {

void showHelp(int context) {
  // Null only when the help file has no topics at all; an unknown number still gives the first
  // one.
  const HelpTopic* t = HelpFile::instance().topicForContext(context);
  if (t) helpViewer().showTopic(t->id);
}

void showHelpContents() {
  helpViewer().showContents();
}
void showHelpSearch() {
  helpViewer().showSearch();
}
void showHelpOnHelp() {
  showHelp(9000);
}

namespace {

// Zero means no context: a missing, non-numeric or negative property lets the caller look further
// up.
int contextOf(const QObject* o) {
  bool ok = false;
  int n = o ? o->property("helpContext").toInt(&ok) : 0;
  return ok && n > 0 ? n : 0;
}

class ContextHelpFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
        watched->isWidgetType() && !handling_) {
      // Answered once, at the first widget the key reaches.
      handling_ = true;
      // Looked up before the popup closes, because the answer depends on the open menu and its
      // active item.
      int context = currentHelpContext(static_cast<QWidget*>(watched));
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      showHelp(context);
      handling_ = false;
      return true;
    }
    return false;
  }

 private:
  bool handling_ = false;
};

}  // namespace

int currentHelpContext(QWidget* receiver) {
  // An open menu: its highlighted item, else the menu, else the menus it
  // came from.
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    if (QAction* a = menu->activeAction())
      if (int n = contextOf(a)) return n;
    for (QObject* o = menu; o; o = o->parent()) {
      if (int n = contextOf(o)) return n;
      // A menu's number may also sit on the action that opens it.
      if (auto* m = qobject_cast<QMenu*>(o); m && m->menuAction())
        if (int n = contextOf(m->menuAction())) return n;
    }
  }
  for (QWidget* w = receiver; w; w = w->parentWidget())
    if (int n = contextOf(w)) return n;
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (int n = contextOf(w)) return n;
  if (QWidget* w = QApplication::activeWindow())
    for (; w; w = w->parentWidget())
      if (int n = contextOf(w)) return n;
  return 1000;
}

void installContextHelp() {
  static ContextHelpFilter* filter = nullptr;
  // A call made before the application object exists leaves filter null, so a later call can still
  // install it.
  if (filter || !qApp) return;
  filter = new ContextHelpFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace rokuza::gui
