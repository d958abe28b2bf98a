// What every dialog shares: Enter presses OK wherever the focus is, a
// dialog's title bar, and a size that holds its contents and its caption.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "gui/app/settings_dialog.h"
#include "gui/passwords/password_dialog.h"
#include "gui/passwords/password_history_dialog.h"
#include "gui/platform/dialog_frame.h"
#include "gui/platform/help_viewer.h"
#include "gui/secfile/description_dialog.h"
#include "shell_fixture.h"

namespace rokuza::gui::testing {
namespace {

using DialogsTest = ShellTest;

// Moves the focus through every enabled focusable widget of five dialogs. In Qt an auto-default
// button becomes the default when it gets the focus and would take Enter away from OK, so no
// button may have that property.
TEST_F(DialogsTest, OkStaysTheOnlyDefaultWhereverTheFocusGoes) {
  startRunning({"A", "B"});
  MainWindow* f = mainWindow();
  PasswordDialog password(sui, f);
  PasswordHistoryDialog history(session(), sui, f);
  struct Case {
    QDialog* dialog;
    const char* ok;
  } cases[] = {{&f->settingsDialog(), "OKcmd"},
               {&password, "OKBtn"},
               {&history, "prekiret"},
               {&f->descriptionDialog(), "OKBtn"},
               {&f->aboutBox(), "OKButton"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog->windowTitle().toStdString());
    // Shown before the focus loop because setFocus() on a hidden widget takes effect only once it
    // is shown.
    c.dialog->show();
    QPushButton* ok = child<QPushButton>(c.dialog, c.ok);
    QList<QWidget*> focusable;
    for (QWidget* w : c.dialog->findChildren<QWidget*>())
      if (w->focusPolicy() != Qt::NoFocus && w->isEnabled()) focusable << w;
    // With nothing to focus, the loop below would pass without checking a button.
    ASSERT_FALSE(focusable.isEmpty());
    for (QWidget* w : focusable) {
      w->setFocus(Qt::MouseFocusReason);
      for (QPushButton* b : c.dialog->findChildren<QPushButton*>()) {
        EXPECT_EQ(b->isDefault(), b == ok)
            << b->text().toStdString() << " with the focus on " << w->metaObject()->className();
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
      }
    }
    // A dialog's title bar: close, no minimise or maximise.
    Qt::WindowFlags flags = c.dialog->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Wide enough for its caption and its contents, and fixed.
    EXPECT_GE(c.dialog->width(), captionWidth(c.dialog));
    EXPECT_GE(c.dialog->width(), c.dialog->layout()->totalSizeHint().width());
    // Equal minimum and maximum sizes are what keep the user from resizing it.
    EXPECT_EQ(c.dialog->minimumSize(), c.dialog->maximumSize());
    // A window manager that minimises it anyway gets it back at once.
    c.dialog->showMinimized();
    // The restore may need several rounds of events; the limit of five lets a dialog that stays
    // minimised fail the check instead of hanging the test.
    for (int i = 0; i < 5 && c.dialog->isMinimized(); ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(c.dialog->isMinimized());
    c.dialog->hide();
  }
}

// Tries Enter from the tab bar and from the help button. The second would open the help viewer if
// the focused button took the key.
TEST_F(DialogsTest, EnterInTheSettingsAfterAClickOnATabAcceptsAndOpensNoHelp) {
  startRunning();
  SettingsDialog& d = mainWindow()->settingsDialog();
  for (const char* target : {"tab", "Helpcmd"}) {
    SCOPED_TRACE(target);
    // Handed over before showSettings(), since it acts on the dialog while that call has it open.
    sui.dialog([&](QDialog&) {
      // The tab bar, not the tab widget around it, is what a click on a tab focuses.
      QWidget* w = std::string(target) == "tab"
                       ? static_cast<QWidget*>(child<QTabWidget>(d, "notebook")->tabBar())
                       : child<QPushButton>(d, "Helpcmd");
      w->setFocus(Qt::MouseFocusReason);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      // sendEvent() returns after delivery, and a key the widget ignores passes up its parents to
      // the dialog, so result() already reflects Enter on the next line.
      QApplication::sendEvent(w, &enter);
      return d.result();
    });
    mainWindow()->showSettings();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(helpViewer().isVisible());
  }
}

}  // namespace
}  // namespace rokuza::gui::testing
