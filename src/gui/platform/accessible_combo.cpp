/*
 * Answers Qt's accessibility queries for combo boxes with an object that keeps a combo's purpose
 * apart from its current text. Once the factory is installed, Qt calls comboFactory when it needs
 * an interface and gets a NamedComboAccessible for a combo, or null so that it looks elsewhere.
 * That object stores no text: its answers are read from the live widget, and the name fallback,
 * the value and the text interface all share currentText().
 */
#include "gui/platform/accessible_combo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

namespace rokuza::gui {
namespace {

class NamedComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit NamedComboAccessible(QComboBox* combo)
      : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  // The cast is needed because the text interface is a second base class at its own address inside
  // the object; a plain "this" returned as void* would point at the wrong base.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      // A combo with the accessible name "Size" showing "12" has the name "Size" and the value
      // "12"; without an accessible name both are "12".
      case QAccessible::Name:
        if (!combo()->accessibleName().isEmpty()) return combo()->accessibleName();
        return currentText();
      case QAccessible::Value:
        return currentText();
      case QAccessible::Accelerator:
        return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
      default:
        return QAccessibleWidget::text(t);
    }
  }

  // The list the combo opens, then the line edit of an editable one.
  int childCount() const override { return 1 + (combo()->isEditable() ? 1 : 0); }
  // The order must match childCount() and indexOfChild(): 0 is the list, 1 the line edit, which
  // exists only while the combo is editable.
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
    if (index == 1 && combo()->isEditable())
      return QAccessible::queryAccessibleInterface(combo()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    if (!c) return -1;
    // Children are recognised by the widget behind them, not by comparing interface pointers.
    if (c->object() == combo()->view()) return 0;
    if (combo()->isEditable() && c->object() == combo()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& name) override {
    // Both actions toggle the list, so repeating one closes what it opened; unknown names are
    // ignored.
    if (name != showMenuAction() && name != pressAction()) return;
    if (combo()->view()->isVisible())
      combo()->hidePopup();
    else
      combo()->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // The current text, read only, for a reader that reads a combo's text.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  // The text interface requires the editing calls below, but they do nothing, so a reader cannot
  // move the cursor or selection through it.
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // The end is exclusive: text(2, 5) of "abcdef" is "cde".
  QString text(int start, int end) const override { return currentText().mid(start, end - start); }
  int characterCount() const override { return int(currentText().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // Reports the whole text as one run without attributes, whatever offset is asked for.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
  QString currentText() const {
    return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
  }
};

QAccessibleInterface* comboFactory(const QString& className, QObject* object) {
  // Qt tries an object's class names from the most derived upward, so a subclass of QComboBox can
  // arrive here under the base name too.
  if (className != QLatin1String("QComboBox")) return nullptr;
  auto* combo = qobject_cast<QComboBox*>(object);
  // Qt's accessibility cache takes ownership of the new object.
  return combo ? new NamedComboAccessible(combo) : nullptr;
}

}  // namespace

void installAccessibleComboNames() {
  // An interface Qt has already created for a combo stays cached and is not replaced by this.
  QAccessible::installFactory(comboFactory);
}

}  // namespace rokuza::gui
