// What a screen reader finds: every button and field of the main window, an
// editor and each dialog has a name, and the toolbar can be reached by Tab.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <optional>

#include "gui/app/settings_dialog.h"
#include "gui/editor/editor_window.h"
#include "gui/fileops/file_pair_dialog.h"
#include "gui/passwords/password_dialog.h"
#include "gui/passwords/password_history_dialog.h"
#include "gui/platform/program_language.h"
#include "gui/secfile/description_dialog.h"
#include "shell_fixture.h"

namespace rokuza::gui::testing {
namespace {

using AccessibilityTest = ShellTest;

// The controls of `top` that a screen reader names to the user, without one.
QStringList namelessControls(QWidget* top) {
  QStringList out;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w);
    // Parts Qt builds inside another control (a combo's line edit, a tab
    // bar's scroll arrows) are named through their owner.
    if (!control || !w->isVisibleTo(top) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
    if (w->objectName().startsWith(QLatin1String("qt_"))) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
      out << QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
  }
  return out;
}

TEST_F(AccessibilityTest, EveryButtonAndFieldHasAName) {
  startRunning({"A", "B"});
  MainWindow* f = mainWindow();
  f->show();
  f->newFile();
  EXPECT_EQ(namelessControls(f), QStringList());
  EditorWindow* editor = f->activeEditor();
  ASSERT_NE(editor, nullptr);
  QAccessibleInterface* text =
      QAccessible::queryAccessibleInterface(editor->findChild<QPlainTextEdit*>("Memo1"));
  EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("本文"));

  PasswordDialog password(sui, f);
  PasswordHistoryDialog history(session(), sui, f);
  FilePairDialog pair(session(), sui, f);
  for (QDialog* d :
       std::initializer_list<QDialog*>{&f->settingsDialog(), &password, &history,
                                       &f->descriptionDialog(), &f->aboutBox(), &pair}) {
    SCOPED_TRACE(d->metaObject()->className());
    d->show();
    EXPECT_EQ(namelessControls(d), QStringList());
    d->hide();
  }
  QStringList browse;
  for (const char* name : {"sansyou1", "sansyou2"})
    browse << QAccessible::queryAccessibleInterface(pair.findChild<QWidget*>(name))
                  ->text(QAccessible::Name);
  EXPECT_EQ(browse, QStringList({"変換元の参照", "変換先の参照"}));
}

TEST_F(AccessibilityTest, ToolbarButtonsAreNamedByTheirHintsAndTakeTab) {
  startRunning();
  QToolBar* bar = mainWindow()->findChild<QToolBar*>("toolpanel");
  ASSERT_NE(bar, nullptr);
  const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
  int named = 0;
  for (QToolButton* b : buttons) {
    if (b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_"))) continue;
    SCOPED_TRACE(b->objectName().toStdString());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), b->toolTip());
    EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(b->focusPolicy() & Qt::ClickFocus);  // a click leaves the editor's focus
    ++named;
  }
  EXPECT_GE(named, 15);
}

// The type combo says what it chooses; its current type is its value, and
// the list it opens is its child.
TEST_F(AccessibilityTest, TypeComboIsNamedForWhatItChooses) {
  startRunning();
  MainWindow* f = mainWindow();
  f->show();
  auto* combo = f->findChild<QComboBox*>("SecTypeCmb");
  ASSERT_NE(combo, nullptr);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::ComboBox);
  for (int index : {0, 3}) {
    combo->setCurrentIndex(index);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("暗号ﾀｲﾌﾟ"));
    EXPECT_EQ(a->text(QAccessible::Value), combo->currentText());
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), combo->currentText());
  }
  ASSERT_GE(a->childCount(), 1);
  EXPECT_EQ(a->child(0)->object(), qobject_cast<QObject*>(combo->view()));
  EXPECT_EQ(a->indexOfChild(a->child(0)), 0);
}

// Alt+letter opens a top menu with its first item highlighted; the desktop's
// Ctrl+N makes a new editor.
TEST_F(AccessibilityTest, MenusOpenByAltLetterAndCtrlNMakesAnEditor) {
  startRunning();
  MainWindow* f = mainWindow();
  f->show();
  f->activateWindow();
  QApplication::setActiveWindow(f);
  QCoreApplication::processEvents();
  auto press = [&](int key, Qt::KeyboardModifiers mods) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : f;
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QKeyEvent up(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  };
  const int editorsBefore = f->findChildren<EditorWindow*>().size();
  press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(f->findChildren<EditorWindow*>().size(), editorsBefore + 1);
  struct Case {
    int key;
    const char* menu;
  } cases[] = {{Qt::Key_F, "filemenu"},
               {Qt::Key_O, "optmenu"},
               {Qt::Key_H, "helupmenu"},
               {Qt::Key_E, "hensyumenu"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    press(c.key, Qt::AltModifier);
    QMenu* menu = nullptr;
    for (QMenu* m : f->findChildren<QMenu*>())
      if (m->objectName() == QLatin1String(c.menu) && m->isVisible()) menu = m;
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->activeAction(), nullptr);
    QAction* firstEnabled = nullptr;
    for (QAction* item : menu->actions())
      if (!firstEnabled && !item->isSeparator() && item->isEnabled()) firstEnabled = item;
    EXPECT_EQ(menu->activeAction(), firstEnabled);
    menu->close();
    QCoreApplication::processEvents();
  }
}

// Under either language each top menu opens by its Alt+letter: the English
// captions' own access keys and the program's letters never make a key
// ambiguous (which would open nothing).
TEST_F(AccessibilityTest, EveryTopMenuOpensByItsLetterInEitherLanguage) {
  for (base::Language language : {base::Language::Japanese, base::Language::English}) {
    SCOPED_TRACE(language == base::Language::English ? "English" : "Japanese");
    base::setLanguage(language);
    std::optional<ProgramLanguage> catalogues;
    if (language == base::Language::English) catalogues.emplace(language);
    startRunning();
    MainWindow* f = mainWindow();
    f->show();
    f->newFile();
    f->activateWindow();
    QApplication::setActiveWindow(f);
    QCoreApplication::processEvents();
    QStringList opened;
    for (int key : {Qt::Key_F, Qt::Key_G, Qt::Key_E, Qt::Key_O, Qt::Key_W, Qt::Key_H}) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : f;
      QKeyEvent down(QEvent::KeyPress, key, Qt::AltModifier);
      QKeyEvent up(QEvent::KeyRelease, key, Qt::AltModifier);
      QApplication::sendEvent(target, &down);
      QApplication::sendEvent(target, &up);
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      // The top menu open (its first item may open a submenu too).
      QString shown;
      for (QAction* a : f->menuBar()->actions())
        if (a->menu() && a->menu()->isVisible()) shown += a->menu()->objectName();
      opened << shown;
      while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QCoreApplication::processEvents();
      }
    }
    EXPECT_EQ(opened, QStringList({"filemenu", "genfilemenu", "hensyumenu", "optmenu", "Windowmenu",
                                   "helupmenu"}));
    endProgram();
    catalogues.reset();
    base::setLanguage(base::Language::Japanese);
  }
}

}  // namespace
}  // namespace rokuza::gui::testing
