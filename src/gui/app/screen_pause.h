#pragma once
// The screen pause: hides the text of every editor at once and shows it again
// only for the program's current password.  Its state is the down state of
// the main window's "★" button; while it is on, the main window refuses to
// close and the editors stay shut.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QMainWindow;
class QMdiSubWindow;
class QMenu;
class QWidget;

namespace rokuza::gui {

class ScreenPause : public QObject {
  Q_OBJECT
 public:
  struct Editor {
    QMdiSubWindow* window = nullptr;
    QWidget* text = nullptr;
    QList<QMenu*> menus;
    // The editor's own tool windows (find and replace) go and come back.
    std::function<void()> hideTools, showTools;
  };
  struct Setup {
    QMainWindow* mainWindow = nullptr;
    QAbstractButton* button = nullptr;  // the "★" toggle button
    QList<QMenu*> mainMenus;            // "ﾌｧｲﾙ" and "Window"
    QWidget* toolbar = nullptr;
    std::function<QList<Editor>()> editors;
    std::function<QMdiSubWindow*()> activeWindow;
    // The settings in force.
    std::function<bool()> toolbarShown, minimizeMain, clearClipboard;
    // Asks the password; true only for the current one.
    std::function<bool()> passwordAccepted;
    // The main window's own title, without a document's name.
    std::function<QString()> plainTitle;
  };

  ScreenPause(Setup setup, QObject* parent = nullptr);

  bool active() const;
  // The "★" menu item: the button turned over, then clicked.
  void toggle();
  // Esc in a text: starts the pause; while it is on, the key does nothing.
  void startFromKey();
  // The button was clicked; its down state has already changed.
  void buttonClicked();
  // Starts the pause when it is off and an editor is open (the idle pause).
  void startIfOff();

  static QString startHint();  // "画面一時消去", the button's first hint

 signals:
  void started();
  void ended();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void pause();
  void resume();
  void setMenusEnabled(const QList<Editor>& editors, bool on);

  Setup s_;
  QPointer<QMdiSubWindow> paused_;
  Qt::WindowStates pausedState_;
  QList<QPair<QPointer<QMdiSubWindow>, QString>> titles_;
};

}  // namespace rokuza::gui
